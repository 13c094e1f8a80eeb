// Product cuts from the order editor: a cut takes off what it records, with its reason; a pending
// cut goes back into the edited order as far as today's boxes go, exactly what it records as put
// back, or is discarded; bad input writes nothing; and the work rows of two sessions stay apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "order_editor/digitacao_pedido_corte_produto.h"
#include "order_editor/digitacao_pedido_lista_cortes_produtos.h"
#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace {

using core::Variant;
using editortest::TF_DigitacaoPedidoDetalhe;
using order_editor::TF_DigitacaoPedidoCorteProduto;
using order_editor::TF_DigitacaoPedidoListaCortesProdutos;

// Cuts on for the company; the open order 502 holds, beside its ten boxes of product 1 (item 20,
// 20 kg a box), 30 kg of product 2 sold by weight (item 21, 12.5 kg a box); product 3 has no
// stock. Today's stock: 50 boxes of product 1 (40 free of the list's reservations), 2 boxes of
// product 2.
const char* const kCortes = R"SQL(
UPDATE VELKA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1;
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (2, 1002, 'Fraldinha', 'Fraldinha', 2, 1, 12.5, 'KG');
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (3, 1003, 'Cupim', 'Cupim', 3, 1, 18, 'KG');
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE) VALUES (21, 2, 2, 'P', 30, 30, 12.5, 32.9, 32.9, 0, 'B');
INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, PESO_ESTOQUE, QUANTIDADE_ESTOQUE) VALUES (1, 1, 1, 1000, 50);
INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, PESO_ESTOQUE, QUANTIDADE_ESTOQUE) VALUES (1, 1, 2, 25, 2)
)SQL";

class CortesTest : public editortest::PedidoDetalheTest {
 protected:
  void SetUp() override {
    AbreListaPreparada(std::string(editortest::kEditor) + ";\n" + ordertest::kCadastroGravacao + ";\n" + kCortes,
                       order_editor::InstalaEditorPedido);
  }
  // The item's cut columns: quantity, original, cut, put back, shipped flag.
  std::string Item(int64_t item) {
    return session
        ->QueryValue("SELECT QUANTIDADE || ' ' || QUANTIDADE_ORIGINAL || ' ' || QUANTIDADE_CORTE || ' ' || "
                     "QUANTIDADE_RESGATADA || ' ' || EXPEDIDO FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :1",
                     {item})
        .AsString();
  }
  // Order 502 in its editor, its item `item` current, `script` run there; the order left unsaved.
  void NoPedido(int64_t item, const std::function<void(TF_DigitacaoPedidoDetalhe&)>& script) {
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      ASSERT_TRUE(f.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(item)));
      ASSERT_TRUE(f.btnCortarProdutoPedido->Visible() && f.btnCortarProdutoPedido->Enabled());
      script(f);
      lista->MainTable.Cancel();
      f.B_Sair->Click();
    });
  }
  // The cut dialog on the current item: `quantidade` and `justificativa` typed, the button pressed;
  // `depois` sees the dialog afterwards (a refused cut leaves it open, and it is then left);
  // `antes` runs just before the button is pressed.
  void Corta(TF_DigitacaoPedidoDetalhe& f, const std::string& quantidade, const std::string& justificativa,
             const std::function<void(TF_DigitacaoPedidoCorteProduto&)>& depois = {},
             const std::function<void()>& antes = {}) {
    ui.ExpectModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& d) {
      ASSERT_TRUE(ui.Focus(*d.nedtQtdeCortar));
      ui.Type(quantidade);
      ASSERT_TRUE(ui.Focus(*d.mmJustificativa));
      ui.Type(justificativa);
      if (antes) antes();
      d.btnCortarProduto->Click();
      if (depois) depois(d);
      if (d.Visible() && d.ModalResult() == ui::mrNone) d.B_Sair->Click();
    });
    f.btnCortarProdutoPedido->Click();
  }
  // The list of cuts with `script` run in it.
  void Lista(TF_DigitacaoPedidoDetalhe& f, const std::function<void(TF_DigitacaoPedidoListaCortesProdutos&)>& script) {
    ui.ExpectModal<TF_DigitacaoPedidoListaCortesProdutos>([&](TF_DigitacaoPedidoListaCortesProdutos& l) {
      script(l);
      if (l.ModalResult() == ui::mrNone) l.B_Sair->Click();
    });
    f.btnListaCortesProdutos->Click();
  }
  // The pending rows as "item boxes kg available-boxes".
  static std::vector<std::string> Pendentes(TF_DigitacaoPedidoListaCortesProdutos& l) {
    std::vector<std::string> linhas;
    for (l.Q_Pendentes.First(); !l.Q_Pendentes.Eof(); l.Q_Pendentes.Next())
      linhas.push_back(l.Q_Pendentes.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsString() + " " +
                       l.Q_Pendentes.FieldByName("QTDE_CORTE").AsString() + " " +
                       l.Q_Pendentes.FieldByName("PESO_CORTE").AsString() + " " +
                       l.Q_Pendentes.FieldByName("DISPONIVEL_CAIXA").AsString());
    return linhas;
  }
  static void Marca(TF_DigitacaoPedidoListaCortesProdutos& l, int64_t item) {
    ASSERT_TRUE(l.Q_Pendentes.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(item))) << item;
    l.Q_Pendentes.Edit();
    l.Q_Pendentes.FieldByName("FLAG").SetAsInteger(1);
    l.Q_Pendentes.Post();
  }
};

