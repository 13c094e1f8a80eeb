// VELKA.PKG_RPL: the replication mode of a session, which marks its writes as coming from
// another site. The session remembers whether it is on and how often it was switched.
#include "platform/oracle/routines.h"

namespace {

void Switch(oracle::RoutineCall& c, bool on) {
  auto& values = c.State().values;
  values["VELKA.PKG_RPL.MODE"] = on ? 1.0 : 0.0;
  core::Variant& count = values[on ? "VELKA.PKG_RPL.ENABLED" : "VELKA.PKG_RPL.DISABLED"];
  count = (count.IsNull() ? 0.0 : count.AsFloat()) + 1;
}

}  // namespace

void Register_velka_pkg_rpl(oracle::RoutineRegistry& r) {
  r.AddProcedure("VELKA.PKG_RPL.ENABLE_REPLICATION_MODE", [](oracle::RoutineCall& c) { Switch(c, true); });
  r.AddProcedure("VELKA.PKG_RPL.DISABLE_REPLICATION_MODE", [](oracle::RoutineCall& c) { Switch(c, false); });
  r.AddFunction("VELKA.PKG_RPL.REPLICATION_MODE", [](oracle::RoutineCall& c) -> core::Variant {
    auto it = c.State().values.find("VELKA.PKG_RPL.MODE");
    return it == c.State().values.end() ? core::Variant(0.0) : it->second;
  });
}
