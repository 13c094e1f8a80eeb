// VELKA.PKG_VELKA: the session's company and the rights of the current screen.
#include "platform/oracle/routines.h"

void Register_pkg_velka(oracle::RoutineRegistry& r) {
  r.AddProcedure("VELKA.PKG_VELKA.SET_EMPRESA", [](oracle::RoutineCall& c) {
    c.State().company = c.Arg(0).IsNull() ? core::Variant() : core::Variant(c.Arg(0).AsFloat());
  });
  r.AddFunction("VELKA.PKG_VELKA.GET_EMPRESA", [](oracle::RoutineCall& c) { return c.State().company; });
  // 1 = not allowed; Null = allowed. The session holds them for the screen in use.
  r.AddFunction("VELKA.PKG_VELKA.GET_NO_INSERT", [](oracle::RoutineCall& c) { return c.State().noInsert; });
  r.AddFunction("VELKA.PKG_VELKA.GET_NO_UPDATE", [](oracle::RoutineCall& c) { return c.State().noUpdate; });
  r.AddFunction("VELKA.PKG_VELKA.GET_NO_DELETE", [](oracle::RoutineCall& c) { return c.State().noDelete; });
}
