// The entry invoices an item of an indirect export refers to, from the item editor's export page
// as a user would: when the page shows, which invoices are offered or taken, the reference's own
// checks, and the item held to the invoices' sum in kilos.
#include "order_items/digitacao_pedido_detalhe_produto_exportacao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/lookups.h"
#include "order_editor/pedido_detalhe_itens.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "spine/global_routines.h"
#include "tests/order_items/itens_fixture.h"

namespace {

using core::Variant;
using order_items::TF_DigitacaoPedidoDetalheProduto;
using order_items::TF_DigitacaoPedidoDetalheProdutoExportacao;

// Order 502 is an indirect export; its item 20 is 10 boxes of 1001 at 20 kg: 200 kg. Material 1's
// entry invoices bought for export: 801 (800 kg) and 802 (500 kg). Not offered: 803 (not bought
// for export), 804 (another material), 805 (used up by an issued service invoice) and 806 (used up
// by another order's item).
const char* const kExportacao = R"SQL(
UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = (SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2);
INSERT INTO VELKA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (31, 'Frigorífico Parceiro Ltda');
INSERT INTO VELKA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, ESPECIE, SERIE) VALUES (8801, 8801, 'NFE', '1');
INSERT INTO VELKA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, ESPECIE, DATA_ENTRADA, CODIGO_FORNECEDOR, ID_NOTA_FISCAL)
  SELECT 800 + N, 4500 + N, '1', 'NFE', TRUNC(SYSDATE) - N, 31, 8801 FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL
    UNION ALL SELECT 3 FROM DUAL UNION ALL SELECT 4 FROM DUAL UNION ALL SELECT 5 FROM DUAL UNION ALL SELECT 6 FROM DUAL);
INSERT INTO VELKA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, CODIGO_UNIDADE_MEDIDA) VALUES (1, 801, 1, 1501.001, 800, 'KG');
INSERT INTO VELKA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, CODIGO_UNIDADE_MEDIDA) VALUES (2, 802, 1, 2501, 500, 'KG');
INSERT INTO VELKA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, CODIGO_UNIDADE_MEDIDA) VALUES (3, 803, 1, 1102, 900, 'KG');
INSERT INTO VELKA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, CODIGO_UNIDADE_MEDIDA) VALUES (4, 804, 2, 1501, 900, 'KG');
INSERT INTO VELKA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, CODIGO_UNIDADE_MEDIDA) VALUES (5, 805, 1, 1501, 100, 'KG');
INSERT INTO VELKA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, CODIGO_UNIDADE_MEDIDA) VALUES (6, 806, 1, 2501.002, 300, 'KG');
INSERT INTO VELKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SITUACAO) VALUES (8805, 'I');
INSERT INTO VELKA_MAT.ITEM_NOTA_SERVICO (ID_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 8805);
INSERT INTO VELKA_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, ID_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA) VALUES (1, 1, 805, 1, 100);
INSERT INTO VELKA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (9001, 10, 806, 1, 300, 'RE-1');
)SQL";

// Each test changes stored data or inserts references first, then opens the real item editor
// through NoItem and acts inside the script it passes. Referencia goes through the reference
// dialog and so meets its checks, Refere writes a row straight to the table and meets none, and
// Referencias reads back what was stored in the end.
class ExportacaoTest : public itenstest::ItensTest {
 protected:
  void SetUp() override {
    ItensTest::SetUp();
    // Has to run after the base SetUp: its first statement finds the category through the row of
    // order 2, the key behind order number 502, and its last one hangs a reference on item 10, so
    // both rows must already be loaded.
    session->ExecuteScript(kExportacao);
  }

