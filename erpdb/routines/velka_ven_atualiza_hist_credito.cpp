// VELKA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE: a replicating company's refresh of a client's credit
// history from the head office. The stand-in takes the live figures of this database.
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// In: P_CODIGO_CLIENTE, P_EMPRESA_LOCAL; out: P_ATUALIZOU (1 = refreshed).
void AtualizaHistCreditoCliente(oracle::RoutineCall& c) {
  oracle::StandInSession& s = c.Session();
  const core::Variant cliente = c.Arg(0);
  if (s.QueryValue("SELECT COUNT(*) FROM VELKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :1", {cliente}).AsInteger() == 0)
    oracle::RaiseApplicationError(20001, "Cliente não encontrado na matriz.");
  s.Exec(
      "INSERT INTO VELKA_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO, CODIGO_CLIENTE, DATA_ATUALIZACAO, "
      "VALOR_CREDITO_TOTAL, VALOR_DEBITO_FINANCEIRO, VALOR_DEBITO_PEDIDOS_PENDENTES, VALOR_DEBITO_TOTAL, VALOR_DISPONIVEL, "
      "OBSERVACAO, SITUACAO_ATUALIZACAO) "
      "SELECT VELKA_VEN.SQ_HISTORICO_LIMITE_CREDITO_RPL.NEXTVAL, :1, SYSDATE, L, D, P, D + P, L - D - P, "
      "'Atualizado em ' || TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI'), 1 "
      "FROM (SELECT VELKA_FIN.PKG_CLIENTE.LIMITE_CREDITO(:1) L, VELKA_FIN.PKG_CLIENTE.VALOR_DEBITO(:1) D, "
      "VELKA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:1, 0, 0) P FROM DUAL)",
      {cliente});
  c.SetArg(2, core::Variant(1.0));
}

}  // namespace

void Register_velka_ven_atualiza_hist_credito(oracle::RoutineRegistry& r) {
  r.AddProcedure("VELKA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE", AtualizaHistCreditoCliente,
                 {oracle::ArgMode::In, oracle::ArgMode::In, oracle::ArgMode::Out});
}
