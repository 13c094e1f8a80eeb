// The order editor opened from the order list's change action, driven as a user would.
#include <gtest/gtest.h>

#include "tests/order_editor/pedido_detalhe_fixture.h"
#include "tests/support/sessao_repassada.h"

namespace {

using namespace editortest;

// ---- open, change, save --------------------------------------------------------------------------

TEST_F(PedidoDetalheTest, ChangedClientConditionAndDeliveryDateAreSavedAndListed) {
  // The SQL in these tests names an order by SEQUENCIAL_PEDIDO while Altera, Foca and Coluna take
  // its number: key 2 is order 502, key 1 is 501 and key 3 is 503.
  session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");  // the condition is free
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_EQ(f.B_FecharPedido->Caption(), "&Fechar");
    // The third argument of Digita is the control that gets the focus afterwards. The client goes
    // in first because changing it clears the charge kind; typed in the other order, the kind
    // entered in DBEdit11 would be lost again.
    Digita(*f.DBEdit4, "2", *f.DBEdit6);
    Digita(*f.DBEdit6, "028", *f.DBEdit11);
    Digita(*f.DBEdit11, "1", *f.DBEdit3);  // the client's change cleared the charge kind
    f.CheckBox1->SetChecked(true);
    f.CheckBox1->Click();
    Digita(*f.AdrockDBDateTimeEdit1, "20/03/2026", *f.DBEdit11);
    // The answer is given before the click because the question comes up while Click is still
    // running.
    ui.Answer(ui::mrNo);  // "Fechar o pedido?"
    f.B_Grava->Click();
  });
  // The streamed front() is evaluated only if the expectation fails, which is just when the list
  // has an entry to show.
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  EXPECT_EQ(Coluna("CODIGO_CLIENTE", 502).AsInteger(), 2);
  // The field takes the condition's code and the order stores its key: "028" typed in DBEdit6 is
  // stored as 2, and the list shows it as "028" again.
  EXPECT_EQ(Coluna("SEQUENCIAL_CONDICAO_PAGAMENTO", 502).AsInteger(), 2);
  EXPECT_EQ(Coluna("TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY')", 502).AsString(), "20/03/2026");
  // The No given above refuses the closing only; the changes are saved all the same and the order
  // stays open.
  EXPECT_EQ(Coluna("FECHADO", 502).AsInteger(), 0);
  // The list has to stand on the order before its fields are read through MainTable.
  Foca(502);
  EXPECT_EQ(lista->MainTable.FieldByName("NOME_FANTASIA_CLIENTE").AsString(), "O'Brien Carnes");
  EXPECT_EQ(lista->MainTable.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsString(), "028");
  // A second opening shows that the form loads what was saved. For CheckBox1 this is the only
  // check, as its state is not looked up in the table above.
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_EQ(f.DBEdit4->Text(), "2");
    EXPECT_EQ(f.DBEdit6->Text(), "028");
    EXPECT_TRUE(f.CheckBox1->Checked());
    f.B_Sair->Click();
  });
}

TEST_F(PedidoDetalheTest, ObservationsAreSavedWithTheOrder) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    ui.Focus(*f.DBMemo5);
    ui.Type("Entregar pela manhã");
    // Moving on to DBEdit11 ends the typing in the memo, so the test does not depend on what a
    // save does with a field still being edited.
    ui.Focus(*f.DBEdit11);
    ui.Answer(ui::mrNo);
    f.B_Grava->Click();
  });
  EXPECT_EQ(Coluna("OBSERVACAO_PEDIDO", 502).AsString(), "Entregar pela manhã");
}

