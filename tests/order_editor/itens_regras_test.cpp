// The item save's rules that depend on what the item editor holds or on the company: the quantity
// the table prices, the item editor's own checks, the units of the billing criterion, the maximum
// of a category that needs approval, services without weight, returned goods invoiced again, the
// automatic-cut notice and the payment-condition lock.
#include <gtest/gtest.h>

#include "order_editor/pedido_detalhe_comum.h"
#include "tests/order_editor/itens_fixture.h"

namespace {

using itenstest::FigurasEditor;
using itenstest::ItensTest;
using itenstest::Novo;
using itenstest::Preenche;
using order_editor::TF_DigitacaoPedidoDetalhe;

using Antes = std::function<void(TF_DigitacaoPedidoDetalhe&)>;

void Parametros(TF_DigitacaoPedidoDetalhe& f) {
  f.Lista().Q_Parametros.Close();
  f.Lista().Q_Parametros.Open();
}

// ---- a new item: saved or refused ----------------------------------------------------------------

struct CasoNovo {
  const char* nome;
  const char* sql;
  Antes antes;
  void (*figuras)(FigurasEditor&);
  Preenche (*item)();
  const char* mensagem;  // the last dialog of the save, "" for none
  bool gravado;
};

// Table 10 gives 1001 its minimum of 25.00 only from 10 units priced on: a price of 24 is refused
// exactly when the quantity the table is asked for reaches 10.
const char* const kMinimoDesde10 = "UPDATE VELKA_VEN.ITEM_PRECO SET PESO_MINIMO_NEGOCIADO = 10";

Preenche Peso(double quilos, double preco) {
  return [=](db::TQuery& it) {
    Novo("1001", quilos, preco, 1)(it);
    it.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("KG");
  };
}

Preenche ComFaturamento(const char* unidade) {
  return [=](db::TQuery& it) {
    Novo("1001", 5, 26.5)(it);
    it.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetAsString(unidade);
  };
}

Preenche NaTabela(int tabela) {
  return [=](db::TQuery& it) {
    Novo("1001", 5, 26.5)(it);
    it.FieldByName("SEQUENCIAL_TABELA_PRECO").SetAsInteger(tabela);
  };
}

const char* const kConversoes =
    "INSERT INTO VELKA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'Caixa');"
    "INSERT INTO VELKA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('PC', 'Peça');"
    "INSERT INTO VELKA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES (1, 'CX', 1);"
    "INSERT INTO VELKA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES (1, 'PC', 1)";

const CasoNovo kNovos[] = {
    // The quantity the table is asked for.
    {"UnidadesPelaQuantidade", kMinimoDesde10, nullptr, nullptr, [] { return Novo("1001", 12, 24); },
     "Valor unitário não pode ser menor que 25,0000 !", false},
    {"UnidadesAbaixoDoMinimoNegociado", kMinimoDesde10, nullptr, nullptr, [] { return Novo("1001", 9, 24); }, "", true},
    // A weight item is priced by the average the item editor shows, not by the weight typed.
    {"PesoPelaMediaDoEditor", kMinimoDesde10, nullptr, [](FigurasEditor& e) { e.lbMedia = "4"; },
     [] { return Peso(300, 24); }, "", true},
    {"PesoPelaMediaComMilhar", kMinimoDesde10, nullptr, [](FigurasEditor& e) { e.lbMedia = "1.000,5"; },
     [] { return Peso(3, 24); }, "Valor unitário não pode ser menor que 25,0000 !", false},
    // An order negotiated for its whole mix is priced by the larger of the item and the order.
    {"MixPelaQuantidadePrevista",
     "UPDATE VELKA_VEN.ITEM_PRECO SET PESO_MINIMO_NEGOCIADO = 10; UPDATE VELKA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 50",
     [](TF_DigitacaoPedidoDetalhe& f) { f.Lista().vExibirQtdeNegociadaMixProduto = true; }, nullptr,
     [] { return Novo("1001", 5, 24); }, "Valor unitário não pode ser menor que 25,0000 !", false},
    {"MixPelaQuantidadeDoItem",
     "UPDATE VELKA_VEN.ITEM_PRECO SET PESO_MINIMO_NEGOCIADO = 60; UPDATE VELKA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 50",
     [](TF_DigitacaoPedidoDetalhe& f) { f.Lista().vExibirQtdeNegociadaMixProduto = true; }, nullptr,
     [] { return Novo("1001", 70, 24); }, "Valor unitário não pode ser menor que 25,0000 !", false},
    // The item editor's own table check, asked only for a table other than the order's.
    {"TabelaDoItemRecusadaPeloEditor", "", nullptr, [](FigurasEditor& e) { e.tabelaAceita = false; },
     [] { return NaTabela(2); }, "", false},
    {"TabelaDoPedidoSemPerguntarAoEditor", "", nullptr, [](FigurasEditor& e) { e.tabelaAceita = false; },
     [] { return NaTabela(1); }, "", true},
    // The billing criterion must count in another unit than the general page.
    {"CriterioNaMesmaUnidade", kConversoes, nullptr,
     [](FigurasEditor& e) {
       e.vVisualizaCriterioFat = 1;
       e.vUnidadeMedida = "CX";
     },
     [] { return ComFaturamento("CX"); },
     "A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida informada no folder geral "
     "opção \"Tipo de Medida\".",
     false},
    {"CriterioEmOutraUnidade", kConversoes,
     nullptr,
     [](FigurasEditor& e) {
       e.vVisualizaCriterioFat = 1;
       e.vUnidadeMedida = "CX";
     },
     [] { return ComFaturamento("PC"); }, "", true},
    // Above the maximum: a category that needs approval under "METODO_O" only warns.
    {"MaximoComAprovacao",
     "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = 'S'; UPDATE VELKA.CONFIG_VELKA SET CALCULO_FATURAMENTO = 'METODO_O'",
     nullptr, nullptr, [] { return Novo("1001", 5, 40.5); },
     "O valor máximo permitido é de R$ 40,0000. O Pedido será enviado para Aprovação!", true},
    {"MaximoComAprovacaoEmOutroMetodo",
     "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = 'S'; UPDATE VELKA.CONFIG_VELKA SET CALCULO_FATURAMENTO = 'METODO_J'",
     nullptr, nullptr, [] { return Novo("1001", 5, 40.5); }, "O valor máximo permitido é de R$ 40,0000", false},
    // A service weighs nothing.
    {"ServicoSemPeso",
     "UPDATE VELKA_MAT.MATERIAL SET TIPO_MATERIAL = 'S'; UPDATE VELKA_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 1",
     nullptr, nullptr, [] { return Novo("1001", 5, 26.5); }, "", true},
};

class NovoTest : public ItensTest, public ::testing::WithParamInterface<CasoNovo> {};

TEST_P(NovoTest, SavedOrRefusedByTheItemEditorsFiguresAndTheCompany) {
  const CasoNovo& caso = GetParam();
  if (*caso.sql) session->ExecuteScript(caso.sql);
  if (caso.figuras) caso.figuras(figuras);
  Adiciona(
      502, caso.item(), [&](TF_DigitacaoPedidoDetalhe& f) { if (caso.antes) caso.antes(f); },
      [](TF_DigitacaoPedidoDetalhe& f) { f.Lista().vExibirQtdeNegociadaMixProduto = false; });
  // A refused item keeps the item editor open, which the test driver reports on leaving.
  if (caso.gravado) {
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  }
  ASSERT_EQ(tentativas.size(), 1u);
  if (*caso.mensagem) {
    ASSERT_FALSE(tentativas[0].empty());
    EXPECT_EQ(tentativas[0].back(), caso.mensagem);
  } else {
    EXPECT_TRUE(tentativas[0].empty()) << tentativas[0].back();
  }
  EXPECT_EQ(Itens(2), caso.gravado ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Itens, NovoTest, ::testing::ValuesIn(kNovos),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- item 20 changed (10 boxes of 1001) ---------------------------------------------------------

class AlteraItemTest : public ItensTest {
 protected:
  // Item 20 changed to `quantidade` through the item editor; `antes` runs in the order editor and
  // `durante` in the item editor before its save.
  void AlteraItem(double quantidade, Antes antes = nullptr, Antes durante = nullptr, Antes depois = nullptr) {
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      if (antes) antes(f);
      ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
        f.Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(quantidade);
        f.Q_Item_Pedido.FieldByName("VALOR_TOTAL").SetAsFloat(quantidade * 500);
        if (durante) durante(f);
        tentativas = Grava(d, 1);
      });
      ui.Click(*f.B_Altera);
      if (depois) depois(f);
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
  }
};

// The item editor's commission check refuses silently (it shows its own message).
TEST_F(AlteraItemTest, TheItemEditorsCommissionCheckDecidesAChangedItem) {
  for (bool aceita : {false, true}) {
    SCOPED_TRACE(aceita ? "accepted" : "refused");
    figuras.comissaoAceita = aceita;
    AlteraItem(aceita ? 12 : 11);
    ASSERT_EQ(tentativas.size(), 1u);
    EXPECT_TRUE(tentativas[0].empty()) << tentativas[0].back();
    EXPECT_DOUBLE_EQ(Item("QUANTIDADE", 20).AsFloat(), aceita ? 12 : 10);
  }
  // Returned goods invoiced again are not held to the commission.
  figuras.comissaoAceita = false;
  AlteraItem(13, [](TF_DigitacaoPedidoDetalhe& f) { f.Lista().origem = "BO"; },
             nullptr, [](TF_DigitacaoPedidoDetalhe& f) { f.Lista().origem = ""; });
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE", 20).AsFloat(), 13);
}

// Returned goods invoiced again are counted in boxes and in weight from the product's weight; a
// weight item shown as "KG" counts as one.
struct CasoRefaturado {
  const char* nome;
  const char* sql;  // the item's unit and the product's weights
  double quantidade, expedido, peso, bruto;
};

const CasoRefaturado kRefaturados[] = {
    // 25 kg of boxes of 10 kg: 2.5 boxes, 2 to the even.
    {"PesoParaOPar", "UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P'; UPDATE VELKA_VEN.PRODUTO SET PESO_LIQUIDO = 10",
     25, 2, 25, 25},
    {"PesoMeioParaCima", "UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P'; UPDATE VELKA_VEN.PRODUTO SET PESO_LIQUIDO = 10",
     35, 4, 35, 35},
    // A service weighs nothing: no boxes from its weight.
    {"PesoDeServico",
     "UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P'; UPDATE VELKA_VEN.PRODUTO SET PESO_LIQUIDO = 0;"
     "UPDATE VELKA_MAT.MATERIAL SET TIPO_MATERIAL = 'S'",
     25, 0, 25, 25},
    // 12 boxes of 20 kg; per package of 4 when the product has packages. The server is given the
    // quantity as the weight, and without a gross weight of its own gives that back.
    {"Caixas", "", 12, 12, 240, 12},
    {"CaixasEmEmbalagens", "UPDATE VELKA_VEN.PRODUTO SET QUANTIDADE_EMBALAGEM = 4", 12, 12, 60, 12},
    // A gross weight registered per box is the server's.
    {"CaixasComPesoBruto", "UPDATE VELKA_VEN.PRODUTO SET PESO_BRUTO = 21", 12, 12, 240, 252},
};

class RefaturadoTest : public AlteraItemTest, public ::testing::WithParamInterface<CasoRefaturado> {};

TEST_P(RefaturadoTest, ReinvoicedGoodsAreCountedInBoxesAndWeight) {
  const CasoRefaturado& c = GetParam();
  if (*c.sql) session->ExecuteScript(c.sql);
  AlteraItem(c.quantidade, [](TF_DigitacaoPedidoDetalhe& f) { f.Lista().origem = "BO"; }, nullptr,
             [](TF_DigitacaoPedidoDetalhe& f) { f.Lista().origem = ""; });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE", 20).AsFloat(), c.quantidade);
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE_EXPEDIDO", 20).AsFloat(), c.expedido);
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE_PESO", 20).AsFloat(), c.peso);
  EXPECT_DOUBLE_EQ(Item("QUANTIDADE_PESO_BRUTO", 20).AsFloat(), c.bruto);
}

INSTANTIATE_TEST_SUITE_P(Itens, RefaturadoTest, ::testing::ValuesIn(kRefaturados),
                         [](const auto& info) { return std::string(info.param.nome); });

// With the automatic cut on, the user is told when the stock the item editor shows will not cover
// a loaded item; a changed item counts its own quantity as available.
TEST_F(AlteraItemTest, AutomaticCutNoticeWhenTheStockShownDoesNotCoverTheItem) {
  const char* aviso = "Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!";
  struct Caso {
    const char* nome;
    bool corte;          // the company cuts automatically
    bool alterado;       // item 20 (10 boxes) changed, else a new item of 5 boxes
    double quantidade;   // the changed item's new quantity
    const char* modo;
    int caixas;          // boxes the item editor's stock shows available
    bool avisa;
  } casos[] = {
      {"NovoSemEstoque", true, false, 5, "L", 3, true},
      {"NovoCoberto", true, false, 5, "L", 5, false},
      {"NovoSemCorte", false, false, 5, "L", 0, false},
      {"NovoPorBalcao", true, false, 5, "B", 0, false},
      {"AlteradoCobertoPeloProprio", true, true, 13, "L", 3, false},
      {"AlteradoAcima", true, true, 14, "L", 3, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = :1", {c.corte ? 1 : 0});
    session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10, MODO_EMBARQUE = 'L' WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
    auto estoque = [&](TF_DigitacaoPedidoDetalhe& f) {
      db::TQuery& q = order_editor::F_DigitacaoPedidoDetalheProduto->Q_Estoque_venda();
      q.Close();
      q.SQL().SetText("SELECT :CAIXAS * 20 DISPONIVEL_PESO, :CAIXAS DISPONIVEL_CAIXA FROM DUAL");
      q.ParamByName("CAIXAS").SetAsInteger(c.caixas);
      q.Open();
      f.Q_Item_Pedido.FieldByName("MODO_EMBARQUE").SetAsString(c.modo);
    };
    auto antes = [&](TF_DigitacaoPedidoDetalhe& f) {
      Parametros(f);
      f.modifica_item = c.alterado;
    };
    if (c.alterado) {
      AlteraItem(c.quantidade, antes, estoque);
    } else {
      Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
        antes(f);
        ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
          Novo("1001", 5, 26.5)(f.Q_Item_Pedido);
          estoque(f);
          tentativas = Grava(d, 1);
        });
        ui.Click(*f.B_Adiciona);
        ui.Answer(ui::mrNo);
        f.B_Sair->Click();
      });
    }
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    ASSERT_EQ(tentativas.size(), 1u);
    EXPECT_EQ(!tentativas[0].empty() && tentativas[0].back() == aviso, c.avisa);
    EXPECT_EQ(Itens(2), c.alterado ? 1 : 2) << "the item is saved all the same";
    session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2 AND SEQUENCIAL_ITEM_PEDIDO <> 20");
  }
}

