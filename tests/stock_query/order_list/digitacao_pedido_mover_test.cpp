// The order list's move of order 501 (company 1) to another company of the user's, on the small
// company of order_list_fixture.h. Company 3 exists but is not the user's; company 4 is.
#include "stock_query/order_list/digitacao_pedido_mover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/lookups.h"
#include "platform/ui/driver/driver.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/pesquisa_pedidos.h"
#include "tests/stock_query/order_list/lista_dialogo_fixture.h"
#include "tests/stock_query/stock_screen_fixture.h"

namespace {

using stock_query::TF_DigitacaoPedido;
using stock_query::TF_DigitacaoPedidoMover;

const char* const kEmpresas = R"SQL(
INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) VALUES (3, 'Frigorífico Alheio', 'FRIG');
INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) VALUES (4, 'Distribuidora Norte', 'FRIG');
INSERT INTO VELKA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES (USER, 4);
UPDATE VELKA_FIN.REPRESENTANTE SET CODIGO_ENTIDADE = 7001;
UPDATE VELKA_FIN.CLIENTE SET CODIGO_ENTIDADE = 8000 + CODIGO_CLIENTE;
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (11, 1, 1, 'P', 35.5, 26)
)SQL";

// Every order's company, situation and items (product, quantity, price), by key.
const char* const kPedidos =
    "SELECT P.SEQUENCIAL_PEDIDO || ' ' || P.NUMERO_PEDIDO || ' emp ' || P.CODIGO_EMPRESA || ' ' || P.SITUACAO || ' ' || "
    "NVL(P.USUARIO_CANCELAMENTO, '-') || ' ' || P.CODIGO_CLIENTE || ' ' || P.SEQUENCIAL_CATEGORIA_PEDIDO || ' [' || "
    "(SELECT WM_CONCAT(I.SEQUENCIAL_PRODUTO || 'x' || I.QUANTIDADE || '@' || I.VALOR_UNITARIO) FROM VELKA_VEN.ITEM_PEDIDO I "
    "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) || ']' FROM VELKA_VEN.PEDIDO P "
    "WHERE P.SEQUENCIAL_PEDIDO = 1 OR P.CODIGO_EMPRESA <> 1 ORDER BY P.SEQUENCIAL_PEDIDO";

class MoverTest : public ordertest::ListaComDialogo {
 protected:
  void SetUp() override {
    AbreLista(kEmpresas, stock_query::InstalaMoverPedido);
    BuscaPedido("501");
    antes = Pedidos();
  }
  // The list's move action, with `script` run in the dialog.
  void Move(std::function<void(TF_DigitacaoPedidoMover&)> script) {
    ui.ExpectModal<TF_DigitacaoPedidoMover>(std::move(script));
    ui.Click(*lista->B_MoverPedido);
  }
  // "&Confirmar" answered with `resposta`; what it raised (empty when nothing), and whether the
  // dialog is still open.
  std::pair<std::string, bool> Confirma(TF_DigitacaoPedidoMover& d, int resposta) {
    ui.Answer(resposta);
    std::string erro;
    try {
      d.B_Confirmar->Click();
    } catch (const std::exception& e) {
      erro = e.what();
    }
    const bool aberto = d.ModalResult() == ui::mrNone;
    if (aberto) d.B_Sair->Click();
    return {erro, aberto};
  }
  std::vector<std::string> Pedidos() {
    std::vector<std::string> v;
    auto c = session->Query(kPedidos);
    while (c->Next()) v.push_back(c->Value(0).AsString());
    return v;
  }

  ui::testing::TestDriver ui;
  std::vector<std::string> antes;
};

