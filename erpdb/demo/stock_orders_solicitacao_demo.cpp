// Demo data of credit-limit requests: the demo company analyses its clients' credit and its user
// may ask for a new limit, so the order editor offers "Solicitar Crédito"; one request of the
// first client waits for the credit department and an older one of the same client was approved
// (keys far above the ones the request sequence hands out).
#include <string>

#include "erpdb/erpdb.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

void Demo_stock_orders_solicitacao_demo(oracle::StandInSession& s, const erpdb::DemoOptions& options) {
  db::Transaction transaction(s);
  s.Exec("UPDATE VELKA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1 WHERE CODIGO_EMPRESA = 1");
  const std::string usuario = options.settings.user.empty() ? s.UserName() : options.settings.user;
  s.Exec("INSERT INTO VELKA_VEN.PERMISSAO_ANALISE_CREDITO (CODIGO_EMPRESA, USUARIO, SOLICITAR_CREDITO) VALUES (1, :1, 1)",
         {usuario});
  const int64_t cliente = s.QueryValue("SELECT MIN(CODIGO_CLIENTE) FROM VELKA_FIN.CLIENTE").AsInteger();
  s.Exec("INSERT INTO VELKA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
         "VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM) "
         "VALUES (950001, :1, TRUNC(SYSDATE) + 8/24, :2, 25000, 'Aumento das compras para o fim de ano', 'P', 'MA')",
         {cliente, usuario});
  s.Exec("INSERT INTO VELKA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, "
         "VALOR_SOLICITADO, MOTIVO, SITUACAO, DATA_SITUACAO, ORIGEM, VALOR_APROVADO, DATA_APROVACAO, USUARIO_APROVACAO) "
         "VALUES (950002, :1, TRUNC(SYSDATE) - 30 + 10/24, :2, 18000, 'Nova loja', 'A', TRUNC(SYSDATE) - 29, 'PD', "
         "15000, TRUNC(SYSDATE) - 29, 'CREDITO')",
         {cliente, usuario});
  transaction.Commit();
}
