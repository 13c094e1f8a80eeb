// VELKA_PCP.PKG_CONTA_CORRENTE_LOTE: the stock-update job, which posts the lot ledger's new
// movements into the stock balance, and the routine that runs that job on request.
#include <string>

#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// The movements not yet posted, in the order they were made; one company's when a code is given.
void AtualizaEstoqueAutomatico(oracle::RoutineCall& c) {
  oracle::StandInSession& s = c.Session();
  const core::Variant empresa = c.Arg(0);
  auto pendentes = s.Query(
      "SELECT ID_CONTA_CORRENTE_LOTE, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, NVL(PESO, 0), "
      "NVL(QUANTIDADE, 0), NVL(BLOQUEADO, 0) FROM VELKA_PCP.CONTA_CORRENTE_LOTE "
      "WHERE ATUALIZADO = 0 AND (:1 IS NULL OR CODIGO_EMPRESA = :1) ORDER BY ID_CONTA_CORRENTE_LOTE",
      {empresa});
  struct Movimento {
    core::Variant id, empresa, almoxarifado, produto;
    double peso, quantidade;
    bool bloqueado;
  };
  std::vector<Movimento> movimentos;
  while (pendentes->Next())
    movimentos.push_back({pendentes->Value(0), pendentes->Value(1), pendentes->Value(2), pendentes->Value(3),
                          pendentes->Value(4).AsFloat(), pendentes->Value(5).AsFloat(),
                          pendentes->Value(6).AsInteger() == 1});
  pendentes.reset();
  for (const Movimento& m : movimentos) {
    // A movement into a warehouse of another company would put stock where the company has none.
    if (s.QueryValue("SELECT COUNT(*) FROM VELKA_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :1 AND CODIGO_EMPRESA = :2",
                     {m.almoxarifado, m.empresa})
            .AsInteger() == 0)
      oracle::RaiseApplicationError(20001, "Almoxarifado " + m.almoxarifado.AsString() + " não pertence à empresa " +
                                               m.empresa.AsString() + " (movimento " + m.id.AsString() + ").");
    const double peso = m.bloqueado ? 0 : m.peso, quantidade = m.bloqueado ? 0 : m.quantidade;
    const double pesoBloqueado = m.bloqueado ? m.peso : 0, quantidadeBloqueada = m.bloqueado ? m.quantidade : 0;
    const std::vector<core::Variant> chave = {m.empresa, m.almoxarifado, m.produto};
    if (s.Exec("UPDATE VELKA_MAT.SALDO_ESTOQUE SET PESO_ESTOQUE = NVL(PESO_ESTOQUE, 0) + :4, "
               "QUANTIDADE_ESTOQUE = NVL(QUANTIDADE_ESTOQUE, 0) + :5, PESO_BLOQUEADO = NVL(PESO_BLOQUEADO, 0) + :6, "
               "QUANTIDADE_BLOQUEADA = NVL(QUANTIDADE_BLOQUEADA, 0) + :7 "
               "WHERE CODIGO_EMPRESA = :1 AND CODIGO_ALMOXARIFADO = :2 AND SEQUENCIAL_PRODUTO = :3",
               {chave[0], chave[1], chave[2], peso, quantidade, pesoBloqueado, quantidadeBloqueada}) == 0)
      s.Exec("INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
             "PESO_ESTOQUE, QUANTIDADE_ESTOQUE, PESO_BLOQUEADO, QUANTIDADE_BLOQUEADA) VALUES (:1, :2, :3, :4, :5, :6, :7)",
             {chave[0], chave[1], chave[2], peso, quantidade, pesoBloqueado, quantidadeBloqueada});
    s.Exec("UPDATE VELKA_PCP.CONTA_CORRENTE_LOTE SET ATUALIZADO = 1 WHERE ID_CONTA_CORRENTE_LOTE = :1", {m.id});
  }
}

// Runs the stock-update job at once, with the owner's rights, so that a screen needs no grant on
// the job queue: the first job that calls the update, as the queue would run it, stamped with when
// it ran. A missing job or one that fails raises, and what the job wrote is undone with the call.
void ExecutaAtualizacaoEstoque(oracle::RoutineCall& c) {
  oracle::StandInSession& s = c.Session();
  auto job = s.Query(
      "SELECT JOB, WHAT FROM DBA_JOBS "
      "WHERE UPPER(WHAT) LIKE '%VELKA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO%' ORDER BY JOB");
  if (!job->Next())
    oracle::RaiseApplicationError(20002, "Processo de atualização do estoque não está agendado no banco de dados.");
  const core::Variant numero = job->Value(0);
  const std::string what = job->Value(1).AsString();
  job.reset();
  s.Exec("BEGIN " + what + " END;");
  s.Exec("UPDATE DBA_JOBS SET LAST_DATE = SYSDATE WHERE JOB = :1", {numero});
}

}  // namespace

void Register_velka_pcp_pkg_conta_corrente_lote(oracle::RoutineRegistry& r) {
  r.AddProcedure("VELKA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO", AtualizaEstoqueAutomatico);
  r.AddProcedure("VELKA_PCP.PKG_CONTA_CORRENTE_LOTE.EXECUTA_ATUALIZACAO_ESTOQUE", ExecutaAtualizacaoEstoque);
}
