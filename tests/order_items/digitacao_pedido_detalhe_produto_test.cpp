// The item editor driven from the order editor's item buttons, as a user would: product entry,
// price determination, quantity and value, commission, keys, closing, and what reaches the
// database.
#include "order_items/digitacao_pedido_detalhe_produto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "order_editor/pedido_detalhe_itens.h"
#include "platform/core/textforms.h"
#include "tests/order_items/itens_fixture.h"

namespace {

using itenstest::ItensTest;
using order_items::TF_DigitacaoPedidoDetalheProduto;
using core::Variant;

// ---- product, price and save ---------------------------------------------------------------------

TEST_F(ItensTest, TypedProductAndQuantityAreSavedWithTheTablePrice) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    EXPECT_EQ(f.Caption(), "Detalhe Itens");
    EXPECT_EQ(ui.FocusedName(), "Codigo_Produto");
    // The price, the description and the weight all hang on the product, so the code goes in
    // first; the checks that follow see what that one step has filled in.
    Digita(f, *f.Codigo_Produto, "1001");
    EXPECT_EQ(ui.FocusedName(), "DBEdit2") << "Enter passes over the unit's radio group";
    EXPECT_EQ(f.DBText1->Caption(), "Picanha Cx 20 kg");
    EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), 25);
    EXPECT_EQ(f.lb_descricao_preco->Caption(), "");
    ASSERT_TRUE(ui.Focus(*f.DBEdit2));
    ui.Type("4");
    ui.Tab();
    // 4 boxes of 20 kg at 25.00 a kg
    EXPECT_DOUBLE_EQ(Campo(f, "VALOR_TOTAL"), 2000);
    // The comma is the decimal separator, so "20,000" is 20 kg a box with three decimals, not
    // twenty thousand.
    EXPECT_EQ(f.lbMedia->Caption(), "20,000");
    ui.Key('S', ui::ssCtrl);  // Ctrl+S saves and closes
    // The script still runs after the form has set its result, so the row can be read below. The
    // order's total there is 7000: the new 2000 and the 5000 of item 20, 10 boxes x 20 kg x 25.
    EXPECT_NE(f.ModalResult(), ui::mrNone);
    // The order editor's items again, with the order's total.
    EXPECT_DOUBLE_EQ(Campo(f, "VALOR_TOTAL_GERAL_PEDIDO"), 7000);
  });
  // The part after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  // The new item's number is not known beforehand. It is found as the item of order 502, whose
  // SEQUENCIAL_PEDIDO is 2, that is not the fixture's item 20.
  const std::string novo = "I.SEQUENCIAL_PEDIDO = 2 AND I.SEQUENCIAL_ITEM_PEDIDO <> 20";
  EXPECT_DOUBLE_EQ(Item("I.QUANTIDADE", novo).AsFloat(), 4);
  EXPECT_DOUBLE_EQ(Item("I.VALOR_UNITARIO", novo).AsFloat(), 25);
  EXPECT_EQ(Item("I.TIPO_UNIDADE_MEDIDA", novo).AsString(), "U");
  EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), 2);
}

// Each branch of the precedence on the fixture's products, as the editor proposes them.
TEST_F(ItensTest, ProposedPriceAndRemarkFollowThePrecedence) {
  // Puts 1003 within reach: it gets a price row with a minimum of 17.25 under its price of 18, and
  // its line is opened to the representative. Without the line it is refused, as in the test of
  // refused products further down.
  session->ExecuteScript(R"SQL(
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, PRECO_MINIMO, PESO_MINIMO_NEGOCIADO) VALUES (7, 1, 3, 18, 17.25, 0);
INSERT INTO VELKA_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE) VALUES (2, 1);
DELETE FROM VELKA_VEN.ITEM_PRECO WHERE SEQUENCIAL_ITEM_PRECO = 3
)SQL");
  struct Caso {
    const char* codigo;
    double preco;
    const char* observacao;
  };
  const Caso casos[] = {
      {"1001", 25, ""},
      {"1002", 28.5, "(*Preço Promocional*) - Valor Tabela: 30,0000"},
      {"1003", 17.25, ""},  // the minimum price is the reference
      {"1006", 19.5, "(*Preço Liberado*) - Valor Tabela: 20,0000"},
  };
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    // The same new row serves each case. Typing another code replaces the product and runs the
    // price step again, so a remark left over from the case before would show up as a failure in
    // the next one.
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.codigo);
      Digita(f, *f.Codigo_Produto, c.codigo);
      EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), c.preco);
      EXPECT_EQ(f.lb_descricao_preco->Caption(), c.observacao);
    }
    // The agreement overrides a promotion but never a release.
    session->Exec("DELETE FROM VELKA_VEN.LIBERACAO_PRECO");
    // The code has to be typed again, as the price is worked out in the product step. With the
    // release gone, 19.5 gives way to the agreement's 19.8, against the table's 20.
    Digita(f, *f.Codigo_Produto, "1006");
    EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), 19.8);
    EXPECT_EQ(f.lb_descricao_preco->Caption(), "(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: 20,0000");
    // The answer is queued before the click because the question is raised, and waited for, inside
    // the click itself. mrNo discards the pending row, so the test leaves no item behind.
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
}

