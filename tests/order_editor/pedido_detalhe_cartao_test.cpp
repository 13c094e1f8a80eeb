// The order editor's card payment against a fake card processor: order 502 (open, one item worth
// 5,000.00) paid by the card kind 3, which the checkout serves.
#include <gtest/gtest.h>

#include "checkout/checkout_conn.h"
#include "order_editor/historico_transacao_cartao.h"
#include "platform/net/testing/loopback_server.h"
#include "tests/checkout/checkout_config.h"
#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace {

using namespace editortest;
using net::testing::RecordedRequest;
using net::testing::ScriptedAnswer;
using order_editor::TF_HistoricoTransacaoPagamento;

// The processor's answer to a created link. Its price is text in cents, so "500000" is the
// 5,000.00 of the pre-authorisation that SetUp inserts, and the tests look for its id in the
// order's ID_LINK.
const char* const kLink = R"({"id":"lnk-502","shortUrl":"https://pay.example/502","price":"500000"})";

ScriptedAnswer Resposta(int status, std::string body) { return ScriptedAnswer{status, std::move(body), "application/json", {}, {}}; }

// Each test gets a fresh fixture, so a fresh fake processor and an empty request list. The usual
// path is to prepare rows through session, script the processor, drive the editor inside Altera
// and then read the order back with Coluna. The scripts name the order by SEQUENCIAL_PEDIDO = 2,
// Coluna by its number, 502.
class CartaoTest : public PedidoDetalheTest {
 protected:
  // The base runs first because the script needs its session. The processor is a member, already
  // built by now, so its BaseUrl can be written into the checkout's configuration.
  void SetUp() override {
    PedidoDetalheTest::SetUp();
    // The settings are reached through a reference and outlive the fixture, which is why TearDown
    // assigns the defaults back; otherwise these values would carry over into later tests of the
    // same program.
    checkout::CheckoutRequestSettings() = checkout::RequestSettings{1000, 800, 1u << 20};
    session->ExecuteScript(checkout::testing::ConfiguracaoCheckout(processador.BaseUrl()) +
                           "UPDATE VELKA_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 1, ID_INTEGRACAO_API = 1 "
                           "WHERE ID_ESPECIE_COBRANCA = 3;"
                           "UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3 WHERE SEQUENCIAL_PEDIDO = 2;"
                           "INSERT INTO VELKA_VEN.PRE_AUTORIZACAO_PEDIDO (SEQUENCIAL_PEDIDO, VALOR) VALUES (2, 5000)");
  }
  void TearDown() override {
    checkout::CheckoutRequestSettings() = checkout::RequestSettings{};
    PedidoDetalheTest::TearDown();
  }
  // The requests of one method that reached the processor.
  int Pedidos(const char* metodo) const {
    // The comparison yields 0 or 1, so the sum is the count: one POST and one DELETE give 1 for
    // either method. Only requests since the last ClearRequests are counted.
    int n = 0;
    for (const RecordedRequest& r : processador.Requests()) n += r.method == metodo;
    return n;
  }
  // Runs the editor's action and returns the text of what it raised (empty when nothing).
  static std::string Erro(const std::function<void()>& acao) {
    // EAbort is caught ahead of the general handler so that it gives the fixed word "abort"
    // instead of its own message. This lets a case tell a refusal already shown to the user from
    // an error that carries text.
    try {
      acao();
    } catch (const core::EAbort&) {
      return "abort";
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  // An observation typed into the order, to see that it was saved.
  void Observa(TF_DigitacaoPedidoDetalhe& f, const char* texto) {
    // Focus goes on to DBEdit11 after the typing, so the memo has been left, as a user would leave
    // it, before the test clicks a button.
    ui.Focus(*f.DBMemo5);
    ui.Type(texto);
    ui.Focus(*f.DBEdit11);
  }
  // Leaves an editor that stayed open, discarding its edits.
  void Sai(TF_DigitacaoPedidoDetalhe& f) {
    // A modal result already set means the editor is closing by itself, and a further answer or
    // click would be one too many. Otherwise the answer is given before the click, because the
    // question comes up while Click is still running.
    if (f.ModalResult() != ui::mrNone) return;
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  }

  net::testing::LoopbackServer processador;
};

// Both ways of closing ask for the link once, after the order was saved and closed on the server,
// and the link is recorded on the order.
TEST_F(CartaoTest, ClosingACardOrderCreatesItsLinkOnce) {
  const struct {
    const char* como;
    bool pelaGravacao;
  } casos[] = {{"close button", false}, {"save, answering Yes to close", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    // The first pass leaves the order closed with a link on it. Without this reset the second pass
    // would start from a closed order and its final checks could pass on the old values.
    session->ExecuteScript(
        "UPDATE VELKA_VEN.PEDIDO SET FECHADO = 0, ID_LINK = NULL, CARTAO_SITUACAO = NULL, OBSERVACAO_PEDIDO = NULL "
        "WHERE SEQUENCIAL_PEDIDO = 2");
    processador.ClearRequests();
    // One answer is queued for the one POST expected, after the list was cleared, so the counts
    // below belong to this pass alone.
    processador.Queue(Resposta(201, kLink));
    std::string erro;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      EXPECT_TRUE(f.pnlSituacaoPagamento->Visible());
      Observa(f, "OC-77");
      if (c.pelaGravacao) {
        ui.Answer(ui::mrYes);  // "Fechar o pedido?"
        erro = Erro([&] { f.B_Grava->Click(); });
      } else {
        erro = Erro([&] { f.B_FecharPedido->Click(); });
      }
      // Checked before Sai, which sets a modal result of its own. On success Sai does nothing; it
      // is there so that a failed close still leaves the modal editor.
      EXPECT_NE(f.ModalResult(), ui::mrNone) << "the editor stayed open";
      Sai(f);
    });
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Pedidos("POST"), 1);
    // The total is checked besides the POST count, so a request by another method, such as a
    // DELETE, would fail the test too.
    EXPECT_EQ(processador.Requests().size(), 1u);
    EXPECT_EQ(Coluna("FECHADO", 502).AsInteger(), 1);
    EXPECT_EQ(Coluna("OBSERVACAO_PEDIDO", 502).AsString(), "OC-77");
    EXPECT_EQ(Coluna("ID_LINK", 502).AsString(), "lnk-502");
    EXPECT_EQ(Coluna("CARTAO_SITUACAO", 502).AsString(), "P");
  }
}

