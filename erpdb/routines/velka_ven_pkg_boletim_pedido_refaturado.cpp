// VELKA_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO(bulletin, product, re-invoicing
// order, destination client; out quantity, weight, gross weight): what of the product the
// bulletin still has to invoice again to the destination client (its rows without a destination
// when none is given). A product counts as re-invoiced whole once an order linked to the bulletin,
// other than the re-invoicing order named (0: none), holds it: then everything is 0.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

void QuantidadeRefaturamento(oracle::RoutineCall& c) {
  oracle::StandInSession& s = c.Session();
  const core::Variant boletim = c.Arg(0), produto = c.Arg(1), pedido = c.Arg(2), destino = c.Arg(3);
  const bool refaturado =
      s.QueryValue("SELECT COUNT(*) FROM VELKA_VEN.BOLETIM_PEDIDO_REFATURADO R JOIN VELKA_VEN.ITEM_PEDIDO I "
                   "ON I.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO WHERE R.ID_BOLETIM_OCORRENCIA_DEV = :1 "
                   "AND I.SEQUENCIAL_PRODUTO = :2 AND R.SEQUENCIAL_PEDIDO <> NVL(:3, 0)",
                   {boletim, produto, pedido})
          .AsInteger() > 0;
  double quantidade = 0, peso = 0;
  if (!refaturado) {
    auto q = s.Query(
        "SELECT NVL(SUM(B.QUANTIDADE), 0), NVL(SUM(B.PESO), 0) FROM VELKA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B "
        "LEFT JOIN VELKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = B.SEQUENCIAL_ITEM_PEDIDO "
        "WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :1 AND NVL(I.SEQUENCIAL_PRODUTO, B.SEQUENCIAL_PRODUTO) = :2 "
        "AND NVL(B.CLIENTE_DESTINO_REFATURAMENTO, -1) = NVL(:3, -1)",
        {boletim, produto, destino});
    if (q->Next()) {
      quantidade = q->Value(0).AsFloat();
      peso = q->Value(1).AsFloat();
    }
  }
  const core::Variant bruto =
      s.QueryValue("SELECT VELKA_VEN.PESO_BRUTO_PRODUTO(:1, :2, 0, :3) FROM DUAL", {produto, peso, quantidade});
  c.SetArg(4, quantidade);
  c.SetArg(5, peso);
  c.SetArg(6, quantidade > 0 && peso > 0 ? bruto : core::Variant(0.0));
}

}  // namespace

void Register_velka_ven_pkg_boletim_pedido_refaturado(oracle::RoutineRegistry& r) {
  using oracle::ArgMode;
  r.AddProcedure("VELKA_VEN.PKG_BOLETIM_PEDIDO_REFATURADO.QUANTIDADEREFATURAMENTO", QuantidadeRefaturamento,
                 {ArgMode::In, ArgMode::In, ArgMode::In, ArgMode::In, ArgMode::Out, ArgMode::Out, ArgMode::Out});
}
