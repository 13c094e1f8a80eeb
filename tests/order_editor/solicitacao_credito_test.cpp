// Credit-limit requests made from the order editor and kept in their list: the request for the
// order's client, its refusals, its change in the list, and that no screen of it stays behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "order_editor/solicita_alteracao_limite_credito.h"
#include "order_editor/solicita_alteracao_limite_credito_detalhe.h"
#include "tests/order_editor/pedido_detalhe_fixture.h"

namespace {

using core::Variant;
using editortest::TF_DigitacaoPedidoDetalhe;
using order_editor::TF_Solicita_Alteracao_Limite_Credito;
using order_editor::TF_Solicita_Alteracao_Limite_Credito_Detalhe;

// Drives the credit-limit request screens through a scripted user interface, then reads
// LIMITE_SOLICITACAO with SQL, so that what a screen shows and what gets stored are both checked.
// The fixture grants the company switch and the user's right before each test. Requests from an
// order go through Solicita, which opens the order and runs the test's script inside the request
// editor; the derived fixture shows the list on its own. Scripts and answers have to be queued
// before the click that needs them, because the modal screen runs and closes within that click.
class SolicitacaoCreditoTest : public editortest::PedidoDetalheTest {
 protected:
  // The base set-up comes first because the lines after it use its session. Both settings are
  // needed: the last test turns each off in turn and the list then closes with a warning.
  void SetUp() override {
    PedidoDetalheTest::SetUp();
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1 WHERE CODIGO_EMPRESA = 1");
    DireitoSolicitaCredito(1);
  }
  // Counts the whole table without a filter, so the expected totals of 0 and 1 hold only while the
  // fixture stores no requests of its own.
  int64_t Solicitacoes() { return session->QueryValue("SELECT COUNT(*) FROM VELKA_FIN.LIMITE_SOLICITACAO").AsInteger(); }
  // The order's request button clicked in the editor, `script` run in the request editor.
  void Solicita(int64_t numero, std::function<void(TF_Solicita_Alteracao_Limite_Credito_Detalhe&)> script) {
    Altera(numero, [&](TF_DigitacaoPedidoDetalhe& f) {
      // A failed ASSERT returns from this lambda only, not from the test, so the checks after
      // Solicita still run.
      ASSERT_TRUE(f.B_SolicitaCredito->Visible() && f.B_SolicitaCredito->Enabled());
      ui.ExpectModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(script);
      f.B_SolicitaCredito->Click();
      // Neither the list nor its editor outlives the action.
      for (ui::TCustomForm* form : ui::Screen().Forms())
        EXPECT_EQ(dynamic_cast<TF_Solicita_Alteracao_Limite_Credito*>(form), nullptr);
      // The loop above searches the screen's forms by type; this searches by name among the
      // components the order editor owns, so a list left behind in either place is noticed.
      EXPECT_EQ(f.FindComponent("F_Solicita_Alteracao_Limite_Credito"), nullptr);
      lista->MainTable.Cancel();
      // Queued ahead of the click, since a question about unsaved changes would be asked while
      // Click() is still running.
      ui.Answer(ui::mrNo);
      f.B_Sair->Click();
    });
  }
  // Replaces the whole content of a field and then leaves it. SelectAll makes the typed text
  // overwrite the old value instead of joining it, and the final move to the reason memo triggers
  // the field's exit, so the value is taken before the caller goes on.
  void Digita(TF_Solicita_Alteracao_Limite_Credito_Detalhe& d, ui::TCustomEdit& campo, const std::string& texto) {
    ASSERT_TRUE(ui.Focus(campo)) << ui.FocusedName();
    campo.SelectAll();
    ui.Type(texto);
    ui.Focus(*d.DBM_Motivo);
  }
};

TEST_F(SolicitacaoCreditoTest, ARequestFromTheOrderIsWrittenPendingForItsClientWithTheOrdersOrigin) {
  Solicita(502, [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& d) {
    EXPECT_EQ(d.Caption(), "Detalhes Solicitação de Limite de Crédito");
    EXPECT_FALSE(d.DBE_Codigo->Enabled());
    EXPECT_FALSE(d.B_ProcuraCliente->Enabled());
    EXPECT_FALSE(d.B_Novo->Enabled());
    EXPECT_EQ(d.lblCGC->Caption(), "CNPJ ");
    // The 0 in the mask's second part means that the punctuation is not stored: the field holds
    // the 14 digits 11222333000144 and only the edit shows 11.222.333/0001-44.
    EXPECT_EQ(d.MainTable->FieldByName("CGC").EditMask(), "99.999.999/9999-99;0;_");
    EXPECT_EQ(d.DBE_CGC->Text(), "11.222.333/0001-44") << "the CNPJ in its mask";
    EXPECT_EQ(d.MainTable->FieldByName("RAZAO_SOCIAL").AsString(), "Mercado Central Ltda");
    EXPECT_EQ(d.DBT_Situacao->Caption(), "Pendente");
    EXPECT_EQ(d.DBT_Situacao->Font()->Color(), ui::clRed);
    EXPECT_EQ(d.DBT_Origem->Caption(), "Pedido Desktop");
    EXPECT_EQ(d.dbTolCategC->Caption(), "0,00");
    EXPECT_FALSE(d.dbLimiteCreditoR->Visible()) << "a client without head office has no network figures";
    // Typed with a decimal comma; the row read back below must hold the number 15000.50.
    Digita(d, *d.DBE_LimiteSolicitado, "15000,50");
    ASSERT_TRUE(ui.Focus(*d.DBM_Motivo));
    ui.Type("Compra de Natal");
    d.B_Grava->Click();
    EXPECT_NE(d.ModalResult(), ui::mrNone) << "the request editor stayed open";
  });
  EXPECT_TRUE(ui.Unanswered().empty()) << ::testing::PrintToString(ui.DialogTexts());
  EXPECT_TRUE(ui.Exceptions().empty()) << ::testing::PrintToString(ui.Exceptions());
  ASSERT_EQ(Solicitacoes(), 1);
  const auto cursor = session->Query(
      "SELECT CODIGO_CLIENTE, VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM, USUARIO, "
      "CASE WHEN DATA = SYSDATE THEN 1 ELSE 0 END, ID_LIMITE_SOLICITACAO FROM VELKA_FIN.LIMITE_SOLICITACAO");
  ASSERT_TRUE(cursor->Next());
  // Reads the current row by zero-based position in the SELECT list, from 0 for CODIGO_CLIENTE to
  // 7 for the key. A column inserted in the query shifts the numbers used below.
  auto linha = [&](int i) { return cursor->Value(i); };
  EXPECT_EQ(linha(0).AsInteger(), 1);
  EXPECT_DOUBLE_EQ(linha(1).AsFloat(), 15000.50);
  EXPECT_EQ(linha(2).AsString(), "Compra de Natal");
  EXPECT_EQ(linha(3).AsString(), "P");
  EXPECT_EQ(linha(4).AsString(), "PD");
  EXPECT_EQ(linha(5).AsString(), session->QueryValue("SELECT USER FROM DUAL").AsString());
  // The query compares DATA with SYSDATE exactly, so this 1 requires the stored moment and the
  // clock at reading time to be equal, not merely on the same day.
  EXPECT_EQ(linha(6).AsInteger(), 1);
  EXPECT_GT(linha(7).AsInteger(), 0);
}

TEST_F(SolicitacaoCreditoTest, ANegativeOrMissingLimitOrLettersAreRefusedAndNothingIsWritten) {
  // A case with `mensagem` expects exactly that dialog, and one with `erro` exactly that exception
  // followed by kAlem. With both empty, as for "dez mil", some dialog or exception is enough.
  struct Caso {
    const char* digitado;
    const char* mensagem;  // empty: the field itself refuses the text
    const char* erro = "";  // the field's refusal, when it matters
  };
  // Beyond the limit's own form ("###,###,##0.00"): nine digits before the comma.
  const char* const kAlem = ": até 9 algarismos antes da vírgula e 2 depois.";
  // The last value is the smallest whole number with ten digits, one past the nine allowed. The
  // one before it shows that the refusal quotes the number without its thousands separators.
  const Caso casos[] = {{"-10", "O Limite Solicitado não pode ser negativo!"},
                        {"", "Informe o Limite Solicitado!"},
                        {"dez mil", ""},
                        {"1E20", "", "O valor 1E20 não cabe no campo Limite Solicitado"},
                        {"999.999.999.999,00", "", "O valor 999999999999 não cabe no campo Limite Solicitado"},
                        {"1000000000", "", "O valor 1000000000 não cabe no campo Limite Solicitado"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    // The dialogs are compared as a complete list, so those of the previous case must be gone
    // first.
    ui.ClearDialogs();
    Solicita(502, [&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& d) {
      // Digita is not used here because it would leave the field before the save. The text is
      // still being edited when B_Grava is clicked, so the save itself has to meet the bad value.
      ASSERT_TRUE(ui.Focus(*d.DBE_LimiteSolicitado));
      ui.Type(c.digitado);
      d.B_Grava->Click();
      EXPECT_EQ(d.ModalResult(), ui::mrNone) << "the request editor closed on a refused value";
      if (*c.mensagem) EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{c.mensagem});
      else EXPECT_FALSE(ui.Exceptions().empty() && ui.Dialogs().empty()) << "letters taken as a limit";
      if (*c.erro) {
        EXPECT_EQ(ui.Exceptions(), std::vector<std::string>{std::string(c.erro) + kAlem});
      }
      // Counted while the editor is still open and again after the order is closed, so neither the
      // refused save nor leaving may write a row.
      EXPECT_EQ(Solicitacoes(), 0);
      ui.Answer(ui::mrNo);  // leave without saving
      d.B_Sair->Click();
    });
    EXPECT_EQ(Solicitacoes(), 0);
  }
}

TEST_F(SolicitacaoCreditoTest, AnOrderWithoutClientOpensNoRequest) {
  Altera(502, [&](TF_DigitacaoPedidoDetalhe& f) {
    // The order editor is already open at this point, so the log is compared with its size before
    // the click rather than with zero.
    const size_t abertos = ui.ModalLog().size();
    // The dataset must be in edit mode before a field can be cleared; the Cancel further down
    // drops the change, and the order keeps its client.
    f.MainTable->Edit();
    f.MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").Clear();
    ui.ClearDialogs();
    f.B_SolicitaCredito->Click();
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"É Necessário Selecionar um Cliente Para Solicitar Crédito"});
    EXPECT_EQ(ui.ModalLog().size(), abertos);
    EXPECT_EQ(ui.FocusedName(), "DBEdit4");
    f.MainTable->Cancel();
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_EQ(Solicitacoes(), 0);
}

// The list of requests, shown by itself: its filters, a change of a pending request, an approved
// one that stays as decided, a natural person's labels.
class ListaSolicitacoesTest : public SolicitacaoCreditoTest {
 protected:
  // The form is created without an owner, so it is freed here once ShowModal returns. The script
  // has to close the list itself, as its caller does with B_Sair.
  void Mostra(std::function<void(TF_Solicita_Alteracao_Limite_Credito&)> script) {
    auto* l = ui::CreateForm<TF_Solicita_Alteracao_Limite_Credito>(nullptr);
    ui.ExpectModal<TF_Solicita_Alteracao_Limite_Credito>(std::move(script));
    l->ShowModal();
    ui::TComponent::Free(l);
  }
};

TEST_F(ListaSolicitacoesTest, TheListShowsThePeriodsRequestsAndChangesAPendingOneButNotAnApprovedOne) {
  session->Exec(
      "INSERT INTO VELKA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, VALOR_SOLICITADO, "
      "MOTIVO, SITUACAO, ORIGEM) VALUES (901, 2, SYSDATE, 'ANA', 800, 'Feira', 'P', 'MA')");
  session->Exec(
      "INSERT INTO VELKA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, VALOR_SOLICITADO, "
      "MOTIVO, SITUACAO, ORIGEM, VALOR_APROVADO, USUARIO_APROVACAO) VALUES (902, 1, SYSDATE, 'ANA', 5000, 'Safra', 'A', 'PD', 4000, 'BIA')");
  // Ten days old, so it falls outside the period the list opens with: three rows are stored but
  // only 901 and 902 are counted.
  session->Exec(
      "INSERT INTO VELKA_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, VALOR_SOLICITADO, "
      "SITUACAO, ORIGEM) VALUES (903, 1, SYSDATE - 10, 'ANA', 100, 'P', 'MA')");
  Mostra([&](TF_Solicita_Alteracao_Limite_Credito& l) {
    db::TQuery& q = l.MainTable;
    EXPECT_EQ(q.RecordCount(), 2) << "only today's requests";
    EXPECT_EQ(l.lblCliente->Caption(), "< Todos >");
    // B_Altera opens the row the list stands on, so each Locate must succeed before its click.
    ASSERT_TRUE(q.Locate("ID_LIMITE_SOLICITACAO", Variant(int64_t{902})));
    EXPECT_EQ(q.FieldByName("ORIGEM_SOLICITACAO").AsString(), "Pedido Desktop");
    EXPECT_EQ(q.FieldByName("INFO_SITUACAO").AsString(), "Aprovada");
    EXPECT_EQ(q.FieldByName("VALOR_APROVADO").DisplayText(), "4.000,00");
    ui.ExpectModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& d) {
      EXPECT_FALSE(d.DBE_LimiteSolicitado->Enabled());
      EXPECT_FALSE(d.DBM_Motivo->Enabled());
      EXPECT_FALSE(d.B_Grava->Enabled());
      // Navy marks the decided request, where the first test expects red for a pending one.
      EXPECT_EQ(d.DBT_Situacao->Font()->Color(), ui::clNavy);
      d.B_Sair->Click();
    });
    l.B_Altera->Click();
    ASSERT_TRUE(q.Locate("ID_LIMITE_SOLICITACAO", Variant(int64_t{901})));
    ui.ExpectModal<TF_Solicita_Alteracao_Limite_Credito_Detalhe>([&](TF_Solicita_Alteracao_Limite_Credito_Detalhe& d) {
      EXPECT_EQ(d.lblCGC->Caption(), "CPF ");
      EXPECT_EQ(d.DBE_CGC->Text(), "123.456.789-00") << "the CPF in its mask";
      EXPECT_EQ(d.lblRazaoSocial->Caption(), "Nome ");
      EXPECT_FALSE(d.DBE_Codigo->Enabled());
      EXPECT_TRUE(d.B_Grava->Enabled());
      // Overwrites the stored 800; the query after the list closes must find 1200 in row 901,
      // while 902 keeps its 5000.
      Digita(d, *d.DBE_LimiteSolicitado, "1200");
      d.B_Grava->Click();
    });
    l.B_Altera->Click();
    // A client typed in the filter narrows the list; one that does not exist is refused.
    ui.Focus(*l.edtCliente);
    // Of the two rows in the period only 901 belongs to client 2, so the count drops from 2 to 1.
    ui.Type("2");
    l.B_Localiza->Click();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(l.lblCliente->Caption(), "O'Brien Carnes ME");
    ui.ClearDialogs();
    l.edtCliente->SetValue(77);
    l.B_Localiza->Click();
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Cliente não Cadastrado no Sistema!"});
    EXPECT_EQ(l.lblCliente->Caption(), "< Todos >");
    l.B_Sair->Click();
  });
  EXPECT_DOUBLE_EQ(session->QueryValue("SELECT VALOR_SOLICITADO FROM VELKA_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = 901").AsFloat(), 1200);
  EXPECT_DOUBLE_EQ(session->QueryValue("SELECT VALOR_SOLICITADO FROM VELKA_FIN.LIMITE_SOLICITACAO WHERE ID_LIMITE_SOLICITACAO = 902").AsFloat(), 5000);
}

