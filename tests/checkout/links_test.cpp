#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/checkout/checkout_fixture.h"

namespace checkout::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const char* const kLinkReply =
    R"({"id":"lnk 1/x","shortUrl":"https://pay.example/abc","price":"999","expirationDate":"2026-12-20T15:00:00Z"})";

class Links : public CheckoutDb {
 protected:
  void SetUp() override {
    CheckoutDb::SetUp();
    Exec("INSERT INTO VELKA_VEN.LINHA (CODIGO_LINHA, DESCRICAO) VALUES (1, 'Bovinos')");
    Exec("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, "
         "PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (1, 10, 'Picanha bovina resfriada especial', 1, 1, 1.5, 'KG')");
    Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (1, 100, 1, 'P', 0.75, 13.32, 0)");
  }
  void WithLink() {
    Exec("UPDATE VELKA_VEN.PEDIDO SET ID_LINK = 'lnk 1/x', URL_LINK = 'https://pay.example/abc', SITUACAO = 'E', "
         "CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 100");
  }
  std::string reply_;
};

TEST_F(Links, CreateSendsTheLinkBodyAndRecordsTheLink) {
  processor_.Queue(Reply(201, kLinkReply));
  EXPECT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_), "OK");
  EXPECT_EQ(reply_, kLinkReply);
  auto got = Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].target, "/v1/links");
  EXPECT_EQ(got[0].Header("Authorization"), "Bearer tok-stored");
  EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(got[0].body,
            R"j({"Type":"Asset","name":"Pedido (47)","description":"Picanha bovina resfr -       ,750(KG) - )j"
            R"j(       R$9,99|","showDescription":"true","price":"999","weight":"750","shipping":{"type":"Free"},)j"
            R"j("SoftDescriptor":"Pedido47"})j");

  EXPECT_EQ(Order("ID_LINK"), "lnk 1/x");
  EXPECT_EQ(Order("URL_LINK"), "https://pay.example/abc");
  EXPECT_EQ(Order("SITUACAO"), "E");
  EXPECT_EQ(Order("CARTAO_SITUACAO"), "P");
  EXPECT_EQ(History("OPERACAO"), "A");
  EXPECT_EQ(History("STATUS"), "1");
  EXPECT_EQ(History("VALOR"), "9,99");
  EXPECT_EQ(History("LINK_PREAUTORIZACAO"), "https://pay.example/abc");
  EXPECT_DOUBLE_EQ(Value("SELECT DATA FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO").AsDateTime(), now_);
  EXPECT_DOUBLE_EQ(Value("SELECT DATA_EVENTO FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO").AsDateTime(), now_);
  // The processor's 15:00 UTC is noon at the server.
  EXPECT_NEAR(Value("SELECT VIGENCIA_AUTORIZACAO FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO").AsDateTime(),
              core::EncodeDateTime(2026, 12, 20, 12, 0, 0), 1e-9);
  EXPECT_EQ(Count("VELKA_VEN.NOTIFICACAO_LINK_PAGAMENTO WHERE SEQUENCIAL_PEDIDO = 100"), 1);
  EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'INCLUSÃO' AND CHAVE = '100'"), 1);
}

TEST_F(Links, CreateUpdatesThePreAuthorisationFirstAndDefaultsTheValidity) {
  Exec("UPDATE VELKA_VEN.PRE_AUTORIZACAO_PEDIDO SET PERCENTUAL = 10");  // 0.75 kg x 13.32 + 10 %
  processor_.Queue(Reply(201, R"({"id":"L2","shortUrl":"u","price":1099})"));
  EXPECT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_), "OK");
  EXPECT_NE(Requests().at(0).body.find(R"("price":"1099")"), std::string::npos) << Requests().at(0).body;
  EXPECT_EQ(History("VALOR"), "10,99");
  EXPECT_NEAR(Value("SELECT VIGENCIA_AUTORIZACAO FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO").AsDateTime(), now_ + 15,
              1e-9);
}

// Without the server's pre-authorisation the amount is 0 in the order's mask, separators removed.
TEST_F(Links, AnOrderTheServerHasNoPreAuthorisationForAsksItsLinkForZero) {
  Exec("DELETE FROM VELKA_VEN.PRE_AUTORIZACAO_PEDIDO");
  processor_.Queue(Reply(201, R"({"id":"L3","shortUrl":"u","price":"00"})"));
  EXPECT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_), "OK");
  EXPECT_NE(Requests().at(0).body.find(R"("price":"00","weight":"750")"), std::string::npos) << Requests().at(0).body;
  EXPECT_EQ(History("VALOR"), "0");
}

