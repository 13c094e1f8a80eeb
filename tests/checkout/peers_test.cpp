// The link creation against a card processor that misbehaves in each way seen in the field: what
// the integration log keeps, what the operator is told, how long the call held the screen, and
// whether a link the order does not know of stays payable at the processor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>

#include "platform/ui/forms.h"
#include "tests/checkout/checkout_fixture.h"

namespace checkout::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The processor's side: every creation it takes makes a link, whatever it answers; a DELETE takes
// it away again.
struct Processor {
  std::mutex mutex;
  std::set<std::string> links;
  int next = 0;
  std::string Create() {
    std::lock_guard lock(mutex);
    std::string id = "L" + std::to_string(++next);
    links.insert(id);
    return id;
  }
  void Delete(const std::string& id) {
    std::lock_guard lock(mutex);
    links.erase(id);
  }
  size_t Left() {
    std::lock_guard lock(mutex);
    return links.size();
  }
};

enum class Peer { Scripted, Silent, HeadersOnly, Refused, Tls };

struct Behaviour {
  const char* name;
  Peer peer;
  bool creates;  // the processor made a link before it answered
  std::function<ScriptedAnswer(const std::string& id)> answer;
  const char* logged;    // SITUACAO of the creation's log row
  std::string told;      // a part of what the operator is shown (and the log's message)
  bool inDoubt;          // the operator is told the link may exist
  size_t leftAtServer;   // links the order does not know of
};

class Peers : public CheckoutDb {
 protected:
  void SetUp() override {
    // Short time-outs through the installation's settings, unless a run by hand sets its own (the
    // connection's leaves room for loading the certificates of a TLS greeting).
    for (auto [name, value] : {std::pair{"ESTOQUEVENDAS_CHECKOUT_TIMEOUT_MS", "1500"},
                               std::pair{"ESTOQUEVENDAS_CHECKOUT_CONNECT_TIMEOUT_MS", "3000"}})
      if (!std::getenv(name)) {
        setenv(name, value, 1);
        set_.push_back(name);
      }
    CheckoutDb::SetUp();
    timeoutMs_ = std::atoi(std::getenv("ESTOQUEVENDAS_CHECKOUT_TIMEOUT_MS"));
    Exec("INSERT INTO VELKA_VEN.LINHA (CODIGO_LINHA, DESCRICAO) VALUES (1, 'Bovinos')");
    Exec("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, "
         "PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (1, 10, 'Picanha', 1, 1, 1.5, 'KG')");
    Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (1, 100, 1, 'P', 0.75, 13.32, 0)");
  }
  void TearDown() override {
    CheckoutDb::TearDown();
    for (const char* name : set_) unsetenv(name);
  }
  std::string LastLog(const std::string& column, const char* identificador = "INCLUSÃO") {
    return Text("SELECT " + column + " FROM VELKA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = (SELECT "
                "MAX(ID_INTEGRACAO_LOG) FROM VELKA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = '" + identificador + "')");
  }
  void PointTo(const std::string& baseUrl) {
    Exec("UPDATE VELKA_MAT.INTEGRACAO_API SET URL = '" + baseUrl + "/v1/'");
  }
  std::vector<const char*> set_;
  int timeoutMs_ = 0;
};

ScriptedAnswer Json(int status, std::string body) { return Reply(status, std::move(body)); }

