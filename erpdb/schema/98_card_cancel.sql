-- The processor's answer codes behind a card transaction's reason, shown by the order's card
-- history; and the reasons an order is cancelled for.
CREATE TABLE VELKA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO (
  CODIGO_RESPOSTA  VARCHAR2(20) NOT NULL PRIMARY KEY,
  SIGNIFICADO      VARCHAR2(500)
);

CREATE TABLE VELKA_VEN.MOTIVO_CANCELAMENTO (
  SEQUENCIAL_MOTIVO_CANCELAMENTO  NUMBER(10) NOT NULL PRIMARY KEY,
  DESCRICAO                       VARCHAR2(100)
);