// The payment condition is locked once an item is saved and free again when the last one goes.
TEST_F(ItensTest, PaymentConditionFollowsTheSavedItems) {
  session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
  bool livreAntes = false, livreAposGravar = true, livreAposExcluir = false;
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    livreAntes = f.DBEdit6->Enabled();
    ui.ExpectModal<framework::TF_DetailGrid5>([&](framework::TF_DetailGrid5& d) {
      Novo("1001", 5, 26.5)(f.Q_Item_Pedido);
      tentativas = Grava(d, 1);
      livreAposGravar = f.DBEdit6->Enabled() || f.b_condicao_pagamento->Enabled();
    });
    ui.Click(*f.B_Adiciona);
    ui.Answer(ui::mrYes);  // the record editor's question
    ui.Click(*f.B_Exclui);
    livreAposExcluir = f.DBEdit6->Enabled() && f.b_condicao_pagamento->Enabled();
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  EXPECT_TRUE(livreAntes);
  EXPECT_FALSE(livreAposGravar);
  EXPECT_TRUE(livreAposExcluir);
  EXPECT_EQ(Itens(2), 0);
}

// ---- helpers the cut and the grid use ---------------------------------------------------------------

TEST_F(ItensTest, AnItemWithBatchesIsBeingShippedAndCannotBeCut) {
  struct Caso {
    const char* nome;
    const char* sql;
    double item;
    bool livre;
  } casos[] = {
      {"SemLotes", "", 20, true},
      {"ItemInexistente", "", 999, true},
      {"ComLotes", "INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 20)", 20, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (*c.sql) session->Exec(c.sql);
    bool livre = !c.livre;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      ui.ClearDialogs();
      livre = order_editor::detalhe::VerificaItemEmExpedicao(c.item);
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    EXPECT_EQ(livre, c.livre);
    const std::vector<std::string> dialogos = ui.DialogTexts();
    if (c.livre) {
      EXPECT_TRUE(dialogos.empty() || dialogos.front().find("expedição") == std::string::npos);
    } else {
      ASSERT_FALSE(dialogos.empty());
      EXPECT_EQ(dialogos.front(),
                "ATENÇÃO: O produto 1001 - Picanha Cx 20 kg encontra-se em expedição! Não será possível realizar o corte de "
                "produtos.");
    }
  }
}

// Half a cent and up goes up, below it down; whole values stay.
TEST(TruncarTest, RoundsHalfUpToCents) {
  struct Caso {
    double valor, esperado;
  } casos[] = {{12.344, 12.34}, {12.345, 12.35}, {12.3449, 12.34}, {0.995, 1.0}, {7, 7}, {19.999, 20}, {0.004, 0}};
  for (const Caso& c : casos) EXPECT_NEAR(TF_DigitacaoPedidoDetalhe::Truncar(c.valor), c.esperado, 1e-9) << c.valor;
}

}  // namespace
