#include <gtest/gtest.h>

#include "checkout/card_records.h"
#include "tests/checkout/checkout_fixture.h"

namespace checkout::testing {
namespace {

std::string PaymentReply(const std::string& status, const std::string& orderNumber = "ORD 7") {
  return R"({"$id":"1","productId":"P1","orders":[{"orderNumber":")" + orderNumber +
         R"(","payment":{"createdDate":"2026-12-14T13:00:00Z","status":")" + status + R"(","price":"999"}}]})";
}

class Payments : public CheckoutDb {
 protected:
  void SetUp() override {
    CheckoutDb::SetUp();
    Exec("UPDATE VELKA_VEN.PEDIDO SET ID_LINK = 'lnk 1/x', SITUACAO = 'E', CARTAO_SITUACAO = 'P' "
         "WHERE SEQUENCIAL_PEDIDO = 100");
  }
  // A link row, as its creation writes it, valid until `vigencia` (SQL), for `valor`.
  void LinkRow(const std::string& vigencia, const std::string& valor = "1") {
    Exec("INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
         "OPERACAO, DATA, VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (VELKA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, "
         "100, 'A', SYSDATE, " + vigencia + ", " + valor + ", 1)");
  }
  int HistoryRows() { return Count("VELKA_VEN.HISTORICO_TRANSACAO_CARTAO"); }
  std::string reply_;
};

TEST_F(Payments, StatusNamesGiveTheirCodes) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"PENDENTE", 1}, {"pending", 1},   {"Paid", 2},       {"pAgO", 2},      {"DENIED", 3},
               {"negado", 3},   {"Expired", 4},   {"EXPIRADO", 4},   {"Canceled", 5},  {"ANULADO", 5},
               {"voided", 5},   {"cancelado", 5}, {"NÃO FINALIZADO", 6}, {"não finalizado", 0},
               {"Not Finished", 6}, {"authorized", 7}, {"AUTORIZADO", 7}, {"chargeback", 8}, {" PAID", 0},
               {"", 0},         {"REFUNDED", 0}};
  for (const Case& c : cases) EXPECT_EQ(TCorvantaCheckout::RetornaCodigoStatus(c.name), c.code) << c.name;
}

TEST_F(Payments, ByLinkIdWritesTheLettersOfItsStatus) {
  struct Case {
    const char* status;
    const char* situacao;  // nullptr: nothing written
    const char* cartao;
    const char* operacao;
    int code;
  } cases[] = {{"PAID", "A", "A", "P", 2},          {"Authorized", "A", "A", "P", 7}, {"DENIED", "C", "R", "C", 3},
               {"EXPIRED", "C", "C", "C", 4},       {"VOIDED", "C", "C", "C", 5},     {"CHARGEBACK", "C", "C", "C", 8},
               {"PENDING", nullptr, "", "", 1},     {"NOT FINISHED", nullptr, "", "", 6},
               {"não finalizado", nullptr, "", "", 0}};
  for (const Case& c : cases) {
    Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'E', CARTAO_SITUACAO = 'P', ORDER_NUMBER_LINK = NULL, "
         "DATA_ALTERACAO = NULL");
    Exec("DELETE FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO");
    processor_.ClearRequests();
    processor_.Queue(Reply(200, PaymentReply(c.status)));
    EXPECT_EQ(checkout_.ConsultarPagamentoIDLink(kOrder, reply_), "OK") << c.status;
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].method, "GET");
    EXPECT_EQ(Requests()[0].target, "/v1/links/lnk%201%2Fx/payments");
    if (!c.situacao) {
      EXPECT_EQ(HistoryRows(), 0) << c.status;
      EXPECT_EQ(Order("CARTAO_SITUACAO"), "P") << c.status;
      continue;
    }
    EXPECT_EQ(Order("SITUACAO"), c.situacao) << c.status;
    EXPECT_EQ(Order("CARTAO_SITUACAO"), c.cartao) << c.status;
    EXPECT_EQ(Order("ORDER_NUMBER_LINK"), "ORD 7");
    EXPECT_DOUBLE_EQ(Value("SELECT DATA_ALTERACAO FROM VELKA_VEN.PEDIDO").AsDateTime(), now_);
    EXPECT_EQ(History("OPERACAO"), c.operacao) << c.status;
    EXPECT_EQ(History("STATUS"), std::to_string(c.code));
    EXPECT_EQ(History("VALOR"), "9,99");
    EXPECT_EQ(History("LINK_PREAUTORIZACAO"), "");
    // 13:00 UTC is 10:00 at the server.
    EXPECT_NEAR(Value("SELECT DATA_EVENTO FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO").AsDateTime(),
                core::EncodeDateTime(2026, 12, 14, 10, 0, 0), 1e-9);
    EXPECT_NEAR(Value("SELECT VIGENCIA_AUTORIZACAO FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO").AsDateTime(),
                now_ + 15, 1e-9);
  }
}