// A box item cut by three boxes and put back whole: the reason, user and day recorded, the
// editor's items read again, the replication mode off afterwards; once put back, the cut is gone
// from the pending list.
TEST_F(CortesTest, ABoxItemsCutIsRecordedAndPutBackWhole) {
  NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
    Corta(f, "3", "Falta na câmara");
    EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
    EXPECT_EQ(Item(20), "7 10 3 0 0");
    EXPECT_EQ(session->QueryValue("SELECT JUSTIFICATIVA_CORTE || '/' || USUARIO_CORTE || '/' || "
                                  "CASE WHEN TRUNC(DATA_CORTE) = TRUNC(SYSDATE) THEN 'hoje' END "
                                  "FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 20")
                  .AsString(),
              "Falta na câmara/" + session->UserName() + "/hoje");
    EXPECT_EQ(session->QueryValue("SELECT VELKA.PKG_RPL.REPLICATION_MODE FROM DUAL").AsInteger(), 0);
    ASSERT_TRUE(f.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(int64_t{20})));
    EXPECT_EQ(f.Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat(), 7) << "the editor's items were not read again";

    Lista(f, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
      EXPECT_EQ(Pendentes(l), std::vector<std::string>{"20 3 60 40"});
      EXPECT_EQ(l.Q_Pendentes.FieldByName("VALOR_TOTAL_ITEM").AsFloat(), 1500) << "60 kg at 25,00";
      EXPECT_TRUE(l.btnRecuperar->Enabled());
      Marca(l, 20);
      l.btnRecuperar->Click();
      EXPECT_EQ(l.ModalResult(), ui::mrCancel) << "the list did not close";
    });
    EXPECT_EQ(Item(20), "10 10 3 3 0");
    Lista(f, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
      EXPECT_TRUE(Pendentes(l).empty());
      EXPECT_FALSE(l.btnRecuperar->Enabled());
      EXPECT_FALSE(l.btnDescartar->Enabled());
    });
  });
}

// 30 kg cut to nothing show as 30 kg and 3 boxes (2.4 rounded up); with 2 boxes in stock 25 kg go
// back and 25 kg are recorded, 5 kg stay pending; once the stock is there, the rest goes back.
TEST_F(CortesTest, AWeightItemGoesBackAsFarAsTheBoxesGoAndRecordsWhatWentBack) {
  NoPedido(21, [&](TF_DigitacaoPedidoDetalhe& f) {
    Corta(f, "30", "Cliente reduziu");
    EXPECT_EQ(Item(21), "0 30 30 0 1");
    Lista(f, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
      EXPECT_EQ(Pendentes(l), std::vector<std::string>{"21 3 30 2"});
      Marca(l, 21);
      l.btnRecuperar->Click();
    });
    EXPECT_EQ(Item(21), "25 30 30 25 0");
    session->Exec("UPDATE VELKA_MAT.SALDO_ESTOQUE SET QUANTIDADE_ESTOQUE = 10, PESO_ESTOQUE = 125 WHERE SEQUENCIAL_PRODUTO = 2");
    Lista(f, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
      EXPECT_EQ(Pendentes(l), std::vector<std::string>{"21 1 5 10"});
      l.btnSelecionarTodos->Click();
      l.btnRecuperar->Click();
    });
    EXPECT_EQ(Item(21), "30 30 30 30 0");
  });
}