// The remittance note's text is typed on its page, as the order's other observations are.
TEST_F(PedidoDetalheTest, TheRemittanceNotesTextIsTypedOnItsPageAndSaved) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_EQ(f.lblObservacaoNotaRemessa->Caption(), "Observação Dados Adic. Nota Remessa");
    EXPECT_EQ(f.DBMemoObservacaoNotaRemessa->Parent(), f.tabRemessaContaOrdem);
    // The test makes the tab visible itself, so it says nothing about when the editor would show
    // it.
    f.tabRemessaContaOrdem->SetTabVisible(true);
    f.PageControl1->SetActivePage(f.tabRemessaContaOrdem);
    // Fatal because ui.Type names no target and relies on the focus. On failure the assertion
    // returns from this lambda only, not from the test body.
    ASSERT_TRUE(ui.Focus(*f.DBMemoObservacaoNotaRemessa));
    ui.Type("Remessa por conta e ordem de terceiros");
    ui.Focus(*f.DBEdit11);
    ui.Answer(ui::mrNo);
    f.B_Grava->Click();
  });
  EXPECT_EQ(Coluna("OBSERVACAO_NOTA_REMESSA", 502).AsString(), "Remessa por conta e ordem de terceiros");
}

// Another session saved the order while this one edited it: the save fails with the dataset
// layer's message, keeps this session's edits and writes nothing of them.
TEST_F(PedidoDetalheTest, SecondSaveOfTheSameOrderFailsAndKeepsItsEdits) {
  session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
  auto outra = database->Connect(cfg.user, cfg.password);
  std::string erro, condicaoNaTela;
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    Digita(*f.DBEdit6, "028", *f.DBEdit11);
    // The three values tell the writers apart: the order starts with condition 1, this editor
    // types "028" (key 2) and the other session ends on 3. PEDIDO_CLIENTE is a column this editor
    // does not touch, so 'OUTRO' must survive as well.
    outra->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 1, PEDIDO_CLIENTE = 'OUTRO' WHERE SEQUENCIAL_PEDIDO = 2");
    outra->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 3 WHERE SEQUENCIAL_PEDIDO = 2");
    ui.Answer(ui::mrNo);  // "Fechar o pedido?"
    // Caught inside the script so that the form can still be read and left after the failed save;
    // the text is checked once the editor is gone.
    try {
      f.B_Grava->Click();
    } catch (const std::exception& e) {
      erro = e.what();
    }
    condicaoNaTela = f.DBEdit6->Text();
    // The refused edits are still pending, so leaving needs an answer of its own.
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_NE(erro.find("alterado ou excluído por outro usuário"), std::string::npos) << erro;
  EXPECT_EQ(condicaoNaTela, "028");
  EXPECT_EQ(Coluna("SEQUENCIAL_CONDICAO_PAGAMENTO", 502).AsInteger(), 3);
  EXPECT_EQ(Coluna("PEDIDO_CLIENTE", 502).AsString(), "OUTRO");
}

// The shared session with a fault at one step of the save: the order's update or the commit.
class SessaoComFalha : public testsupport::SessaoRepassada {
 public:
  using SessaoRepassada::SessaoRepassada;
  // Throws before forwarding, so the wrapped session never sees the failing statement. rfind with
  // position 0 is a prefix test, and the prefix includes the comment inside the SQL: if the
  // program's statement starts differently, the fault does not fire and the "apply" round fails
  // for want of an error.
  std::unique_ptr<oracle::Cursor> Execute(const std::string& sql, oracle::Binds& binds) override {
    if (falhaUpdate && sql.rfind("UPDATE /*PRG# 0263*/ VELKA_VEN.PEDIDO", 0) == 0)
      throw core::EDatabaseError("ORA-01653: unable to extend table", 1653);
    return SessaoRepassada::Execute(sql, binds);
  }
  void Commit() override {
    // Commits outside a transaction pass through. Nothing is rolled back here in spite of the
    // message: the wrapped session's transaction is still open when the caller gets the error, and
    // undoing it is left to that caller.
    if (falhaCommit && InTransaction()) throw core::EDatabaseError("ORA-02091: transaction rolled back", 2091);
    SessaoRepassada::Commit();
  }
  // With both off the wrapper only forwards. A flag stays on until it is reset, so each matching
  // call fails in the meantime, not just the first.
  bool falhaUpdate = false, falhaCommit = false;
};

