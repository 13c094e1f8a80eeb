-- Schema VELKA: the ERP's common objects.

-- Session parameters a host leaves for the library (rows named '*BDE*...'). They hold the
-- password, so each session sees only its own rows.
CREATE GLOBAL TEMPORARY TABLE VELKA.VELKA_SESSION (
  NAME     VARCHAR2(100),
  C_VALUE  VARCHAR2(4000),
  N_VALUE  NUMBER
) ON COMMIT PRESERVE ROWS;

-- One-row configuration of the installation.
CREATE TABLE VELKA.CONFIG_VELKA (
  ESTOQUE_ON_LINE            NUMBER(1),
  CONTROLA_NUMERACAO_PEDIDO  NUMBER(1),
  CALCULO_FATURAMENTO        VARCHAR2(10)
);

-- Lists of values for IN clauses; each session sees only its own rows.
CREATE GLOBAL TEMPORARY TABLE VELKA.CLAUSULA_IN (
  CHAVE     NUMBER,
  NUMERO    NUMBER,
  DATA      DATE,
  CARACTER  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;

CREATE TABLE VELKA.PREFERENCIA_USUARIO (
  ID_PREFERENCIA_USUARIO  NUMBER PRIMARY KEY,
  USERNAME                VARCHAR2(30),
  FORM                    VARCHAR2(100),
  PREFERENCIA             BLOB
);

-- Messages shown to users for server errors, by error code (ORA-nnnnn); stands for the message
-- catalog behind VELKA.PKG_ERRO.
CREATE TABLE VELKA.MENSAGEM_ERRO (
  CODIGO_ERRO  VARCHAR2(20) PRIMARY KEY,
  MENSAGEM     VARCHAR2(4000)
);