  // Item 20 of order 502 opened for change and `script` run in the item editor.
  void NoItem(std::function<void(TF_DigitacaoPedidoDetalheProduto&)> script) {
    // The expectations live in a script that runs only if the item editor really opens. Without
    // this flag a test whose editor never showed would pass with nothing checked.
    bool aberto = false;
    Altera(502, [&](editortest::TF_DigitacaoPedidoDetalhe& e) {
      // Registered before the click, because the modal form runs inside B_Altera's Click and the
      // call returns only once the form has closed.
      ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
        aberto = true;
        script(f);
      });
      e.B_Altera->Click();
      ui.Answer(ui::mrNo);
      e.B_Grava->Click();
    });
    // On failure the last dialog's text is printed, since a message from the order editor is the
    // likeliest reason that the item did not open. As in any helper, ASSERT ends only this
    // function, and the calling test goes on.
    ASSERT_TRUE(aberto) << (ui.Dialogs().empty() ? "" : ui.Dialogs().back().request.text);
  }
  // A reference typed in the export editor the include button opens: invoice, R.E., quantity.
  void Referencia(TF_DigitacaoPedidoDetalheProduto& f, const char* nota, const char* re, const char* quantidade,
                  const std::function<void(TF_DigitacaoPedidoDetalheProdutoExportacao&)>& depois = {}) {
    // The dialog's script types, saves and then calls `depois` while the dialog is still on
    // screen. A caller that expects a refusal must pass a `depois` that leaves the dialog, because
    // a refused save keeps it open.
    ui.ExpectModal<TF_DigitacaoPedidoDetalheProdutoExportacao>([&](TF_DigitacaoPedidoDetalheProdutoExportacao& d) {
      EXPECT_EQ(d.Caption(), "Detalhe Itens Exportação");
      // The invoice comes first on purpose: moving on to the R.E. leaves the key field, and that
      // is when the key is checked. The quantity comes last and still has the focus when Ctrl+S is
      // pressed.
      for (auto [campo, texto] : {std::pair{d.DBEditnota, nota}, std::pair{d.DBEditRE, re},
                                  std::pair{d.DBEditQuantidade, quantidade}}) {
        ASSERT_TRUE(ui.Focus(*campo)) << campo->Name() << " " << ui.FocusedName();
        // Selecting first makes the typed text replace what the field holds. With an empty text
        // nothing is typed, so the field stays as the dialog opened it; the case without an R.E.
        // relies on this.
        campo->SelectAll();
        ui.Type(texto);
      }
      ui.Key('S', ui::ssCtrl);
      if (depois) depois(d);
    });
    f.btnincluiNEEXP->Click();
  }
  // Gives each stored reference of item 20 as invoice:quantity:R.E.:material, for example
  // "802:150:RE:1", ordered by id so that a test can compare the whole list at once.
  std::vector<std::string> Referencias() {
    std::vector<std::string> v;
    auto q = session->Query(
        "SELECT SEQUENCIAL_NOTA_ENTRADA || ':' || QUANTIDADE_EXPORTADA || ':' || NUMERO_RE || ':' || CODIGO_MATERIAL "
        "FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 20 ORDER BY ID_ITEM_PEDIDO_EXPORTACAO");
    while (q->Next()) v.push_back(q->Value(0).AsString());
    return v;
  }
  // Stores a reference without the dialog, so it can set up states the dialog refuses, such as the
  // same invoice twice or more kilos than the invoice has. The R.E. is fixed as 'RE' and the
  // material as 1, which is how these rows are told apart from typed ones.
  void Refere(int nota, double quantidade) {
    session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
                  "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, NUMERO_RE) "
                  "VALUES (VELKA_VEN.SQ_ITEM_PEDIDO_EXPORTACAO.NEXTVAL, 20, :1, 1, :2, 'RE')",
                  {nota, quantidade});
  }
  // Only the fixed start of the message, up to the colon. The two quantities follow it, so callers
  // either test it as a prefix or append the expected figures.
  static const char* Menor() {
    return "Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade do item "
           "do Pedido! Quantidade exportada:";
  }
};

// ---- when the page shows ------------------------------------------------------------------------

