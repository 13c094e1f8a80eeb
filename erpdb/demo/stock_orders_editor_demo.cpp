// Demo data of the order editor, on the orders of the order screens' demo: clients typed by an
// entity code equal to their client code, the entities of clients and agents, every client linked
// to the agents of its orders, and the sales user's right to reopen orders.
#include "erpdb/erpdb.h"
#include "platform/oracle/stand_in.h"

void Demo_stock_orders_editor_demo(oracle::StandInSession& s, const erpdb::DemoOptions& options) {
  const bool own = !s.InTransaction();
  if (own) s.StartTransaction();
  try {
    // The editor and the server routines look a client up by either code; here they agree.
    s.Exec("UPDATE VELKA_FIN.CLIENTE SET CODIGO_ENTIDADE = CODIGO_CLIENTE, ATIVO = 1");
    s.Exec("UPDATE VELKA_FIN.REPRESENTANTE SET ATIVO = 1, VENDA_PADRAO = 'N', TIPO_AGENTE = 'R'");
    s.Exec("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) "
           "SELECT CODIGO_ENTIDADE, CODIGO_ENTIDADE, NVL(NOME_FANTAZIA, RAZAO_SOCIAL), 1 FROM VELKA_FIN.CLIENTE "
           "WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = CLIENTE.CODIGO_ENTIDADE)");
    s.Exec("INSERT INTO VELKA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) "
           "SELECT CODIGO_ENTIDADE, CODIGO_ENTIDADE, NOME_FANTASIA, 1 FROM VELKA_FIN.REPRESENTANTE "
           "WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = REPRESENTANTE.CODIGO_ENTIDADE)");
    s.Exec("INSERT INTO VELKA_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) "
           "SELECT DISTINCT CODIGO_CLIENTE, CODIGO_REPRESENTANTE FROM VELKA_VEN.PEDIDO "
           "WHERE CODIGO_CLIENTE IS NOT NULL AND CODIGO_REPRESENTANTE IS NOT NULL");
    s.Exec("UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 1, VISUALIZA_FRETE_PEDIDO = 1 WHERE USERNAME = :1",
           {options.settings.user.empty() ? s.UserName() : options.settings.user});
    if (own) s.Commit();
  } catch (...) {
    if (own) s.Rollback();
    throw;
  }
}
