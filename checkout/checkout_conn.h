#pragma once
// The integration connection: a connection of its own to the ERP database (the session's
// parameters, the role and the NLS settings), the outside REST APIs configured in
// VELKA_MAT.INTEGRACAO_API / INTEGRACAO_RECURSO, one JSON call at a time, and its log in
// VELKA_MAT.INTEGRACAO_LOG. It knows nothing of orders or cards, except the reply that stands for
// an expired payment link.
#include <functional>
#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/net/json.h"

namespace checkout {

enum class TAutenticacao { BASIC, OAUTH2 };

// What every call of every connection module sends with (tests shorten the time-outs). The
// installation's settings ([Checkout] ConnectTimeoutMs and TimeoutMs of the library's settings
// file, or ESTOQUEVENDAS_CHECKOUT_CONNECT_TIMEOUT_MS and ESTOQUEVENDAS_CHECKOUT_TIMEOUT_MS) win
// over the time-outs here.
struct RequestSettings {
  int connectTimeoutMs = 5000;
  int timeoutMs = 30000;
  size_t maxReplyBytes = 4u << 20;
};
RequestSettings& CheckoutRequestSettings();

// What a caller knows of the 2xx reply it waits for: a reader that raises for a reply it cannot
// use, and what the failure adds when no reply came although the peer may have acted.
struct TConferenciaRetorno {
  std::function<void(const std::string&)> le;
  std::string semResposta;
};

class TCorvantaCheckoutConn {
 public:
  TCorvantaCheckoutConn();
  ~TCorvantaCheckoutConn();  // closes the connection
  TCorvantaCheckoutConn(const TCorvantaCheckoutConn&) = delete;
  TCorvantaCheckoutConn& operator=(const TCorvantaCheckoutConn&) = delete;

  // The module's connection, connected on first use: with the credentials of the library's data
  // module, then the role and the session settings. Raises "Não foi possível conectar ao banco de
  // dados." when there is no data module.
  db::TDatabase& FDConnection();
  // A query bound to the connection (connected), with the text set.
  std::unique_ptr<db::TQuery> NewQuery(const std::string& sql);
  void Close();

  // One call; "OK" or the text of an error JSON. Never raises for a failed call.
  std::string RequestJson(const std::string& AIdAPI, const std::string& AOperacao, const std::string& AServico,
                          const std::string& ARecurso, const std::string& Aid_integracao, const net::Json& AJson,
                          const std::string& AParametro, int& AStatusCode, std::string& AJsonRetorno,
                          const std::string& AMetodoLog, TAutenticacao AAutenticacao, bool AVerificaVigencia,
                          bool ADataVigente, const TConferenciaRetorno& AConferencia = {});
  bool RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso);
  std::string RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso);
  static net::Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                   const std::string& Aid_integracao);
  static std::string RetornaOperacao(const std::string& AOperacao);

  // The error JSON: "errorCode" "404", "status" "Erro", "message".
  static net::Json RetornaJsonErro(const std::string& message);
  // The reply that stands for an expired payment link, its times now in UTC.
  static std::string RetornaJsonLinkExpirado();
  // The method and the log's operation word of an operation letter.
  static net::HttpMethod RetornaMetodoRequisicao(const std::string& letter);
  static std::string OperationWord(const std::string& letter);
  // The log row of a failed call that was made without one (the token request): the resource's
  // row with what was sent and the error JSON.
  void GravaLogFalha(const std::string& AIdAPI, const std::string& ARecurso, const std::string& AMetodoLog,
                     int status, const std::string& chave, const std::string& envio, const std::string& retorno) {
    GravaLogIntegracao(AIdAPI, ARecurso, OperationWord(AMetodoLog), status, true, chave, envio, retorno);
  }

 private:
  struct Api;
  Api ReadApi(const std::string& AIdAPI);
  // A failed call is never logged as concluded, whatever its status.
  void GravaLogIntegracao(const std::string& AIdAPI, const std::string& ARecurso, const std::string& word,
                          int status, bool falhou, const std::string& chave, const std::string& envio,
                          const std::string& retorno);
  int64_t RetornaProximoSequencial(const std::string& name);
  std::string databaseName_;
  db::TDatabase connection_;
  net::HttpClient http_;
};

}  // namespace checkout
