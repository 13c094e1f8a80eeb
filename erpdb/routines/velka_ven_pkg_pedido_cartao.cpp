// VELKA_VEN.PKG_PEDIDO: the card pre-authorisation of an order and the notice of its payment link.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// The amount to pre-authorise; Null when the order has none.
core::Variant BuscaValorPreAutorizacao(oracle::RoutineCall& c) {
  return c.Session().QueryValue("SELECT VALOR FROM VELKA_VEN.PRE_AUTORIZACAO_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1",
                                {c.Arg(0)});
}

// Recomputes the amount of an order with a share: its items' value (by weight when weighed) plus
// the share.
void AtualizaPercPreAutorizacao(oracle::RoutineCall& c) {
  c.Session().Exec(
      "UPDATE VELKA_VEN.PRE_AUTORIZACAO_PEDIDO p SET VALOR = ROUND(("
      "SELECT NVL(SUM(NVL(NULLIF(i.QUANTIDADE_PESO, 0), i.QUANTIDADE) * i.VALOR_UNITARIO), 0) "
      "FROM VELKA_VEN.ITEM_PEDIDO i WHERE i.SEQUENCIAL_PEDIDO = p.SEQUENCIAL_PEDIDO) * (1 + PERCENTUAL / 100), 2) "
      "WHERE p.SEQUENCIAL_PEDIDO = :1 AND p.PERCENTUAL IS NOT NULL",
      {c.Arg(0)});
}

void InserirNotificacaoLinkPgto(oracle::RoutineCall& c) {
  c.Session().Exec(
      "INSERT INTO VELKA_VEN.NOTIFICACAO_LINK_PAGAMENTO (ID_NOTIFICACAO, SEQUENCIAL_PEDIDO, DATA) "
      "VALUES (VELKA_VEN.SQ_NOTIFICACAO_LINK_PAGAMENTO.NEXTVAL, :1, SYSDATE)",
      {c.Arg(0)});
}

}  // namespace

void Register_velka_ven_pkg_pedido_cartao(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO", BuscaValorPreAutorizacao);
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO", AtualizaPercPreAutorizacao);
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO", InserirNotificacaoLinkPgto);
}