TEST_F(ExportacaoTest, ThePageAndItsGroupFollowTheSettingAndTheCategory) {
  struct Caso {
    const char* utiliza;
    const char* subOperacao;
    int indireta;
    bool pagina, grupo;
  };
  // The page needs the sub-operation EXP and a setting other than 1, with NULL counting as 0: it
  // is the value 1 that hides it. The group inside the page also needs the indirect flag, so the
  // fourth case shows the page without its group.
  const Caso casos[] = {
      {"0", "EXP", 1, true, true},
      {"NULL", "EXP", 1, true, true},
      {"1", "EXP", 1, false, false},
      {"0", "EXP", 0, true, false},
      {"0", "VEN", 1, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.utiliza) + " " + c.subOperacao + " " + std::to_string(c.indireta));
    // Joined into the text rather than bound, so that "NULL" reaches the database as the SQL
    // keyword and not as a four-letter string.
    session->Exec(std::string("UPDATE VELKA.CONFIG_VELKA SET UTILIZA_EXPORTACAO = ") + c.utiliza);
    session->Exec("UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = :1, VENDA_EXPORTACAO_INDIRETA = :2 "
                  "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = (SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM VELKA_VEN.PEDIDO "
                  "WHERE SEQUENCIAL_PEDIDO = 2)",
                  {c.subOperacao, c.indireta});
    NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
      EXPECT_EQ(f.tsExportacao->TabVisible(), c.pagina);
      EXPECT_EQ(f.Panel5expindireta->Visible(), c.grupo);
      if (c.grupo) {
        EXPECT_FALSE(f.AdrockDBRadioGroup2->Enabled()) << "shipped by hand";
        EXPECT_EQ(f.Editor().Q_Item_Pedido.FieldByName("MODO_EMBARQUE").AsString(), "B");
        ui.Answer(ui::mrNo);
        ui.Click(*f.B_Sair);
        // rfind from position 0 is a prefix test: it matches only if the message begins with this
        // text, and leaves the figures after it unchecked.
        EXPECT_EQ(ui.LastDialog()->request.text.rfind(Menor(), 0), 0u) << "no references: the item cannot be left";
        // 10 boxes of 20 kg make 200 kg. The row is stored while the editor is open, so the save
        // below passes only if the sum is read from the table at that moment.
        Refere(801, 200);
      }
      ui.Click(*f.B_Grava);  // without the group the sum is never asked for
      EXPECT_NE(f.ModalResult(), ui::mrNone);
    });
    // Each case must start with no references. A 200 kg row left from the one before would already
    // match the item, and the refusal expected on leaving would not come.
    session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  }
  // The streamed part is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

// ---- the invoices ------------------------------------------------------------------------------

