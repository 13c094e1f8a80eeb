-- Schema VELKA_RH: employees, with the screen rights of each database user.

CREATE TABLE VELKA_RH.FUNCIONARIO (
  USERNAME                      VARCHAR2(30),
  NOME                          VARCHAR2(60),
  PERMITE_CLIENTE_DEV_ROMANEIO  NUMBER(1),
  MODO_ALTERACAO_COMISSAO       NUMBER(1),
  VISUALIZAR_PEDIDOS            NUMBER(1)
);
