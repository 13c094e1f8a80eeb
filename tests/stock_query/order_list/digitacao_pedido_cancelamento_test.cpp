// The order list's cancellation of order 501 for a reason, with the card payment undone at a fake
// card processor when the order is paid by card through the checkout.
#include "stock_query/order_list/digitacao_pedido_cancelamento.h"

#include <gtest/gtest.h>

#include "checkout/checkout_conn.h"
#include "framework/lookups.h"
#include "platform/core/exceptions.h"
#include "platform/net/testing/loopback_server.h"
#include "platform/ui/driver/driver.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/pesquisa_pedidos.h"
#include "tests/checkout/checkout_config.h"
#include "tests/stock_query/order_list/lista_dialogo_fixture.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace {

using net::testing::RecordedRequest;
using net::testing::ScriptedAnswer;
using stock_query::TF_DigitacaoPedido;
using stock_query::TF_DigitacaoPedidoCancelamento;

ScriptedAnswer Resposta(int status, std::string body) { return ScriptedAnswer{status, std::move(body), "application/json", {}, {}}; }

const char* const kPagamento =
    R"({"productId":"p1","orders":[{"orderNumber":"ord-1","payment":{"createdDate":"2026-03-10T12:00:00Z",)"
    R"("status":"PAID","price":"500000"}}]})";