TEST_F(PedidoDetalheTest, AFaultAtAnyStepOfTheSaveLeavesTheOrderAsItWasAndItSavesAgain) {
  session->Exec("DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2");
  SessaoComFalha falha(*session);
  // Only the module goes through the wrapper; the test's own statements use session directly and
  // are not hit by the faults. The wrapper is a local object, so the handle has to be put back
  // before the test returns, or it would point at a destroyed session.
  module->Database1.SetHandle(&falha);
  // "post" is refused by the BeforePost handler below, "apply" by falhaUpdate and "commit" by
  // falhaCommit.
  for (const char* passo : {"post", "apply", "commit"}) {
    SCOPED_TRACE(passo);
    // Each round ends with a successful save of condition 2 and "Urgente", so the next one must be
    // set back to condition 1 and no observation, or its checks after the fault would see the
    // previous round's values.
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 1, OBSERVACAO_PEDIDO = NULL WHERE SEQUENCIAL_PEDIDO = 2");
    std::string erro;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // DBMemo5 is left with the focus, which is where the next line's text goes.
      Digita(*f.DBEdit6, "028", *f.DBMemo5);
      ui.Type("Urgente");
      ui.Focus(*f.DBEdit11);
      // The handler refers to this round's passo and is cleared before the second save, so it
      // neither blocks the retry nor outlives the variable.
      lista->MainTable.BeforePost = [&](db::TDataSet&) {
        if (std::string(passo) == "post") throw core::EDatabaseError("a check refused the order");
      };
      falha.falhaUpdate = std::string(passo) == "apply";
      falha.falhaCommit = std::string(passo) == "commit";
      ui.Answer(ui::mrNo);  // "Fechar o pedido?"
      try {
        f.B_Grava->Click();
      } catch (const std::exception& e) {
        erro = e.what();
      }
      // Proves that the fault was really raised; without it a round in which nothing failed could
      // go unnoticed here.
      EXPECT_FALSE(erro.empty());
      // mrNone means the failed save did not close the editor, which the second click on the same
      // form relies on.
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
      // Read through the same underlying session the save used, so uncommitted work would be
      // visible. In the "commit" round the UPDATE has already gone through, and a 1 here means
      // that it was undone.
      EXPECT_EQ(session->QueryValue("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger(), 1);
      EXPECT_TRUE(session->QueryValue("SELECT OBSERVACAO_PEDIDO FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").IsNull());
      lista->MainTable.BeforePost = nullptr;
      // With the faults off, the second click saves without anything being typed again: the edits
      // must have survived the failure to give condition 2 and "Urgente" below.
      falha.falhaUpdate = falha.falhaCommit = false;
      ui.Answer(ui::mrNo);
      f.B_Grava->Click();
    });
    EXPECT_EQ(Coluna("SEQUENCIAL_CONDICAO_PAGAMENTO", 502).AsInteger(), 2);
    EXPECT_EQ(Coluna("OBSERVACAO_PEDIDO", 502).AsString(), "Urgente");
  }
  module->Database1.SetHandle(session.get());
}