// One price table per item: another table takes the product away (closing the list up also runs
// the product step on the empty code); the product is then priced from the new table; choosing the
// table in use, or leaving the combo, changes nothing.
TEST_F(ItensTest, AnotherPriceTableTakesTheProductAway) {
  // The second table needs its three rows to be usable here: the table, its link to representative
  // 1, and a price for product 1. That price, 24, differs from the first table's 25, so the price
  // alone tells which table was used.
  session->ExecuteScript(R"SQL(
UPDATE VELKA.CONFIG_VELKA SET MULTI_TABELA_APP_PEDIDO = 1;
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, TIPO_PRECO, ID_TIPO_TABELA) VALUES (2, 102, 1, 'Tabela Atacado', 'UN', 1);
INSERT INTO VELKA_VEN.TABELA_PRECO_REPRESENTANTE (CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO) VALUES (1, 2);
INSERT INTO VELKA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (11, 2, 1, 24)
)SQL");
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    ASSERT_TRUE(f.pnlTabelaPreco->Visible());
    const std::vector<std::string> tabelas = f.cmbTabelaPreco->ListItems();
    // Gives the place of a name in the combo's list, or the list's size when the name is not
    // there. The ASSERT_LT that follows rules out that second result before the place is used to
    // select an entry.
    const auto posicao = [&](const char* nome) {
      return static_cast<int>(std::find(tabelas.begin(), tabelas.end(), nome) - tabelas.begin());
    };
    ASSERT_LT(posicao("Tabela Atacado"), static_cast<int>(tabelas.size()));
    Digita(f, *f.Codigo_Produto, "1001");
    EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), 25);
    ASSERT_TRUE(ui.Focus(*f.cmbTabelaPreco));
    f.cmbTabelaPreco->UserSelect(posicao("Tabela Atacado"));
    EXPECT_TRUE(f.Editor().Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").IsNull());
    EXPECT_TRUE(f.Editor().Q_Item_Pedido.FieldByName("NOME").IsNull());
    // This holds the table's SEQUENCIAL_TABELA_PRECO, 2, and not its NUMERO_TABELA, 102.
    EXPECT_DOUBLE_EQ(f.vSequencialTabelaPreco, 2);
    // The product step that runs on the emptied code must stay silent: a "not registered" message
    // here would be raised by the change of table and not by anything the user typed.
    EXPECT_TRUE(ui.DialogTexts().empty()) << ui.DialogTexts().front();
    Digita(f, *f.Codigo_Produto, "1001");
    EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), 24) << "the new table's price";
    ASSERT_TRUE(ui.Focus(*f.cmbTabelaPreco));
    // The same entry is chosen a second time and the focus then moves on. Both would take the
    // product away if the editor reacted to the choice itself and not to a change of table.
    f.cmbTabelaPreco->UserSelect(posicao("Tabela Atacado"));
    ASSERT_TRUE(ui.Focus(*f.DBEdit2));
    EXPECT_EQ(f.Editor().Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsString(), "1001");
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
}

// The first two prices are exact in binary, so they are true ties at the fifth place. 2.03125 goes
// down to 2.0312, since 2 is even, where rounding half up would give 2.0313; 0.59375 goes up to
// 0.5938, since 7 is odd. 19.50004 is below the half and simply loses its last digit.
TEST_F(ItensTest, CandidatesAreRoundedToFourPlacesAtTheHalfToEven) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    struct {
      double liberado, esperado;
    } casos[] = {{2.03125, 2.0312}, {0.59375, 0.5938}, {19.50004, 19.5}};
    for (auto c : casos) {
      // The release is changed before the code is typed because the product step reads it;
      // changing it afterwards would leave the earlier price in the row.
      session->Exec("UPDATE VELKA_VEN.LIBERACAO_PRECO SET PRECO_LIBERADO = :1", {c.liberado});
      Digita(f, *f.Codigo_Produto, "1006");
      EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), c.esperado) << c.liberado;
    }
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
}

TEST_F(ItensTest, ProductsUnknownOutsideTheTableTheLinesOrBlockedAreRefused) {
  struct Caso {
    const char* codigo;
    const char* mensagem;
  };
  // The order matters at the end: the blocked material comes last, and the caption checked after
  // the loop is the caption of that last dialog.
  const Caso casos[] = {
      {"99999", "Produto 99999 não cadastrado!"},
      {"1007", "Este produto não pertence à tabela de preço selecionada ! "},
      {"1003", "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do "
               "cadastro do agente."},
      {"1004", "Não é possível realizar esta operação com um material bloqueado"},
  };
  // 1007 is a product of no price table of the order's.
  session->ExecuteScript("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, "
                         "CODIGO_LINHA, PESO_LIQUIDO) VALUES (970, 1007, 'Acém', 1, 1, 20)");
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.codigo);
      // Emptied for each code, so that LastDialog can only be the message of this one. The null
      // check then stops the script before a missing dialog is dereferenced.
      ui.ClearDialogs();
      Digita(f, *f.Codigo_Produto, c.codigo);
      ASSERT_NE(ui.LastDialog(), nullptr);
      EXPECT_EQ(ui.LastDialog()->request.text, c.mensagem);
      // The focus has to come back to the code, ready for another one; a refused product must not
      // let the user go on to the quantity.
      EXPECT_EQ(ui.FocusedName(), "Codigo_Produto");
    }
    EXPECT_EQ(ui.LastDialog()->request.caption, "Material bloqueado");
    // A material blocked once and released since is sold.
    ui.ClearDialogs();
    Digita(f, *f.Codigo_Produto, "1001");
    EXPECT_TRUE(ui.Dialogs().empty());
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), 1) << "nothing saved";
}