TEST_F(ExportacaoTest, TheLookupOffersInvoicesBoughtForExportWithABalance) {
  // 802 entered with 500 kg, so 350 kg are still free after this reference. Its absence from the
  // lookup therefore comes from the item already using it, not from a spent balance.
  Refere(802, 150);
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheProdutoExportacao>([&](TF_DigitacaoPedidoDetalheProdutoExportacao& d) {
      std::vector<std::string> linhas;
      ui.ExpectModal<framework::TF_PesquisaGlobal5>([&](framework::TF_PesquisaGlobal5& l) {
        // Every row is collected, not just the wanted one, so an invoice that should not be
        // offered shows up in the comparison. The loop ends past the last row, and the Locate
        // after it brings the cursor back to 801.
        for (l.Query.First(); !l.Query.Eof(); l.Query.Next())
          linhas.push_back(l.Query.FieldByName("Código").AsString() + ":" + l.Query.FieldByName("Saldo").AsString() +
                           ":" + l.Query.FieldByName("Fornecedor").AsString());
        ASSERT_TRUE(l.Query.Locate("Código", Variant(801)));
        l.B_OK->Click();
      });
      ASSERT_TRUE(ui.Focus(*d.DBEditnota));
      ui.Key(ui::VK_F3);
      EXPECT_EQ(linhas, (std::vector<std::string>{"801:800:31-Frigorífico Parceiro Ltda"}))
          << "802 is referenced by the item already";
      // The key and the printed number differ: the fixture gives invoice 801 the number 4500 + 1,
      // and the caption shows the number while the field takes the key.
      EXPECT_EQ(d.DBTextNota->Caption(), "4501");
      EXPECT_EQ(d.DBTextFornecedor->Caption(), "31-Frigorífico Parceiro Ltda");
      ui.Escape();
      ui.Answer(ui::mrNo);
    });
    f.btnincluiNEEXP->Click();
    ui.Click(*f.B_Grava);  // 150 of 200 kg
    EXPECT_EQ(ui.LastDialog()->request.text,
              std::string(Menor()) + "150, Quantidade do pedido:200.  Por Favor verifique!");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    // The R.E. stops at its column's 30 characters as it is typed.
    Referencia(f, "801", ("RE-2024" + std::string(40, '0')).c_str(), "50");
    // 150 kg stored before the editor opened plus the 50 kg just typed: the footer counts both,
    // with three decimals and a decimal comma.
    EXPECT_EQ(f.cxGridExportacaoDBTV->DataController().FooterSummaryText(0), "200,000");
    ui.Click(*f.B_Grava);
    EXPECT_NE(f.ModalResult(), ui::mrNone);
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  // "RE-2024" has 7 characters and 40 zeros are typed after it; the column holds 30, so 23 zeros
  // remain.
  EXPECT_EQ(Referencias(), (std::vector<std::string>{"802:150:RE:1", "801:50:RE-2024" + std::string(23, '0') + ":1"}));
}

// A typed key gets what the lookup would offer: nothing else is taken, and nothing is written.
TEST_F(ExportacaoTest, ATypedInvoiceOutsideTheOfferIsRefused) {
  // Makes 801 a refusal too: 790 of its 800 kg are free, but the item already refers to it.
  Refere(801, 10);
  const char* const naoEncontrada =
      "Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor verifique!";
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    for (const char* nota : {"803", "804", "805", "806", "801", "999999"}) {
      SCOPED_TRACE(nota);
      ui.ExpectModal<TF_DigitacaoPedidoDetalheProdutoExportacao>([&](TF_DigitacaoPedidoDetalheProdutoExportacao& d) {
        ASSERT_TRUE(ui.Focus(*d.DBEditnota));
        ui.Type(nota);
        // Cleared right before the Tab, so the counts below cover only leaving the field: one
        // dialog for the Tab, then a second for the save.
        ui.ClearDialogs();
        ui.Tab();
        ASSERT_EQ(ui.Dialogs().size(), 1u);
        EXPECT_EQ(ui.Dialogs()[0].request.text, naoEncontrada);
        EXPECT_EQ(ui.FocusedName(), "DBEditnota") << "the key stays to be mended";
        ui.Key('S', ui::ssCtrl);  // the save leaves the key once more: refused again
        EXPECT_EQ(ui.Dialogs().size(), 2u);
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        ui.Answer(ui::mrNo);
        ui.Escape();
      });
      ui.Click(*f.btnincluiNEEXP);
    }
    // Letters or a quote in the key are no number: refused as typed.
    for (const char* chave : {"abc", "80'1"}) {
      SCOPED_TRACE(chave);
      ui.ExpectModal<TF_DigitacaoPedidoDetalheProdutoExportacao>([&](TF_DigitacaoPedidoDetalheProdutoExportacao& d) {
        ASSERT_TRUE(ui.Focus(*d.DBEditnota));
        ui.Type(chave);
        ui.ClearDialogs();
        // Exceptions are not cleared like the dialogs, so their number is kept as a base. The sum
        // below then demands exactly one complaint, whether it comes as an exception or as a
        // dialog.
        const size_t erros = ui.Exceptions().size();
        ui.Tab();
        EXPECT_EQ(ui.Exceptions().size() + ui.Dialogs().size(), erros + 1);
        EXPECT_EQ(ui.FocusedName(), "DBEditnota");
        ui.Answer(ui::mrNo);
        ui.Escape();
      });
      ui.Click(*f.btnincluiNEEXP);
    }
    f.Editor().Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(0.5);  // 10 kg: the item may be left
    ui.Answer(ui::mrNo);
    ui.Click(*f.B_Sair);
  });
  EXPECT_EQ(Referencias(), (std::vector<std::string>{"801:10:RE:1"}));
}

