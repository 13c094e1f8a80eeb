// The call log of the integration connection: one row per logged call, and the resource's pointer
// and last outcome. The log never changes the outcome of the call it records.
#include <cmath>

#include "checkout/checkout_conn.h"
#include "platform/core/clock.h"
#include "platform/core/strings.h"
#include "platform/db/transaction.h"

namespace checkout {

namespace {

// What one outcome writes: situacao and resolve go into the log row, ultimaMensagem onto the
// resource's row.
struct LogTexts {
  const char* situacao;
  const char* ultimaMensagem;
  int resolve;
};

// The first test that fits wins, and falhou only blocks the first. A 200 whose reply could not be
// used therefore passes every range and ends as "ERRO DESCONHECIDO" with resolve 1, as do 0 and
// 422, while 404 is pending on the client's side.
LogTexts TextsOfStatus(int status, bool falhou) {
  if (status >= 200 && status <= 299 && !falhou) return {"Integração Concluida", "Integração OK", 0};
  if (status >= 300 && status <= 414) return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
  if (status >= 500 && status <= 511) return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
  return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

// Times count in days, so the product is in seconds. The added millionth of a second keeps a whole
// second that binary rounding left a hair short, such as 43200.9999995, from being floored to
// 43200 instead of 43201.
core::TDateTime NowToTheSecond() { return std::floor(core::Now() * 86400.0 + 1e-6) / 86400.0; }

}  // namespace

// A sequence name cannot be a bind parameter, so it becomes part of the SQL text. Whatever makes
// the query fail, the caller gets the one message raised here.
int64_t TCorvantaCheckoutConn::RetornaProximoSequencial(const std::string& name) {
  const std::string sequence = core::Trim(name);
  try {
    auto q = NewQuery("SELECT " + sequence + ".NEXTVAL FROM DUAL");
    q->Open();
    return q->Fields(0).AsInteger();
  } catch (const std::exception&) {
    throw core::Exception("Sequence " + sequence + " não existe!");
  }
}

void TCorvantaCheckoutConn::GravaLogIntegracao(const std::string& AIdAPI, const std::string& ARecurso,
                                               const std::string& word, int status, bool falhou,
                                               const std::string& chave,
                                               const std::string& envio, const std::string& retorno) {
  // Without a resource name there is no resource row to log under. GeraToken sends its request
  // this way and logs a failure itself under "Token".
  if (ARecurso.empty()) return;
  try {
    const LogTexts texts = TextsOfStatus(status, falhou);
    // The name matches in any case. Should several rows match, ROWNUM takes one of them, in no
    // defined order.
    auto recurso = NewQuery(
        "SELECT ID_INTEGRACAO_RECURSO FROM VELKA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API "
        "AND UPPER(NOME_RECURSO) = UPPER(:NOME_RECURSO) AND ROWNUM <= 1");
    recurso->ParamByName("ID_INTEGRACAO_API").SetAsString(AIdAPI);
    recurso->ParamByName("NOME_RECURSO").SetAsString(ARecurso);
    recurso->Open();
    // The log row needs the resource's key, so a call on an unregistered resource goes unlogged.
    if (recurso->IsEmpty()) return;
    const int64_t idRecurso = recurso->Fields(0).AsInteger();
    // Read once, so that TIMESTAMP_LOG and PONTEIRO_INTEGRACAO hold the same instant.
    const core::TDateTime now = NowToTheSecond();
    // The row, its texts and the resource's pointer are one commit: a log row is whole or absent.
    db::RunInTransaction(FDConnection(), [&] {
      // Fetched ahead of the insert because the update below finds the new row by it. A rollback
      // does not give the number back, so gaps in the ids are normal.
      const int64_t idLog = RetornaProximoSequencial("VELKA_MAT.SQ_INTEGRACAO_LOG");
      auto insert = NewQuery(
          "INSERT INTO VELKA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, "
          "IDENTIFICADOR, CHAVE, SITUACAO, RESOLVE_INTEGRACAO) VALUES (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, "
          ":TIMESTAMP_LOG, :IDENTIFICADOR, :CHAVE, :SITUACAO, :RESOLVE_INTEGRACAO)");
      insert->ParamByName("ID_INTEGRACAO_LOG").SetAsInteger(idLog);
      insert->ParamByName("ID_INTEGRACAO_RECURSO").SetAsInteger(idRecurso);
      insert->ParamByName("TIMESTAMP_LOG").SetAsDateTime(now);
      insert->ParamByName("IDENTIFICADOR").SetAsString(word);
      insert->ParamByName("CHAVE").SetAsString(chave);
      insert->ParamByName("SITUACAO").SetAsString(texts.situacao);
      insert->ParamByName("RESOLVE_INTEGRACAO").SetAsInteger(texts.resolve);
      insert->ExecSQL();

      // The long texts go in as memos by a second statement; both return columns receive the same
      // text.
      auto texts3 = NewQuery(
          "UPDATE VELKA_MAT.INTEGRACAO_LOG SET JSON_ENVIO = :JSON_ENVIO, JSON_RETORNO = :JSON_RETORNO, "
          "MENSAGEM_RETORNO = :MENSAGEM_RETORNO WHERE ID_INTEGRACAO_LOG = :ID_INTEGRACAO_LOG");
      texts3->ParamByName("JSON_ENVIO").SetAsMemo(envio);
      texts3->ParamByName("JSON_RETORNO").SetAsMemo(retorno);
      texts3->ParamByName("MENSAGEM_RETORNO").SetAsMemo(retorno);
      texts3->ParamByName("ID_INTEGRACAO_LOG").SetAsInteger(idLog);
      texts3->ExecSQL();

      // The pointer moves on failed calls too, so it tells when the resource was last logged, and
      // ULTIMA_MENSAGEM how that went.
      auto pointer = NewQuery(
          "UPDATE VELKA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :PONTEIRO_INTEGRACAO, "
          "ULTIMA_MENSAGEM = :ULTIMA_MENSAGEM WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO");
      pointer->ParamByName("PONTEIRO_INTEGRACAO").SetAsDateTime(now);
      pointer->ParamByName("ULTIMA_MENSAGEM").SetAsString(texts.ultimaMensagem);
      pointer->ParamByName("ID_INTEGRACAO_RECURSO").SetAsInteger(idRecurso);
      pointer->ExecSQL();
    });
  } catch (const std::exception&) {
    // A lost log row leaves the call's outcome as it was.
  }
}

}  // namespace checkout