TEST_F(ItensTest, BadProductCodesAreRefusedAndNothingIsWritten) {
  // Ten thousand digits, far beyond the 19 that a 64-bit integer can hold, so the code cannot be
  // turned into a number by any ordinary integer conversion.
  const std::string longo(10000, '9');
  for (const std::string& codigo : {std::string("ABC"), std::string("10'01"), longo}) {
    // Cut to ten characters to keep the long code out of the failure output.
    SCOPED_TRACE(codigo.substr(0, 10));
    Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      ui.ClearDialogs();
      ASSERT_TRUE(ui.Focus(*f.Codigo_Produto));
      ui.Type(codigo);
      ui.Enter();
      // The refusal may come as a dialog or as an exception shown to the user. The check fails
      // only if both lists are empty.
      EXPECT_FALSE(ui.Dialogs().empty() && ui.Exceptions().empty()) << "refused with a message";
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
  }
  // Leading zeros are the same number.
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Digita(f, *f.Codigo_Produto, "0001001");
    EXPECT_EQ(f.DBText1->Caption(), "Picanha Cx 20 kg");
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), 1);
}

// A quantity or a unit price that is no positive number, no number at all, or one that its column
// cannot hold, is refused with a message naming the field, the editor stays open and the order
// keeps its items and reservations; the prices on a table that lets the user change them.
TEST_F(ItensTest, BadQuantitiesAndPricesAreRefusedAndNothingIsWritten) {
  session->Exec("UPDATE VELKA_VEN.TIPO_TABELA SET PERMITIR_ALTERAR_PRECO = 1");
  // So heavy a box separates two limits. 999999999999 boxes still fit the quantity's 12 digits,
  // but at 10006 kg each they weigh 10005999999989994 kg, which is 17 digits and too long for the
  // reserved weight.
  session->Exec("UPDATE VELKA_VEN.PRODUTO SET PESO_LIQUIDO = 10006 WHERE CODIGO_PRODUTO = 1001");
  auto PesoCaixa = [] { return std::string("10006"); };
  // The weight goes through core::FloatToStr, so the expected text has the form that function
  // gives to a figure this long.
  auto PesoDe = [](double caixas) { return core::FloatToStr(caixas * 10006); };
  // These four pieces build the long messages. Text that is no number gives the quoted text,
  // numero, the field's name and forma; a number too large gives "O valor ... não cabe" followed
  // by quantidade or preco.
  const std::string numero = " não é um número válido para o campo ";
  const std::string forma = ": digite os algarismos com vírgula antes dos decimais e sem pontos (por exemplo 1234,5).";
  const std::string quantidade = " no campo Quantidade: até 12 algarismos antes da vírgula e 3 depois.";
  const std::string preco = " no campo Valor Unitário: até 11 algarismos antes da vírgula e 4 depois.";
  // The cases sit at the edges of each check. "12.5" fails because the point is not accepted as a
  // decimal separator. 1e400 is beyond a double and counts as no number, while 1e308 is read and
  // then found too large. 1000000000000 is the first whole number with 13 digits, one more than
  // the column takes. 1e-320 is above zero, yet far below the third decimal.
  struct Caso {
    const char* quantidade;
    const char* preco;  // nullptr: the proposed price
    std::string mensagem;
  } casos[] = {
      {"-5", nullptr, "Valor inválido para o campo quantidade.\rValor informado: -5"},
      {"0", nullptr, "Valor inválido para o campo quantidade.\rValor informado: 0"},
      {"abc", nullptr, "\"abc\"" + numero + "Quantidade" + forma},
      {"1.2.3", nullptr, "\"1.2.3\"" + numero + "Quantidade" + forma},
      {"12.5", nullptr, "\"12.5\"" + numero + "Quantidade" + forma},
      {"1e400", nullptr, "\"1e400\"" + numero + "Quantidade" + forma},
      {"99999999999999999999", nullptr, "O valor 1E20 não cabe" + quantidade},
      {"1e308", nullptr, "O valor 1E308 não cabe" + quantidade},
      {"9223372036854775808", nullptr, "O valor 9,22337203685478E18 não cabe" + quantidade},
      {"1000000000000", nullptr, "O valor 1000000000000 não cabe" + quantidade},
      {"1e-320", nullptr, "O valor 9,99988867182683E-321 é pequeno demais para o campo Quantidade: até 12 algarismos "
                          "antes da vírgula e 3 depois."},
      // boxes come whole, and what they weigh is reserved in a NUMBER(15,3)
      {"1,5", nullptr, "O valor 1,5 não serve para o campo Quantidade: o item é vendido em volumes, digite um número "
                       "inteiro de volumes."},
      {"999999999999", nullptr, "O valor 999999999999 não cabe no campo Quantidade: 999999999999 volumes de " + PesoCaixa() +
                                " kg pesam " + PesoDe(999999999999) + " kg, e o peso reservado vai até 12 algarismos antes da vírgula e 3 depois."},
      {"2", "-1", "O item está com o valor unitário zerado. Verifique!"},
      {"2", "0", "O item está com o valor unitário zerado. Verifique!"},
      {"2", "abc", "\"abc\"" + numero + "Valor Unitário" + forma},
      {"2", "1e20", "O valor 1E20 não cabe" + preco},
      {"2", "1e308", "O valor 1E308 não cabe" + preco},
  };
  // Counted once, before any case runs. Each case is compared with this same figure, so a
  // reservation left by one of them fails at that case.
  const int64_t reservas = session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ESTOQUE_RESERVADO").AsInteger();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.quantidade) + " / " + (c.preco ? c.preco : "-"));
    Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      Digita(f, *f.Codigo_Produto, "1001");
      ASSERT_TRUE(ui.Focus(*f.DBEdit2));
      // Selecting everything makes the typed text replace what the field holds instead of being
      // added to it; the price field needs it too, as it already shows the proposed price.
      f.DBEdit2->SelectAll();
      ui.Type(c.quantidade);
      if (c.preco) {
        ASSERT_TRUE(ui.Focus(*f.DBEdit3));
        f.DBEdit3->SelectAll();
        ui.Type(c.preco);
      }
      // Only what the save itself says should count. Dialogs can be emptied, whereas for
      // exceptions the present number is kept and those beyond it are taken as new.
      ui.ClearDialogs();
      const size_t erros = ui.Exceptions().size();
      // The focus is still in the field typed last, so the save has to take in and check text that
      // the user has not yet left.
      ui.Key('S', ui::ssCtrl);
      EXPECT_EQ(f.ModalResult(), ui::mrNone) << "the editor stays open";
      std::vector<std::string> ditos = ui.DialogTexts();
      ditos.insert(ditos.end(), ui.Exceptions().begin() + static_cast<long>(erros), ui.Exceptions().end());
      // One message must match in full, whether it came as a dialog or as an exception; further
      // messages beside it are allowed, and the whole list is printed on failure.
      EXPECT_NE(std::find(ditos.begin(), ditos.end(), c.mensagem), ditos.end()) << ::testing::PrintToString(ditos);
      // Left without saving once the edits are emptied (a price left above 0 would save the item).
      f.DBEdit2->SetText("");
      f.DBEdit3->SetText("");
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    // Checked after each case and not once at the end, so the trace names the input that got
    // stored.
    EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), 1);
    EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ESTOQUE_RESERVADO").AsInteger(), reservas);
  }
}

