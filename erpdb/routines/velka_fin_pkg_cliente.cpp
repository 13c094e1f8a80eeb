// VELKA_FIN.PKG_CLIENTE: the name of a client as a company shows it.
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

}  // namespace

void Register_velka_fin_pkg_cliente(oracle::RoutineRegistry& r) {
  r.AddFunction("VELKA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE", RetornaNomeCliente);
}