TEST_F(Links, UpdateReadAndDeleteAddressTheLinkAndRecordIt) {
  struct Case {
    const char* what;
    std::string (TCorvantaCheckout::*op)(const std::string&, std::string&);
    const char* method;
    bool body;
    const char* cartao, *operacao, *status, *idLink;
    int notices;
  } cases[] = {
      {"update", &TCorvantaCheckout::AtualizarLinkPagamento, "PUT", true, "P", "A", "1", "lnk 1/x", 1},
      {"read", &TCorvantaCheckout::ConsultarLinkPagamento, "GET", false, "P", "A", "1", "lnk 1/x", 2},
      {"delete", &TCorvantaCheckout::ExcluirLinkPagamento, "DELETE", false, "C", "C", "5", "", 2},
  };
  for (const Case& c : cases) {
    WithLink();
    Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'N'");
    processor_.ClearRequests();
    processor_.Queue(Reply(200, kLinkReply));
    EXPECT_EQ((checkout_.*c.op)(kOrder, reply_), "OK") << c.what;
    auto got = Requests();
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].method, c.method);
    EXPECT_EQ(got[0].target, "/v1/links/lnk%201%2Fx") << c.what;
    EXPECT_EQ(got[0].body.empty(), !c.body) << c.what;
    if (c.body) {
      EXPECT_EQ(got[0].body.find("showDescription"), std::string::npos);
    }
    EXPECT_EQ(Order("CARTAO_SITUACAO"), c.cartao) << c.what;
    EXPECT_EQ(Order("ID_LINK"), c.idLink) << c.what;
    EXPECT_EQ(Order("SITUACAO"), std::string(c.operacao) == "C" ? "N" : "E") << c.what;
    EXPECT_EQ(History("OPERACAO"), c.operacao) << c.what;
    EXPECT_EQ(History("STATUS"), c.status) << c.what;
    EXPECT_EQ(Count("VELKA_VEN.NOTIFICACAO_LINK_PAGAMENTO"), c.notices) << c.what;
  }
  EXPECT_EQ(Order("URL_LINK"), "");
  EXPECT_EQ(History("VALOR"), "");
  EXPECT_EQ(History("VIGENCIA_AUTORIZACAO"), "");
}

// Refusals before any request: the order, its charge kind, its link.
TEST_F(Links, RefusalsMakeNoRequest) {
  Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA) "
       "VALUES (101, 48, 1, 2)");
  Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (102, 49, 1)");
  const std::string notFound = "Pedido não foi encontrado, Verifique.";
  const std::string kind = "Espécie de Cobrança não configurada para Checkout Corvanta, Verifique.";
  const std::string noLink = "ID Link Checkout Corvanta não localizado, Verifique.";
  struct Case {
    std::string (TCorvantaCheckout::*op)(const std::string&, std::string&);
    const char* order;
    std::string message;
  } cases[] = {{&TCorvantaCheckout::CriarLinkPagamento, "999", notFound},
               {&TCorvantaCheckout::CriarLinkPagamento, "abc", notFound},
               {&TCorvantaCheckout::CriarLinkPagamento, "", notFound},
               {&TCorvantaCheckout::CriarLinkPagamento, "102", notFound},
               {&TCorvantaCheckout::CriarLinkPagamento, "101", kind},
               {&TCorvantaCheckout::ExcluirLinkPagamento, "101", kind},
               {&TCorvantaCheckout::AtualizarLinkPagamento, kOrder, noLink},
               {&TCorvantaCheckout::ConsultarLinkPagamento, kOrder, noLink},
               {&TCorvantaCheckout::ExcluirLinkPagamento, kOrder, noLink}};
  for (const Case& c : cases) EXPECT_EQ((checkout_.*c.op)(c.order, reply_), c.message) << c.order;
  Exec("UPDATE VELKA_VEN.PEDIDO SET ID_LINK = '   ' WHERE SEQUENCIAL_PEDIDO = 100");
  EXPECT_EQ(checkout_.ExcluirLinkPagamento(kOrder, reply_), noLink);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Count("VELKA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
}