// ---- quantity and value --------------------------------------------------------------------------

TEST_F(ItensTest, ItemValueByUnitWeightDiscountAndCurrency) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    db::TQuery& item = f.Editor().Q_Item_Pedido;
    Digita(f, *f.Codigo_Produto, "1001");  // boxes of a product weighed in kg
    struct Caso {
      const char* nome;
      double quantidade, unitario, peso, desconto, total;
    };
    // Boxes x weight x price per kg, less the discount in percent: 10 x 2.5 x 12.34 = 308.50, and
    // 10 x 1 x 20 = 200, less 10% = 180.
    const Caso casos[] = {
        {"10 boxes of 2.5 kg at 12.34", 10, 12.34, 2.5, 0, 308.50},
        {"a tenth off 200", 10, 20, 1, 10, 180.00},
    };
    for (const Caso& c : casos) {
      // The weight is changed after the product was typed, so the total must come from the weight
      // now stored. With the 20 kg the box had at first, the first case would give 2468.
      session->Exec("UPDATE VELKA_VEN.PRODUTO SET PESO_LIQUIDO = :1 WHERE SEQUENCIAL_PRODUTO = 1", {c.peso});
      item.FieldByName("QUANTIDADE").SetValue(c.quantidade);
      item.FieldByName("VALOR_UNITARIO").SetValue(c.unitario);
      item.FieldByName("DESCONTO").SetValue(c.desconto);
      // The fields are set in code, not through the controls a user would leave, so the
      // calculation is called by hand.
      f.Valor_Total();
      EXPECT_DOUBLE_EQ(Campo(f, "VALOR_TOTAL"), c.total) << c.nome;
    }
    // Put back so that the tenth off does not reach the totals that follow.
    item.FieldByName("DESCONTO").SetValue(0);
    // A product not weighed in kg: units times price, the cent at the half to even.
    Digita(f, *f.Codigo_Produto, "1005");
    // Both prices are exact in binary, so the ties are real: 2.125 goes down to 2.12, where half
    // up would give 2.13, and 2.375 goes up to 2.38.
    for (auto [unitario, total] : {std::pair{2.125, 2.12}, {2.375, 2.38}}) {
      item.FieldByName("QUANTIDADE").SetValue(1);
      item.FieldByName("VALOR_UNITARIO").SetValue(unitario);
      f.Valor_Total();
      EXPECT_DOUBLE_EQ(Campo(f, "VALOR_TOTAL"), total) << unitario;
    }
    // An order priced in the foreign currency of a company of country 5860 keeps every decimal.
    session->Exec("UPDATE VELKA.CONFIG_VELKA SET CODIGO_PAIS_EMPRESA = 5860, MOEDA_ESTRANGEIRA1 = 3");
    // The order's index must match the foreign currency set in the configuration, 3 in both. The
    // row still holds 1 unit at 2.375 from the last pass, so the total moves from 2.38 to 2.375
    // through the currency alone.
    f.Editor().vIndiceDolar = 3;
    f.Valor_Total();
    EXPECT_DOUBLE_EQ(Campo(f, "VALOR_TOTAL"), 2.375);
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
}

