-- Schema VELKA_NFE: electronic invoices.

-- The electronic invoices; an output invoice refers to its order's VELKA_MAT.NOTA_SAIDA row.
CREATE TABLE VELKA_NFE.NOTA_FISCAL (
  SEQUENCIAL_NOTA  NUMBER(10) NOT NULL PRIMARY KEY,
  TIPO_DOCUMENTO   NUMBER(1),
  SITUACAO         VARCHAR2(1),
  -- An entry invoice's electronic document, as the export references show it.
  ID_NOTA_FISCAL   NUMBER(10),
  ESPECIE          VARCHAR2(5),
  SERIE            VARCHAR2(3)
);

-- How the company reaches its e-document manager (basic authentication of EDOC_USUARIO).
CREATE TABLE VELKA_NFE.PARAMETROS (
  CODIGO_EMPRESA  NUMBER NOT NULL PRIMARY KEY,
  EDOC_HOST       VARCHAR2(200),
  EDOC_PORTA      VARCHAR2(10),
  EDOC_GRUPO      VARCHAR2(60),
  EDOC_USUARIO    VARCHAR2(60),
  EDOC_SENHA      VARCHAR2(60)
);
