-- Schema VELKA_RH: employees, with the screen rights of each database user.

CREATE TABLE VELKA_RH.FUNCIONARIO (
  USERNAME                       VARCHAR2(30),
  -- May release a price cut beyond his bands:
  PERMITE_PREC_FORA_FX_LIBERACAO NUMBER(1) DEFAULT 0,
  NOME                           VARCHAR2(60),
  PERMITE_CLIENTE_DEV_ROMANEIO   NUMBER(1),
  MODO_ALTERACAO_COMISSAO        NUMBER(1),
  VISUALIZAR_PEDIDOS             NUMBER(1),
  -- Stock screen:
  BASE_ESTOQUE_COMERCIAL         VARCHAR2(1),
  VERIFICA_ESTOQUE               NUMBER(1),
  ALTERAR_PEDIDOS                NUMBER(1),
  -- Order list and order screens:
  CODIGO_ENTIDADE                NUMBER(10),
  VISUALIZA_PEDIDOS_USUARIO      NUMBER(1),
  ALTERA_PEDIDO_APROVADO         NUMBER(1),
  CANCELAR_PEDIDO                NUMBER(1),
  VISUALIZAR_REGIOES             NUMBER(1),
  PERMITE_LIBERAR_PRECO_VENDA    NUMBER(1),
  PERMITE_GERAR_ROM_TELA_PEDIDO  NUMBER(1),
  -- Order editor:
  PERMITE_REABRIR_PEDIDO         NUMBER(1) DEFAULT 0,
  VISUALIZA_FRETE_PEDIDO         NUMBER(1) DEFAULT 0,
  -- Item editor:
  PERMITE_VISUALIZAR_COMISSAO    NUMBER(1) DEFAULT 0,
  PERMITE_DESATIVAR_VALIDACAO    NUMBER(1) DEFAULT 0,
  VISUALIZA_CRITERIO_EXPEDICAO   NUMBER(1) DEFAULT 0,
  -- Registry check:
  -- 1 = may release an order the registry gave no answer for.
  LIBERA_PEDIDO_SEM_SINTEGRA     NUMBER(1) DEFAULT 0,
  -- Loading lists: may change a list the routing system already has.
  PERMITE_ALTERAR_ROM_INTEGRADO  NUMBER(1) DEFAULT 0
);
