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
  ESTOQUE_ON_LINE              NUMBER(1),
  CONTROLA_NUMERACAO_PEDIDO    NUMBER(1),
  CALCULO_FATURAMENTO          VARCHAR2(10),
  -- Stock screen:
  ESTOQUE_AUTOMATICO           NUMBER(1),
  -- Order list and order screens:
  GERAR_ROMANEIO_PEDIDO        NUMBER(1),
  CODIGO_PAIS_EMPRESA          NUMBER(6),
  -- Item editor:
  MULTI_TABELA_APP_PEDIDO      NUMBER(1) DEFAULT 0,
  MOEDA_ESTRANGEIRA1           NUMBER(10),
  UTILIZA_COMISSAO_PEDIDO      NUMBER(1) DEFAULT 0,
  VERSAO_ESTOQUE_COMERCIAL     NUMBER(1) DEFAULT 1,
  -- Item rules of the order editor:
  UTILIZA_TABELA_PRECO         NUMBER(1),
  UTILIZA_PEDIDO_PLATAFORMA    VARCHAR2(1),
  VALOR_UNITARIO_TABELA_PRECO  VARCHAR2(1),
  FORMA_FATURAMENTO            VARCHAR2(1),
  -- Save of an order header:
  -- 1 = the screens write their audit rows into VELKA.LOG_VELKA.
  ATIVA_LOG_AUDITORIA          NUMBER(1) DEFAULT 0,
  -- Header lookups and field checks:
  LIMITE_ITENS_PEDIDO          NUMBER(4),
  TOTAL_ITENS_NOTA             NUMBER(4),
  -- Order print: 1 = IPI is recovered (printed when the company also bears it).
  RECUPERA_IPI                 NUMBER(1) DEFAULT 0,
  -- 0 = the item editor shows the export page for export categories.
  UTILIZA_EXPORTACAO           NUMBER(1) DEFAULT 0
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

-- Stands for the ERP's access of database users to companies.
CREATE TABLE VELKA.EMPRESA_USUARIO (
  USERNAME        VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  PRIMARY KEY (USERNAME, CODIGO_EMPRESA)
);

-- Stands for the database's job queue (the DBA_JOBS view): the jobs that run server routines on
-- a schedule, with when each last ran.
CREATE TABLE DBA_JOBS (
  JOB        NUMBER NOT NULL PRIMARY KEY,
  WHAT       VARCHAR2(4000),
  LAST_DATE  DATE,
  NEXT_DATE  DATE,
  BROKEN     VARCHAR2(1) DEFAULT 'N'
);

CREATE TABLE VELKA.CACHE_CADASTRO (
  CNPJ  VARCHAR2(20),
  UF    VARCHAR2(2),
  XML   VARCHAR2(4000),
  DATA  DATE DEFAULT (SYSDATE)
);

CREATE TABLE VELKA.LOG_VELKA (
  USUARIO     VARCHAR2(30),
  DATA        DATE,
  FORM        VARCHAR2(100),
  ACTION      VARCHAR2(100),
  OBSERVACAO  VARCHAR2(4000)
);

CREATE VIEW VELKA.EMPRESAS_PERMITIDAS AS
  SELECT CODIGO_EMPRESA FROM VELKA.EMPRESA_USUARIO WHERE USERNAME = USER;
