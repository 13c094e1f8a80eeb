// The item editor's billing criteria and remark: the page shown by the company's choice, the
// billing product and unit held to the product's unit conversions, the total, and what the item's
// save refuses or stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/lookups.h"
#include "tests/order_items/criterios_fixture.h"

namespace {

using itenstest::CriteriosTest;
using order_items::TF_DigitacaoPedidoDetalheProduto;

const char* const kUnidadeNaoPermitida =
    "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do cadastro de "
    "produto.";

class CriterioFaturamentoTest : public CriteriosTest {
 protected:
  void SetUp() override {
    CriteriosTest::SetUp();
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
  }
  // Typed over and left with Tab; the dialogs of the exit are the ones left.
  void Deixa(TF_DigitacaoPedidoDetalheProduto& f, ui::TCustomEdit& campo, const std::string& texto) {
    f.PageControl1->SetActivePage(campo.Parent() == f.tsObservacao ? f.tsObservacao : f.tsCriterioFaturamento);
    ASSERT_TRUE(ui.Focus(campo)) << campo.Name() << " not focused: " << ui.FocusedName();
    campo.SelectAll();
    if (texto.empty()) ui.Key(ui::VK_BACK);
    else ui.Type(texto);
    ui.ClearDialogs();
    ui.Tab();
  }
  std::string Ultima() { return ui.LastDialog() ? ui.LastDialog()->request.text : ""; }
  static std::string Texto(TF_DigitacaoPedidoDetalheProduto& f, const char* nome) {
    return f.Editor().Q_Item_Pedido.FieldByName(nome).AsString();
  }
  void Grava(TF_DigitacaoPedidoDetalheProduto& f) {
    ui.ClearDialogs();
    ui.Key('S', ui::ssCtrl);
  }
};

// The page is there for a company that enables it; the unit it must differ from is the item's.
TEST_F(CriterioFaturamentoTest, ThePageIsTheCompanysChoice) {
  for (const char* habilita : {"1", "0", "NULL"}) {
    SCOPED_TRACE(habilita);
    session->Exec(std::string("UPDATE VELKA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = ") + habilita);
    NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      EXPECT_EQ(f.tsCriterioFaturamento->TabVisible(), std::string(habilita) == "1");
      EXPECT_EQ(f.vVisualizaCriterioFat, std::string(habilita) == "1" ? 1 : 0);
      EXPECT_EQ(f.vUnidadeMedida, "UN");
      EXPECT_TRUE(f.tsObservacao->TabVisible());
    });
  }
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    EXPECT_EQ(f.vUnidadeMedida, "UN");
    Sai(f);
  });
}

// The unit is taken in upper case among the conversions of the billing product, else of the item's
// own; any other is refused at once, and again by the save, which then writes nothing.
TEST_F(CriterioFaturamentoTest, TheBillingUnitIsAConversionOfTheBilledProduct) {
  struct Caso {
    const char* produto;  // billing product typed, "" for none
    const char* unidade;
    const char* gravada;    // as stored, "" when refused
    const char* descricao;
  } casos[] = {
      {"", "cx", "CX", "CAIXA"},         {"", "KG", "", ""},      {"1002", "KG", "KG", "QUILOGRAMA"},
      {"1002", "CX", "", ""},            {"", "C'X", "", ""},
      {"", "X' OR '1'='1", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.produto) + "/" + c.unidade);
    NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      if (*c.produto) Deixa(f, *f.DBEdit4, c.produto);
      Deixa(f, *f.DBEdit6, c.unidade);
      EXPECT_EQ(Texto(f, "DESC_UNIDADE_MEDIDA_FAT"), c.descricao);
      EXPECT_EQ(Ultima(), *c.descricao ? "" : kUnidadeNaoPermitida);
      if (!*c.descricao) {
        EXPECT_EQ(ui.FocusedName(), "DBEdit6");
      }
      Grava(f);
      EXPECT_EQ(Ultima(), *c.descricao ? "" : kUnidadeNaoPermitida);
    });
    const core::Variant gravada = Item("I.UNIDADE_MEDIDA_FATURAMENTO", "I.SEQUENCIAL_ITEM_PEDIDO = 20");
    if (*c.descricao) {
      EXPECT_EQ(gravada.AsString(), c.gravada);
    } else {
      EXPECT_TRUE(gravada.IsNull()) << gravada.AsString();
    }
    session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET UNIDADE_MEDIDA_FATURAMENTO = NULL, SEQUENCIAL_PRODUTO_FATURAMENTO = NULL");
  }
}

