// The frame every checkout operation follows, the access-token refresh and the pre-authorisation
// update.
#include "checkout/corvanta_checkout.h"

#include "checkout/order_query.h"
#include "platform/core/clock.h"
#include "platform/core/strings.h"

namespace checkout {

namespace {

const double kMillisecondsPerDay = 86400000.0;

// The message of an error JSON, or the text itself when it is none.
std::string MensagemDe(const std::string& errorJson) {
  try {
    return net::Text(net::Member(net::ParseJsonObject(errorJson), "message"));
  } catch (const std::exception&) {
    return errorJson;
  }
}

// Requests a new token with the API's user and password on a connection module of its own; the
// new token and its validity go to the API row on the operation's connection. A granted token
// leaves no log row; a refused or unreadable one is logged under the resource, with its cause, so
// that the order's attempt to reach the processor is on record.
void GeraToken(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& idApi) {
  std::string reply;
  int status = 0;
  net::Json token;
  {
    TCorvantaCheckoutConn tokenConn;
    if (!tokenConn.RecursoHabilitado(idApi, "Token"))
      throw core::Exception("O recurso Token não está habilitado na integração.");
    const std::string envio = net::Dump(net::Json::object());
    const std::string result =
        tokenConn.RequestJson(idApi, "I", tokenConn.RetornaNomeServico(idApi, "Token"), "", AIdPedido,
                              net::Json::object(), "", status, reply, "I", TAutenticacao::BASIC, false, true);
    auto falha = [&](const std::string& cause) {
      tokenConn.GravaLogFalha(idApi, "Token", "I", status, AIdPedido, envio,
                              result != "OK" ? result : TCorvantaCheckoutConn::RetornaJsonErro(cause).dump());
      throw core::Exception(cause);
    };
    if (result != "OK") falha(MensagemDe(result));
    if (status < 200 || status > 299) falha("A operadora respondeu HTTP " + std::to_string(status) + " ao pedido do token.");
    try {
      token = net::ParseJsonObject(reply, "o retorno do token");
      if (net::Text(net::Member(token, "access_token")).empty()) throw core::Exception("o retorno do token não traz \"access_token\"");
      net::Member(token, "token_type");
      net::WholeNumber(net::Member(token, "expires_in"), "expires_in");
    } catch (const std::exception& e) {
      falha("Retorno do token ilegível: " + std::string(e.what()));
    }
  }
  const std::string accessToken = net::Text(net::Member(token, "access_token"));
  const int64_t expiresIn = net::WholeNumber(net::Member(token, "expires_in"), "expires_in");
  const core::TDateTime validity = core::Now() + expiresIn * 1000 / kMillisecondsPerDay;
  auto update = conn.NewQuery(
      "UPDATE VELKA_MAT.INTEGRACAO_API SET TOKEN = :TOKEN, VALIDADE_TOKEN = :VALIDADE_TOKEN "
      "WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
  update->ParamByName("TOKEN").SetAsString(accessToken);
  update->ParamByName("VALIDADE_TOKEN").SetAsDateTime(validity);
  update->ParamByName("ID_INTEGRACAO_API").SetAsString(idApi);
  update->ExecSQL();
}

// Keeps the stored token while it is valid, else gets a new one.
void AtualizaToken(TCorvantaCheckoutConn& conn, const std::string& AIdPedido, const std::string& idApi) {
  auto api = conn.NewQuery(
      "SELECT ID_INTEGRACAO_API, NOME, TRIM(USUARIO) USUARIO, SENHA, TOKEN, VALIDADE_TOKEN "
      "FROM VELKA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
  api->ParamByName("ID_INTEGRACAO_API").SetAsString(idApi);
  api->Open();
  const db::TField& validade = api->FieldByName("VALIDADE_TOKEN");
  if (!api->IsEmpty() && !validade.IsNull() && core::Now() < validade.AsDateTime()) return;
  try {
    GeraToken(conn, AIdPedido, idApi);
  } catch (const std::exception& e) {
    throw core::Exception("Falha ao gerar novo token. " + std::string(e.what()));
  }
}

void AtualizaPercPreAutorizacao(TCorvantaCheckoutConn& conn, const std::string& AIdPedido) {
  if (AIdPedido.empty() || AIdPedido == "0") return;
  auto block = conn.NewQuery(
      "BEGIN VELKA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO(:SEQUENCIAL_PEDIDO); COMMIT; END;");
  block->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(OrderKey(AIdPedido));
  block->ExecSQL();
}

// Whether the link's authorisation still holds: its latest validity (or the delivery date when
// none has one) is not past the server's now. An order without a link row never holds.
bool AutorizacaoVigente(TCorvantaCheckoutConn& conn, const std::string& AIdPedido) {
  auto q = conn.NewQuery(
      "SELECT P.DATA_ENTREGA FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO H, VELKA_VEN.PEDIDO P "
      "WHERE P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO AND H.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
      "AND H.OPERACAO = 'A' GROUP BY P.DATA_ENTREGA "
      "HAVING NVL(MAX(H.VIGENCIA_AUTORIZACAO), P.DATA_ENTREGA) >= SYSDATE");
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(OrderKey(AIdPedido));
  q->Open();
  return !q->IsEmpty();
}

// The error JSON with a sentence more in its message.
std::string ComMensagem(const std::string& errorJson, const std::string& more) {
  if (more.empty()) return errorJson;
  try {
    net::Json error = net::ParseJsonObject(errorJson);
    error["message"] = net::Text(net::Member(error, "message")) + " " + more;
    return error.dump();
  } catch (const std::exception&) {
    return errorJson + " " + more;
  }
}

}  // namespace

std::string TCorvantaCheckout::Run(const std::string& AIdPedido, std::string& AJsonRetorno, const Operation& op) {
  std::string result = "OK";
  TCorvantaCheckoutConn conn;
  try {
    if (op.updatesPreAuthorisation) AtualizaPercPreAutorizacao(conn, AIdPedido);
    TPedidoRow pedido;
    if (!ReadPedido(conn, AIdPedido, pedido)) throw core::Exception("Pedido não foi encontrado, Verifique.");
    if (pedido.TIPO_INTEGRACAO_API != 1)
      throw core::Exception("Espécie de Cobrança não configurada para Checkout Corvanta, Verifique.");
    if (op.checks) op.checks(pedido);
    const std::string& idApi = pedido.ID_INTEGRACAO_API;
    bool requested = false;
    if (conn.RecursoHabilitado(idApi, op.resource)) {
      const bool vigente = op.verifiesValidity ? AutorizacaoVigente(conn, AIdPedido) : true;
      AtualizaToken(conn, AIdPedido, idApi);
      const std::string servico = conn.RetornaNomeServico(idApi, op.resource);
      const net::Json body = op.body ? op.body(pedido) : net::Json::object();
      int status = 0;
      result = conn.RequestJson(idApi, op.letter, servico, op.resource, AIdPedido, body,
                                op.parameter ? op.parameter(pedido) : "", status, AJsonRetorno, op.letter,
                                TAutenticacao::OAUTH2, op.verifiesValidity, vigente, op.conferencia);
      requested = true;
      if (result != "OK" && status >= 200 && status <= 299 && op.compensate)
        result = ComMensagem(result, op.compensate(conn, AIdPedido, pedido, AJsonRetorno));
    }
    if (result == "OK") op.record(conn, AIdPedido, pedido, AJsonRetorno, requested);
  } catch (const std::exception& e) {
    result = e.what();
  }
  conn.Close();
  return result;
}

}  // namespace checkout