TEST_F(MoverTest, TheDialogShowsTheOrderAndOffersOnlyTheUsersOtherCompanies) {
  const std::string empresa1 =
      session->QueryValue("SELECT RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").AsString();
  std::vector<std::string> rotulos, empresas;
  core::Variant escolhida;
  Move([&](TF_DigitacaoPedidoMover& d) {
    EXPECT_EQ(d.Caption(), "Mover Pedido");
    EXPECT_EQ(d.GroupBox1->Caption(), "Pedido Origem");
    for (ui::TLabel* l : {d.lbEmpresa, d.lbPedido, d.lbAgente, d.lbCliente, d.lbCategoria, d.lbTotalPedido})
      rotulos.push_back(l->Caption());
    empresas = d.ComboEmpresa->ListItems();
    escolhida = d.ComboEmpresa->KeyValue();
    d.B_Sair->Click();
  });
  EXPECT_EQ(rotulos, (std::vector<std::string>{"1 - (01) " + empresa1, "501", "7001 - Rep Um", "8001 - Mercado Central",
                                               "1 - Venda", "5.923,00"}));
  EXPECT_EQ(empresas, (std::vector<std::string>{"(02) Frigorífico Filial", "(04) Distribuidora Norte"}));
  EXPECT_EQ(escolhida.AsInteger(), 2);

  // From company 2's order the user's other companies are 1 and 4.
  ASSERT_TRUE(ui::input::Select(*lista->ComboEmpresa, 1));
  lista->Word_Search->SetText("510");
  lista->B_Localiza->Click();
  Move([&](TF_DigitacaoPedidoMover& d) {
    empresas = d.ComboEmpresa->ListItems();
    d.B_Sair->Click();
  });
  EXPECT_EQ(empresas, (std::vector<std::string>{"(01) " + empresa1, "(04) Distribuidora Norte"}));
}

TEST_F(MoverTest, YesMovesTheOrderWithItsItemsAndNoLeavesItWithTheDialogOpen) {
  std::pair<std::string, bool> nao, sim;
  Move([&](TF_DigitacaoPedidoMover& d) {
    ASSERT_TRUE(ui::input::Select(*d.ComboEmpresa, 1));
    nao = Confirma(d, ui::mrNo);
  });
  EXPECT_EQ(nao, (std::pair<std::string, bool>{"", true}));
  EXPECT_EQ(Pedidos(), antes);
  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_EQ(ui.Dialogs()[0].request.text,
            "O Pedido 501 será cancelado na Empresa 1 e será movido para a Empresa 4. Confirma a operação?");

  Move([&](TF_DigitacaoPedidoMover& d) {
    ASSERT_TRUE(ui::input::Select(*d.ComboEmpresa, 1));
    sim = Confirma(d, ui::mrYes);
  });
  EXPECT_EQ(sim, (std::pair<std::string, bool>{"", false}));
  // Cancelled by the user in company 1; a copy under company 4's next key, which is its number.
  const std::string usuario = session->UserName();
  EXPECT_EQ(Pedidos(), (std::vector<std::string>{"1 501 emp 1 C " + usuario + " 1 1 [1x10@25,1x35,5@26]",
                                                 "10 510 emp 2 E - 1 1 [1x10@25]",
                                                 "900001 900001 emp 4 E - 1 1 [1x10@25,1x35,5@26]"}));
  EXPECT_FALSE(session->InTransaction()) << "committed";
  EXPECT_EQ(lista->MainTable.FieldByName("NUMERO_PEDIDO").AsInteger(), 501) << "the list is not searched again";
}

// The copy of the second item collides with an item already holding the next item key: the server
// undoes the cancellation and the copy made before it, and the dialog stays open.
TEST_F(MoverTest, AFailureBeforeTheCommitLeavesTheOrderAsItWas) {
  session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                "TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO) VALUES (9000002, 10, 1, 'U', 1, 1)");
  antes = Pedidos();
  std::pair<std::string, bool> falha;
  Move([&](TF_DigitacaoPedidoMover& d) { falha = Confirma(d, ui::mrYes); });
  EXPECT_NE(falha.first.find("ORA-00001"), std::string::npos) << falha.first;
  EXPECT_TRUE(falha.second);
  EXPECT_EQ(Pedidos(), antes);
  EXPECT_FALSE(session->InTransaction());
}

}  // namespace