// A billing code that names no product is refused where it is typed and when the item is saved, so
// that no item is stored billed under nothing; letters are not taken into the code.
TEST_F(CriterioFaturamentoTest, AnUnknownBillingProductIsRefused) {
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Deixa(f, *f.DBEdit4, "9999");
    EXPECT_EQ(Ultima(), "Produto de faturamento não cadastrado!");
    EXPECT_EQ(ui.FocusedName(), "DBEdit4");
    EXPECT_EQ(Texto(f, "NOME_PRODUTO_FATURAMENTO"), "");
    Grava(f);
    EXPECT_EQ(Ultima(), "Produto de faturamento não cadastrado!");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    Deixa(f, *f.DBEdit4, "10a");
    ASSERT_FALSE(ui.Exceptions().empty());
    EXPECT_NE(ui.Exceptions().back().find("\"10a\" não é um número válido para o campo Produto Faturamento:"), std::string::npos);
    Deixa(f, *f.DBEdit4, "1002");
    EXPECT_EQ(Texto(f, "NOME_PRODUTO_FATURAMENTO"), "Alcatra kg");
    EXPECT_EQ(Ultima(), "");
  });
  EXPECT_TRUE(Item("I.SEQUENCIAL_PRODUTO_FATURAMENTO", "I.SEQUENCIAL_ITEM_PEDIDO = 20").IsNull());
}

// With the page enabled the billing unit differs from the unit the item is sold in; the company
// without it saves any registered unit. What is saved is the billing product, unit, quantity and
// value typed.
TEST_F(CriterioFaturamentoTest, TheBillingUnitDiffersFromTheItemsOwnWhileThePageIsEnabled) {
  struct Caso {
    const char* nome;
    int habilita;
    const char* tipo;  // the item's unit
    const char* unidade;
    bool gravado;
  } casos[] = {
      {"by weight in kilos", 1, "P", "KG", false},
      {"by weight in units", 1, "P", "UN", true},
      {"by weight in kilos, the page off", 0, "P", "KG", true},
      {"by volumes in units", 1, "U", "UN", false},
      {"by volumes in kilos", 1, "U", "KG", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = :1", {int64_t{c.habilita}});
    session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = :1, QUANTIDADE = 10, UNIDADE_MEDIDA_FATURAMENTO = "
                  "NULL, SEQUENCIAL_PRODUTO_FATURAMENTO = NULL, QUANTIDADE_FATURAMENTO = NULL WHERE SEQUENCIAL_ITEM_PEDIDO = 20",
                  {std::string(c.tipo)});
    NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      EXPECT_EQ(f.vUnidadeMedida, std::string(c.tipo) == "U" ? "UN" : "KG");
      db::TQuery& item = f.Editor().Q_Item_Pedido;
      item.FieldByName("CODIGO_PRODUTO_FATURAMENTO").SetAsString("1002");
      item.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetAsString(c.unidade);
      item.FieldByName("QUANTIDADE_FATURAMENTO").SetAsFloat(7.5);
      item.FieldByName("VALOR_UNITARIO_FATURAMENTO").SetAsFloat(31.2);
      Grava(f);
      EXPECT_EQ(Ultima(), c.gravado ? ""
                                    : "A unidade de medida do critério de faturamento tem que ser diferente da unidade de "
                                      "medida informada no folder geral opção \"Tipo de Medida\".");
    });
    const std::string onde = "I.SEQUENCIAL_ITEM_PEDIDO = 20";
    EXPECT_EQ(Item("NVL(I.UNIDADE_MEDIDA_FATURAMENTO, '-')", onde).AsString(), c.gravado ? c.unidade : "-");
    if (c.gravado) {
      EXPECT_DOUBLE_EQ(Item("I.SEQUENCIAL_PRODUTO_FATURAMENTO", onde).AsFloat(), 2);
      EXPECT_DOUBLE_EQ(Item("I.QUANTIDADE_FATURAMENTO", onde).AsFloat(), 7.5);
      EXPECT_DOUBLE_EQ(Item("I.VALOR_UNITARIO_FATURAMENTO", onde).AsFloat(), 31.2);
    }
  }
}

// The total is the quantity times the unit value, unrounded; an empty value counts nothing.
TEST_F(CriterioFaturamentoTest, TheTotalIsTheQuantityTimesTheUnitValue) {
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    struct Caso {
      const char* quantidade;
      const char* valor;
      double total;
    } casos[] = {{"10", "12,5", 125}, {"10", "", 0}, {"3", "0,3333", 0.9999}, {"", "2", 0}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.quantidade) + " x " + c.valor);
      Deixa(f, *f.DBEdit7, c.quantidade);
      Deixa(f, *f.DBEdit8, c.valor);
      EXPECT_DOUBLE_EQ(f.Editor().Q_Item_Pedido.FieldByName("VALOR_TOTAL_FATURAMENTO").AsFloat(), c.total);
    }
  });
}