TEST_F(ItensTest, AverageLineOfWeightAndUnitItems) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    db::TQuery& item = f.Editor().Q_Item_Pedido;
    Digita(f, *f.Codigo_Produto, "1002");  // by weight, 12 kg a box
    EXPECT_EQ(item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString(), "P");
    // The boxes are the kilos over 12, to the nearest whole number and not below one: 25 / 12 =
    // 2.08 gives 2, 18 / 12 = 1.5 gives 2, and 5 / 12 = 0.42 gives 1 and not 0.
    for (auto [quilos, volumes] : {std::pair{25.0, 2}, {18.0, 2}, {5.0, 1}}) {
      item.FieldByName("QUANTIDADE").SetValue(quilos);
      f.CalculaPesoMedio();
      EXPECT_EQ(f.lbTituloMedia->Caption(), "Unidade Média :");
      EXPECT_EQ(f.MediaQuantidade, volumes) << quilos;
      EXPECT_EQ(f.lbMedia->Caption(), std::to_string(volumes));
    }
    // From the stock's own average when the company works with reserved stock.
    session->ExecuteScript(R"SQL(
UPDATE VELKA_VEN.PARAMETROS SET UTILIZA_ESTOQUE_RESERVADO = 1 WHERE CODIGO_EMPRESA = 1;
INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, PESO_ESTOQUE, QUANTIDADE_ESTOQUE) VALUES (1, 10, 1, 105, 5)
)SQL");
    // An open query keeps the rows it has read, so it is closed and opened again to pick up the
    // parameter just changed.
    f.Lista().Q_Parametros.Close();
    f.Lista().Q_Parametros.Open();
    Digita(f, *f.Codigo_Produto, "1001");
    item.FieldByName("QUANTIDADE").SetValue(3);
    f.CalculaPesoMedio();
    // The stock holds 105 kg in 5 boxes, so a box averages 21 kg and not the product's own 20.
    // Three boxes then weigh 63 kg, while the label shows the average of one.
    EXPECT_DOUBLE_EQ(f.xPeso, 21);
    EXPECT_DOUBLE_EQ(f.MediaPeso, 63) << "the item's weight";
    EXPECT_EQ(f.lbMedia->Caption(), "21,000");
    // A unit product not weighed in kg shows no weight.
    Digita(f, *f.Codigo_Produto, "1005");
    f.CalculaPesoMedio();
    EXPECT_EQ(f.lbTituloMedia->Caption(), "Peso Médio :");
    EXPECT_EQ(f.lbMedia->Caption(), "0,000");
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
}

TEST_F(ItensTest, ChangingTheUnitEmptiesTheQuantity) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Digita(f, *f.Codigo_Produto, "1001");
    // No focus call is needed, since Enter on the code has already reached the quantity.
    ui.Type("4");
    ASSERT_TRUE(ui.Focus(*f.dbRgTipoUnidadeMedida)) << ui.FocusedName();
    f.dbRgTipoUnidadeMedida->UserSelect(1);
    // A 4 typed as boxes would otherwise be read as 4 kilos once the unit is by weight.
    EXPECT_TRUE(f.Editor().Q_Item_Pedido.FieldByName("QUANTIDADE").IsNull());
    ASSERT_TRUE(ui.Focus(*f.DBEdit2));
    EXPECT_EQ(f.Editor().Q_Item_Pedido.FieldByName("DESC_UNIDADE").AsString(), "QUILOS");
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
}

// ---- keys and closing ----------------------------------------------------------------------------

