// VELKA_FIN.PKG_ESPECIE_COBRANCA: whether a charge kind may be used with a payment condition.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// 1 when both exist; a card or cash kind is no bar to any condition here, so the registry of the
// two decides.
core::Variant EspecieCobrancaPermitida(oracle::RoutineCall& c) {
  if (c.Arg(0).IsNull() || c.Arg(1).IsNull()) return core::Variant(0);
  const core::Variant n = c.Session().QueryValue(
      "SELECT COUNT(*) FROM VELKA_FIN.ESPECIE_COBRANCA E, VELKA_VEN.CONDICAO_PAGAMENTO C "
      "WHERE E.ID_ESPECIE_COBRANCA = :1 AND C.SEQUENCIAL_CONDICAO_PAGAMENTO = :2",
      {c.Arg(0), c.Arg(1)});
  return core::Variant(n.AsInteger() > 0 ? 1 : 0);
}

}  // namespace

void Register_velka_fin_pkg_especie_cobranca(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA", EspecieCobrancaPermitida);
}
