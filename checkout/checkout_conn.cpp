/*
 * Gives the checkout its database connection and its HTTP requests to the processor. Queries are
 * bound to the connection by a name unique to each object, and the connection opens when the first
 * query needs it. A request reads the API's address and credentials from the database, builds the
 * call, sends it, checks the reply and logs the outcome. Failures along that path come back as an
 * error JSON in the result instead of an exception, so callers compare the result with "OK". The
 * time-outs start from settings shared by the whole process and may be replaced by the
 * installation's own.
 */
#include "checkout/checkout_conn.h"

#include <atomic>

#include "platform/core/clock.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/net/url.h"
#include "platform/ui/forms.h"
#include "spine/life_cycle.h"
#include "spine/settings.h"

namespace checkout {

// One object for the whole process, handed out by reference: a change made through it affects
// later requests of every connection, because EffectiveSettings copies it anew for each request.
RequestSettings& CheckoutRequestSettings() {
  static RequestSettings settings;
  return settings;
}

// What RequestJson needs from an API's row. A missing row and a row without URL are kept apart
// here, though RequestJson answers both with the same error.
struct TCorvantaCheckoutConn::Api {
  bool found = false;
  bool hasUrl = false;
  std::string url, usuario, senha, token;
};

namespace {

std::string NextDatabaseName() {
  // Queries find their connection by this name, so two live objects must not share one. The atomic
  // counter gives "CorvantaCheckoutConn1", then "CorvantaCheckoutConn2", also when objects are
  // made on several threads.
  static std::atomic<int> next{0};
  return "CorvantaCheckoutConn" + std::to_string(++next);
}

// The key of an API as the queries bind it: a whole number, or a conversion error.
int64_t ApiKey(const std::string& AIdAPI) {
  int64_t key = 0;
  // Surrounding blanks are accepted, so " 42 " gives 42; the error quotes the text untrimmed.
  if (!core::TryStrToInt64(core::Trim(AIdAPI), key))
    throw core::EConvertError("'" + AIdAPI + "' não é um número inteiro válido");
  return key;
}

// Shared by RecursoHabilitado and RetornaNomeServico so that both judge a resource by the same
// conditions. The name matches in any letter case, and an API without URL counts as having no
// resources.
const char* const kResourceQuery =
    "SELECT R.ID_INTEGRACAO_RECURSO, R.STORED_PROCEDURE FROM VELKA_MAT.INTEGRACAO_RECURSO R, "
    "VELKA_MAT.INTEGRACAO_API A WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API "
    "AND R.ID_INTEGRACAO_API = :ID_INTEGRACAO_API AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO) "
    "AND A.URL IS NOT NULL AND ROWNUM <= 1";

// The module's settings with the installation's time-outs.
RequestSettings EffectiveSettings() {
  // Working on a copy leaves the shared settings untouched. Only the two time-outs are looked up;
  // the limit on the reply's size stays the module's.
  RequestSettings s = CheckoutRequestSettings();
  s.connectTimeoutMs = spine::LoadMillisecondsSetting("Checkout", "ConnectTimeoutMs",
                                                      "ESTOQUEVENDAS_CHECKOUT_CONNECT_TIMEOUT_MS", s.connectTimeoutMs);
  s.timeoutMs = spine::LoadMillisecondsSetting("Checkout", "TimeoutMs", "ESTOQUEVENDAS_CHECKOUT_TIMEOUT_MS", s.timeoutMs);
  return s;
}

// The peer's own words of an error reply: its "message" member, else the start of the reply.
std::string MensagemDoParceiro(const std::string& body) {
  // A body that is not a JSON object makes the parser throw, which is no error here: the excerpt
  // of the raw text is used instead.
  try {
    const net::Json reply = net::ParseJsonObject(body);
    const net::Json* message = net::FindMember(reply, "message");
    if (message && message->is_string() && !message->get<std::string>().empty())
      return net::ReplyExcerpt(message->get<std::string>());
  } catch (const std::exception&) {
  }
  return net::ReplyExcerpt(body);
}

std::string StatusText(int status, const std::string& body) {
  // With no words from the peer the text is just "HTTP 500"; otherwise they follow after a dash.
  const std::string message = MensagemDoParceiro(body);
  return "HTTP " + std::to_string(status) + (message.empty() ? "" : " - " + message);
}

// Whether the request may have reached the peer and been acted on although no reply came.
bool PodeTerChegado(net::HttpFailure kind) {
  // These kinds leave the outcome at the peer unknown, and RequestJson then adds the caller's
  // warning to the error. For the remaining kinds it gives the transport's reason alone.
  switch (kind) {
    case net::HttpFailure::Timeout:
    case net::HttpFailure::Closed:
    case net::HttpFailure::TooLarge:
    case net::HttpFailure::Other: return true;
    default: return false;
  }
}

}  // namespace

TCorvantaCheckoutConn::TCorvantaCheckoutConn() : databaseName_(NextDatabaseName()), connection_("FDConnection") {
  connection_.SetDatabaseName(databaseName_);
}

TCorvantaCheckoutConn::~TCorvantaCheckoutConn() { Close(); }

// Closing is not final: the next NewQuery finds the connection closed and opens it again.
void TCorvantaCheckoutConn::Close() { connection_.Close(); }

db::TDatabase& TCorvantaCheckoutConn::FDConnection() {
  // An open connection is reused, so the logon below happens once until Close.
  if (connection_.Connected()) return connection_;
  // The server-session source of credentials does not exist outside such a server: the library's
  // data module gives them.
  if (!spine::DataModule_Library) throw core::Exception("Não foi possível conectar ao banco de dados.");
  // Every operation opens a connection of its own: a pooled one spares the server's logon and
  // the statements' preparation, and comes back as new (the role and settings applied again).
  spine::DataModule_Library->ConnectOwn(connection_, {{"POOLED", "True"}}, spine::TPreparation::RoleAndSettings);
  return connection_;
}

std::unique_ptr<db::TQuery> TCorvantaCheckoutConn::NewQuery(const std::string& sql) {
  // Called for its effect: the connection must be open under its name before a query refers to it.
  // The caller owns the query, and still has to bind its parameters and run it.
  FDConnection();
  auto q = std::make_unique<db::TQuery>();
  q->SetDatabaseName(databaseName_);
  q->SQL().SetText(sql);
  return q;
}

// A resource that is absent or belongs to an API without URL gives false, but a key that is not a
// number throws.
bool TCorvantaCheckoutConn::RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso) {
  auto q = NewQuery(kResourceQuery);
  q->ParamByName("ID_INTEGRACAO_API").SetAsInteger(ApiKey(AIdAPI));
  q->ParamByName("NOME_RECURSO").SetAsString(ANomeRecurso);
  q->Open();
  return !q->IsEmpty();
}