TEST_F(Payments, ByLinkIdWithoutOrdersOrOrderNumber) {
  processor_.Queue(Reply(200, R"({"productId":"P1","orders":[]})"));
  EXPECT_EQ(checkout_.ConsultarPagamentoIDLink(kOrder, reply_), "OK");
  EXPECT_EQ(HistoryRows(), 0);
  Exec("UPDATE VELKA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ORD 1'");
  processor_.Queue(Reply(200, PaymentReply("PAID", "")));
  EXPECT_EQ(checkout_.ConsultarPagamentoIDLink(kOrder, reply_), "OK");
  EXPECT_EQ(Order("ORDER_NUMBER_LINK"), "ORD 1");
  EXPECT_EQ(History("OPERACAO"), "P");
  for (const char* bad : {R"({"orders":[{"orderNumber":"1","payment":{"createdDate":"2026-12-14T13:00:00Z",)"
                          R"("status":"PAID","price":"1"}}]})",
                          R"({"productId":"P1","orders":[{"orderNumber":"1","payment":{"status":"PAID","price":"1"}}]})",
                          R"({"productId":"P1","orders":[{"orderNumber":"1","payment":{"createdDate":"x",)"
                          R"("status":"PAID","price":"1"}}]})",
                          R"({"productId":"P1","orders":[{"orderNumber":"1","payment":{"createdDate":)"
                          R"("2026-12-14T13:00:00Z","status":"PAID","price":"9,99"}}]})",
                          R"({"productId":"P1","orders":{}})", "", "[]"}) {
    processor_.Queue(Reply(200, bad));
    EXPECT_NE(checkout_.ConsultarPagamentoIDLink(kOrder, reply_), "OK") << bad;
  }
  EXPECT_EQ(HistoryRows(), 1);
}

// An empty 404 is an expired link only once the link's authorisation no longer holds.
TEST_F(Payments, Empty404IsRecordedAsExpiredOnlyWhenTheAuthorisationLapsed) {
  struct Case {
    const char* what;
    const char* vigencia;  // of the link row; nullptr: no link row
    bool expired;
  } cases[] = {{"validity past", "SYSDATE - 1/24", true},
               {"validity ahead", "SYSDATE + 1/24", false},
               {"no validity, delivery ahead", "NULL", false},
               {"no link row", nullptr, true}};
  for (const Case& c : cases) {
    Exec("DELETE FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO");
    Exec("UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'E', CARTAO_SITUACAO = 'P', ORDER_NUMBER_LINK = 'ORD 7'");
    if (c.vigencia) LinkRow(c.vigencia);
    const int before = HistoryRows();
    processor_.Queue(Reply(404, ""));
    const std::string result = checkout_.ConsultarPagamentoIDLink(kOrder, reply_);
    if (c.expired) {
      EXPECT_EQ(result, "OK") << c.what;
      EXPECT_EQ(Order("SITUACAO"), "C") << c.what;
      EXPECT_EQ(Order("CARTAO_SITUACAO"), "C");
      EXPECT_EQ(Order("ORDER_NUMBER_LINK"), "ORD 7");
      EXPECT_EQ(History("OPERACAO"), "C");
      EXPECT_EQ(History("STATUS"), "4");
      EXPECT_EQ(History("VALOR"), "0");
      EXPECT_NEAR(Value("SELECT MAX(DATA_EVENTO) FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO").AsDateTime(), now_, 1e-6)
          << c.what;
    } else {
      EXPECT_EQ(result, TCorvantaCheckoutConn::RetornaJsonErro("Erro ao executar GET " + processor_.BaseUrl() +
                                                               "/v1/links/lnk%201%2Fx/payments: HTTP 404")
                            .dump())
          << c.what;
      EXPECT_EQ(HistoryRows(), before) << c.what;
      EXPECT_EQ(Order("CARTAO_SITUACAO"), "P");
    }
  }
}