// The quantity typed refused before anything is written, the dialog left open; and an item being
// shipped cannot be cut at all.
TEST_F(CortesTest, BadQuantitiesAndMissingReasonsAreRefusedAndNothingIsWritten) {
  const std::string antes = Item(20);
  struct Caso {
    const char *quantidade, *justificativa, *mensagem;
  };
  const Caso casos[] = {
      {"0", "x", "A quantidade à cortar deve ser maior que zero!"},
      {"-5", "x", "A quantidade à cortar deve ser maior que zero!"},
      {"3", "", "A Justificativa deve ser preenchida!"},
      {"11", "x",
       "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item do pedido!"},
  };
  NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
    for (const Caso& c : casos) {
      ui.ClearDialogs();
      Corta(f, c.quantidade, c.justificativa, [&](TF_DigitacaoPedidoCorteProduto& d) {
        EXPECT_EQ(d.ModalResult(), ui::mrNone) << c.quantidade << ": the dialog closed";
      });
      EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{c.mensagem}) << c.quantidade;
      EXPECT_EQ(Item(20), antes) << c.quantidade;
    }
    session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 20)");
    ui.ClearDialogs();
    f.btnCortarProdutoPedido->Click();  // no dialog is expected
    ASSERT_EQ(ui.DialogTexts().size(), 1u);
    EXPECT_NE(ui.DialogTexts()[0].find("encontra-se em expedição"), std::string::npos);
  });
  EXPECT_EQ(Item(20), antes);
}

// The refresh after a cut fails (the client's table is gone): the cut stays done, the failure
// reaches the error handler once, and the editor goes on working.
TEST_F(CortesTest, ARefreshThatFailsAfterACutIsShownAndTheEditorGoesOn) {
  NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ExpectModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& d) {
      ASSERT_TRUE(ui.Focus(*d.nedtQtdeCortar));
      ui.Type("3");
      ASSERT_TRUE(ui.Focus(*d.mmJustificativa));
      ui.Type("Falta na câmara");
      session->Exec("CREATE TABLE VELKA_FIN.CLIENTE_GUARDADO AS SELECT * FROM VELKA_FIN.CLIENTE");
      session->Exec("DROP TABLE VELKA_FIN.CLIENTE");
      d.btnCortarProduto->Click();
    });
    EXPECT_TRUE(ui.Click(*f.btnCortarProdutoPedido)) << "the refresh's failure escaped the click";
    ASSERT_EQ(ui.Exceptions().size(), 1u) << ::testing::PrintToString(ui.Exceptions());
    EXPECT_NE(ui.Exceptions()[0].find("ORA-00942"), std::string::npos) << ui.Exceptions()[0];
    EXPECT_EQ(Item(20), "7 10 3 0 0");
    ASSERT_TRUE(f.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(int64_t{20})));
    EXPECT_EQ(f.Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat(), 7) << "the items were not read again";
    // With the table back, the same editor cuts again.
    session->Exec("CREATE TABLE VELKA_FIN.CLIENTE AS SELECT * FROM VELKA_FIN.CLIENTE_GUARDADO");
    Corta(f, "2", "Avaria");
    EXPECT_EQ(ui.Exceptions().size(), 1u) << ::testing::PrintToString(ui.Exceptions());
    EXPECT_EQ(Item(20), "5 10 5 0 0");
  });
}

