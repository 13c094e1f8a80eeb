-- Schema VELKA_FIS: companies and accounting.

CREATE TABLE VELKA_FIS.EMPRESA (
  CODIGO_EMPRESA  NUMBER PRIMARY KEY,
  RAZAO_SOCIAL    VARCHAR2(60),
  NOME_FANTASIA   VARCHAR2(60),
  LOGOTIPO        BLOB,
  RAMO_ATIVIDADE  VARCHAR2(10),
  -- Registry check:
  CGC             VARCHAR2(20),
  -- Order print: 1 = the company's sales bear IPI.
  INCIDE_IPI      NUMBER(1) DEFAULT 0
);

-- Fiscal classifications of products (NCM) with their IPI rate, as the order print reads them.
CREATE TABLE VELKA_FIS.CLASSIFICACAO_FISCAL (
  CODIGO_CLASSIFICACAO_FISCAL  NUMBER(10) NOT NULL PRIMARY KEY,
  NCM                          VARCHAR2(10),
  DESCRICAO                    VARCHAR2(100),
  ALIQUOTA_IPI                 NUMBER(7,4) DEFAULT 0
);

-- What the accounting check of the last posting found, as the inconsistency list shows it.
CREATE TABLE VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER,
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(10),
  DOCUMENTO       VARCHAR2(30),
  DESCRICAO_ERRO  CLOB
);

-- Inconsistencies the online accounting postings left behind (stands for the server's posting
-- log); PKG_INCONSISTENCIA_CONTABIL copies them into INCONSISTENCIA_CONTABILIZACAO.
CREATE TABLE VELKA_FIS.INCONSISTENCIA_PENDENTE (
  CODIGO_EMPRESA  NUMBER,
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(10),
  DOCUMENTO       VARCHAR2(30),
  DESCRICAO_ERRO  CLOB
);

-- The freight modalities of the electronic invoice (0 by the sender ... 9 no freight).
CREATE TABLE VELKA_FIS.MODALIDADE_FRETE_NFE (
  CODIGO_MODALIDADE_FRETE  NUMBER(1) NOT NULL PRIMARY KEY,
  DESCRICAO                VARCHAR2(200)
);