TEST_F(Links, DisabledResourceMakesNoRequestAndRecordsNothing) {
  WithLink();
  DisableResource("CriarLinkPagamento");
  DisableResource("ExcluirLinkPagamento");
  EXPECT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_), "Retorno da API vazio. Por favor verifique.");
  // A delete that reached no processor leaves the link payable there, so the order keeps it.
  EXPECT_EQ(checkout_.ExcluirLinkPagamento(kOrder, reply_),
            "Recurso ExcluirLinkPagamento não habilitado para a integração: o link não foi excluído na Corvanta, "
            "Verifique.");
  EXPECT_EQ(Order("ID_LINK"), "lnk 1/x");
  EXPECT_EQ(Order("CARTAO_SITUACAO"), "P");
  EXPECT_EQ(Count("VELKA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(Links, TokenRefreshedWhenMissingOrExpiredNotWhenValid) {
  struct Case {
    const char* validity;
    bool refresh;
    const char* expiresIn;
  } cases[] = {{"NULL", true, "600"}, {"SYSDATE", true, "\"600\""}, {"SYSDATE - 1", true, "60"},
               {"SYSDATE + 1/86400", false, ""}};
  for (const Case& c : cases) {
    TokenValidUntil(c.validity);
    Exec("UPDATE VELKA_MAT.INTEGRACAO_API SET TOKEN = 'tok-stored'");
    processor_.ClearRequests();
    if (c.refresh)
      processor_.Queue(Reply(200, std::string(R"({"access_token":"tok-new","token_type":"bearer","expires_in":)") +
                                      c.expiresIn + "}"));
    processor_.Queue(Reply(201, kLinkReply));
    EXPECT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_), "OK") << c.validity;
    auto got = Requests();
    ASSERT_EQ(got.size(), c.refresh ? 2u : 1u) << c.validity;
    if (c.refresh) {
      EXPECT_EQ(got[0].method, "POST");
      EXPECT_EQ(got[0].target, "/v1/oauth/token");
      EXPECT_EQ(got[0].Header("Authorization"), "Basic Y2xpZW50OnMzY3JldC1wdw==");  // client:s3cret-pw, trimmed
      EXPECT_EQ(got[0].body, "{}");
      EXPECT_EQ(got[1].Header("Authorization"), "Bearer tok-new");
      const double seconds = std::string(c.expiresIn) == "60" ? 60 : 600;
      EXPECT_NEAR(Value("SELECT VALIDADE_TOKEN FROM VELKA_MAT.INTEGRACAO_API").AsDateTime(), now_ + seconds / 86400,
                  1e-9);
    } else {
      EXPECT_EQ(got[0].Header("Authorization"), "Bearer tok-stored");
    }
  }
  // The token request leaves no log row; the four creations do.
  EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_LOG"), 4);
}

