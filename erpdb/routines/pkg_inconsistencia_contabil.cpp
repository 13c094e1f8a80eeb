// VELKA_FIS.PKG_INCONSISTENCIA_CONTABIL: the list of accounting inconsistencies behind a failed
// online posting.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

void Register_pkg_inconsistencia_contabil(oracle::RoutineRegistry& r) {
  r.AddProcedure("VELKA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", [](oracle::RoutineCall& c) {
    // The pending rows stay in place, so another call before ZERA_INCONSISTENCIA selects the same
    // ones again.
    c.Session().Exec(
        "INSERT INTO VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO "
        "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
        "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
        "FROM VELKA_FIS.INCONSISTENCIA_PENDENTE");
  });
  r.AddProcedure("VELKA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", [](oracle::RoutineCall& c) {
    // With no WHERE, the pending rows of every company go; those already copied to
    // INCONSISTENCIA_CONTABILIZACAO are not touched.
    c.Session().Exec("DELETE VELKA_FIS.INCONSISTENCIA_PENDENTE");
  });
}