TEST_F(Payments, ByOrderNumberAddsAnFRowAndUpdatesADifferentLetter) {
  EXPECT_EQ(checkout_.ConsultarPagamentoCheckoutOrderNumber(kOrder, reply_),
            "Order Number Link não gerado para o pedido, Verifique.");
  EXPECT_TRUE(Requests().empty());
  const std::string paid =
      R"({"cart":{"items":[{"unitPrice":1250}]},"payment":{"createdDate":"2026-12-14T13:00:00Z",)"
      R"("finishedDate":"2026-12-14T14:00:00Z","status":"PAID","authorizationCode":"A77","brand":"Visa"}})";
  struct Case {
    const char* before;  // CARTAO_SITUACAO, SQL
    const char* after;
  } cases[] = {{"'P'", "A"}, {"'A'", "A"}, {"NULL", ""}};
  for (const Case& c : cases) {
    Exec(std::string("UPDATE VELKA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ORD 7', CARTAO_SITUACAO = ") + c.before);
    processor_.ClearRequests();
    processor_.Queue(Reply(200, paid));
    const int before = HistoryRows();
    EXPECT_EQ(checkout_.ConsultarPagamentoCheckoutOrderNumber(kOrder, reply_), "OK");
    EXPECT_EQ(Requests().at(0).target, "/v1/orders/ORD%207");
    EXPECT_EQ(Order("CARTAO_SITUACAO"), c.after) << c.before;
    EXPECT_EQ(HistoryRows(), before + 1);
    EXPECT_EQ(History("OPERACAO"), "F");
    EXPECT_EQ(History("STATUS"), "2");
    EXPECT_EQ(History("VALOR"), "12,5");
    EXPECT_EQ(History("BANDEIRA"), "Visa");
    EXPECT_EQ(History("CODIGO_AUTORIZACAO"), "A77");
    EXPECT_NEAR(Value("SELECT MAX(VIGENCIA_AUTORIZACAO) FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO").AsDateTime(),
                core::EncodeDateTime(2026, 12, 14, 11, 0, 0) + 15, 1e-9);
  }
  const int rows = HistoryRows();
  processor_.Queue(Reply(200, R"({"cart":{"items":[]},"payment":{"createdDate":"2026-12-14T13:00:00Z",)"
                              R"("finishedDate":"2026-12-14T14:00:00Z","status":"DENIED"}})"));
  EXPECT_NE(checkout_.ConsultarPagamentoCheckoutOrderNumber(kOrder, reply_), "OK");
  EXPECT_EQ(HistoryRows(), rows);
  processor_.Queue(Reply(200, R"({"cart":{"items":[{}]},"payment":{"createdDate":"2026-12-14T13:00:00Z",)"
                              R"("finishedDate":"2026-12-14T14:00:00Z","status":"DENIED"}})"));
  EXPECT_EQ(checkout_.ConsultarPagamentoCheckoutOrderNumber(kOrder, reply_), "OK");
  EXPECT_EQ(History("VALOR"), "0");
  EXPECT_EQ(History("BANDEIRA"), "");
  EXPECT_EQ(Order("CARTAO_SITUACAO"), "");
}

