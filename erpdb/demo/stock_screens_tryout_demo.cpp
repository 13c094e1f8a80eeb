// Demo data that lets the built screens' paths be tried on the demo: reasons to cancel an order
// with, the FIFO campaigns offered to the demo's agents and price tables, the price checks of
// company 2 on (a price outside its table's bounds is refused; company 1, whose demo orders the
// examples change, still sells outside its table), and the credit analysis left to an outside
// supplier for the last client, with company 2 showing its credit request.
#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

void Demo_stock_screens_tryout_demo(oracle::StandInSession& s, const erpdb::DemoOptions&) {
  db::Transaction transaction(s);
  const char* const motivos[] = {"Cliente desistiu da compra", "Preço não aceito pelo cliente",
                                 "Falta de produto em estoque", "Pedido digitado em duplicidade"};
  int chave = 901;
  for (const char* motivo : motivos) {
    s.Exec("INSERT INTO VELKA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) "
           "SELECT :1, :2 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.MOTIVO_CANCELAMENTO WHERE "
           "SEQUENCIAL_MOTIVO_CANCELAMENTO = :1)",
           {chave++, std::string(motivo)});
  }
  // Every campaign is open to every agent and to the price tables of its company.
  s.Exec("INSERT INTO VELKA_VEN.CAMPANHA_FIFO_REPRESENTANTE (ID_CAMPANHA_FIFO_REPRESENTANTE, ID_CAMPANHA_FIFO, "
         "CODIGO_REPRESENTANTE) SELECT 9000 + ROWNUM, ID_CAMPANHA_FIFO, CODIGO_REPRESENTANTE FROM "
         "(SELECT C.ID_CAMPANHA_FIFO, R.CODIGO_REPRESENTANTE FROM VELKA_VEN.CAMPANHA_FIFO C, VELKA_FIN.REPRESENTANTE R "
         "WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.CAMPANHA_FIFO_REPRESENTANTE X WHERE X.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO "
         "AND X.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE) ORDER BY C.ID_CAMPANHA_FIFO, R.CODIGO_REPRESENTANTE)");
  s.Exec("INSERT INTO VELKA_VEN.CAMPANHA_FIFO_TABELA_PRECO (ID_CAMPANHA_FIFO_TABELA_PRECO, ID_CAMPANHA_FIFO, "
         "SEQUENCIAL_TABELA_PRECO) SELECT 9000 + ROWNUM, ID_CAMPANHA_FIFO, SEQUENCIAL_TABELA_PRECO FROM "
         "(SELECT C.ID_CAMPANHA_FIFO, T.SEQUENCIAL_TABELA_PRECO FROM VELKA_VEN.CAMPANHA_FIFO C, VELKA_VEN.TABELA_PRECO T "
         "WHERE T.CODIGO_EMPRESA = C.CODIGO_EMPRESA AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.CAMPANHA_FIFO_TABELA_PRECO X "
         "WHERE X.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND X.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO) "
         "ORDER BY C.ID_CAMPANHA_FIFO, T.SEQUENCIAL_TABELA_PRECO)");
  // Prices are held against the tables; company 2 checks them, company 1 may sell below them.
  s.Exec("UPDATE VELKA.CONFIG_VELKA SET UTILIZA_TABELA_PRECO = 1");
  s.Exec("UPDATE VELKA_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = CASE WHEN CODIGO_EMPRESA = 2 THEN 0 ELSE 1 END");
  // The outside credit analysis: its supplier, the last client left to it, company 2's request button.
  s.Exec("INSERT INTO VELKA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO) SELECT 2, 'Análise de crédito externa' "
         "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM VELKA_FIN.TIPO_ANALISE_CREDITO WHERE FORMA_ANALISE_CREDITO = 2)");
  s.Exec("UPDATE VELKA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 2 "
         "WHERE CODIGO_CLIENTE = (SELECT MAX(CODIGO_CLIENTE) FROM VELKA_FIN.CLIENTE)");
  s.Exec("UPDATE VELKA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1 WHERE CODIGO_EMPRESA = 2");
  transaction.Commit();
}