// Another user's work on the item lands between the dialog's figures and the cut: the stored row
// decides. A cut that would now pass the original is refused with the rule's message (the dialog
// stays open and shows the stored figures); an item gone into shipping or deleted is not cut, and
// the dialog closes.
TEST_F(CortesTest, WhatAnotherUserDidToTheItemMeanwhileIsCheckedBeforeTheCut) {
  struct Caso {
    const char* nome;
    const char* outro;  // what the other session committed
    std::string mensagem;
    const char* item;   // the item afterwards
    bool aberto;        // the dialog is still open
  };
  const Caso casos[] = {
      {"cut 6 of 10 by the other user",
       "UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 4, QUANTIDADE_CORTE = 6, JUSTIFICATIVA_CORTE = 'Outro usuário' "
       "WHERE SEQUENCIAL_ITEM_PEDIDO = 20",
       "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item do pedido!",
       "4 10 6 0 0", true},
      {"gone into shipping",
       "INSERT INTO VELKA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 20)",
       "encontra-se em expedição", "10 10 0 0 0", false},
      {"deleted (the last case: the row is not put back)",
       "DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 20",
       "O item foi excluído do pedido por outro usuário. Nada foi cortado.", "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10, QUANTIDADE_CORTE = 0, JUSTIFICATIVA_CORTE = NULL "
                  "WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
    session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO_LOTE");
    auto outra = database->Connect(cfg.user, cfg.password);
    NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
      ui.ClearDialogs();
      Corta(f, "6", "Falta na câmara", [&](TF_DigitacaoPedidoCorteProduto& d) {
        EXPECT_EQ(d.ModalResult() == ui::mrNone, c.aberto);
        if (c.aberto) {
          EXPECT_EQ(d.lblQuantidadeCortada->Caption(), "6 " + f.Q_Item_Pedido.FieldByName("DESC_UNIDADE").AsString());
        }
      }, [&] { outra->Exec(c.outro); });
      ASSERT_EQ(ui.DialogTexts().size(), 1u) << ::testing::PrintToString(ui.DialogTexts());
      EXPECT_NE(ui.DialogTexts()[0].find(c.mensagem), std::string::npos) << ui.DialogTexts()[0];
      EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
    });
    EXPECT_EQ(Item(20), c.item);
    if (c.aberto) {
      EXPECT_EQ(session->QueryValue("SELECT JUSTIFICATIVA_CORTE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 20")
                    .AsString(),
                "Outro usuário");
    }
  }
}

// A quantity that is no number in the box item's format is refused naming the field, when it is
// left and when the button is pressed, and nothing is cut; the weight item takes its decimals.
TEST_F(CortesTest, AQuantityThatIsNoNumberIsRefusedNamingTheFieldAndNothingIsCut) {
  const std::string antes = Item(20);
  NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
    for (const char* texto : {"1,5", "0,5", "12a", "31/02/2026", "1'; DELETE FROM VELKA_VEN", "-"}) {
      SCOPED_TRACE(texto);
      ui.ExpectModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& d) {
        ASSERT_TRUE(ui.Focus(*d.mmJustificativa));
        ui.Type("Avaria");
        ASSERT_TRUE(ui.Focus(*d.nedtQtdeCortar));
        ui.Type(texto);
        const size_t antesDoTab = ui.Exceptions().size();
        ui.Tab();
        EXPECT_EQ(d.ActiveControl(), d.nedtQtdeCortar) << "the field was left";
        ui.Enter();  // moves on as Tab does: refused again, and no cut
        ui.Click(*d.btnCortarProduto);
        ASSERT_EQ(ui.Exceptions().size(), antesDoTab + 3) << ::testing::PrintToString(ui.Exceptions());
        for (size_t i = antesDoTab; i < ui.Exceptions().size(); ++i)
          EXPECT_NE(ui.Exceptions()[i].find("não é um número inteiro válido para o campo Quantidade à Cortar"),
                    std::string::npos)
              << ui.Exceptions()[i];
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        d.B_Sair->Click();
      });
      f.btnCortarProdutoPedido->Click();
      EXPECT_EQ(Item(20), antes);
    }
    ASSERT_TRUE(f.Q_Item_Pedido.Locate("SEQUENCIAL_ITEM_PEDIDO", Variant(int64_t{21})));
    Corta(f, "0,5", "Quebra");
    EXPECT_EQ(Item(21), "29,5 30 ,5 0 0") << "half a kilo cut";
  });
}