// The reference's own checks, in their order: R.E. first, then a quantity above zero and within
// what the invoice has left.
TEST_F(ExportacaoTest, AReferenceNeedsItsREAndAQuantityTheInvoiceHas) {
  struct Caso {
    const char *re, *quantidade, *mensagem;
  };
  // The first case breaks both rules and must report the R.E., which proves the order. The last is
  // one thousandth above the 500 kg of invoice 802, whose balance stays whole because no earlier
  // case gets stored.
  const Caso casos[] = {
      {"", "0", "Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!"},
      {"RE-1", "0", "Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!"},
      {"RE-1", "-5", "Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!"},
      {"RE-1", "500,001", "Atenção! A quantidade exportada é maior que o saldo da nota de entrada (500,000)! Por favor verifique!"},
  };
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.mensagem);
      ui.ClearDialogs();
      Referencia(f, "802", c.re, c.quantidade, [&](TF_DigitacaoPedidoDetalheProdutoExportacao& d) {
        ASSERT_FALSE(ui.Dialogs().empty());
        EXPECT_EQ(ui.Dialogs().back().request.text, c.mensagem);
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        ui.Answer(ui::mrNo);
        ui.Escape();
      });
    }
    // The refused references left the item with a sum of zero, so it gets its 200 kg here;
    // otherwise the item's own save would be refused.
    Refere(801, 200);
    ui.Click(*f.B_Grava);
    EXPECT_NE(f.ModalResult(), ui::mrNone);
  });
  EXPECT_EQ(Referencias(), (std::vector<std::string>{"801:200:RE:1"}));
}

// ---- the item held to the sum -----------------------------------------------------------------