std::string TCorvantaCheckoutConn::RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso) {
  auto q = NewQuery(kResourceQuery);
  q->ParamByName("ID_INTEGRACAO_API").SetAsInteger(ApiKey(AIdAPI));
  q->ParamByName("NOME_RECURSO").SetAsString(ANomeRecurso);
  q->Open();
  // Without a matching row the resource's own name serves as the service path.
  if (q->IsEmpty()) return ANomeRecurso;
  return q->FieldByName("STORED_PROCEDURE").AsString();
}

net::Json TCorvantaCheckoutConn::RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                                  const std::string& Aid_integracao) {
  net::Json head = net::Json::object();
  head["documento"] = ADocumento;
  head["operacao"] = AOperacao;
  // A number whose text is the key; a key that is no number cannot be one.
  head["id_integracao"] = net::ParseJson(Aid_integracao, "id_integracao");
  return head;
}

// Anything other than "D" and "I" counts as an update, a consultation's "G" included.
std::string TCorvantaCheckoutConn::RetornaOperacao(const std::string& AOperacao) {
  if (AOperacao == "D") return "delete";
  if (AOperacao == "I") return "insert";
  return "update";
}

net::Json TCorvantaCheckoutConn::RetornaJsonErro(const std::string& message) {
  net::Json error = net::Json::object();
  // A fixed text, whatever went wrong; the real HTTP status travels separately in RequestJson's
  // AStatusCode.
  error["errorCode"] = "404";
  error["status"] = "Erro";
  error["message"] = message;
  return error;
}

