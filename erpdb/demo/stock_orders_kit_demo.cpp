// Demo data of a kit's composition: the kit 19001 "Kit Churrasco Cx" made of three of the demo's
// products, and the open order 700410 of the first client holding two boxes of it, re-invoiced
// for the returned-goods bulletin 950401 (the order list opens for it when the settings name the
// bulletin, see the README). Its delivery lies past the stock query's dates, so the stock figures
// stay those of the other orders.
#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

void Demo_stock_orders_kit_demo(oracle::StandInSession& s, const erpdb::DemoOptions&) {
  db::Transaction transaction(s);
  const int64_t kit = 90001;
  if (s.QueryValue("SELECT COUNT(*) FROM VELKA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :1", {kit}).AsInteger() == 0) return;
  // The first three products sold by weight: picanha, fraldinha and the like.
  s.Exec("INSERT INTO VELKA_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) "
         "SELECT :1, SEQUENCIAL_PRODUTO, 1 FROM (SELECT SEQUENCIAL_PRODUTO FROM VELKA_VEN.PRODUTO "
         "WHERE SEQUENCIAL_PRODUTO <> :1 ORDER BY SEQUENCIAL_PRODUTO) WHERE ROWNUM <= 3",
         {kit});
  const int64_t pedido = 800410, cliente = s.QueryValue("SELECT MIN(CODIGO_CLIENTE) FROM VELKA_FIN.CLIENTE").AsInteger();
  s.Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_CRIACAO, "
         "DATA_ENTREGA, SITUACAO, EXPEDIDO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
         "USUARIO_DIGITACAO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, "
         "SEQUENCIAL_REGIAO_VENDA, ID_SECAO_COMERCIAL, SITUACAO_SINTEGRA, MERCADO, PEDIDO_CLIENTE, CODIGO_MODALIDADE_FRETE, "
         "VALOR_FRETE) "
         "SELECT :1, 700410, 1, TRUNC(SYSDATE) + 9/24, TRUNC(SYSDATE) + 9/24, TRUNC(SYSDATE) + 60, 'E', 0, 0, :2, 1, 1, "
         "USER, 1, 1, 1, C.SEQUENCIAL_REGIAO_VENDA, 1, 'H', 'I', 'S/N', '0', 0 FROM VELKA_FIN.CLIENTE C "
         "WHERE C.CODIGO_CLIENTE = :2",
         {pedido, cliente});
  s.Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, "
         "EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE) VALUES (:1, :2, :3, 'U', 2, 2, 0, 89.9, 89.9, 0, 'B', 1)",
         {pedido * 10 + 1, pedido, kit});
  s.Exec("INSERT INTO VELKA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, OPERACAO, "
         "OBSERVACAO, USUARIO, DATA, PENDENTE_REFATURAMENTO) "
         "VALUES (950401, :1, 'D', 'Kit devolvido: embalagem violada', USER, TRUNC(SYSDATE) + 8/24, 1)",
         {pedido});
  transaction.Commit();
}