// A close that the editor, the server or the processor refuses leaves the order open and no link
// at the processor; what the user saved before is kept.
TEST_F(CartaoTest, ARefusedCloseLeavesNoLink) {
  // A second connection lets the price change from outside the editor's own session, in the middle
  // of a close.
  auto outra = database->Connect(cfg.user, cfg.password);
  const struct {
    const char* preparo;     // before the editor opens
    bool zeraPrecoNoLink;    // another user zeroes the price while the link is asked for
    ScriptedAnswer resposta; // the processor's answer to the link
    std::string erro;        // what the close raises ("abort": a refusal already shown)
    // How many requests of each method the close may send: none when it is refused before the link
    // is asked for, one POST when the processor refuses, and one of each when the link was created
    // and had to be taken back.
    int posts, deletes;
  } casos[] = {
      {"DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2", false, Resposta(201, kLink), "abort", 0, 0},
      {"UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 0 WHERE SEQUENCIAL_PEDIDO = 2", false,
       Resposta(201, kLink), "ORA-20001: Pedido com item de quantidade zerada.", 0, 0},
      {"", false, Resposta(422, "price above the limit"),
       "Erro ao comunicar com a Corvanta \r" +
           checkout::TCorvantaCheckoutConn::RetornaJsonErro("Erro ao executar POST " + processador.BaseUrl() +
                                                            "/v1/links: HTTP 422 - price above the limit")
               .dump(),
       1, 0},
      {"", false, Resposta(503, "down"),
       "Erro ao comunicar com a Corvanta \r" +
           checkout::TCorvantaCheckoutConn::RetornaJsonErro("Erro ao executar POST " + processador.BaseUrl() +
                                                            "/v1/links: HTTP 503 - down")
               .dump(),
       1, 0},
      {"", true, Resposta(201, kLink), "ORA-20001: Pedido com item de valor unitário zerado.", 1, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.erro);
    // The cases delete the item or zero its quantity or price, so the item is rebuilt and the
    // order reset for every pass. The preparation runs after this, or the reset would undo it.
    session->ExecuteScript(
        "DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2;"
        "INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, "
        "MODO_EMBARQUE) VALUES (20, 2, 1, 'U', 10, 10, 20, 25, 0, 'L');"
        "UPDATE VELKA_VEN.PEDIDO SET FECHADO = 0, ID_LINK = NULL, CARTAO_SITUACAO = NULL, OBSERVACAO_PEDIDO = NULL, "
        "SEQUENCIAL_CONDICAO_PAGAMENTO = 1 WHERE SEQUENCIAL_PEDIDO = 2");
    if (*c.preparo) session->ExecuteScript(c.preparo);
    processador.ClearRequests();
    const ScriptedAnswer resposta = c.resposta;
    const bool zera = c.zeraPrecoNoLink;
    // The answer and the flag are captured by value, so the handler, which stays installed after
    // the pass ends, does not refer to locals of that pass.
    processador.SetHandler([&, resposta, zera](const RecordedRequest& r) {
      // Whatever is not the link's creation gets a plain success. In the last case that is the
      // DELETE which takes the new link back.
      if (r.method != "POST") return Resposta(200, "{}");
      // The price is zeroed before the POST is answered, so the link gets created but the server
      // refuses the close because of the price. The expected outcome is one POST, one DELETE and
      // no ID_LINK.
      if (zera) outra->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 0 WHERE SEQUENCIAL_PEDIDO = 2");
      return resposta;
    });
    std::string erro;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      Observa(f, "OC-78");
      erro = Erro([&] { f.B_FecharPedido->Click(); });
      // Both checks come before Sai, which ends the editor. The caption shows that the button
      // still offers to close the order.
      EXPECT_EQ(f.ModalResult(), ui::mrNone) << "a refused close closed the editor";
      EXPECT_EQ(f.B_FecharPedido->Caption(), "&Fechar");
      Sai(f);
    });
    EXPECT_EQ(erro, c.erro);
    EXPECT_EQ(Pedidos("POST"), c.posts);
    EXPECT_EQ(Pedidos("DELETE"), c.deletes);
    EXPECT_EQ(Coluna("FECHADO", 502).AsInteger(), 0);
    EXPECT_TRUE(Coluna("ID_LINK", 502).IsNull());
    // Sai answers No to saving, yet the text is in the table: the close attempt had saved it
    // before being refused. The reset had set the column to NULL, so it cannot be left from an
    // earlier pass.
    EXPECT_EQ(Coluna("OBSERVACAO_PEDIDO", 502).AsString(), "OC-78");
  }
}