class CancelamentoTest : public ordertest::ListaComDialogo {
 protected:
  void SetUp() override {
    AbreLista(
        checkout::testing::ConfiguracaoCheckout(processador.BaseUrl()) +
        "INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto', 'CO');"
        "INSERT INTO VELKA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API, "
        "ID_INTEGRACAO_API) VALUES (3, 'Cartão de Crédito', 'CT', 1, 1);"
        "INSERT INTO VELKA_VEN.MOTIVO_CANCELAMENTO VALUES (1, 'Cancelado pelo sistema');"
        "INSERT INTO VELKA_VEN.MOTIVO_CANCELAMENTO VALUES (2, 'Desistência do cliente');"
        "INSERT INTO VELKA_VEN.MOTIVO_CANCELAMENTO VALUES (3, 'Preço');"
        "UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3",
        stock_query::InstalaCancelamentoPedido);
    checkout::CheckoutRequestSettings() = checkout::RequestSettings{1000, 800, 1u << 20};
    BuscaPedido("501");
  }
  void TearDown() override {
    ListaComDialogo::TearDown();
    checkout::CheckoutRequestSettings() = checkout::RequestSettings{};
  }
  // The list's cancel action on order 501, with `script` run in the dialog.
  void Cancela(std::function<void(TF_DigitacaoPedidoCancelamento&)> script) {
    ui.Answer(ui::mrYes);  // "Deseja cancelar o pedido selecionado ?"
    ui.ExpectModal<TF_DigitacaoPedidoCancelamento>(std::move(script));
    lista->B_Cancela->Click();
  }
  // The reason picked and confirmed; what the confirmation raised (empty when nothing).
  std::string Confirma(TF_DigitacaoPedidoCancelamento& d, int linha) {
    d.cmbMotivo->UserSelect(linha);
    try {
      d.btnConfirmar->Click();
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  std::string Situacao() {
    return session->QueryValue("SELECT SITUACAO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1").AsString();
  }
  std::vector<std::string> Pedidos() const {
    std::vector<std::string> v;
    for (const RecordedRequest& r : processador.Requests()) v.push_back(r.method + " " + r.target);
    return v;
  }

  ui::testing::TestDriver ui;
  net::testing::LoopbackServer processador;
};

TEST_F(CancelamentoTest, TheReasonIsRequiredAndTheOrderIsCancelledForIt) {
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1");
  std::vector<std::string> motivos;
  std::string semMotivo;
  bool abertoAposRecusa = false;
  Cancela([&](TF_DigitacaoPedidoCancelamento& d) {
    EXPECT_EQ(d.Caption(), "Motivo Cancelamento Pedido");
    EXPECT_EQ(d.pedido, 1);
    motivos = d.cmbMotivo->ListItems();
    EXPECT_EQ(d.cmbMotivo->KeyValue().AsInteger(), 0);
    semMotivo = Confirma(d, 0);
    abertoAposRecusa = d.ModalResult() == ui::mrNone;
    EXPECT_EQ(Confirma(d, 1), "");
  });
  EXPECT_EQ(motivos, (std::vector<std::string>{" ", "Desistência do cliente", "Preço"}));
  EXPECT_EQ(semMotivo, "Operation aborted");
  EXPECT_TRUE(abertoAposRecusa);
  EXPECT_NE(std::find(ui.DialogTexts().begin(), ui.DialogTexts().end(), "É Necessário Informar o Motivo de Cancelamento!"),
            ui.DialogTexts().end());
  EXPECT_EQ(Situacao(), "C");
  EXPECT_EQ(session->QueryValue("SELECT SEQUENCIAL_MOTIVO_CANCELAMENTO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1")
                .AsInteger(),
            2);
  EXPECT_DOUBLE_EQ(
      session->QueryValue("SELECT DATA_CANCELAMENTO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1").AsDateTime(),
      stocktest::kAgora);
  EXPECT_TRUE(processador.Requests().empty());
  EXPECT_EQ(lista->MainTable.FieldByName("SITUACAO_PED").AsString(), "Cancelado");
}

// What reaches the processor for each state of the order's card payment, and whether the order is
// cancelled after it.
TEST_F(CancelamentoTest, TheCardPaymentIsUndoneBeforeTheOrderIsCancelled) {
  const std::string consulta = "GET /v1/links/lnk-501/payments", anula = "PUT /v1/orders/ord-1/void",
                    exclui = "DELETE /v1/links/lnk-501";
  const struct {
    const char* caso;
    const char* preparo;
    ScriptedAnswer get, put, del;
    std::vector<std::string> pedidos;
    std::string erro;
    bool cancelado;
  } casos[] = {
      {"card not served by the checkout", "UPDATE VELKA_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 0",
       Resposta(200, kPagamento), Resposta(200, R"({"status":5})"), Resposta(204, ""), {}, "", false},
      {"no link", "UPDATE VELKA_VEN.PEDIDO SET ID_LINK = NULL", Resposta(200, kPagamento),
       Resposta(200, R"({"status":5})"), Resposta(204, ""), {}, "", true},
      {"order number stored", "UPDATE VELKA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ord-1'", Resposta(200, kPagamento),
       Resposta(200, R"({"status":5})"), Resposta(204, ""), {anula, exclui}, "", true},
      {"paid through the link", "", Resposta(200, kPagamento), Resposta(200, R"({"status":5})"), Resposta(204, ""),
       {consulta, anula, exclui}, "", true},
      {"payment not read", "", Resposta(503, "down"), Resposta(200, R"({"status":5})"), Resposta(204, ""),
       {consulta, exclui}, "", true},
      {"already voided", "UPDATE VELKA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ord-1', CARTAO_SITUACAO = 'C'",
       Resposta(200, kPagamento), Resposta(200, R"({"status":5})"), Resposta(204, ""), {exclui}, "", true},
      {"void refused", "UPDATE VELKA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ord-1'", Resposta(200, kPagamento),
       Resposta(409, "not voidable"), Resposta(204, ""), {anula},
       "Erro cancelamento Corvanta (CancelarTransacao) \r" +
           checkout::TCorvantaCheckoutConn::RetornaJsonErro("Erro ao executar PUT " + processador.BaseUrl() +
                                                            "/v1/orders/ord-1/void: HTTP 409 - not voidable")
               .dump(),
       false},
      {"deletion refused", "UPDATE VELKA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ord-1'", Resposta(200, kPagamento),
       Resposta(200, R"({"status":5})"), Resposta(409, "gone"), {anula, exclui},
       "Erro cancelamento Corvanta(ExcluirLinkPagamento) \r" +
           checkout::TCorvantaCheckoutConn::RetornaJsonErro("Erro ao executar DELETE " + processador.BaseUrl() +
                                                            "/v1/links/lnk-501: HTTP 409 - gone")
               .dump(),
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    session->ExecuteScript(
        "UPDATE VELKA_FIN.ESPECIE_COBRANCA SET TIPO_INTEGRACAO_API = 1 WHERE ID_ESPECIE_COBRANCA = 3;"
        "UPDATE VELKA_VEN.PEDIDO SET SITUACAO = 'E', ID_LINK = 'lnk-501', ORDER_NUMBER_LINK = NULL, "
        "CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 1");
    if (*c.preparo) session->ExecuteScript(c.preparo);
    lista->B_Localiza->Click();
    processador.ClearRequests();
    const ScriptedAnswer get = c.get, put = c.put, del = c.del;
    processador.SetHandler([get, put, del](const RecordedRequest& r) {
      return r.method == "GET" ? get : r.method == "PUT" ? put : del;
    });
    std::string erro;
    bool fechou = false;
    Cancela([&](TF_DigitacaoPedidoCancelamento& d) {
      erro = Confirma(d, 2);
      fechou = d.ModalResult() != ui::mrNone;
      if (!fechou) d.B_Sair->Click();
    });
    EXPECT_EQ(Pedidos(), c.pedidos);
    EXPECT_EQ(erro, c.erro);
    EXPECT_EQ(fechou, c.erro.empty());
    EXPECT_EQ(Situacao() == "C", c.cancelado);
  }
  // The warning that explains the order left as it was.
  EXPECT_EQ(ui.DialogTexts().at(1),
            "O pedido não foi cancelado: a Espécie de Cobrança Cartão de Crédito do pedido não está configurada para "
            "o Checkout Corvanta.");
}

}  // namespace