// The stored references against the item's kilos, at three decimals: by weight, by volumes times
// the volume's weight, with a weight whose product has more decimals than the references keep.
TEST_F(ExportacaoTest, TheItemIsHeldToTheReferencesSumInKilos) {
  // With type U the quantity counts volumes and is multiplied by pesoMedio; with P it is already
  // in kilos and the weight plays no part. `mensagem` holds only the figures that end the message.
  struct Caso {
    const char* tipo;
    double quantidade, pesoMedio;
    std::vector<double> referencias;
    const char* mensagem;  // nullptr: saved
  };
  const std::string maior =
      "Atenção! Na aba exportação, a quantidade informada que será exportada está maior que a quantidade do item do "
      "Pedido! Quantidade exportada:";
  // The fourth case needs 250 kg, 10 x 25, so the weight stored on the item counts and not the
  // product's 20. The last two give 1000 kg although the weight is 20, as a product would give
  // 20000.
  const Caso casos[] = {
      {"U", 10, 20, {120, 80}, nullptr},
      {"U", 10, 20, {120}, "120, Quantidade do pedido:200"},
      {"U", 10, 20, {120, 100}, "220, Quantidade do pedido:200"},
      {"U", 10, 25, {250}, nullptr},
      {"U", 2.5, 12.345, {30.862}, nullptr},  // 30.8625 kg kept at three decimals
      {"U", 2.5, 12.345, {30.863}, "30,863, Quantidade do pedido:30,862"},
      {"P", 1000, 20, {600, 400}, nullptr},
      {"P", 1000, 20, {600, 500}, "1100, Quantidade do pedido:1000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.quantidade) + " " + std::to_string(c.referencias.size()));
    session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
    session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = :1, QUANTIDADE = :2, PESO_MEDIO_ESTOQUE = :3 "
                  "WHERE SEQUENCIAL_ITEM_PEDIDO = 20",
                  {c.tipo, c.quantidade, c.pesoMedio});
    // All go on invoice 801, even twice and up to 1100 kg against its 800. The item's check
    // compares the sum with the item alone, not with the invoice's balance.
    for (double r : c.referencias) Refere(801, r);
    NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
      ui.ClearDialogs();
      ui.Click(*f.B_Grava);
      if (!c.mensagem) {
        EXPECT_NE(f.ModalResult(), ui::mrNone);
        EXPECT_TRUE(ui.Dialogs().empty()) << ui.Dialogs()[0].request.text;
        return;
      }
      ASSERT_EQ(ui.Dialogs().size(), 1u);
      const std::string& texto = ui.Dialogs()[0].request.text;
      // 10 is the length of "exportada:". The word also occurs earlier in the message, but without
      // the colon, so the cut falls just before the figures.
      EXPECT_EQ(texto.substr(texto.find("exportada:") + 10), std::string(c.mensagem) + ".  Por Favor verifique!");
      // Compares two truths: whether the text is the "maior" one, and whether this case exceeds
      // the item. Of the four refused cases only the single 120 falls short; 220, 30,863 and 1100
      // are over. A case added to the table must fit this condition as well.
      EXPECT_EQ(texto.find(maior) == 0, c.referencias.size() > 1 || c.referencias[0] > 200 || c.quantidade == 2.5);
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
      EXPECT_EQ(ui.FocusedName(), "DBEdit2") << "the quantity of a changed item";
      // Neither a new item nor leaving.
      ui.Key(ui::VK_INSERT);
      ui.Click(*f.B_Novo);
      ui.Click(*f.B_Sair);
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
      session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
      // The form's own figure is stored, so the sum matches in every refused case without the test
      // repeating the calculation, and leaving is accepted.
      Refere(801, f.QuilosItem());
      ui.Answer(ui::mrNo);
      ui.Click(*f.B_Sair);
      EXPECT_NE(f.ModalResult(), ui::mrNone);
    });
  }
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

// A closed order is not held to the sum.
TEST_F(ExportacaoTest, AClosedOrderIsNotHeldToTheSum) {
  // Set before the editor opens. No reference is stored, so an open order would refuse to let this
  // 200 kg item go; here the group is still shown, but disabled, and leaving works.
  session->Exec("UPDATE VELKA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 2");
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    EXPECT_TRUE(f.Panel5expindireta->Visible());
    EXPECT_FALSE(f.Panel5expindireta->Enabled());
    ui.Answer(ui::mrNo);
    ui.Click(*f.B_Sair);
    EXPECT_NE(f.ModalResult(), ui::mrNone);
  });
}

// The page's quantity line shows a new item's kilos from its product's weight, and nothing is
// saved for it.
TEST_F(ExportacaoTest, TheQuantityLineWorksOutANewItemsKilosWithoutSavingIt) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    // Digita ends with Enter, which moves the focus on, so the 5 typed next lands in the quantity
    // without being focused by name.
    Digita(f, *f.Codigo_Produto, "1001");
    ui.Type("5");
    ui.Tab();
    f.PageControl1->UserSelectPage(f.tsExportacao);
    EXPECT_EQ(f.lbUnidadeExp->Caption(), "Unidade");
    // 5 boxes of product 1001 at 20 kg each.
    EXPECT_EQ(f.lbQuantidadeExp->Caption(), "100");
    EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), 1) << "nothing saved";
    // The first reference stores the item, and then it adds up.
    Referencia(f, "801", "RE-7", "100");
    EXPECT_EQ(Item("COUNT(*)", "I.SEQUENCIAL_PEDIDO = 2").AsInteger(), 2);
    ui.Click(*f.B_Grava);
    EXPECT_NE(f.ModalResult(), ui::mrNone);
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

}  // namespace
