// Demo data of the stock screen's actions: the day's first boxes from production, already in the
// lot ledger of the current company but not yet posted into its stock balance, so that running
// the stock-update job shows them in the figures; and the stock reserved for the open order
// 700102 of the order screens' demo, so that a change of that order moves the figures, with the
// user allowed in its region, so that the order's save takes its agent.
#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

void Demo_stock_query_actions_demo(oracle::StandInSession& s, const erpdb::DemoOptions& options) {
  db::Transaction transaction(s);
  // The first three stocked products of company 1, ten boxes each of their average weight.
  s.Exec("INSERT INTO VELKA_PCP.CONTA_CORRENTE_LOTE (ID_CONTA_CORRENTE_LOTE, DATA, CODIGO_EMPRESA, "
         "CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, BLOQUEADO, ATUALIZADO) "
         "SELECT ROWNUM, SYSDATE, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
         "ROUND(10 * PESO_ESTOQUE / QUANTIDADE_ESTOQUE, 3), 10, 0, 0 "
         "FROM (SELECT * FROM VELKA_MAT.SALDO_ESTOQUE WHERE CODIGO_EMPRESA = 1 AND QUANTIDADE_ESTOQUE > 0 "
         "ORDER BY CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO) WHERE ROWNUM <= 3");
  // Its units at the item's average weight, its weight in boxes of the product's net weight.
  s.Exec("INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, "
         "SEQUENCIAL_PRODUTO_PRINCIPAL, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) "
         "SELECT (SELECT NVL(MAX(ID_ESTOQUE_RESERVADO), 0) FROM VELKA_VEN.ESTOQUE_RESERVADO) + ROWNUM, "
         "I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, "
         "CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE ELSE ROUND(I.QUANTIDADE / P.PESO_LIQUIDO) END, "
         "CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * I.PESO_MEDIO_ESTOQUE ELSE I.QUANTIDADE END "
         "FROM VELKA_VEN.ITEM_PEDIDO I JOIN VELKA_VEN.PEDIDO O ON O.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
         "JOIN VELKA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
         "WHERE O.NUMERO_PEDIDO = 700102 AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.ESTOQUE_RESERVADO R "
         "WHERE R.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)");
  s.Exec("INSERT INTO VELKA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) "
         "SELECT DISTINCT O.SEQUENCIAL_REGIAO_VENDA, :1 FROM VELKA_VEN.PEDIDO O WHERE O.NUMERO_PEDIDO = 700102 "
         "AND O.SEQUENCIAL_REGIAO_VENDA IS NOT NULL AND NOT EXISTS (SELECT 1 FROM VELKA_FIN.REGIAO_USUARIO X "
         "WHERE X.SEQUENCIAL_REGIAO_VENDA = O.SEQUENCIAL_REGIAO_VENDA AND X.USUARIO = :1)",
         {options.settings.user.empty() ? s.UserName() : options.settings.user});
  transaction.Commit();
}