// Enter cuts only once the quantity and the reason are there: before that it does nothing.
TEST_F(CortesTest, EnterCutsOnlyWithAQuantityAndAReason) {
  NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.ExpectModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& d) {
      ASSERT_TRUE(ui.Focus(*d.nedtQtdeCortar));
      ui.Type("2");
      ui.ClearDialogs();
      ui.Enter();
      EXPECT_TRUE(ui.DialogTexts().empty()) << ::testing::PrintToString(ui.DialogTexts());
      EXPECT_EQ(d.ModalResult(), ui::mrNone);
      ASSERT_TRUE(ui.Focus(*d.mmJustificativa));
      ui.Type("Avaria");
      ASSERT_TRUE(ui.Focus(*d.nedtQtdeCortar));
      ui.Enter();
      EXPECT_NE(d.ModalResult(), ui::mrNone) << "Enter did not cut";
    });
    f.btnCortarProdutoPedido->Click();
    EXPECT_EQ(Item(20), "8 10 2 0 0");
  });
}

// A cut above what the item still holds empties the item, and records only what it took off, so
// that no more than was there can be put back.
TEST_F(CortesTest, ACutAboveTheItemsQuantityRecordsWhatItTookOff) {
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 4 WHERE SEQUENCIAL_ITEM_PEDIDO = 20");
  NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
    Corta(f, "6", "Quebra");
    EXPECT_EQ(Item(20), "0 10 4 0 1");
    Corta(f, "2", "Quebra de novo");
  });
  EXPECT_EQ(Item(20), "0 10 4 0 1") << "a second cut of an empty item recorded goods it never had";
}

// "Meu Pedido" lists the edited order's cuts, "Todos" those of its client; a discard takes the
// ticked cut to the discarded page for good, untouched ones stay; a ticked cut without stock
// counts as chosen but goes nowhere, and a cut of a product the order lacks comes in as a new item.
TEST_F(CortesTest, CutsAreListedByOrderOrClientDiscardedOrPutBackIntoTheEditedOrder) {
  session->ExecuteScript(R"SQL(
UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 8, QUANTIDADE_CORTE = 2, DATA_CORTE = SYSDATE - 1, USUARIO_CORTE = USER WHERE SEQUENCIAL_ITEM_PEDIDO = 30;
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, MODO_EMBARQUE, DATA_CORTE, USUARIO_CORTE) VALUES (31, 3, 3, 'U', 4, 5, 1, 18, 21.5, 21.5, 'B', SYSDATE - 1, USER);
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, MODO_EMBARQUE, DATA_CORTE, USUARIO_CORTE) VALUES (32, 3, 2, 'P', 5, 17.5, 12.5, 12.5, 32.9, 32.9, 'B', SYSDATE - 1, USER);
INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME, DESCRICAO, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, CODIGO_UNIDADE_PESO) VALUES (4, 1004, 'Acém', 'Acém', 4, 1, 10, 'KG');
INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, MODO_EMBARQUE, DATA_CORTE, USUARIO_CORTE) VALUES (33, 3, 4, 'U', 2, 3, 1, 10, 19.9, 19.9, 'B', SYSDATE - 1, USER);
INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, PESO_ESTOQUE, QUANTIDADE_ESTOQUE) VALUES (1, 1, 3, 90, 5))SQL");
  NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
    Corta(f, "1", "Falta");
    Lista(f, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
      EXPECT_EQ(Pendentes(l),
                (std::vector<std::string>{"30 2 40 40", "20 1 20 40", "32 1 12,5 2", "31 1 18 5", "33 1 10 0"}));
      l.rdgTipoFiltro->UserSelect(1);
      EXPECT_EQ(Pendentes(l), std::vector<std::string>{"20 1 20 40"});
      l.rdgTipoFiltro->UserSelect(0);

      ui.ClearDialogs();
      l.btnDescartar->Click();
      EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Não há itens selecionados para realizar o descarte!"});
      Marca(l, 30);
      ui.Answer(ui::mrNo);
      l.btnDescartar->Click();
      EXPECT_TRUE(session->QueryValue("SELECT DATA_DESCARTE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 30").IsNull());
      ui.Answer(ui::mrYes);
      l.btnDescartar->Click();
      EXPECT_EQ(Pendentes(l), (std::vector<std::string>{"20 1 20 40", "32 1 12,5 2", "31 1 18 5", "33 1 10 0"}));
      ASSERT_EQ(l.Q_Descartados.RecordCount(), 1);
      EXPECT_EQ(l.Q_Descartados.FieldByName("USUARIO_DESCARTE").AsString(), session->UserName());

      for (int64_t item : {31, 32, 33}) Marca(l, item);
      l.btnRecuperar->Click();
    });
  });
  EXPECT_EQ(Item(33), "2 3 1 0 0") << "a cut without stock was put back";
  EXPECT_EQ(Item(32), "5 17,5 12,5 12,5 0");
  EXPECT_EQ(Item(21), "42,5 30 0 0 0") << "order 502's own item of product 2 did not take the goods";
  EXPECT_EQ(Item(31), "4 5 1 1 0");
  EXPECT_EQ(session->QueryValue("SELECT QUANTIDADE || ' ' || TIPO_UNIDADE_MEDIDA || ' ' || VALOR_UNITARIO FROM "
                                "VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2 AND SEQUENCIAL_PRODUTO = 3")
                .AsString(),
            "1 U 21,5")
      << "the product order 502 lacked did not come in as a new item";
  EXPECT_EQ(Item(30), "8 10 2 0 0") << "the discarded cut changed";
}