// Imitates a payment reply holding one order with an "EXPIRED" payment of price "0", so that an
// expired link can go through the same reading as a real reply. The time is taken once, which
// keeps the three dates equal, and is written in UTC.
std::string TCorvantaCheckoutConn::RetornaJsonLinkExpirado() {
  const std::string now = net::FormatIso8601Utc(net::LocalToUtc(core::Now()));
  net::Json payment = net::Json::object();
  payment["$id"] = "3";
  payment["price"] = "0";
  payment["numberOfPayments"] = "1";
  payment["createdDate"] = now;
  payment["status"] = "EXPIRED";
  net::Json order = net::Json::object();
  order["$id"] = "2";
  order["orderNumber"] = "";
  order["createdDate"] = now;
  order["payment"] = payment;
  net::Json reply = net::Json::object();
  reply["$id"] = "1";
  reply["productId"] = "";
  reply["createdDate"] = now;
  reply["orders"] = net::Json::array({order});
  return reply.dump();
}

net::HttpMethod TCorvantaCheckoutConn::RetornaMetodoRequisicao(const std::string& letter) {
  // Only the first letter counts; an empty text or an unknown letter gives Patch.
  switch (letter.empty() ? '\0' : letter[0]) {
    case 'I': return net::HttpMethod::Post;
    case 'U': return net::HttpMethod::Put;
    case 'G': return net::HttpMethod::Get;
    case 'D': return net::HttpMethod::Delete;
    default: return net::HttpMethod::Patch;
  }
}

// The word written to the log. RequestJson takes its letter from a separate argument, so the
// logged operation need not match the HTTP method.
std::string TCorvantaCheckoutConn::OperationWord(const std::string& letter) {
  switch (letter.empty() ? '\0' : letter[0]) {
    case 'I': return "INCLUSÃO";
    case 'U': return "ALTERAÇÃO";
    case 'G': return "CONSULTA";
    case 'D': return "EXCLUSÃO";
    default: return "PATCH";
  }
}

