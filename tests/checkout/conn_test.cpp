#include <gtest/gtest.h>

#include "checkout/checkout_conn.h"
#include "spine/life_cycle.h"
#include "tests/checkout/checkout_fixture.h"

namespace checkout::testing {
namespace {

class Conn : public CheckoutDb {
 protected:
  struct Call {
    std::string result, reply;
    int status = 0;
  };
  Call Request(const std::string& letter, const std::string& servico, const std::string& recurso,
               const std::string& parametro = "", bool verifica = false, bool vigente = true,
               TAutenticacao auth = TAutenticacao::OAUTH2, const std::string& api = "1") {
    Call c;
    TCorvantaCheckoutConn conn;
    c.result = conn.RequestJson(api, letter, servico, recurso, "100", net::Json::object({{"a", "1"}}), parametro,
                                c.status, c.reply, letter, auth, verifica, vigente);
    return c;
  }
  std::string LastLog(const char* column) {
    return Text(std::string("SELECT ") + column +
                " FROM VELKA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = (SELECT MAX(ID_INTEGRACAO_LOG) FROM "
                "VELKA_MAT.INTEGRACAO_LOG)");
  }
  static std::string ErrorJson(const std::string& message) {
    return TCorvantaCheckoutConn::RetornaJsonErro(message).dump();
  }
  // The error of the read of link L1, saying what happened.
  std::string Failed(const std::string& why) const {
    return ErrorJson("Erro ao executar GET " + processor_.BaseUrl() + "/v1/links/L1: " + why);
  }
};

// Each kind of answer: the result, the reply and status handed back, and the log row and the
// resource's last outcome.
TEST_F(Conn, AnswersMapToResultReplyStatusAndLog) {
  const std::string big(2u << 20, ' ');
  struct Case {
    const char* what;
    ScriptedAnswer answer;
    bool verifica, vigente;
    std::string result, reply;
    int status;
    const char* situacao;
    int resolve;
    const char* ultima;
    std::string logged;
  } cases[] = {
      {"200", Reply(200, R"({"id":"L1"})"), false, true, "OK", R"({"id":"L1"})", 200, "Integração Concluida", 0,
       "Integração OK", R"({"id":"L1"})"},
      {"201", Reply(201, "{}"), false, true, "OK", "{}", 201, "Integração Concluida", 0, "Integração OK", "{}"},
      {"401", Reply(401, "denied"), false, true, Failed("HTTP 401 - denied"), "denied", 401,
       "Integração Pendente (Cliente)", 1, "Integração com pendências", Failed("HTTP 401 - denied")},
      {"401 with the peer's message", Reply(401, R"({"message":"token inválido","code":7})"), false, true,
       Failed("HTTP 401 - token inválido"), R"({"message":"token inválido","code":7})", 401,
       "Integração Pendente (Cliente)", 1, "Integração com pendências", Failed("HTTP 401 - token inválido")},
      {"404 with a body", Reply(404, "nope"), true, false, Failed("HTTP 404 - nope"), "nope", 404,
       "Integração Pendente (Cliente)", 1, "Integração com pendências", Failed("HTTP 404 - nope")},
      {"404 empty, still valid", Reply(404, ""), true, true, Failed("HTTP 404"), "", 404,
       "Integração Pendente (Cliente)", 1, "Integração com pendências", Failed("HTTP 404")},
      {"404 empty, not checked", Reply(404, ""), false, false, Failed("HTTP 404"), "", 404,
       "Integração Pendente (Cliente)", 1, "Integração com pendências", Failed("HTTP 404")},
      {"415", Reply(415, "type"), false, true, Failed("HTTP 415 - type"), "type", 415, "ERRO DESCONHECIDO", 1,
       "Integração com pendências", Failed("HTTP 415 - type")},
      // A server error keeps its status and words: the log files it under the server.
      {"503", Reply(503, "down"), false, true, Failed("HTTP 503 - down"), "down", 503,
       "Integração Pendente (Servidor)", 1, "Integração com pendências", Failed("HTTP 503 - down")},
      {"after the time-out", ScriptedAnswer{200, "{}", "application/json", {}, std::chrono::milliseconds(1200)},
       false, true, Failed("tempo esgotado após 0,8 s"), "", 0, "ERRO DESCONHECIDO", 1, "Integração com pendências",
       Failed("tempo esgotado após 0,8 s")},
      {"reply too long", Reply(200, big), false, true, Failed("resposta maior que 1 MB"), "", 0, "ERRO DESCONHECIDO",
       1, "Integração com pendências", Failed("resposta maior que 1 MB")},
  };
  for (const Case& c : cases) {
    processor_.Queue(c.answer);
    Call call = Request("G", "links", "ConsultarLinkPagamento", "L1", c.verifica, c.vigente);
    EXPECT_EQ(call.result, c.result) << c.what;
    EXPECT_EQ(call.reply, c.reply) << c.what;
    EXPECT_EQ(call.status, c.status) << c.what;
    EXPECT_EQ(LastLog("SITUACAO"), c.situacao) << c.what;
    EXPECT_EQ(LastLog("RESOLVE_INTEGRACAO"), std::to_string(c.resolve)) << c.what;
    EXPECT_EQ(LastLog("JSON_RETORNO"), c.logged) << c.what;
    EXPECT_EQ(LastLog("MENSAGEM_RETORNO"), c.logged) << c.what;
    EXPECT_EQ(LastLog("JSON_ENVIO"), R"({"a":"1"})") << c.what;
    EXPECT_EQ(LastLog("IDENTIFICADOR"), "CONSULTA") << c.what;
    EXPECT_EQ(LastLog("CHAVE"), "100") << c.what;
    EXPECT_EQ(LastLog("ID_INTEGRACAO_RECURSO"), "4") << c.what;
    EXPECT_EQ(Text("SELECT ULTIMA_MENSAGEM FROM VELKA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 4"),
              c.ultima)
        << c.what;
  }
  EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_LOG"), static_cast<int>(std::size(cases)));
  EXPECT_EQ(Value("SELECT PONTEIRO_INTEGRACAO FROM VELKA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 4")
                .AsDateTime(),
            now_);
}

TEST_F(Conn, ExpiredLinkReplyStandsForAnEmpty404OfAnAuthorisationNoLongerValid) {
  processor_.Queue(Reply(404, ""));
  Call call = Request("G", "links", "ConsultarPagamentoIDLink", "L1/payments", true, false);
  EXPECT_EQ(call.result, "OK");
  EXPECT_EQ(call.status, 404);
  // Noon local at UTC-3 is 15:00 UTC.
  const std::string at = "2026-12-15T15:00:00.000Z";
  EXPECT_EQ(call.reply, R"({"$id":"1","productId":"","createdDate":")" + at +
                            R"(","orders":[{"$id":"2","orderNumber":"","createdDate":")" + at +
                            R"(","payment":{"$id":"3","price":"0","numberOfPayments":"1","createdDate":")" + at +
                            R"(","status":"EXPIRED"}}]})");
  EXPECT_EQ(LastLog("SITUACAO"), "Integração Pendente (Cliente)");
  EXPECT_EQ(LastLog("JSON_RETORNO"), "");
}