// Leaving an order below its charge kind's minimum: OK keeps the user typing, Cancel leaves
// without saving and never deletes the items of an order that was there before.
TEST_F(PedidoDetalheTest, LeavingBelowTheMinimumKeepsTheItemsOfAnExistingOrder) {
  // The minimum is raised far enough to put the order below it; the message asked for below shows
  // the same figure as 10.000,00.
  session->Exec("UPDATE VELKA_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 10000 WHERE ID_ESPECIE_COBRANCA = 1");
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    f.PageControl1->SetActivePage(f.Tab_LocalEntrega);
    // Leaves an unsaved change behind, so that the last check can tell leaving without saving from
    // a save.
    Digita(*f.DBEdit12, "OC-9", *f.DBEdit3);
    ui.Answer(ui::mrOk);  // "Deseja continuar digitando o pedido?"
    f.B_Sair->Click();
    ui.Answer(ui::mrCancel);
    f.B_Sair->Click();
  });
  // Asked on each attempt to leave: after OK the editor stayed open.
  const std::vector<std::string> pergunta(
      2, "O Valor do pedido está abaixo do valor mínimo ( 10.000,00 ) para a Espécie Pagamento ( 1 )!\r"
         "Deseja continuar digitando o pedido?");
  // The whole list is compared, so any further dialog, such as the question about closing the
  // order, would fail the test too.
  EXPECT_EQ(ui.DialogTexts(), pergunta);
  EXPECT_EQ(session->QueryValue("SELECT COUNT(*) FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger(), 1);
  EXPECT_EQ(Coluna("PEDIDO_CLIENTE", 502).AsString(), "");
}

// ---- client field --------------------------------------------------------------------------------

TEST_F(PedidoDetalheTest, ClientExitRefusesAndKeepsTheOrderUnchanged) {
  struct Caso {
    const char* digitado;
    const char* mensagem;
  };
  // The agent works by region: a client outside his links loses the typed code.
  const Caso casos[] = {
      {"5", "Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!"},
      {"99", "Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!"},
      {"4", "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
  };
  for (const Caso& c : casos) {
    // Each row must start with no dialogs, or front() below would return the message of the row
    // before.
    ui.ClearDialogs();
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      Digita(*f.DBEdit4, c.digitado, *f.DBEdit3);
      lista->MainTable.Cancel();  // the refused field would refuse again on the way out
      f.B_Sair->Click();
    });
    // Fatal because the next line calls front(), which is undefined on an empty vector.
    ASSERT_FALSE(ui.DialogTexts().empty()) << c.digitado << ::testing::PrintToString(ui.Exceptions());
    // The refusal has to be the first dialog and match in full, including the space that ends the
    // message for client 4.
    EXPECT_EQ(ui.DialogTexts().front(), c.mensagem) << c.digitado;
    EXPECT_EQ(Coluna("CODIGO_CLIENTE", 502).AsInteger(), 1) << c.digitado;
  }
}

TEST_F(PedidoDetalheTest, TypedCodesWithQuotesOrLettersNeverReachTheStatements) {
  // Digits only, so a check for letters or quotes would let it through, yet far longer than the 19
  // digits a 64-bit integer can hold.
  const std::string longo(10000, '9');
  for (const char* campo : {"DBEdit4", "DBEdit1", "DBEdit11"})
  for (const std::string& texto : {std::string("1' OR '1'='1"), std::string("1 -- x"), std::string("abc"), longo}) {
    // Twelve characters are enough to show the quoted text whole, while the 10000 digits are cut
    // down to a readable label.
    SCOPED_TRACE(std::string(campo) + " " + texto.substr(0, 12));
    ui.ClearDialogs();
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // The cast is unchecked, so a name added to the list above must be that of a TCustomEdit on
      // this form.
      Digita(*static_cast<ui::TCustomEdit*>(f.FindComponent(campo)), texto, *f.DBEdit3);
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    // An ORA- code would mean that the database had been handed the text. Other messages are
    // accepted, as the editor may refuse the input in its own words, by exception or by dialog.
    for (const std::string& e : ui.Exceptions()) EXPECT_EQ(e.find("ORA-"), std::string::npos) << e;
    for (const std::string& d : ui.DialogTexts()) EXPECT_EQ(d.find("ORA-"), std::string::npos) << d;
    EXPECT_EQ(Coluna("CODIGO_CLIENTE", 502).AsInteger(), 1);
    EXPECT_EQ(Coluna("SEQUENCIAL_CONDICAO_PAGAMENTO", 502).AsInteger(), 1);
  }
}

// ---- closing and reopening -----------------------------------------------------------------------