TEST_F(ItensTest, EnterThroughTheFieldsSavesAndStartsTheNextItem) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Digita(f, *f.Codigo_Produto, "1002");
    Digita(f, *f.DBEdit2, "12,5");
    EXPECT_EQ(ui.FocusedName(), "DBEdit3");
    ui.Enter();  // leaving the unit price of a new item saves it and opens a fresh row
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    // The insert state shows that a new row has begun. It is not stored yet, so the final count is
    // 2, item 20 and the one saved here, and not 3.
    EXPECT_EQ(f.Editor().Q_Item_Pedido.State(), db::dsInsert);
    EXPECT_EQ(f.Codigo_Produto->Text(), "");
    EXPECT_EQ(ui.FocusedName(), "Codigo_Produto");
    ui.Enter();  // Enter on the empty code leaves the editor: the fresh row, untouched, is dropped unasked
    EXPECT_NE(f.ModalResult(), ui::mrNone);
    // Other messages may have been shown along the way; only the question about saving changes is
    // ruled out.
    for (const std::string& d : ui.DialogTexts()) EXPECT_NE(d, "Dados alterados. Deseja gravar o registro?");
  });
  EXPECT_DOUBLE_EQ(Item("I.QUANTIDADE", "I.SEQUENCIAL_PEDIDO = 2 AND P.CODIGO_PRODUTO = 1002").AsFloat(), 12.5);
  EXPECT_DOUBLE_EQ(Item("I.VALOR_UNITARIO", "I.SEQUENCIAL_PEDIDO = 2 AND P.CODIGO_PRODUTO = 1002").AsFloat(), 28.5);
  EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), 2);
}

TEST_F(ItensTest, EscWithChangesAsksYesSavesNoDiscardsCancelStays) {
  // The answer given to the question, whether the editor is still open afterwards, and how many
  // items the order has in the end.
  struct Caso {
    int resposta;
    bool aberto;
    int64_t itens;
  };
  for (Caso c : {Caso{ui::mrCancel, true, 1}, Caso{ui::mrNo, false, 1}, Caso{ui::mrYes, false, 2}}) {
    SCOPED_TRACE(c.resposta);
    // Each pass starts from item 20 alone, whatever the pass before it stored, so the expected
    // counts do not depend on the order of the cases.
    session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2 AND SEQUENCIAL_PRODUTO <> 1");
    Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
      Digita(f, *f.Codigo_Produto, "1002");
      ui.Type("10");  // in the quantity, which the code's Enter reached
      ui.ClearDialogs();
      ui.Answer(c.resposta);
      ui.Escape();
      // An ASSERT, because the next line reads the first dialog and there must be one; it also
      // shows that the question is put just once.
      ASSERT_EQ(ui.Dialogs().size(), 1u);
      EXPECT_EQ(ui.Dialogs()[0].request.text, "Dados alterados. Deseja gravar o registro?");
      EXPECT_EQ(f.ModalResult() == ui::mrNone, c.aberto);
      // After Cancel the form is still open, so the script has to close it with a second answer or
      // the modal would not end.
      if (c.aberto) {
        EXPECT_DOUBLE_EQ(Campo(f, "QUANTIDADE"), 10) << "Cancel keeps the editor and the change";
        ui.Answer(ui::mrNo);
        f.B_Sair->Click();
      }
    });
    EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), c.itens);
  }
}

TEST_F(ItensTest, SaveWithoutProductWarnsAndNewOnlyFocuses) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    // The focus is moved away from the code first, so that its return shows the work of B_Novo.
    ui.Focus(*f.DBEdit2);
    f.B_Novo->Click();
    EXPECT_EQ(ui.FocusedName(), "Codigo_Produto");
    EXPECT_TRUE(ui.Dialogs().empty());
    f.B_Grava->Click();
    EXPECT_EQ(ui.LastDialog()->request.text, "Informe os dados antes de gravar !");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
}

// A side page's rows need the item stored: the editor's own save runs, its checks and the order
// editor's with it, and the item stays open in edit; a refusal stores nothing and stops the caller.
TEST_F(ItensTest, SavingBeforeASidePageGoesThroughTheEditorsOwnSave) {
  const std::string novo = "I.SEQUENCIAL_PEDIDO = 2 AND I.SEQUENCIAL_ITEM_PEDIDO <> 20";
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    // The message has already been shown when EAbort is thrown. The exception serves to stop the
    // caller, which must not go on to a side page with no stored item.
    EXPECT_THROW(f.SalvaItemAntes(), core::EAbort);
    EXPECT_EQ(ui.LastDialog()->request.text, "Informe os dados antes de gravar !");
    Digita(f, *f.Codigo_Produto, "1001");
    ui.ClearDialogs();
    EXPECT_THROW(f.SalvaItemAntes(), core::EAbort) << "no quantity yet";
    ASSERT_FALSE(ui.Dialogs().empty());
    // rfind from position 0 tests how the text begins; the rest of the message, with the value
    // entered, is left unchecked.
    EXPECT_EQ(ui.Dialogs()[0].request.text.rfind("Valor inválido para o campo quantidade.", 0), 0u);
    EXPECT_EQ(Item("COUNT(*)", novo).AsInteger(), 0);
    ASSERT_TRUE(ui.Focus(*f.DBEdit2));
    ui.Type("4");
    ui.Tab();
    f.SalvaItemAntes();
    // The edit state matters for the next save: the row now exists, so it is updated and not
    // inserted a second time, which the count of 2 further down confirms.
    EXPECT_EQ(f.Editor().Q_Item_Pedido.State(), db::dsEdit);
    EXPECT_EQ(f.ModalResult(), ui::mrNone) << "the editor stays open";
    EXPECT_DOUBLE_EQ(Item("I.QUANTIDADE", novo).AsFloat(), 4);
    // A second time the changed quantity is stored with its value worked out again.
    ASSERT_TRUE(ui.Focus(*f.DBEdit2));
    f.DBEdit2->SelectAll();
    ui.Type("5");
    // Called without leaving the field, so the typed 5 must be taken in by the save itself. The
    // new value is 5 boxes x 20 kg x 25 = 2500.
    f.SalvaItemAntes();
    EXPECT_DOUBLE_EQ(Item("I.QUANTIDADE", novo).AsFloat(), 5);
    EXPECT_DOUBLE_EQ(Campo(f, "VALOR_TOTAL"), 2500);
    EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), 2);
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  EXPECT_DOUBLE_EQ(Item("I.QUANTIDADE", novo).AsFloat(), 5) << "leaving keeps what was stored";
}