TEST_F(ListaSolicitacoesTest, WithoutTheCompanysSwitchOrTheUsersRightTheListClosesAfterSayingWhy) {
  struct Caso {
    int ativa, solicita;
    const char* inicio;
  };
  // Each case takes away one condition and keeps the other, which ties each message to its own
  // cause.
  const Caso casos[] = {{0, 1, "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas \"Ativar Controle"},
                        {1, 0, "Atenção! Usuário concectado não possui permissão para Solicitar Crédito!"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.inicio);
    // Both settings are written for every case, overriding SetUp and whatever the previous case
    // left.
    session->Exec("UPDATE VELKA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = :1 WHERE CODIGO_EMPRESA = 1", {c.ativa});
    DireitoSolicitaCredito(c.solicita);
    ui.ClearDialogs();
    // Mostra is not used because it queues a script for a modal screen, and here none is run.
    auto* l = ui::CreateForm<TF_Solicita_Alteracao_Limite_Credito>(nullptr);
    const ui::TModalResult resultado = l->ShowModal();  // closed by its show: no modal loop runs
    ui::TComponent::Free(l);
    EXPECT_TRUE(ui.ModalLog().empty());
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    // rfind from position 0 can match only at the very start, so this is a prefix test and the
    // rest of the message is left open.
    EXPECT_EQ(ui.DialogTexts()[0].rfind(c.inicio, 0), 0u) << ui.DialogTexts()[0];
    EXPECT_EQ(resultado, ui::mrCancel);
  }
}

}  // namespace