TEST_F(PedidoDetalheTest, ClosingRunsTheServerValidation) {
  struct Caso {
    const char* preparo;  // run before the editor opens
    const char* mensagem;  // empty: closed
  };
  // An item priced at zero also puts the total under the minimum of 200, so the second row sets
  // the minimum to zero as well; that leaves the server's validation as the one to refuse.
  const Caso casos[] = {
      {"", ""},
      {"UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 0 WHERE SEQUENCIAL_PEDIDO = 2;\n"
       "UPDATE VELKA_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0",
       "ORA-20001: Pedido com item de valor unitário zerado."},
      // The save before the close refuses an order without a condition.
      {"UPDATE VELKA_VEN.PEDIDO SET SEQUENCIAL_CONDICAO_PAGAMENTO = NULL WHERE SEQUENCIAL_PEDIDO = 2",
       "Esta Condição de Pagamento não é autorizada para este Cliente!"},
      {"UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 0.99 WHERE SEQUENCIAL_PEDIDO = 2",  // 198.00
       "O Valor do pedido está abaixo do valor mínimo ( 200,00 ) para a Espécie Pagamento ( 1 )!"},
      // Last: the items do not come back.
      {"DELETE FROM VELKA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2", "Atenção! É Necessário informar os itens do pedido."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.preparo);
    // Every row starts from an open order with condition 1, price 25 and minimum 200. The 198.00
    // noted above for a price of 0.99 means 200 units, so 25 gives 5000, well over the minimum,
    // and 0.99 falls just short of it.
    session->ExecuteScript(
        "UPDATE VELKA_VEN.PEDIDO SET FECHADO = 0, SEQUENCIAL_CONDICAO_PAGAMENTO = 1 WHERE SEQUENCIAL_PEDIDO = 2;\n"
        "UPDATE VELKA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 25 WHERE SEQUENCIAL_PEDIDO = 2;\n"
        "UPDATE VELKA_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 200 WHERE ID_ESPECIE_COBRANCA = 1");
    if (*c.preparo) session->ExecuteScript(c.preparo);
    ui.ClearDialogs();
    std::string caption, situacao;
    bool fechou = false;
    Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
      // Refusals reach the test in different ways. EAbort is passed over, and any other exception
      // is turned into a dialog, so that all messages can be looked for in DialogTexts() below.
      try {
        f.B_FecharPedido->Click();
      } catch (const core::EAbort&) {
      } catch (const std::exception& e) {
        // This answer is for the MessageDlg on the next line, not for a question from the editor.
        ui.Answer(ui::mrNo);
        ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
      }
      // A successful close also ends the editor, so B_Sair is clicked only when the order was
      // refused and the form is still open. The captions are read here because the form is at hand
      // only while the script runs.
      fechou = f.ModalResult() != ui::mrNone;
      caption = f.B_FecharPedido->Caption();
      situacao = f.txtSituacaoPedido->Caption();
      if (!fechou) {
        ui.Answer(ui::mrNo);
        f.B_Sair->Click();
      }
    });
    const bool esperaFechar = !*c.mensagem;
    EXPECT_EQ(Coluna("FECHADO", 502).AsInteger(), esperaFechar ? 1 : 0);
    EXPECT_EQ(fechou, esperaFechar) << ::testing::PrintToString(ui.DialogTexts());
    EXPECT_EQ(caption, esperaFechar ? "&Reabrir" : "&Fechar");
    EXPECT_EQ(situacao, esperaFechar ? "Pendente" : "Incompleto");
    if (!esperaFechar) {
      bool visto = false;
      // Looked for inside each dialog rather than compared in full, since a message can carry more
      // text: the one about the minimum goes on with a question when the user leaves the editor.
      for (const std::string& d : ui.DialogTexts()) visto = visto || d.find(c.mensagem) != std::string::npos;
      EXPECT_TRUE(visto) << c.mensagem << ::testing::PrintToString(ui.DialogTexts());
    }
  }
}