TEST_F(Peers, EachMisbehaviourOfTheProcessorIsToldApartAndLeavesNoUnknownLink) {
  const size_t cap = CheckoutRequestSettings().maxReplyBytes;
  const std::string seconds = net::SecondsText(timeoutMs_);
  const std::string doubt = "sem resposta da operadora: o link pode ter sido criado";
  auto link = [](const std::string& id) {
    return R"({"id":")" + id + R"(","shortUrl":"https://pay.example/)" + id + R"(","price":"999"})";
  };
  const Behaviour behaviours[] = {
      {"normal", Peer::Scripted, true, [&](const std::string& id) { return Json(201, link(id)); },
       "Integração Concluida", "", false, 0},
      {"slow beyond the time-out", Peer::Scripted, true,
       [&](const std::string& id) {
         ScriptedAnswer a = Json(201, link(id));
         a.delay = std::chrono::milliseconds(timeoutMs_ + 800);
         return a;
       },
       "ERRO DESCONHECIDO", "tempo esgotado após " + seconds, true, 1},
      {"never answering", Peer::Silent, false, nullptr, "ERRO DESCONHECIDO", "tempo esgotado após " + seconds, true, 0},
      {"headers then nothing", Peer::HeadersOnly, false, nullptr, "ERRO DESCONHECIDO",
       "tempo esgotado após " + seconds, true, 0},
      {"500 with a body", Peer::Scripted, false,
       [](const std::string&) { return Json(500, R"({"message":"falha interna do processador"})"); },
       "Integração Pendente (Servidor)", "HTTP 500 - falha interna do processador", false, 0},
      {"401", Peer::Scripted, false, [](const std::string&) { return Json(401, R"({"message":"token expirado"})"); },
       "Integração Pendente (Cliente)", "HTTP 401 - token expirado", false, 0},
      {"oversized", Peer::Scripted, true,
       [&](const std::string& id) { return Json(201, link(id) + std::string(2 * cap, ' ')); }, "ERRO DESCONHECIDO",
       "resposta maior que " + net::BytesText(cap), true, 1},
      {"cut JSON", Peer::Scripted, true,
       [](const std::string& id) { return Json(201, R"({"id":")" + id + R"(","shortUrl":"https://pay.exa)"); },
       "ERRO DESCONHECIDO", "resposta ilegível da operadora (HTTP 201)", false, 0},
      {"HTML", Peer::Scripted, true,
       [](const std::string&) {
         return ScriptedAnswer{200, "<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html", {}, {}};
       },
       "ERRO DESCONHECIDO", "o retorno não identifica o link: ele pode ter sido criado", false, 1},
      {"id null", Peer::Scripted, true,
       [](const std::string&) { return Json(201, R"({"id": null, "shortUrl": "https://pay.example/x", "price": "999"})"); },
       "ERRO DESCONHECIDO", "o retorno não identifica o link: ele pode ter sido criado", false, 1},
      {"100,000 nested brackets", Peer::Scripted, true,
       [](const std::string&) { return Json(201, std::string(100000, '[') + std::string(100000, ']')); },
       "ERRO DESCONHECIDO", "resposta ilegível da operadora (HTTP 201)", false, 1},
      {"refused", Peer::Refused, false, nullptr, "ERRO DESCONHECIDO", "conexão recusada", false, 0},
      {"TLS to a plain port", Peer::Tls, false, nullptr, "ERRO DESCONHECIDO", "falha na conexão segura (TLS)", false, 0},
  };
  for (const Behaviour& b : behaviours) {
    SCOPED_TRACE(b.name);
    Processor at;
    processor_.SetHandler([&](const RecordedRequest& r) {
      if (r.method == "DELETE") {
        at.Delete(r.target.substr(r.target.rfind('/') + 1));
        return Json(200, "{}");
      }
      const std::string id = b.creates ? at.Create() : "";
      return b.answer(id);
    });
    Exec("UPDATE VELKA_VEN.PEDIDO SET ID_LINK = NULL, URL_LINK = NULL WHERE SEQUENCIAL_PEDIDO = 100");
    std::unique_ptr<net::testing::StallingServer> stalling;
    int gonePort = 0;
    switch (b.peer) {
      case Peer::Scripted: PointTo(processor_.BaseUrl()); break;
      case Peer::Silent:
      case Peer::HeadersOnly:
        stalling = std::make_unique<net::testing::StallingServer>(
            b.peer == Peer::Silent ? net::testing::StallingServer::Mode::Silent
                                   : net::testing::StallingServer::Mode::HeadersOnly);
        PointTo(stalling->BaseUrl());
        break;
      case Peer::Refused: {
        {
          net::testing::LoopbackServer gone;
          gonePort = gone.Port();
        }
        PointTo("http://127.0.0.1:" + std::to_string(gonePort));
        break;
      }
      case Peer::Tls:
        stalling = std::make_unique<net::testing::StallingServer>(net::testing::StallingServer::Mode::PlainAnswer);
        PointTo("https://127.0.0.1:" + std::to_string(stalling->Port()));
        break;
    }
    ui::Screen().ClearCursorHistory();
    std::string reply;
    const Clock::time_point start = Clock::now();
    const std::string result = checkout_.CriarLinkPagamento(kOrder, reply);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();

    const std::string message = result == "OK" ? "" : net::Text(net::Member(net::ParseJsonObject(result), "message"));
    const std::string logged = LastLog("MENSAGEM_RETORNO");
    EXPECT_EQ(LastLog("SITUACAO"), b.logged);
    if (b.told.empty()) {
      EXPECT_EQ(result, "OK");
      EXPECT_EQ(Order("ID_LINK"), "L1");
    } else {
      EXPECT_NE(message.find(b.told), std::string::npos) << message;
      EXPECT_NE(logged.find(b.told), std::string::npos) << logged;
      EXPECT_EQ(message.find("Erro ao executar POST http"), 0u) << message;
      EXPECT_EQ(message.find(doubt) != std::string::npos, b.inDoubt) << message;
      EXPECT_EQ(logged.find(doubt) != std::string::npos, b.inDoubt) << logged;
      EXPECT_EQ(Order("ID_LINK"), "");
    }
    EXPECT_EQ(logged.find("tok-stored"), std::string::npos);
    // A link the reply named is gone again; only one no reply named may stay.
    EXPECT_EQ(at.Left(), b.told.empty() ? 1u : b.leftAtServer);
    // The operator saw the busy cursor while the processor was asked, and the normal one after.
    const std::vector<ui::TCursor>& cursors = ui::Screen().CursorHistory();
    ASSERT_GE(cursors.size(), 2u);
    EXPECT_EQ(cursors.front(), ui::crHourGlass);
    EXPECT_EQ(ui::Screen().Cursor(), ui::crDefault);
    std::cout << "| " << b.name << " | " << LastLog("SITUACAO") << ": " << (logged.empty() ? reply : logged)
              << " | " << (result == "OK" ? "OK, link " + Order("ID_LINK") : "Erro ao comunicar com a Corvanta " + message)
              << " | " << waited << " ms | " << at.Left() << " |\n";
    if (stalling) {
      EXPECT_EQ(stalling->RequestLines().size(), 1u);
    }
  }
}

}  // namespace
}  // namespace checkout::testing
