// VELKA_FIN.PKG_CLIENTE: the name of a client as a company shows it, its credit figures, and how its
// goods are delivered.
#include <string>

#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// The legal name when the company's parameters ask for it (TIPO_NOME_CLIENTE 'R'), else the
// trade name, else the legal name; Null for an unknown client.
core::Variant RetornaNomeCliente(oracle::RoutineCall& c) {
  return c.Session().QueryValue(
      "SELECT CASE WHEN (SELECT P.TIPO_NOME_CLIENTE FROM VELKA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :2) = 'R' "
      "THEN C.RAZAO_SOCIAL ELSE NVL(C.NOME_FANTAZIA, C.RAZAO_SOCIAL) END "
      "FROM VELKA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :1",
      {c.Arg(0), c.Arg(1)});
}

core::Variant Numero(const core::Variant& v) { return v.IsNull() ? core::Variant(0.0) : v; }

// The client's registered credit limit.
core::Variant LimiteCredito(oracle::RoutineCall& c) {
  return Numero(c.Session().QueryValue("SELECT LIMITE_CREDITO FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :1", {c.Arg(0)}));
}

// What the client owes: its titles not yet settled.
core::Variant ValorDebito(oracle::RoutineCall& c) {
  return Numero(c.Session().QueryValue(
      "SELECT SUM(VALOR) FROM VELKA_FIN.TITULO_RECEBER WHERE CODIGO_CLIENTE = :1 AND DATA_BAIXA IS NULL", {c.Arg(0)}));
}

// The value of the client's orders not yet invoiced, cancelled or refused: their items' values
// are kept per order (VELKA_VEN.VALOR_ITENS_PEDIDO), so the sum reads one row an order.
core::Variant PedidosPendentes(oracle::RoutineCall& c) {
  return Numero(c.Session().QueryValue(
      "SELECT SUM(K.VALOR_CENTAVOS) / 100 FROM VELKA_VEN.PEDIDO P, VELKA_VEN.VALOR_ITENS_PEDIDO K "
      "WHERE K.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
      "AND P.CODIGO_CLIENTE = :1 AND NVL(P.SITUACAO, 'E') NOT IN ('C', 'F', 'R')",
      {c.Arg(0)}));
}

// The delivery of a client's order as the editor names it: its main address (0) or another place.
core::Variant RetornaLocalEntrega(oracle::RoutineCall& c) {
  if (c.Arg(0).IsNull()) return core::Variant();
  return core::Variant(!c.Arg(1).IsNull() && c.Arg(1).AsFloat() != 0 ? "Outro local de entrega" : "Endereço principal");
}

}  // namespace

void Register_velka_fin_pkg_cliente(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE", RetornaNomeCliente);
  r.AddFunction("VELKA_FIN.PKG_CLIENTE.LIMITE_CREDITO", LimiteCredito);
  r.AddFunction("VELKA_FIN.PKG_CLIENTE.VALOR_DEBITO", ValorDebito);
  r.AddFunction("VELKA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES", PedidosPendentes);
  r.AddFunction("VELKA_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA", RetornaLocalEntrega);
}
