// When a release holds for an order item, seen through the item editor: the release as the order
// editor, the list and the worksheet write it, a period before, around and after the order's day
// (10/03/2026), with its forced-sale flag off and on, against the item's floor and its save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "order_editor/pedido_detalhe_itens.h"
#include "order_items/price_release/liberacao_preco_produto.h"
#include "tests/order_items/itens_fixture.h"

namespace {

using itenstest::ItensTest;
using order_items::TF_DigitacaoPedidoDetalheProduto;

// The table's floor for 1001 is its price, 25.00; the item (order 502's item 20) is typed at 24.
const char* const kPiso = R"SQL(
UPDATE VELKA.CONFIG_VELKA SET UTILIZA_TABELA_PRECO = 1;
UPDATE VELKA_VEN.ITEM_PRECO SET PRECO_MINIMO = 25 WHERE SEQUENCIAL_ITEM_PRECO = 1;
DELETE FROM VELKA_VEN.LIBERACAO_PRECO
)SQL";

enum class Origem { Pedido, Lista, Planilha };
enum class Dia { Antes, Durante, Depois };

// The release's columns as each screen writes them: the order editor's is bound to the item and
// dated on a day, the list's dated on a day, the worksheet's over a period.
std::string Liberacao(Origem origem, Dia dia, int forca) {
  const char* periodo[3][2] = {{"'01/03/2026'", "'09/03/2026'"}, {"'08/03/2026'", "'12/03/2026'"},
                               {"'11/03/2026'", "'25/03/2026'"}};
  const char* umDia[3] = {"'09/03/2026'", "'10/03/2026'", "'11/03/2026'"};
  const int d = static_cast<int>(dia);
  const bool planilha = origem == Origem::Planilha;
  auto data = [](const char* texto) { return std::string("TO_DATE(") + texto + ", 'DD/MM/YYYY')"; };
  return "INSERT INTO VELKA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
         "CODIGO_EMPRESA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, "
         "DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, VENDA_LIBERADA, PESO_MINIMO_LIBERACAO, SEQUENCIAL_ITEM_PEDIDO) "
         "VALUES (7, 1, 1, 1, 1, 1, 25, 24, " +
         data(planilha ? periodo[d][0] : umDia[d]) + ", " + (planilha ? data(periodo[d][1]) : "NULL") + ", " +
         std::to_string(forca) + ", " + (planilha ? "NULL" : "0") + ", " + (origem == Origem::Pedido ? "20" : "NULL") +
         ")";
}

class VigenciaTest : public ItensTest {
 protected:
  void SetUp() override {
    ItensTest::SetUp();
    session->ExecuteScript(kPiso);
  }
  // Item 20's price typed as 24.00 and saved; the dialogs from the typing on.
  std::vector<std::string> GravaA24() {
    std::vector<std::string> textos;
    Altera(502, [&](editortest::Editor& e) {
      ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.ClearDialogs();
        Digita(f, *f.DBEdit3, "24");
        ui.Click(*f.B_Grava);
        textos = ui.DialogTexts();
        if (f.ModalResult() != ui::mrNone) return;
        ui.Answer(ui::mrNo);
        f.B_Sair->Click();
      });
      editortest::Controle<ui::TSpeedButton>(e, "B_Altera").Click();
      ui.Answer(ui::mrNo);
      e.B_Grava->Click();
    });
    return textos;
  }
  double Salvo(const char* coluna) {
    return session->QueryValue(std::string("SELECT ") + coluna + " FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 20")
        .AsFloat();
  }
};