// Orders the checkout does not serve close without a word to the processor.
TEST_F(CartaoTest, OtherChargeKindsCloseWithoutTheProcessor) {
  for (const char* preparo : {"UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 2",
                              "UPDATE VELKA_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 2 WHERE ID_ESPECIE_COBRANCA = 3"}) {
    SCOPED_TRACE(preparo);
    // The order is opened again because the pass before closed it. The semicolon at the end of the
    // first statement lets the case's own update follow in the same script.
    session->ExecuteScript(std::string("UPDATE VELKA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 2;") + preparo);
    std::string erro;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      erro = Erro([&] { f.B_FecharPedido->Click(); });
      Sai(f);
    });
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Coluna("FECHADO", 502).AsInteger(), 1);
  }
  // The requests are not cleared between the passes, so this one check covers both of them.
  EXPECT_TRUE(processador.Requests().empty());
}

// Four states of an order that has a link: an order number from the link blocks the deletion with
// an error, a plain link is deleted at the processor, and an integration type of 0 or another
// charge kind leaves the link alone without a request.
TEST_F(CartaoTest, DeletingTheLinkIsRefusedOnceTheClientPaidThroughIt) {
  const struct {
    const char* preparo;
    std::string erro;
    int deletes;
  } casos[] = {
      {"UPDATE VELKA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ord-9' WHERE SEQUENCIAL_PEDIDO = 2",
       TF_DigitacaoPedidoDetalhe::kPreAutorizacaoEnviada, 0},
      {"", "", 1},
      {"UPDATE VELKA_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 0 WHERE ID_ESPECIE_COBRANCA = 3", "", 0},
      {"UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_PEDIDO = 2", "", 0},
  };
  processador.SetHandler([](const RecordedRequest&) { return Resposta(204, ""); });
  for (const auto& c : casos) {
    SCOPED_TRACE(c.preparo);
    // Restores the order's link and charge kind as well as the kind's integration type, since the
    // cases change all of these. The case's own update then alters just one thing.
    session->ExecuteScript(
        "UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3, ID_LINK = 'lnk-502', URL_LINK = 'u', "
        "CARTAO_SITUACAO = 'P', ORDER_NUMBER_LINK = NULL WHERE SEQUENCIAL_PEDIDO = 2;"
        "UPDATE VELKA_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 1 WHERE ID_ESPECIE_COBRANCA = 3");
    if (*c.preparo) session->ExecuteScript(c.preparo);
    processador.ClearRequests();
    std::string erro;
    // Starts as true so that the later check for false proves the call returned it. When the call
    // raises, nothing is assigned, hence the check only for cases without an error.
    bool resultado = true;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      erro = Erro([&] { resultado = f.ExcluiSuperLinkCartao(); });
      Sai(f);
    });
    EXPECT_EQ(erro, c.erro);
    // The whole list is counted, not just the DELETEs, so a request of any other kind fails the
    // case as well.
    EXPECT_EQ(processador.Requests().size(), static_cast<size_t>(c.deletes));
    if (c.erro.empty()) {
      EXPECT_FALSE(resultado);
    }
    // Coluna is given an expression here: NVL turns a cleared link into "-", which can be compared
    // as text. A deleted link also moves the state from P to C; in the other cases both stay as
    // they were.
    EXPECT_EQ(Coluna("NVL(ID_LINK, '-')", 502).AsString(), c.deletes ? "-" : "lnk-502");
    EXPECT_EQ(Coluna("CARTAO_SITUACAO", 502).AsString(), c.deletes ? "C" : "P");
  }
  // Counted once after all the cases: only the one that really deleted the link may have written a
  // history row, with operation C and status 5.
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.HISTORICO_TRANSACAO_CARTAO "
                                "WHERE SEQUENCIAL_PEDIDO = 2 AND OPERACAO = 'C' AND STATUS = 5").AsInteger(),
            1);
}

