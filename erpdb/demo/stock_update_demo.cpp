// Demo data of the stock update: the day's first boxes from production, already in the lot
// ledger of the current company but not yet posted into its stock balance, so that running the
// stock-update job shows them in the figures.
#include "erpdb/erpdb.h"
#include "platform/oracle/stand_in.h"

void Demo_stock_update_demo(oracle::StandInSession& s, const erpdb::DemoOptions&) {
  const bool own = !s.InTransaction();
  if (own) s.StartTransaction();
  try {
    // The first three stocked products of company 1, ten boxes each of their average weight.
    s.Exec("INSERT INTO VELKA_PCP.CONTA_CORRENTE_LOTE (ID_CONTA_CORRENTE_LOTE, DATA, CODIGO_EMPRESA, "
           "CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, BLOQUEADO, ATUALIZADO) "
           "SELECT ROWNUM, SYSDATE, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
           "ROUND(10 * PESO_ESTOQUE / QUANTIDADE_ESTOQUE, 3), 10, 0, 0 "
           "FROM (SELECT * FROM VELKA_MAT.SALDO_ESTOQUE WHERE CODIGO_EMPRESA = 1 AND QUANTIDADE_ESTOQUE > 0 "
           "ORDER BY CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO) WHERE ROWNUM <= 3");
    if (own) s.Commit();
  } catch (...) {
    if (own) s.Rollback();
    throw;
  }
}
