// VELKA.PERMISSAO_EMPRESA: 1 when the session's user works for the company, else 0.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

void Register_velka_permissao_empresa(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA.PERMISSAO_EMPRESA", [](oracle::RoutineCall& c) -> core::Variant {
    // A null code could equal no CODIGO_EMPRESA, so the answer is 0 without a query.
    if (c.Arg(0).IsNull()) return core::Variant(0);
    auto cur = c.Session().Query(
        "SELECT COUNT(*) FROM VELKA.EMPRESA_USUARIO WHERE USERNAME = USER AND CODIGO_EMPRESA = :1", {c.Arg(0)});
    // Duplicate links still give 1: a count of 2 is only tested for being above 0.
    return core::Variant(cur->Next() && cur->Value(0).AsInteger() > 0 ? 1 : 0);
  });
}