// ---- checks called back by the order editor -----------------------------------------------------

TEST_F(ItensTest, ShippedQuantityBoundsAChangedItem) {
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = 5 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  Altera(502, [&](editortest::TF_DigitacaoPedidoDetalhe& e) {
    // The script for the item editor is registered before B_Altera is clicked, because that click
    // opens the form and does not return until it is closed.
    ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
      EXPECT_EQ(f.Editor().Q_Item_Pedido.FieldByName("TIPO_UNIDADE_MEDIDA").AsString(), "U") << "'UN' turned back";
      EXPECT_FALSE(f.Codigo_Produto->Enabled());
      // Quantidade keeps the quantity the item was opened with, apart from the field that the user
      // changes.
      EXPECT_DOUBLE_EQ(f.Quantidade, 10);
      // The bound is the 5 already shipped: 4 is refused, and 5, equal to it, is accepted further
      // on.
      f.Editor().Q_Item_Pedido.FieldByName("QUANTIDADE").SetValue(4);
      try {
        // Caught by hand and not with EXPECT_THROW, so that the message can be compared, with the
        // shipped quantity in it.
        f.VerificaExpedicao();
        ADD_FAILURE() << "accepted";
      } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), "Este Item está Expedido. Somente quantidades maiores do que a expedida (5,000) serão aceitas.");
      }
      f.Editor().Q_Item_Pedido.FieldByName("QUANTIDADE").SetValue(5);
      EXPECT_NO_THROW(f.VerificaExpedicao());
      // With the origin "BO" the check lets even 1 through, below the 5 shipped. The origin is set
      // to "CA" again before the form is left, so that closing does not run under the exempt one.
      f.Lista().origem = "BO";
      f.Editor().Q_Item_Pedido.FieldByName("QUANTIDADE").SetValue(1);
      EXPECT_NO_THROW(f.VerificaExpedicao());
      f.Lista().origem = "CA";
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    e.B_Altera->Click();
    // This second answer is for the order editor's question on saving; the item editor has used up
    // the one queued inside its script.
    ui.Answer(ui::mrNo);
    e.B_Grava->Click();
  });
}

TEST_F(ItensTest, CommissionPermissionByMode) {
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET COMISSAO = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  struct Caso {
    int ve, modo;
    double valor;
    bool aceito;
    const char* mensagem;
  };
  // The item was saved with 2. Mode 1 forbids going above it, mode 0 forbids going below it, and
  // mode 2 allows both. With ve at 0 the mode is not applied, so 9.0 passes even in mode 1.
  // Keeping exactly 2 passes as well.
  const Caso casos[] = {
      {1, 1, 2.5, false, "Usuário não possui permissão para aumentar o percentual de comissão!"},
      {1, 1, 2.0, true, nullptr},
      {1, 1, 1.5, true, nullptr},
      {1, 0, 1.5, false, "Usuário não possui permissão para reduzir o percentual de comissão!"},
      {1, 0, 2.5, true, nullptr},
      {1, 2, 9.0, true, nullptr},
      {0, 1, 9.0, true, nullptr},
  };
  Altera(502, [&](editortest::TF_DigitacaoPedidoDetalhe& e) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
      EXPECT_DOUBLE_EQ(f.OldComissao, 2) << "a changed item is held to the commission it was saved with";
      for (const Caso& c : casos) {
        session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = :1, MODO_ALTERACAO_COMISSAO = :2",
                      {c.ve, c.modo});
        // Closed so that the next check reads the permission just written and not the row of the
        // case before.
        f.Q_Parametro_Funcionario.Close();
        ui.ClearDialogs();
        EXPECT_EQ(f.ValidaPermissaoUsuario(c.valor), c.aceito) << c.ve << c.modo << c.valor;
        if (c.mensagem) EXPECT_EQ(ui.LastDialog()->request.text, c.mensagem);
        else EXPECT_TRUE(ui.Dialogs().empty());
      }
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    e.B_Altera->Click();
    ui.Answer(ui::mrNo);
    e.B_Grava->Click();
  });
}

