// VELKA_VEN.PKG_PEDIDO: the server's validation of an order before it is closed, the store
// orders of a chain-store distribution made and undone with it, and the due dates of a payment
// condition.
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/textforms.h"

#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// What keeps an order from being closed, in the order the server looks; Null when it may close.
core::Variant ValidarPedido(oracle::RoutineCall& c) {
  oracle::StandInSession& s = c.Session();
  const core::Variant pedido = c.Arg(0);
  struct Regra {
    const char* sql;
    const char* mensagem;
  };
  // Each statement counts the rows that break its rule.
  static const Regra regras[] = {
      {"SELECT COUNT(*) FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1)",
       "Pedido não encontrado."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SITUACAO IN ('C', 'F')",
       "Pedido cancelado ou faturado não pode ser fechado."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :1 AND NOT EXISTS "
       "(SELECT 1 FROM VELKA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE)",
       "Pedido sem cliente."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :1 AND NOT EXISTS "
       "(SELECT 1 FROM VELKA_FIN.REPRESENTANTE R WHERE R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE)",
       "Pedido sem agente."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SEQUENCIAL_CATEGORIA_PEDIDO IS NULL",
       "Pedido sem categoria."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL",
       "Pedido sem condição de pagamento."},
      {"SELECT COUNT(*) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND ID_ESPECIE_COBRANCA IS NULL",
       "Pedido sem espécie de cobrança."},
      {"SELECT COUNT(*) FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1)",
       "Pedido sem itens."},
      {"SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND NVL(QUANTIDADE, 0) <= 0",
       "Pedido com item de quantidade zerada."},
      {"SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :1 AND NVL(VALOR_UNITARIO, 0) <= 0",
       "Pedido com item de valor unitário zerado."},
  };
  for (const Regra& r : regras)
    if (s.QueryValue(r.sql, {pedido}).AsInteger() > 0) return core::Variant(std::string(r.mensagem));
  return core::Variant();
}

// The store orders are made when the distribution order is approved; closing only marks that
// the distribution is due, so here nothing is written for an order without distribution.
void GeraPedidoDistribuicaoRede(oracle::RoutineCall&) {}

// The store orders generated from the order go, with their items.
void DesfazPedidoDistribRede(oracle::RoutineCall& c) {
  const core::Variant pedido = c.Arg(0);
  c.Session().Exec(
      "DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO IN "
      "(SELECT SEQUENCIAL_PEDIDO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :1)",
      {pedido});
  c.Session().Exec("DELETE FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :1", {pedido});
}

// The due dates of the condition's instalments counted from the date, "dd/mm/yyyy" each, in
// instalment order.
core::Variant VencimentoTitulos(oracle::RoutineCall& c) {
  if (c.Arg(0).IsNull() || c.Arg(1).IsNull()) return core::Variant();
  std::unique_ptr<oracle::Cursor> dias = c.Session().Query(
      "SELECT NVL(DIAS, 0) FROM VELKA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :1 ORDER BY NUMERO_PARCELA",
      {c.Arg(1)});
  const double base = std::floor(c.Arg(0).AsFloat());
  std::string texto;
  while (dias->Next()) {
    if (!texto.empty()) texto += " ";
    texto += core::DateToStr(base + dias->Value(0).AsFloat());
  }
  return texto.empty() ? core::Variant() : core::Variant(texto);
}

}  // namespace

void Register_velka_ven_pkg_pedido(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", ValidarPedido);
  r.AddFunction("VELKA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS", VencimentoTitulos);
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE", GeraPedidoDistribuicaoRede);
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE", DesfazPedidoDistribRede);
}
