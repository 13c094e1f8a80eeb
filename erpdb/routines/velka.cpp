// Schema-level routines of VELKA.
#include "platform/oracle/routines.h"

void Register_velka(oracle::RoutineRegistry& r) {
  // The session's NLS as the ERP's clients expect them: Brazilian dates and numbers.
  r.AddProcedure("VELKA.SET_NLS_PARAMETERS", [](oracle::RoutineCall& c) {
    auto& s = c.State();
    s.dateFormat = "DD/MM/YYYY";
    s.decimalSeparator = ',';
    s.groupSeparator = '.';
    s.currency = "R$";
  });
}