// A new item may not carry a commission above the product's standard one for a user who may not
// raise it: the save refuses it as the change of an item is refused.
TEST_F(ItensTest, ANewItemsCommissionIsHeldToThePermission) {
  session->ExecuteScript(R"SQL(
UPDATE VELKA_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1;
UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1, MODO_ALTERACAO_COMISSAO = 1
)SQL");
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Digita(f, *f.Codigo_Produto, "1001");
    EXPECT_DOUBLE_EQ(Campo(f, "COMISSAO"), 2) << "the product's standard commission";
    EXPECT_TRUE(f.DBEdit1->Visible());
    Digita(f, *f.DBEdit2, "3");
    // Set in the field directly, so no control's own check comes before the save: the refusal
    // below must come from B_Grava. 3.5 is held against the standard 2, as a new item has no saved
    // commission.
    f.Editor().Q_Item_Pedido.FieldByName("COMISSAO").SetValue(3.5);
    ui.ClearDialogs();
    f.B_Grava->Click();
    EXPECT_EQ(ui.LastDialog()->request.text, "Usuário não possui permissão para aumentar o percentual de comissão!");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), 1);
}

TEST_F(ItensTest, ItemsOfAClosedOrderOpenLocked) {
  Altera(501, [&](editortest::TF_DigitacaoPedidoDetalhe& e) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
      // The list's type is spelled out because the controls are pointers to different classes,
      // from which no common element type could be deduced.
      for (ui::TControl* c : std::initializer_list<ui::TControl*>{f.Codigo_Produto, f.B_Produto, f.dbRgTipoUnidadeMedida,
                                                                   f.AdrockDBRadioGroup2, f.DBEdit2, f.DBEdit3})
        EXPECT_FALSE(c->Enabled()) << c->Name();
      // No answer is queued here: nothing could be changed, so the editor should close without a
      // question.
      f.B_Sair->Click();
    });
    e.B_Altera->Click();
    e.B_Sair->Click();
  });
}

}  // namespace

namespace {

// The library's session with the reads of the order's items counted.
class SessaoContada : public oracle::Session {
 public:
  // Only a reference is kept. The wrapped session still belongs to the caller and must outlive
  // this object.
  explicit SessaoContada(oracle::Session& s) : s_(s) {}
  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    // A statement is recognised by its exact opening text. If the wording of either query changes,
    // its counter stays at 0 and the test that expects 1 fails.
    if (sql.rfind("SELECT /*PRG#270*/ X.*", 0) == 0) ++leiturasItens;
    if (sql.rfind("SELECT /*PRG#270*/ NVL(SUM(CASE", 0) == 0) ++leiturasPeso;
    return s_.Execute(sql, binds);
  }
  // The rest is passed straight on, so both handles share one transaction and one view of the
  // data, and the test can go on querying the original session.
  int64_t RowsAffected() const override { return s_.RowsAffected(); }
  bool InTransaction() const override { return s_.InTransaction(); }
  void StartTransaction() override { s_.StartTransaction(); }
  void Commit() override { s_.Commit(); }
  void Rollback() override { s_.Rollback(); }
  std::string UserName() const override { return s_.UserName(); }
  uint64_t DataVersion() override { return s_.DataVersion(); }
  int leiturasItens = 0;
  int leiturasPeso = 0;

 private:
  oracle::Session& s_;
};

// A quantity changed in the item editor: the order editor shows it and the order's new weight,
// having read its items and its weight once.
TEST_F(ItensTest, OneItemsChangeReadsTheItemsOnceAndShowsTheChange) {
  SessaoContada contada(*session);
  // The counter is put in place before the order editor opens, so that the editor's queries run
  // through it.
  module->Database1.SetHandle(&contada);
  Altera(502, [&](editortest::TF_DigitacaoPedidoDetalhe& e) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
      ASSERT_TRUE(ui.Focus(*f.DBEdit2));
      f.DBEdit2->SelectAll();
      ui.Type("12");
      ui.Tab();
      ui.Key('S', ui::ssCtrl);
    });
    e.AbrePeso();
    const double pesoAntes = e.Q_Peso.FieldByName("PESO_BRUTO").AsFloat();
    // Set to zero after the order editor has opened and read its weight, so that only the reads
    // caused by the item's change are counted.
    contada.leiturasItens = 0;
    contada.leiturasPeso = 0;
    e.B_Altera->Click();
    EXPECT_EQ(contada.leiturasItens, 1);
    EXPECT_EQ(contada.leiturasPeso, 1);
    EXPECT_DOUBLE_EQ(e.Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat(), 12);
    // Taken before the query is opened again, which replaces the value by a fresh read. Comparing
    // the two shows that the weight on screen was already the stored one.
    const double pesoMostrado = e.Q_Peso.FieldByName("PESO_BRUTO").AsFloat();
    EXPECT_NE(pesoMostrado, pesoAntes);
    e.Q_Peso.Close();
    e.Q_Peso.Open();
    EXPECT_DOUBLE_EQ(pesoMostrado, e.Q_Peso.FieldByName("PESO_BRUTO").AsFloat());
    ui.Answer(ui::mrNo);
    e.B_Grava->Click();
  });
  // The counting session is a local object, so the module gets its own handle back before that
  // object is destroyed; otherwise it would keep a pointer to nothing.
  module->Database1.SetHandle(session.get());
  EXPECT_EQ(Item("I.QUANTIDADE", "I.SEQUENCIAL_PEDIDO = 2").AsFloat(), 12);
}

}  // namespace