TEST_F(VigenciaTest, AReleaseHoldsFromItsDateThroughItsFinalDateWhateverItsFlag) {
  const char* const recusa = "Valor unitário não pode ser menor que 25,0000 !";
  const char* const bloqueio = "Este produto não está liberado na tabela de preço ! ";
  struct Caso {
    Origem origem;
    Dia dia;
    int forca;        // the release's VENDA_LIBERADA
    int tabelaVende;  // the table's VENDA_LIBERADA for the product
    double piso;      // the item's floor once saved (0: refused)
    const char* mensagem;
  };
  const Caso casos[] = {
      {Origem::Pedido, Dia::Antes, 0, 1, 0, recusa},      {Origem::Pedido, Dia::Antes, 1, 1, 0, recusa},
      {Origem::Pedido, Dia::Durante, 0, 1, 24, nullptr},  {Origem::Pedido, Dia::Durante, 1, 1, 24, nullptr},
      {Origem::Pedido, Dia::Depois, 0, 1, 0, recusa},     {Origem::Pedido, Dia::Depois, 1, 1, 0, recusa},
      {Origem::Lista, Dia::Antes, 0, 1, 0, recusa},       {Origem::Lista, Dia::Antes, 1, 1, 0, recusa},
      {Origem::Lista, Dia::Durante, 0, 1, 24, nullptr},   {Origem::Lista, Dia::Durante, 1, 1, 24, nullptr},
      {Origem::Lista, Dia::Depois, 0, 1, 0, recusa},      {Origem::Lista, Dia::Depois, 1, 1, 0, recusa},
      {Origem::Planilha, Dia::Antes, 0, 1, 0, recusa},    {Origem::Planilha, Dia::Antes, 1, 1, 0, recusa},
      {Origem::Planilha, Dia::Durante, 0, 1, 24, nullptr}, {Origem::Planilha, Dia::Durante, 1, 1, 24, nullptr},
      {Origem::Planilha, Dia::Depois, 0, 1, 0, recusa},   {Origem::Planilha, Dia::Depois, 1, 1, 0, recusa},
      // The flag forces a sale the table blocks, only while the release holds.
      {Origem::Planilha, Dia::Durante, 1, 0, 24, nullptr}, {Origem::Planilha, Dia::Durante, 0, 0, 0, bloqueio},
      {Origem::Planilha, Dia::Depois, 1, 0, 0, bloqueio},  {Origem::Lista, Dia::Durante, 1, 0, 24, nullptr},
  };
  const char* origens[] = {"order editor", "list", "worksheet"};
  const char* dias[] = {"before", "around", "after"};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(origens[static_cast<int>(c.origem)]) + ", " + dias[static_cast<int>(c.dia)] +
                 ", flag " + std::to_string(c.forca) + ", table sells " + std::to_string(c.tabelaVende));
    session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 25, VALOR_UNITARIO_MINIMO = 25 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
    session->Exec("UPDATE VELKA_VEN.ITEM_PRECO SET VENDA_LIBERADA = :1 WHERE SEQUENCIAL_ITEM_PRECO = 1", {c.tabelaVende});
    session->Exec("DELETE FROM VELKA_VEN.LIBERACAO_PRECO");
    session->Exec(Liberacao(c.origem, c.dia, c.forca));
    const std::vector<std::string> textos = GravaA24();
    if (c.mensagem) {
      // The price's exit warns as the save refuses; nothing else is said.
      EXPECT_FALSE(textos.empty());
      for (const std::string& t : textos) EXPECT_EQ(t, c.mensagem);
      EXPECT_DOUBLE_EQ(Salvo("VALOR_UNITARIO"), 25) << "nothing saved";
    } else {
      EXPECT_TRUE(textos.empty()) << textos.front();
      EXPECT_DOUBLE_EQ(Salvo("VALOR_UNITARIO"), 24);
      EXPECT_DOUBLE_EQ(Salvo("VALOR_UNITARIO_MINIMO"), c.piso) << "the release is the item's floor";
    }
  }
}

// The worksheet's own release, made for the order's day with the forced-sale flag left off, lets
// the item be saved at its price.
TEST_F(VigenciaTest, TheWorksheetsReleaseLetsTheItemBeSavedAtItsPrice) {
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (1, 0, 5, 'P');
INSERT INTO VELKA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) SELECT 1, USER FROM DUAL;
INSERT INTO VELKA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO, SEQUENCIAL_PRODUTO) VALUES (1, 1)
)SQL");
  auto* planilha = ui::CreateForm<order_items::TF_LiberacaoPrecoProduto>(nullptr);
  ui.ExpectModal<order_items::TF_LiberacaoPrecoProduto>([&](order_items::TF_LiberacaoPrecoProduto& p) {
    p.dblEmpresa->SetKeyValue(1);
    p.NumEdit2->SetValue(1);
    p.NumEdit2Exit(p.NumEdit2);
    p.Atualiza();
    db::TQuery& q = p.Q_Produtos;
    ASSERT_TRUE(q.Locate("SEQUENCIAL_PRODUTO", core::Variant(1.0)));
    EXPECT_DOUBLE_EQ(q.FieldByName("PRECO_ANTERIOR").AsFloat(), 25);
    q.Edit();
    q.FieldByName("PRECO_LIBERADO").SetAsFloat(24);
    q.Post();
    p.Close();
  });
  planilha->ShowModal();
  ui::TComponent::Free(planilha);
  ASSERT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.LIBERACAO_PRECO WHERE SEQUENCIAL_PRODUTO = 1 AND "
                                "PRECO_LIBERADO = 24 AND VENDA_LIBERADA = 0 AND DATA_VENCIMENTO = TRUNC(SYSDATE)")
                .AsInteger(),
            1);
  EXPECT_TRUE(GravaA24().empty());
  EXPECT_DOUBLE_EQ(Salvo("VALOR_UNITARIO"), 24);
  EXPECT_DOUBLE_EQ(Salvo("VALOR_UNITARIO_MINIMO"), 24);
}

}  // namespace
