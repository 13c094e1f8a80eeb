-- The credit-analysis suppliers a client's credit can be left to, each with its logo (shown in
-- the order editor beside the client's figures when the client's analysis is theirs).
CREATE TABLE VELKA_FIN.TIPO_ANALISE_CREDITO (
  FORMA_ANALISE_CREDITO NUMBER(2) NOT NULL PRIMARY KEY,
  DESCRICAO VARCHAR2(60),
  SUPPLIER_LOGOTIPO BLOB
);
