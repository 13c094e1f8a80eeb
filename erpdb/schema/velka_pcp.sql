-- Schema VELKA_PCP: production planning: the plant's production, its lot ledger and transfer
-- orders.

-- Stands for the production records of the plant: what each warehouse of a company received
-- from production on a day, per product.
CREATE TABLE VELKA_PCP.PRODUCAO_DIA (
  DATA                 DATE NOT NULL,
  CODIGO_EMPRESA       NUMBER(4) NOT NULL,
  CODIGO_ALMOXARIFADO  NUMBER(6) NOT NULL,
  SEQUENCIAL_PRODUTO   NUMBER(10) NOT NULL,
  PESO                 NUMBER(15,3) DEFAULT 0,
  QUANTIDADE           NUMBER(15,3) DEFAULT 0,
  PRIMARY KEY (SEQUENCIAL_PRODUTO, DATA, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO)
);

-- Orders made by the production planning's transfer orders.
CREATE TABLE VELKA_PCP.ORDEM_TRANSFERENCIA (
  ID_ORDEM_TRANSFERENCIA    NUMBER(10) NOT NULL PRIMARY KEY,
  TRANSF_SEQUENCIAL_PEDIDO  NUMBER(10)
);

-- Stands for the lot ledger of the plant: each movement of a product into (positive) or out of
-- (negative) a warehouse of a company, on the stock or on its blocked part. A movement counts in
-- the stock balance (VELKA_MAT.SALDO_ESTOQUE) once the stock-update job has posted it.
CREATE TABLE VELKA_PCP.CONTA_CORRENTE_LOTE (
  ID_CONTA_CORRENTE_LOTE  NUMBER(12) NOT NULL PRIMARY KEY,
  DATA                    DATE NOT NULL,
  CODIGO_EMPRESA          NUMBER(4) NOT NULL,
  CODIGO_ALMOXARIFADO     NUMBER(6) NOT NULL,
  SEQUENCIAL_PRODUTO      NUMBER(10) NOT NULL,
  PESO                    NUMBER(15,3) DEFAULT 0,
  QUANTIDADE              NUMBER(15,3) DEFAULT 0,
  BLOQUEADO               NUMBER(1) DEFAULT 0,
  ATUALIZADO              NUMBER(1) DEFAULT 0
);
CREATE INDEX VELKA_PCP.IX_CONTA_CORRENTE_LOTE_PEND ON VELKA_PCP.CONTA_CORRENTE_LOTE (ATUALIZADO);

-- The boxes (entry lots) and pallets in the cold chambers. A box lies on a pallet or at an
-- address of its own; a pallet's SITUACAO 'C' (closed) or 'I' (in stock) may be sold.
CREATE TABLE VELKA_PCP.PALLET (
  ID_PALLET                 NUMBER(10) NOT NULL PRIMARY KEY,
  SITUACAO                  VARCHAR2(1),
  ID_ENDERECO_ALMOXARIFADO  NUMBER(10)
);

CREATE TABLE VELKA_PCP.LOTE_ENTRADA (
  ID_LOTE_ENTRADA           NUMBER(12) NOT NULL PRIMARY KEY,
  NUMERO_CAIXA              NUMBER(12),
  SEQUENCIAL_PRODUTO        NUMBER(10) NOT NULL,
  ID_PALLET                 NUMBER(10),
  ID_ENDERECO_ALMOXARIFADO  NUMBER(10),
  QUANTIDADE                NUMBER(15,3) DEFAULT 1,
  DATA_PRODUCAO             DATE,
  DATA_ETIQUETA             DATE,
  DATA_IMPRESSA             DATE,
  DATA_VALIDADE             DATE,
  EXPEDIDO                  NUMBER(1) DEFAULT 0,
  CANCELADO                 NUMBER(1) DEFAULT 0
);
CREATE INDEX VELKA_PCP.IX_LOTE_ENTRADA_PRODUTO ON VELKA_PCP.LOTE_ENTRADA (SEQUENCIAL_PRODUTO);
CREATE INDEX VELKA_PCP.IX_LOTE_ENTRADA_PALLET ON VELKA_PCP.LOTE_ENTRADA (ID_PALLET);