// The history as the grid shows it: decoded operations and statuses, the processor's reason,
// amounts in the money format, in the order of the events.
TEST_F(CartaoTest, TheHistoryShowsTheOrdersTransactionsDecoded) {
  // Row 3 has an operation, X, that shows as blank, and row 4 belongs to another order, so it must
  // not be listed. The dates are relative to SYSDATE and match the fixed texts below when it reads
  // 10/03/2026 10:00:00.
  session->ExecuteScript(
      "INSERT INTO VELKA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO (CODIGO_RESPOSTA, SIGNIFICADO) VALUES ('51', 'Saldo insuficiente');"
      "INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS, MOTIVO) "
      "VALUES (1, 2, 'C', SYSDATE, SYSDATE - 3, 1234.5, 5, '51');"
      "INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS) "
      "VALUES (2, 2, 'A', SYSDATE - 1, SYSDATE - 1/24, 5000, 1);"
      "INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS) "
      "VALUES (3, 2, 'X', SYSDATE - 1, SYSDATE - 2/24, 0, 9);"
      "INSERT INTO VELKA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS) "
      "VALUES (4, 1, 'V', SYSDATE, SYSDATE, 1, 2)");
  using Linha = std::vector<std::string>;
  // Opens the order, clicks the history button and returns the grid's texts row by row. The
  // modal's script is registered before the click, which does not return until B_Sair closes the
  // history.
  auto historico = [&](int64_t numero) {
    std::vector<Linha> linhas;
    ui.ExpectModal<TF_HistoricoTransacaoPagamento>([&](TF_HistoricoTransacaoPagamento& h) {
      EXPECT_EQ(h.Caption(), "Histórico Transação Pagamento");
      auto& dados = h.cxGrid1DBTableView1->DataController();
      for (int r = 0; r < dados.RecordCount(); ++r) {
        Linha l;
        for (int c = 0; c < h.cxGrid1DBTableView1->ColumnCount(); ++c) l.push_back(dados.DisplayTexts(r, c));
        linhas.push_back(l);
      }
      h.B_Sair->Click();
    });
    Altera(numero, [&](TF_DigitacaoPedidoDetalhe& f) {
      EXPECT_EQ(f.pnlSituacaoPagamento->Visible(), numero == 502);
      EXPECT_TRUE(f.btnSituacaoPagamento->Enabled());
      f.btnSituacaoPagamento->Click();
      // The form's global pointer must be null again once the history has closed.
      EXPECT_EQ(order_editor::F_HistoricoTransacaoPagamento, nullptr);
      Sai(f);
    });
    return linhas;
  };
  // The rows are inserted as 1, 2, 3 and expected as 3, 2, 1: by the first date, then by the
  // event's date where the first is equal. Rows 3 and 2 share 09/03 and have events at 08:00 and
  // 09:00; row 1 is last with 10/03, although its event is the oldest.
  const std::vector<Linha> esperado = {
      {"", "09/03/2026 10:00:00", "10/03/2026 08:00:00", "", "0,00", "Chargeback", ""},
      {"Pré-Autorização Crédito", "09/03/2026 10:00:00", "10/03/2026 09:00:00", "", "5.000,00", "Pendente", ""},
      {"Cancelamento", "10/03/2026 10:00:00", "07/03/2026 10:00:00", "", "1.234,50", "Cancelado", "Saldo insuficiente"},
  };
  EXPECT_EQ(historico(502), esperado);
  EXPECT_TRUE(historico(503).empty());  // closed, not a card order, no transactions
}

}  // namespace