// Capture and void: the checks, the path for the invoiced amount, and what the answer writes.
TEST_F(Payments, CaptureAndVoidOfTheInvoicedAmount) {
  using Op = std::string (TCorvantaCheckout::*)(const std::string&, std::string&);
  const Op capture = &TCorvantaCheckout::CapturarTransacao, cancel = &TCorvantaCheckout::CancelarTransacao;
  const std::string noNumber = "Order Number Link não gerado para o pedido, Verifique.";
  const std::string over =
      "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.";
  struct Case {
    const char* what;
    Op op;
    const char* cartao;
    const char* orderNumber;
    const char* invoiced;  // SQL value of the order's one title, nullptr for none
    const char* answer;    // nullptr: no request expected
    std::string result;
    const char* target;
    const char* newCartao;  // after; nullptr: unchanged
    const char* operacao;
  } cases[] = {
      {"void of the whole", cancel, "A", "9", nullptr, R"({"status":5})", "OK", "/v1/orders/9/void", "C", "C"},
      {"void of a part", cancel, "A", "9", "0.80", R"({"status":"5"})", "OK", "/v1/orders/9/void?amount=80", "C", "C"},
      {"void over the sent amount", cancel, "A", "9", "1.01", nullptr, over, nullptr, nullptr, nullptr},
      {"void of a cancelled one", cancel, "C", "9", nullptr, nullptr,
       "A Transação já está cancelado no sistema Corvanta, Verifique.", nullptr, nullptr, nullptr},
      {"void without order number", cancel, "A", "", nullptr, nullptr, noNumber, nullptr, nullptr, nullptr},
      {"void with an unknown status", cancel, "A", "9", nullptr, R"({"status":9})",
       "Status da transação não reconhecido pela Corvanta (9), Verifique.", "/v1/orders/9/void", nullptr, nullptr},
      {"capture confirmed", capture, "A", "9 X", nullptr, R"({"status":7})", "OK", "/v1/orders/9%20X/capture", "A",
       "V"},
      {"capture of a part", capture, "P", "9", "0.50", R"({"status":2})", "OK", "/v1/orders/9/capture?amount=50", "A",
       "V"},
      {"capture in processing", capture, "P", "9", nullptr, R"({"status":1})",
       "Erro ao capturar a transação: Transação em processamento", "/v1/orders/9/capture", nullptr, nullptr},
      {"capture refused", capture, "P", "9", nullptr, R"({"status":3})",
       "Erro ao capturar a transação: Transação não autorizada", "/v1/orders/9/capture", nullptr, nullptr},
      {"capture by the shop", capture, "P", "9", nullptr, R"({"status":5})",
       "Erro ao capturar a transação: Transação cancelada pelo logista", "/v1/orders/9/capture", nullptr, nullptr},
      {"capture with status 0", capture, "P", "9", nullptr, R"({"status":0})",
       "Status da transação não reconhecido pela Corvanta (0), Verifique.", "/v1/orders/9/capture", nullptr, nullptr},
      {"capture answered without status", capture, "P", "9", nullptr, R"({"state":7})", "Campo 'status' não encontrado",
       "/v1/orders/9/capture", nullptr, nullptr},
      {"capture over the sent amount", capture, "P", "9", "1.01", nullptr, over, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO");
    Exec("DELETE FROM VELKA_FIN.TITULO_RECEBER");
    Exec("DELETE FROM VELKA_FIN.RELACIONAMENTO_TITULO_RECEBER");
    LinkRow("SYSDATE + 1");  // 1.00 sent
    Exec(std::string("UPDATE VELKA_VEN.PEDIDO SET CARTAO_SITUACAO = '") + c.cartao + "', ORDER_NUMBER_LINK = '" +
         c.orderNumber + "'");
    if (c.invoiced) {
      Exec(std::string("INSERT INTO VELKA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (1, ") + c.invoiced + ")");
      Exec("INSERT INTO VELKA_FIN.RELACIONAMENTO_TITULO_RECEBER VALUES (1, 100)");
    }
    processor_.ClearRequests();
    if (c.answer) processor_.Queue(Reply(200, c.answer));
    EXPECT_EQ((checkout_.*c.op)(kOrder, reply_), c.result) << c.what;
    auto got = Requests();
    ASSERT_EQ(got.size(), c.target ? 1u : 0u) << c.what;
    if (c.target) {
      EXPECT_EQ(got[0].method, "PUT") << c.what;
      EXPECT_EQ(got[0].target, c.target) << c.what;
      EXPECT_EQ(got[0].body, "{}") << c.what;
    }
    EXPECT_EQ(Order("CARTAO_SITUACAO"), c.newCartao ? c.newCartao : c.cartao) << c.what;
    EXPECT_EQ(HistoryRows(), c.newCartao ? 2 : 1) << c.what;
    if (c.newCartao) {
      EXPECT_EQ(History("OPERACAO"), c.operacao) << c.what;
      EXPECT_EQ(History("VALOR"), c.invoiced ? (std::string(c.invoiced) == "0.80" ? "0,8" : "0,5") : "1") << c.what;
      EXPECT_DOUBLE_EQ(Value("SELECT MAX(DATA_EVENTO) FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO").AsDateTime(), now_);
    }
  }
}

// The replication mode is switched off again when the block fails half-way.
TEST_F(Payments, ReplicationModeNeverOutlivesTheBlock) {
  TCorvantaCheckoutConn conn;
  auto* session = dynamic_cast<oracle::StandInSession*>(conn.FDConnection().Handle());
  ASSERT_NE(session, nullptr);
  auto mode = [&] { return session->QueryValue("SELECT VELKA.PKG_RPL.REPLICATION_MODE FROM DUAL").AsInteger(); };
  GravaPagamentoIDLink(conn, kOrder, PaymentReply("PAID"));
  EXPECT_EQ(mode(), 0);
  EXPECT_EQ(History("OPERACAO"), "P");
  // Keys the sequence gives next are taken: the history insert fails after the order's update.
  for (int key = 2; key <= 5; ++key)
    Exec("INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO) "
         "VALUES (" + std::to_string(key) + ", 999)");
  EXPECT_THROW(GravaPagamentoIDLink(conn, kOrder, PaymentReply("DENIED")), core::Exception);
  EXPECT_EQ(mode(), 0);
  EXPECT_EQ(session->State().values["VELKA.PKG_RPL.ENABLED"].AsInteger(), 2);
  EXPECT_EQ(session->State().values["VELKA.PKG_RPL.DISABLED"].AsInteger(), 2);
  EXPECT_EQ(Count("VELKA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE SEQUENCIAL_PEDIDO = 100"), 1);
  EXPECT_EQ(Order("CARTAO_SITUACAO"), "A");
}

TEST_F(Payments, FieldOfAReplyByName) {
  const std::string reply =
      R"({"$id":"1","productId":"P1","orders":[{"orderNumber":"ORD 7","payment":{"status":"PAID"}},)"
      R"({"orderNumber":"second"}],"status":"top"})";
  struct Case {
    std::string json, name, value;
  } cases[] = {
      {reply, "orderNumber", "ORD 7"},
      {reply, "ORDERNUMBER", "ORD 7"},
      {reply, "status", "PAID"},  // inside the array's first element before the later member
      {reply, "productid", "P1"},
      {reply, "missing", ""},
      {R"({"orders":[],"orderNumber":"late"})", "orderNumber", ""},
      {R"({"orders":[1],"orderNumber":"late"})", "orderNumber", ""},
      {R"({"a":{"x":"","y":"1"},"x":"outer"})", "x", "outer"},  // an empty match goes on after its object
      {R"({"a":{"x":"inner"},"x":"outer"})", "x", "inner"},
      {R"({" code ":12})", "CODE", "12"},
      {R"({"nome":"São Paulo"})", "nome", "S?o Paulo"},
      {R"(["x"])", "x", ""},
      {"not json", "x", ""},
      {"", "x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TCorvantaCheckout::getCamposJsonString(c.json, c.name), c.value) << c.json;
}

// No password, token or Authorization header in the log, in a result or on standard error.
TEST_F(Payments, NoSecretInLogResultOrStandardError) {
  ::testing::internal::CaptureStderr();
  std::vector<std::string> results;
  TokenValidUntil("NULL");
  processor_.Queue(Reply(200, R"({"access_token":"tok-fresh-secret","token_type":"bearer","expires_in":1})"));
  processor_.Queue(Reply(401, "unauthorised"));
  results.push_back(checkout_.ConsultarPagamentoIDLink(kOrder, reply_));
  TokenValidUntil("NULL");
  processor_.Queue(Reply(401, "{\"error\":\"invalid_client\"}"));
  results.push_back(checkout_.CancelarTransacao(kOrder, reply_));
  processor_.Queue(Reply(500, ""));
  results.push_back(checkout_.CriarLinkPagamento(kOrder, reply_));
  Exec("UPDATE VELKA_MAT.INTEGRACAO_API SET URL = 'http://user:s3cret-pw@checkout.example.com/v1'");
  results.push_back(checkout_.ExcluirLinkPagamento(kOrder, reply_));
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::string logged;
  auto rows = Admin().Query(
      "SELECT IDENTIFICADOR || SITUACAO || JSON_ENVIO || JSON_RETORNO || MENSAGEM_RETORNO FROM "
      "VELKA_MAT.INTEGRACAO_LOG");
  while (rows->Next()) logged += rows->Value(0).AsString() + "\n";
  EXPECT_FALSE(logged.empty());
  std::string all = logged + err;
  for (const std::string& r : results) all += r + "\n";
  for (const char* secret : {"s3cret-pw", "tok-stored", "tok-fresh-secret", "Authorization", "Bearer", "Basic ",
                             "Y2xpZW50OnMzY3JldC1wdw"})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in:\n" << all;
}

}  // namespace
}  // namespace checkout::testing
