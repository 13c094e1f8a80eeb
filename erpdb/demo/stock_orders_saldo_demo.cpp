// Demo data of the order list's stock balance: today's quota of every product shared out to the
// sales teams of the companies whose orders go by team; one team in five gets none of a product,
// so that the product is not listed for it. The regions' shares are the stock demo's (a company
// whose quota goes by product has none: its stock figures and its quota check read them).
#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

namespace {

// The quota rows of today's availability without campaign of the companies whose orders go by
// `filtro`, one per product and `grupo` row (its key as GRUPO), with the figures made from both.
std::string Cotas(const char* tabela, const char* chave, const char* coluna, const char* filtro, const char* grupo) {
  return std::string("INSERT INTO ") + tabela + " (" + chave + ", ID_DISPONIBILIDADE_PRODUTO, " + coluna +
         ", QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) "
         "SELECT (SELECT NVL(MAX(" + chave + "), 0) FROM " + tabela + ") + ROWNUM, X.ID, X.GRUPO, X.INICIAL, "
         "X.REALOCADA, FLOOR(X.INICIAL * X.PARTE / 5) FROM ("
         "SELECT DP.ID_DISPONIBILIDADE_PRODUTO ID, G.GRUPO, "
         "CASE WHEN MOD(DP.SEQUENCIAL_PRODUTO + G.GRUPO, 5) = 0 THEN 0 ELSE FLOOR(DP.QUANTIDADE / 4) END INICIAL, "
         "MOD(DP.SEQUENCIAL_PRODUTO, 3) REALOCADA, MOD(DP.SEQUENCIAL_PRODUTO + G.GRUPO, 4) PARTE "
         "FROM VELKA_VEN.DISPONIBILIDADE_VENDA DV, VELKA_VEN.DISPONIBILIDADE_PRODUTO DP, VELKA_VEN.PARAMETROS P, (" +
         grupo +
         ") G "
         "WHERE DV.DATA = TRUNC(SYSDATE) AND DV.ID_CAMPANHA_FIFO IS NULL "
         "AND DP.ID_DISPONIBILIDADE_VENDA = DV.ID_DISPONIBILIDADE_VENDA "
         "AND P.CODIGO_EMPRESA = DV.CODIGO_EMPRESA AND P.FILTRO_DIGITACAO_PEDIDO = '" + filtro + "' "
         "AND (G.EMPRESA IS NULL OR G.EMPRESA = DV.CODIGO_EMPRESA) "
         "AND NOT EXISTS (SELECT 1 FROM " + tabela + " Y WHERE Y.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO) "
         "ORDER BY DP.ID_DISPONIBILIDADE_PRODUTO, G.GRUPO) X";
}

}  // namespace

void Demo_stock_orders_saldo_demo(oracle::StandInSession& s, const erpdb::DemoOptions&) {
  db::Transaction transaction(s);
  s.Exec(Cotas("VELKA_VEN.DISPONIBILIDADE_EQUIPE_VENDA", "ID_DISPONIBILIDADE_EQUIPE", "ID_EQUIPE_VENDA", "E",
               "SELECT ID_EQUIPE_VENDA GRUPO, CODIGO_EMPRESA EMPRESA FROM VELKA_VEN.EQUIPE_VENDA"));
  transaction.Commit();
}