// A refresh that fails makes no operation request, says why, and leaves a log row of the token
// request under its resource: the order's attempt to reach the processor is on record.
TEST_F(Links, FailedRefreshMakesNoOperationRequestAndIsLoggedWithItsCause) {
  const std::string token = "Erro ao executar POST " + processor_.BaseUrl() + "/v1/oauth/token: ";
  struct Case {
    const char* what;
    ScriptedAnswer answer;
    std::string cause;
    const char* situacao;
  } cases[] = {
      {"refused", Reply(401, "bad client"), token + "HTTP 401 - bad client", "Integração Pendente (Cliente)"},
      {"no token", Reply(200, R"({"token_type":"bearer","expires_in":600})"), "Retorno do token ilegível: ",
       "ERRO DESCONHECIDO"},
      {"empty token", Reply(200, R"({"access_token":"","token_type":"bearer","expires_in":600})"),
       "Retorno do token ilegível: o retorno do token não traz \"access_token\"", "ERRO DESCONHECIDO"},
      {"not JSON", Reply(200, "<html>"), "Retorno do token ilegível: ", "ERRO DESCONHECIDO"},
      {"odd expiry", Reply(200, R"({"access_token":"t","token_type":"bearer","expires_in":"soon"})"),
       "Retorno do token ilegível: ", "ERRO DESCONHECIDO"},
      {"server error", Reply(500, ""), token + "HTTP 500", "Integração Pendente (Servidor)"}};
  int logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TokenValidUntil("NULL");
    processor_.ClearRequests();
    processor_.Queue(c.answer);
    const std::string said = checkout_.CriarLinkPagamento(kOrder, reply_);
    EXPECT_THAT(said, StartsWith("Falha ao gerar novo token. " + c.cause));
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_LOG"), ++logged);
    EXPECT_EQ(Text("SELECT I.IDENTIFICADOR || '|' || I.CHAVE || '|' || I.SITUACAO || '|' || R.NOME_RECURSO FROM "
                   "VELKA_MAT.INTEGRACAO_LOG I, VELKA_MAT.INTEGRACAO_RECURSO R WHERE R.ID_INTEGRACAO_RECURSO = "
                   "I.ID_INTEGRACAO_RECURSO AND I.ID_INTEGRACAO_LOG = (SELECT MAX(ID_INTEGRACAO_LOG) FROM "
                   "VELKA_MAT.INTEGRACAO_LOG)"),
              std::string("INCLUSÃO|100|") + c.situacao + "|Token");
  }
  // The processor out of reach.
  net::testing::ClosingServer closing;
  Exec("UPDATE VELKA_MAT.INTEGRACAO_API SET URL = '" + closing.BaseUrl() + "'");
  TokenValidUntil("NULL");
  EXPECT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_),
            "Falha ao gerar novo token. Erro ao executar POST " + closing.BaseUrl() +
                "/oauth/token: o servidor fechou a conexão sem responder");
  EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_LOG"), ++logged);
  EXPECT_THAT(Text("SELECT MENSAGEM_RETORNO FROM VELKA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = "
                   "(SELECT MAX(ID_INTEGRACAO_LOG) FROM VELKA_MAT.INTEGRACAO_LOG)"),
              HasSubstr("o servidor fechou a conexão sem responder"));
  // No token resource: no request, nothing to log.
  DisableResource("Token");
  processor_.ClearRequests();
  EXPECT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_),
            "Falha ao gerar novo token. O recurso Token não está habilitado na integração.");
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Count("VELKA_MAT.INTEGRACAO_LOG"), logged);
  EXPECT_EQ(Text("SELECT TOKEN FROM VELKA_MAT.INTEGRACAO_API"), " tok-stored ");
  EXPECT_EQ(Count("VELKA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
}

// A link the processor made but whose reply cannot be recorded is deleted again, or named; the
// creation is an error of the call, logged as one.
TEST_F(Links, UnrecordedLinkIsDeletedAgainOrNamed) {
  const std::string ilegivel =
      "Erro ao executar POST " + processor_.BaseUrl() + "/v1/links: resposta ilegível da operadora (HTTP 201): ";
  processor_.Queue(Reply(201, R"({"id":"L9","price":"999"})"));
  processor_.Queue(Reply(200, "{}"));
  EXPECT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_),
            TCorvantaCheckoutConn::RetornaJsonErro(ilegivel + "Campo 'shortUrl' não encontrado Link L9 excluído na Corvanta.")
                .dump());
  EXPECT_EQ(Text("SELECT SITUACAO FROM VELKA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'INCLUSÃO'"), "ERRO DESCONHECIDO");
  auto got = Requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].method, "DELETE");
  EXPECT_EQ(got[1].target, "/v1/links/L9");
  EXPECT_EQ(Order("ID_LINK"), "");
  EXPECT_EQ(Count("VELKA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);

  DisableResource("ExcluirLinkPagamento");
  processor_.Queue(Reply(201, R"({"id":"L10","shortUrl":"u","price":"9.5"})"));
  EXPECT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_),
            TCorvantaCheckoutConn::RetornaJsonErro(ilegivel +
                                                   "'9.5' não é um número inteiro válido para 'price' Link L10 criado na "
                                                   "Corvanta e não registrado no pedido.")
                .dump());
}