TEST_F(PedidoDetalheTest, ReopeningChecksTheRightAndTheCardAndMarksRevalidation) {
  struct Caso {
    const char* preparo;
    const char* mensagem;  // empty: reopened
  };
  const Caso casos[] = {
      {"", ""},
      {"UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 0 WHERE USERNAME = USER",
       "Atenção! Usuário sem permissão para Reabrir pedido. Verifique!"},
      {"UPDATE VELKA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3, CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 1",
       "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de Cartão "
       "de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!"},
      {"INSERT INTO VELKA_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, TRANSF_SEQUENCIAL_PEDIDO) VALUES (1, 1)",
       "Operação não permitida! O Pedido 501 é proveniente de uma transferência e não pode ser alterado nesta tela."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.preparo);
    // These three statements undo the preparation of the row before: the card payment, the missing
    // right and the transfer would otherwise refuse the following rows for the wrong reason.
    session->Exec("UPDATE VELKA_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0, ID_ESPECIE_COBRANCA = 1, CARTAO_SITUACAO = NULL WHERE SEQUENCIAL_PEDIDO = 1");
    session->Exec("UPDATE VELKA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 1 WHERE USERNAME = USER");
    session->Exec("DELETE FROM VELKA_PCP.ORDEM_TRANSFERENCIA");
    if (*c.preparo) session->Exec(c.preparo);
    ui.ClearDialogs();
    std::string caption, antes, situacao;
    Altera(501, [&](TF_DigitacaoPedidoDetalhe& f) {
      // Read before the click, because a successful reopening changes the caption to "&Fechar".
      antes = f.B_FecharPedido->Caption();
      // Only EAbort is expected here; unlike in the closing test, any other exception leaves the
      // script unhandled.
      try {
        f.B_FecharPedido->Click();
      } catch (const core::EAbort&) {
      }
      caption = f.B_FecharPedido->Caption();
      situacao = f.txtSituacaoPedido->Caption();
      // Unlike closing, reopening keeps the editor open, so it is left by hand whether the order
      // was reopened or refused.
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    const bool reabre = !*c.mensagem;
    EXPECT_EQ(antes, "&Reabrir");
    // The No given on leaving does not take a reopening back: FECHADO is already 0 in the table by
    // then.
    EXPECT_EQ(Coluna("FECHADO", 501).AsInteger(), reabre ? 0 : 1);
    // The mark goes with the reopening: a refused attempt must leave it at the 0 set above.
    EXPECT_EQ(Coluna("REVALIDAR_PEDIDO", 501).AsInteger(), reabre ? 1 : 0);
    EXPECT_EQ(caption, reabre ? "&Fechar" : "&Reabrir");
    EXPECT_EQ(situacao, reabre ? "Incompleto" : "Pendente");
    if (!reabre) {
      ASSERT_FALSE(ui.DialogTexts().empty());
      EXPECT_EQ(ui.DialogTexts().back(), c.mensagem);
    }
  }
}

// ---- what each situation lets the user change -----------------------------------------------------

bool Editavel(const ui::TCustomEdit& c) { return c.Enabled() && !c.ReadOnly(); }

TEST_F(PedidoDetalheTest, ShowTimeLocksFollowTheSituation) {
  // Order 503 grouped by the platform: its items distributed, so the list counts it as invoiced.
  session->ExecuteScript(
      "UPDATE VELKA_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1, FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 3;\n"
      "UPDATE VELKA_VEN.ITEM_PEDIDO SET PERCENTUAL_DISTRIBUICAO = 50 WHERE SEQUENCIAL_PEDIDO = 3");
  // One row for each situation, with what the editor should allow in it. The same order 502
  // appears twice, so that only somenteVer differs between its two rows and B_Grava's state can be
  // put down to it.
  struct Caso {
    int64_t numero;
    bool somenteVer;  // the list shows its orders for viewing only
    const char* situacao;
    bool cabecalho;  // the header fields may be typed in
    bool fechar;     // the close/reopen button works
    const char* botao;
    bool grava;
  };
  const Caso casos[] = {
      {502, false, "Incompleto", true, true, "&Fechar", true},       // open
      {501, false, "Pendente", false, true, "&Reabrir", true},       // closed
      {506, false, "Faturado", false, false, "&Reabrir", true},      // invoiced
      {507, false, "Cancelado", false, false, "&Reabrir", true},     // cancelled
      {504, false, "Em Expedição", false, true, "&Reabrir", true},   // on a loading list
      {503, false, "Incompleto", false, false, "&Fechar", true},     // grouped by the platform
      {502, true, "Incompleto", true, true, "&Fechar", false},       // view only: nothing is saved
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.numero);
    // A global, so its value outlasts the editor and the row. The last row leaves it true, and it
    // has to be false again before the contract's order is tried below.
    stock_query::vVisualizaPedido = c.somenteVer;
    const size_t abertos = ui.ModalLog().size();
    Altera(c.numero, [&](TF_DigitacaoPedidoDetalhe& f) {
      EXPECT_EQ(f.txtSituacaoPedido->Caption(), c.situacao);
      // Editavel counts a disabled field and a read-only one alike as locked, so the editor may
      // use either way.
      EXPECT_EQ(Editavel(*f.DBEdit3), c.cabecalho);
      EXPECT_EQ(Editavel(*f.DBEdit11), c.cabecalho);
      EXPECT_EQ(f.CheckBox1->Enabled(), c.cabecalho);
      EXPECT_EQ(f.B_FecharPedido->Enabled(), c.fechar);
      EXPECT_EQ(f.B_FecharPedido->Caption(), c.botao);
      EXPECT_EQ(f.B_Grava->Enabled(), c.grava);
      // The menu item has to follow the button; otherwise an order shown for viewing only could
      // still be saved from the menu.
      EXPECT_EQ(static_cast<ui::TMenuItem*>(f.FindComponent("Grava1"))->Enabled(), c.grava);
      EXPECT_TRUE(f.B_Sair->Enabled());
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
    // An editor that never opened would leave its expectations to the next row's.
    ASSERT_EQ(ui.ModalLog().size(), abertos + 1);
    EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  }
  // A contract's order is not opened for change at all.
  stock_query::vVisualizaPedido = false;
  const size_t abertos = ui.ModalLog().size();
  Foca(509);
  // The button is clicked directly instead of through Altera, because no editor should appear to
  // run a script in. An unchanged ModalLog size is the proof that none did.
  lista->B_Altera->Click();
  EXPECT_EQ(ui.ModalLog().size(), abertos);
  ASSERT_FALSE(ui.DialogTexts().empty());
  EXPECT_EQ(ui.DialogTexts().back(), "ATENÇÃO! Pedido vinculado a contrato não pode ser alterado!");
  stock_query::vVisualizaPedido = false;
}

// ---- a new order's defaults -----------------------------------------------------------------------

// The user is the agent 1; the agent sells category 1 by default; client 3 has two price tables
// (the second its default) and one charge kind, a card.
const char* const kTermos = R"SQL(
UPDATE VELKA_FIN.REPRESENTANTE SET VENDA_PADRAO = 'N', TIPO_AGENTE = 'R' WHERE CODIGO_REPRESENTANTE = 1;
UPDATE VELKA_RH.FUNCIONARIO SET CODIGO_ENTIDADE = 1 WHERE USERNAME = USER;
UPDATE VELKA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE SET "DEFAULT" = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1 AND CODIGO_REPRESENTANTE = 1;
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, VARIACAO_UNIDADE_VENDIDA, TIPO_QTDE_NEGOCIADA) VALUES (11, 110, 1, 'Tabela Varejo', 0, NULL);
INSERT INTO VELKA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, VARIACAO_UNIDADE_VENDIDA, TIPO_QTDE_NEGOCIADA) VALUES (12, 120, 1, 'Tabela Mix', 1, 'P');
INSERT INTO VELKA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES (3, 11, 0);
INSERT INTO VELKA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES (3, 12, 1);
INSERT INTO VELKA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (3, 3)
)SQL";