// A recovery beyond the client's credit stops at the warning: nothing is put back and the list stays.
TEST_F(CortesTest, ARecoveryBeyondTheClientsCreditIsStoppedBeforeAnythingIsWritten) {
  NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
    Corta(f, "3", "Falta na câmara");
    session->ExecuteScript(
        "UPDATE VELKA_FIN.CLIENTE SET LIMITE_CREDITO = 100, BLOQUEIO_LIMITE = 1 WHERE CODIGO_CLIENTE = 1;\n"
        "UPDATE VELKA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1, TOLERANCIA = 0");
    Lista(f, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
      Marca(l, 20);
      ui.ClearDialogs();
      l.btnRecuperar->Click();
      EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"});
      EXPECT_EQ(l.ModalResult(), ui::mrNone);
      EXPECT_EQ(Pendentes(l), std::vector<std::string>{"20 3 60 40"});
    });
  });
  EXPECT_EQ(Item(20), "7 10 3 0 0");
}

// An order without items takes a cut of another order as its first item.
TEST_F(CortesTest, AnOrderWithoutItemsReceivesARecoveredCutAsItsFirstItem) {
  session->ExecuteScript(
      "DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2;\n"
      "UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 8, QUANTIDADE_CORTE = 2, DATA_CORTE = SYSDATE - 1, "
      "USUARIO_CORTE = USER WHERE SEQUENCIAL_ITEM_PEDIDO = 30");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ASSERT_TRUE(f.Q_Item_Pedido.IsEmpty());
    Lista(f, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
      Marca(l, 30);
      l.btnRecuperar->Click();
      EXPECT_EQ(l.ModalResult(), ui::mrCancel);
    });
    EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
    ASSERT_EQ(f.Q_Item_Pedido.RecordCount(), 1) << "the new item was not read, or a stray row was added";
    EXPECT_EQ(f.Q_Item_Pedido.FieldByName("QUANTIDADE").AsFloat(), 2);
    lista->MainTable.Cancel();
    f.B_Sair->Click();
  });
  EXPECT_EQ(Item(30), "8 10 2 2 0");
}

// Another session's chosen cuts under the same key neither reach this session's discard nor lose
// their rows when this session clears the key.
TEST_F(CortesTest, TwoSessionsWorkOnTheirOwnChosenCuts) {
  session->Exec("UPDATE VELKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 8, QUANTIDADE_CORTE = 2, DATA_CORTE = SYSDATE - 1, "
                "USUARIO_CORTE = USER WHERE SEQUENCIAL_ITEM_PEDIDO IN (20, 30)");
  auto outra = database->Connect(cfg.user, cfg.password);
  outra->Exec("INSERT INTO VELKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (19, 30)");
  NoPedido(20, [&](TF_DigitacaoPedidoDetalhe& f) {
    Lista(f, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
      Marca(l, 20);
      ui.Answer(ui::mrYes);
      l.btnDescartar->Click();
    });
  });
  auto descartado = [&](int64_t item) {
    return !session->QueryValue("SELECT DATA_DESCARTE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :1", {item})
                .IsNull();
  };
  EXPECT_TRUE(descartado(20));
  EXPECT_FALSE(descartado(30)) << "the other session's chosen cut was discarded";
  EXPECT_EQ(outra->QueryValue("SELECT COUNT(*) FROM VELKA.CLAUSULA_IN WHERE CHAVE = 19 AND NUMERO = 30").AsInteger(), 1);
}

}  // namespace
