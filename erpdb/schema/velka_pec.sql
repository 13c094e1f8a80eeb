-- Schema VELKA_PEC: livestock.

-- The slaughter destinations an order item may name.
CREATE TABLE VELKA_PEC.DESTINO_ABATE (
  ID_DESTINO_ABATE  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO         VARCHAR2(60),
  SIGLA             VARCHAR2(10),
  ATIVO             NUMBER(1) DEFAULT 1
);