// What the columns cannot hold, or a unit value below zero, is refused where it is typed, naming
// the field; the focus stays and the value is not taken. Zero is a value to invoice at.
TEST_F(CriterioFaturamentoTest, ValuesTheColumnsCannotHoldAreRefusedWhereTyped) {
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    struct Caso {
      ui::TDBEdit* campo;
      const char* digitado;
      std::string dito;  // "" when taken
      const char* guardado;
    } casos[] = {
        {f.DBEdit8, "1E20", "O valor 1E20 não cabe no campo Valor Unitário Faturamento: até 11 algarismos antes da vírgula e 4 depois.", ""},
        {f.DBEdit8, "99999999999999999999", "O valor 1E20 não cabe no campo Valor Unitário Faturamento: até 11 algarismos antes da vírgula e 4 depois.", ""},
        {f.DBEdit8, "-1", "O valor -1 não serve para o campo Valor Unitário Faturamento: o valor não pode ser negativo.", ""},
        {f.DBEdit8, "-0,01", "O valor -0,01 não serve para o campo Valor Unitário Faturamento: o valor não pode ser negativo.", ""},
        {f.DBEdit8, "abc", "\"abc\" não é um número válido para o campo Valor Unitário Faturamento: digite os algarismos com vírgula antes dos decimais e sem pontos (por exemplo 1234,5).", ""},
        {f.DBEdit8, "0", "", "0"},
        {f.DBEdit8, "99999999999,9999", "", "99999999999,9999"},
        {f.DBEdit7, "1000000000000", "O valor 1000000000000 não cabe no campo Quantidade Faturamento: até 12 algarismos antes da vírgula e 3 depois.", ""},
        {f.DBEdit7, "12,5", "", "12,5"},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.campo->Name() + " " + c.digitado);
      const std::string antes = Texto(f, c.campo->DataField().c_str());
      const size_t erros = ui.Exceptions().size();
      Deixa(f, *c.campo, c.digitado);
      if (c.dito.empty()) {
        EXPECT_EQ(ui.Exceptions().size(), erros) << ui.Exceptions().back();
        EXPECT_EQ(Texto(f, c.campo->DataField().c_str()), c.guardado);
        continue;
      }
      ASSERT_EQ(ui.Exceptions().size(), erros + 1);
      EXPECT_EQ(ui.Exceptions().back(), c.dito);
      EXPECT_EQ(ui.FocusedName(), c.campo->Name());
      EXPECT_EQ(Texto(f, c.campo->DataField().c_str()), antes);
      ui.Escape();
    }
  });
}

// The lookups: the unit's offers the conversions of the billing product with its code bound, the
// product's lists the products; each choice goes through its edit's exit.
TEST_F(CriterioFaturamentoTest, TheLookupsOfferTheProductsAndTheBilledProductsUnits) {
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
      ASSERT_TRUE(l.Query.Locate("Cod. Produto", core::Variant(1002.0)));
      l.B_OK->Click();
    });
    f.PageControl1->SetActivePage(f.tsCriterioFaturamento);
    ui.Focus(*f.DBEdit4);
    ui.Key(ui::VK_F3);
    EXPECT_EQ(Texto(f, "CODIGO_PRODUTO_FATURAMENTO"), "1002");
    EXPECT_EQ(Texto(f, "NOME_PRODUTO_FATURAMENTO"), "Alcatra kg");
    std::vector<std::string> unidades;
    std::string texto;
    ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
      texto = l.Query.SQL().Text();
      for (l.Query.First(); !l.Query.Eof(); l.Query.Next()) unidades.push_back(l.Query.FieldByName("Código").AsString());
      ASSERT_TRUE(l.Query.Locate("Código", core::Variant(std::string("UN"))));
      l.B_OK->Click();
    });
    ui.Focus(*f.DBEdit6);
    ui.Key(ui::VK_F3);
    std::sort(unidades.begin(), unidades.end());
    EXPECT_EQ(unidades, (std::vector<std::string>{"KG", "UN"}));
    EXPECT_EQ(texto.find("1002"), std::string::npos) << texto;
    EXPECT_EQ(Texto(f, "UNIDADE_MEDIDA_FATURAMENTO"), "UN");
    EXPECT_EQ(Texto(f, "DESC_UNIDADE_MEDIDA_FAT"), "UNIDADE");
  });
}

// The remark is the item's, saved with it.
TEST_F(CriterioFaturamentoTest, TheRemarkIsSavedWithTheItem) {
  NoItem(20, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    f.PageControl1->SetActivePage(f.tsObservacao);
    ASSERT_TRUE(ui.Focus(*f.DBMemo1));
    ui.Type("Entregar até às 10h; cliente \"novo\".");
    Grava(f);
  });
  EXPECT_EQ(Item("I.OBSERVACAO", "I.SEQUENCIAL_ITEM_PEDIDO = 20").AsString(), "Entregar até às 10h; cliente \"novo\".");
}

}  // namespace
