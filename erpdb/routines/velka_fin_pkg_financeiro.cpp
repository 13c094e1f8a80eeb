// VELKA_FIN.PKG_FINANCEIRO: the due date a payment falling on a given day really has.
#include <cmath>

#include "platform/oracle/routines.h"

namespace {

// A day of a weekend moves to the Monday after it; the stand-in knows no holidays.
core::Variant VencimentoProrrogado(oracle::RoutineCall& c) {
  if (c.Arg(1).IsNull()) return core::Variant();
  double dia = std::floor(c.Arg(1).AsFloat());
  // Day 0 of the date scale (30/12/1899) was a Saturday.
  const int semana = static_cast<int>(std::fmod(std::fmod(dia, 7) + 7, 7));
  if (semana == 0) dia += 2;
  if (semana == 1) dia += 1;
  return core::Variant::DateTime(dia);
}

}  // namespace

void Register_velka_fin_pkg_financeiro(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO", VencimentoProrrogado);
}
