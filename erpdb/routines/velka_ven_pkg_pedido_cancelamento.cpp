// VELKA_VEN.PKG_PEDIDO.CANCELAR: an order cancelled on a date for a reason, by the session's user.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

void Cancelar(oracle::RoutineCall& c) {
  c.Session().Exec(
      "UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = :2, SEQUENCIAL_MOTIVO_CANCELAMENTO = :3, "
      "USUARIO_CANCELAMENTO = USER "
      "WHERE SEQUENCIAL_PEDIDO = :1",
      {c.Arg(0), c.Arg(1), c.Arg(2)});
}

}  // namespace

void Register_velka_ven_pkg_pedido_cancelamento(oracle::RoutineRegistry& r) {
  r.AddProcedure("VELKA_VEN.PKG_PEDIDO.CANCELAR", Cancelar);
}