// Replies that are not what a link reply must be: an error result, nothing recorded as success.
TEST_F(Links, BadRepliesAreErrorsAndRecordNothing) {
  const std::string huge = R"({"id":"L","shortUrl":")" + std::string(10u << 20, 'x') + R"(","price":1})";
  for (const std::string& body : {std::string(""), std::string("not json"), std::string("[1,2]"),
                                  std::string(R"({"id":"L"})"), std::string(R"({"id":"L","shortUrl":"u","price":{}})"),
                                  std::string(R"({"id":"L","shortUrl":"u","price":1,"expirationDate":"amanhã"})"),
                                  huge}) {
    processor_.ClearRequests();
    DisableResource("ExcluirLinkPagamento");
    WithLink();
    processor_.Queue(Reply(200, body));
    const std::string result = checkout_.ConsultarLinkPagamento(kOrder, reply_);
    EXPECT_NE(result, "OK") << body.substr(0, 60);
    EXPECT_FALSE(result.empty());
  }
  EXPECT_EQ(Count("VELKA_VEN.HISTORICO_TRANSACAO_CARTAO"), 0);
}

TEST_F(Links, AmountsBeyondTheMaskAreNotSent) {
  Exec("UPDATE VELKA_VEN.PRE_AUTORIZACAO_PEDIDO SET VALOR = 1234567890.12");
  const std::string result = checkout_.CriarLinkPagamento(kOrder, reply_);
  EXPECT_EQ(result.rfind("Valor do pedido fora do limite aceito pela Corvanta", 0), 0u) << result;
  EXPECT_TRUE(Requests().empty());
}

// The order's weight in grams and the description of its items, item by item.
TEST_F(Links, WeightAndDescriptionFollowTheItemRules) {
  Exec("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, "
       "PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA) VALUES (2, 20, 'Caixa', 1, 1, 2, 'CX')");
  struct Case {
    const char* what;
    const char* item;  // columns after the key, order and product
    const char* grams;
    const char* piece;  // the item's text
  } cases[] = {
      {"kilos not shipped", "1, 'P', 0.75, NULL, NULL, 13.32, 0, NULL", "750",
       "Picanha bovina resfr -       ,750(KG) -        R$9,99|"},
      {"volumes by the stock average", "1, 'U', 2, NULL, NULL, 10, 0, 1.25", "2500",
       "Picanha bovina resfr -      2,500(KG) -       R$25,00|"},
      {"volumes by the net weight", "1, 'U', 2, NULL, NULL, 10, 0, NULL", "3000",
       "Picanha bovina resfr -      3,000(KG) -       R$30,00|"},
      {"shipped weighed", "1, 'U', 2, 2.9, 2, 10, 1, NULL", "2900",
       "Picanha bovina resfr -      3,000(KG) -       R$29,00|"},
      {"shipped loose", "1, 'U', 2, 2.9, 2, 10, 1, NULL, 'L'", "2900",
       "Picanha bovina resfr -      2,900(KG) -       R$29,00|"},
      {"volumes not by weight", "2, 'U', 3, NULL, NULL, 7, 0, NULL", "6000",
       "Caixa                -      6,000(KG) -       R$21,00|"},
      {"shipped volumes not by weight", "2, 'U', 3, 5.5, 2, 7, 1, NULL", "5500",
       "Caixa                -      6,000(KG) -       R$14,00|"},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO");
    std::string item = c.item;
    const bool loose = item.find("'L'") != std::string::npos;
    Exec(std::string("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                     "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO, VALOR_UNITARIO, EXPEDIDO, "
                     "PESO_MEDIO_ESTOQUE") +
         (loose ? ", EMBALAGEM" : "") + ") VALUES (1, 100, " + item + ")");
    processor_.ClearRequests();
    processor_.Queue(Reply(201, kLinkReply));
    ASSERT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_), "OK") << c.what;
    net::Json body = net::ParseJson(Requests().at(0).body);
    EXPECT_EQ(body["weight"], c.grams) << c.what;
    EXPECT_EQ(body["description"], std::string(c.piece)) << c.what;
  }
}

TEST_F(Links, DescriptionIsCutTo512WithItemsSeparatedByBars) {
  Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO");
  for (int i = 1; i <= 12; ++i)
    Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (" +
         std::to_string(i) + ", 100, 1, 'P', " + std::to_string(i) + ", 1, 0)");
  processor_.Queue(Reply(201, kLinkReply));
  ASSERT_EQ(checkout_.CriarLinkPagamento(kOrder, reply_), "OK");
  std::string description = net::ParseJson(Requests().at(0).body)["description"];
  EXPECT_LE(description.size(), 512u);
  EXPECT_EQ(description.find("|,"), std::string::npos);
  EXPECT_GE(std::count(description.begin(), description.end(), '|'), 9);
}

}  // namespace
}  // namespace checkout::testing