TEST_F(Conn, NoAnswerOrNoUrlFailWithoutReply) {
  net::testing::ClosingServer closing;
  Exec("UPDATE VELKA_MAT.INTEGRACAO_API SET URL = '" + closing.BaseUrl() + "'");
  Call closed = Request("I", "links", "CriarLinkPagamento");
  EXPECT_EQ(closed.result,
            ErrorJson("Erro ao executar POST " + closing.BaseUrl() + "/links: o servidor fechou a conexão sem responder"));
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(closing.Accepted(), 1);

  Exec("UPDATE VELKA_MAT.INTEGRACAO_API SET URL = NULL");
  Call noUrl = Request("I", "links", "CriarLinkPagamento");
  EXPECT_EQ(noUrl.result, ErrorJson("URL API não informado."));
  EXPECT_EQ(noUrl.reply, ErrorJson("URL API não informado."));
  EXPECT_EQ(noUrl.status, 500);
  Call noApi = Request("I", "links", "CriarLinkPagamento", "", false, true, TAutenticacao::OAUTH2, "9");
  EXPECT_EQ(noApi.status, 500);
  // Logged under the resource by name, with the status 500 when there is no URL.
  EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_LOG WHERE SITUACAO = 'Integração Pendente (Servidor)'"), 1);
  EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_LOG"), 2);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(Conn, LettersChooseMethodBodyAndLogWord) {
  struct Case {
    const char* letter;
    const char* method;
    bool body;
    const char* word;
  } cases[] = {{"I", "POST", true, "INCLUSÃO"},    {"U", "PUT", true, "ALTERAÇÃO"}, {"G", "GET", false, "CONSULTA"},
               {"D", "DELETE", false, "EXCLUSÃO"}, {"X", "PATCH", true, "PATCH"},   {"", "PATCH", true, "PATCH"},
               {"Inclui", "POST", true, "INCLUSÃO"}};
  for (const Case& c : cases) {
    processor_.ClearRequests();
    processor_.Queue(Reply(200, "{}"));
    EXPECT_EQ(Request(c.letter, "links", "CriarLinkPagamento").result, "OK");
    auto got = Requests();
    ASSERT_EQ(got.size(), 1u) << c.letter;
    EXPECT_EQ(got[0].method, c.method) << c.letter;
    EXPECT_EQ(got[0].body, c.body ? R"({"a":"1"})" : "") << c.letter;
    if (c.body) {
      EXPECT_EQ(got[0].Header("Content-Type"), "application/json") << c.letter;
    }
    EXPECT_EQ(LastLog("IDENTIFICADOR"), c.word) << c.letter;
    EXPECT_EQ(LastLog("JSON_ENVIO"), R"({"a":"1"})") << c.letter;
  }
}