TCorvantaCheckoutConn::Api TCorvantaCheckoutConn::ReadApi(const std::string& AIdAPI) {
  auto q = NewQuery(
      "SELECT ID_INTEGRACAO_API, NOME, URL, TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA, TRIM(TOKEN) TOKEN, "
      "VALIDADE_TOKEN FROM VELKA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
  q->ParamByName("ID_INTEGRACAO_API").SetAsInteger(ApiKey(AIdAPI));
  q->Open();
  Api api;
  if (q->IsEmpty()) return api;
  api.found = true;
  api.hasUrl = !q->FieldByName("URL").IsNull();
  api.url = q->FieldByName("URL").AsString();
  // RequestJson puts its own slash after the base, so one trailing slash is dropped here:
  // "host/api/" becomes "host/api".
  if (!api.url.empty() && api.url.back() == '/') api.url.pop_back();
  api.usuario = q->FieldByName("USUARIO").AsString();
  api.senha = q->FieldByName("SENHA").AsString();
  api.token = q->FieldByName("TOKEN").AsString();
  return api;
}

// Sends one request and returns "OK" or an error JSON. Exceptions raised while preparing, sending
// or checking it, an invalid API key included, end up in that result. AStatusCode is set only by a
// reply or a missing URL, so the caller should initialise it: after a time-out it still holds the
// earlier value.
std::string TCorvantaCheckoutConn::RequestJson(const std::string& AIdAPI, const std::string& AOperacao,
                                               const std::string& AServico, const std::string& ARecurso,
                                               const std::string& Aid_integracao, const net::Json& AJson,
                                               const std::string& AParametro, int& AStatusCode,
                                               std::string& AJsonRetorno, const std::string& AMetodoLog,
                                               TAutenticacao AAutenticacao, bool AVerificaVigencia,
                                               bool ADataVigente, const TConferenciaRetorno& AConferencia) {
  // Cleared first, so that a failure before any reply cannot leave the caller with the text of an
  // earlier call.
  AJsonRetorno.clear();
  std::string result = "OK";
  bool failed = false;
  const net::HttpMethod method = RetornaMetodoRequisicao(AOperacao);
  const std::string word = OperationWord(AMetodoLog);
  // One text for both the body and the log. A GET or DELETE logs it without sending it.
  const std::string envio = net::Dump(AJson);
  std::string logged;  // the reply text the log keeps
  try {
    Api api = ReadApi(AIdAPI);
    if (!api.found || !api.hasUrl) {
      // No request was made, so the status is set by hand.
      AStatusCode = 500;
      AJsonRetorno = RetornaJsonErro("URL API não informado.").dump();
      throw core::Exception("URL API não informado.");
    }
    net::HttpRequest request;
    request.method = method;
    // An empty service path leaves the parameter alone after the base, without an empty segment.
    std::string resource = AServico;
    // With service "links" and parameter "7" the resource is "links/7"; with no service it is "7",
    // and with no parameter "links".
    if (!AParametro.empty()) resource = AServico.empty() ? AParametro : AServico + "/" + AParametro;
    request.url = api.url + "/" + resource;
    request.headers = {{"Accept", "application/json"}};
    if (method == net::HttpMethod::Post || method == net::HttpMethod::Put || method == net::HttpMethod::Patch) {
      request.headers.emplace_back("Content-Type", "application/json");
      request.hasBody = true;
      request.body = envio;
    } else {
      request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    if (AAutenticacao == TAutenticacao::BASIC)
      request.auth = {net::AuthKind::Basic, api.usuario, api.senha, ""};
    else
      request.auth = {net::AuthKind::Bearer, "", "", api.token};
    // Read for each request, so a changed time-out applies without a new connection object.
    const RequestSettings settings = EffectiveSettings();
    request.connectTimeoutMs = settings.connectTimeoutMs;
    request.timeoutMs = settings.timeoutMs;
    request.maxReplyBytes = settings.maxReplyBytes;

    // Every failure says what was asked and what happened: the status and the peer's words when
    // there is a reply, else the transport's reason.
    const std::string what = std::string(net::MethodName(method)) + " " + net::UrlForMessage(request.url) + ": ";
    net::HttpResponse response;
    try {
      // The guard lives only as long as the sending, and is released also when Send throws.
      ui::TCursorGuard busy;
      response = http_.Send(request);
    } catch (const net::HttpError& e) {
      std::string why = e.Reason();
      if (!AConferencia.semResposta.empty() && PodeTerChegado(e.Kind())) why += "; " + AConferencia.semResposta;
      throw core::Exception("Erro ao executar " + what + why);
    }
    // Status and body are handed over before they are judged, so after a refusal or an unreadable
    // reply the caller still has them, for instance to find the id of a link that was created.
    AStatusCode = response.status;
    AJsonRetorno = response.body;
    logged = response.body;
    if (response.status > 299) {
      // An empty 404 for a link past its validity counts as an answer: the caller gets the expired
      // reply and "OK", while the log keeps the empty body. With any text in the body, or the
      // validity still running, the same 404 is an error.
      if (AVerificaVigencia && response.body.empty() && response.status == 404 && !ADataVigente)
        AJsonRetorno = RetornaJsonLinkExpirado();
      else
        throw core::Exception("Erro ao executar " + what + StatusText(response.status, response.body));
    } else if (AConferencia.le) {
      // The caller's check can turn an accepted status into a failure. Doing it here means the log
      // records the unreadable reply as an error too.
      try {
        AConferencia.le(response.body);
      } catch (const std::exception& e) {
        throw core::Exception("Erro ao executar " + what + "resposta ilegível da operadora (HTTP " +
                              std::to_string(response.status) + "): " + e.what());
      }
    }
  } catch (const std::exception& e) {
    failed = true;
    result = RetornaJsonErro(e.what()).dump();
    // On failure the log keeps the error JSON in place of the peer's raw reply; its message
    // already carries an excerpt when the status was refused.
    logged = result;
  }
  // Placed after the catch so that successes and failures are both logged, with the status known
  // by then.
  GravaLogIntegracao(AIdAPI, ARecurso, word, AStatusCode, failed, Aid_integracao, envio, logged);
  return result;
}

}  // namespace checkout