TEST_F(PedidoDetalheTest, ANewOrderTakesTheUsersAgentAndTheClientsTerms) {
  session->ExecuteScript(kTermos);
  // The script is registered first, since B_Novo's click does not return until the editor has been
  // left.
  ui.ExpectModal<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe& f) {
    db::TQuery& m = lista->MainTable;
    // The editor works on the list's own MainTable, so the new row and its defaults are read from
    // there.
    EXPECT_EQ(m.State(), db::dsInsert);
    EXPECT_EQ(m.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").AsInteger(), 1);
    EXPECT_EQ(m.FieldByName("CODIGO_REPRESENTANTE").AsInteger(), 1);
    EXPECT_EQ(m.FieldByName("NOME_FANTASIA_REPRESENTANTE").AsString(), "Rep Um");
    EXPECT_EQ(m.FieldByName("FORMA_PEDIDO").AsString(), "N");
    // What the list's new-order path gives a new row (not part of the editor).
    m.FieldByName("CODIGO_EMPRESA").SetValue(1);
    m.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(1);
    // Leaving the client field is what brings in the region, category, price table and charge kind
    // checked below.
    Digita(*f.DBEdit4, "3", *f.DBEdit3);
    EXPECT_EQ(m.FieldByName("CODIGO_CLIENTE").AsInteger(), 3) << ::testing::PrintToString(ui.DialogTexts()) << ::testing::PrintToString(ui.Exceptions());
    EXPECT_EQ(m.FieldByName("SEQUENCIAL_REGIAO_VENDA").AsInteger(), 1);
    // Category 1 is the one kTermos marks as "DEFAULT" for agent 1.
    EXPECT_EQ(m.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsInteger(), 1);
    EXPECT_TRUE(f.Categoria_OK);
    // Client 3 has tables 110 and 120, and only the second is marked PADRAO = 1. The number is
    // compared here, not the key: 120 belongs to key 12.
    EXPECT_EQ(m.FieldByName("NUMERO_TABELA").AsInteger(), 120);
    // Of the two tables, only 120 has a TIPO_QTDE_NEGOCIADA and a VARIACAO_UNIDADE_VENDIDA of 1,
    // so the flag on the list is expected to go with the table just chosen.
    EXPECT_TRUE(lista->vExibirQtdeNegociadaMixProduto);
    EXPECT_TRUE(f.DBEdit5->Enabled());  // two tables: the user may choose the other
    // Kind 3 is the only row kTermos gives client 3, so it is filled in and, as checked below, the
    // field is locked.
    EXPECT_EQ(m.FieldByName("ID_ESPECIE_COBRANCA").AsInteger(), 3);
    EXPECT_EQ(m.FieldByName("TIPO_ESPECIE_COBRANCA").AsString(), "CT");
    EXPECT_EQ(m.FieldByName("DESCR_VALOR_MIN_PARCELA").AsString(), "Não há");
    EXPECT_FALSE(f.DBEdit11->Enabled());  // the client's only kind
    // Not the kind's id, which is 3 here.
    EXPECT_EQ(f.especie_pagamento_cliente, 1);
    m.Cancel();  // leaving would complete the header and ask for the first item
    f.B_Sair->Click();
  });
  lista->B_Novo->Click();
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
}

// kTermos is not run, so nothing in this test ties the user to agent 1, and the new order must
// open without an agent instead of failing.
TEST_F(PedidoDetalheTest, ANewOrderOfAUserWithoutAnAgentLeavesTheAgentEmpty) {
  ui.ExpectModal<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe& f) {
    EXPECT_TRUE(lista->MainTable.FieldByName("CODIGO_REPRESENTANTE").IsNull());
    EXPECT_FALSE(f.vRepresentanteDigitando);
    ui.Answer(ui::mrNo);  // the new order's defaults are changes: "Deseja gravar?"
    f.B_Sair->Click();
  });
  lista->B_Novo->Click();
}

}  // namespace