TEST_F(Conn, PathAndAuthenticationFromTheTables) {
  struct Case {
    const char* url;
    const char* servico;
    const char* parametro;
    TAutenticacao auth;
    const char* target;
    const char* authorization;
  } cases[] = {
      {"/v1/", "links", "", TAutenticacao::OAUTH2, "/v1/links", "Bearer tok-stored"},
      {"/v1", "links", "L%201/payments", TAutenticacao::OAUTH2, "/v1/links/L%201/payments", "Bearer tok-stored"},
      {"/v1/", "", "P9", TAutenticacao::OAUTH2, "/v1/P9", "Bearer tok-stored"},
      {"/v1//", "orders", "9/void?amount=80", TAutenticacao::BASIC, "/v1//orders/9/void?amount=80",
       "Basic Y2xpZW50OnMzY3JldC1wdw=="},  // client:s3cret-pw
  };
  for (const Case& c : cases) {
    Exec("UPDATE VELKA_MAT.INTEGRACAO_API SET URL = '" + processor_.BaseUrl() + c.url + "'");
    processor_.ClearRequests();
    processor_.Queue(Reply(200, "{}"));
    EXPECT_EQ(Request("G", c.servico, "", c.parametro, false, true, c.auth).result, "OK");
    auto got = Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, c.target);
    EXPECT_EQ(got[0].Header("Authorization"), c.authorization) << c.target;
  }
  // A call without a resource name leaves no log row and touches no resource.
  EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_LOG"), 0);
  EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_RECURSO WHERE PONTEIRO_INTEGRACAO IS NOT NULL"), 0);
}

TEST_F(Conn, ResourcesByNameInAnyCaseOnlyWithAnUrl) {
  TCorvantaCheckoutConn conn;
  EXPECT_TRUE(conn.RecursoHabilitado("1", "criarlinkpagamento"));
  EXPECT_EQ(conn.RetornaNomeServico("1", "CRIARLINKPAGAMENTO"), "links");
  EXPECT_FALSE(conn.RecursoHabilitado("1", "Outro"));
  EXPECT_EQ(conn.RetornaNomeServico("1", "Outro"), "Outro");
  EXPECT_FALSE(conn.RecursoHabilitado("2", "Token"));
  EXPECT_THROW(conn.RecursoHabilitado("um", "Token"), core::EConvertError);
  Exec("UPDATE VELKA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = NULL WHERE ID_INTEGRACAO_RECURSO = 2");
  EXPECT_EQ(conn.RetornaNomeServico("1", "CriarLinkPagamento"), "");
  Exec("UPDATE VELKA_MAT.INTEGRACAO_API SET URL = NULL");
  EXPECT_FALSE(conn.RecursoHabilitado("1", "Token"));

  EXPECT_EQ(TCorvantaCheckoutConn::RetornaHeadJson("NF", "insert", "12").dump(),
            R"({"documento":"NF","operacao":"insert","id_integracao":12})");
  EXPECT_EQ(TCorvantaCheckoutConn::RetornaOperacao("D"), "delete");
  EXPECT_EQ(TCorvantaCheckoutConn::RetornaOperacao("I"), "insert");
  EXPECT_EQ(TCorvantaCheckoutConn::RetornaOperacao(""), "update");
}

TEST_F(Conn, ConnectionOfItsOwnWithRoleAndSettings) {
  TCorvantaCheckoutConn conn;
  auto* session = dynamic_cast<oracle::StandInSession*>(conn.FDConnection().Handle());
  ASSERT_NE(session, nullptr);
  EXPECT_NE(session, erp_.session.get());
  EXPECT_EQ(session->State().roles.count("VELKA_USER"), 1u);
  spine::DataModule_Library = nullptr;
  TCorvantaCheckoutConn orphan;
  try {
    orphan.FDConnection();
    ADD_FAILURE() << "connected without a credential source";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), "Não foi possível conectar ao banco de dados.");
  }
}

// Operations one after another reuse a closed connection: each finds it as a new one, its role
// enabled again, whatever the operation before left on it.
TEST_F(Conn, TheNextOperationsConnectionKeepsNothingOfTheLastOne) {
  const void* first = nullptr;
  {
    TCorvantaCheckoutConn conn;
    auto* session = dynamic_cast<oracle::StandInSession*>(conn.FDConnection().Handle());
    ASSERT_NE(session, nullptr);
    first = &session->impl();
    session->Exec("BEGIN VELKA.PKG_RPL.ENABLE_REPLICATION_MODE; END;");
    conn.FDConnection().StartTransaction();
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET ID_LINK = 'left' WHERE SEQUENCIAL_PEDIDO = 100");
    session->Exec("SET ROLE NONE");
  }
  TCorvantaCheckoutConn conn;
  auto* session = dynamic_cast<oracle::StandInSession*>(conn.FDConnection().Handle());
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(&session->impl(), first) << "the closed connection was not taken up";
  EXPECT_EQ(session->QueryValue("SELECT VELKA.PKG_RPL.REPLICATION_MODE FROM DUAL").AsInteger(), 0);
  EXPECT_FALSE(conn.FDConnection().InTransaction());
  EXPECT_EQ(session->State().roles.count("VELKA_USER"), 1u);
  EXPECT_TRUE(Order("ID_LINK").empty());
}

}  // namespace
}  // namespace checkout::testing
