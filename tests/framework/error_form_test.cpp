// The error handler: translated text in the error form, the raw text kept for support, the copy
// command, and the accounting inconsistency list in place of the error form.
#include <gtest/gtest.h>

#include "fixture.h"
#include "framework/error_form.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace {

using namespace framework;

// Builds the form into the global F_Erro, as the handler's callers find it, and sets that pointer
// back to null afterwards so that no later test meets a freed form.
class ErrorForm : public fwtest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    F_Erro = ui::CreateForm<TF_Erro>(nullptr);
  }
  void TearDown() override {
    ui::FreeAndNil(F_Erro);
    DatabaseFixture::TearDown();
  }
  // Returns only after the modal form has closed, so the tests script the form first and read its
  // state after the call.
  void Translate(const std::string& message) { F_Erro->Translate(nullptr, core::Exception(message)); }
  int64_t Count(const std::string& table) { return Value("SELECT COUNT(*) FROM " + table).AsInteger(); }
};

TEST_F(ErrorForm, ShowsTheTranslationKeepsTheRawTextAndClosesOnEnterOrOk) {
  std::vector<std::string> shown;
  // One script serves both showings. The text is pushed before the size is tested, so the first
  // showing sees size 1 and closes by Enter, the second sees 2 and closes by the button.
  ui.OnModal("TF_Erro", [&](ui::TCustomForm&) {
    shown.push_back(F_Erro->Memo1->Text());
    EXPECT_EQ(ui.FocusedName(), "Memo1");
    if (shown.size() == 1) ui.Enter();
    else ui.Click(*F_Erro->SpeedButton1);
  });
  Translate("ORA-20001: Cliente bloqueado para vendas\nORA-06512: at line 1");
  // The raw text keeps the code and the ORA-06512 line, both of which are gone from the text
  // shown.
  EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-20001: Cliente bloqueado para vendas\nORA-06512: at line 1");
  EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);
  Translate("a plain message");
  EXPECT_EQ(shown, (std::vector<std::string>{"Cliente bloqueado para vendas", "a plain message"}));
  EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);
  EXPECT_TRUE(ui.Unscripted().empty());
}

// Borderless, it draws its own caption and icon; the message and the button each in their place.
TEST_F(ErrorForm, ShowsItsCaptionAndIconAndKeepsEachPartInItsPlace) {
  EXPECT_EQ(fwtest::Overlaps(*F_Erro), std::vector<std::string>{});
  auto* titulo = dynamic_cast<ui::TLabel*>(F_Erro->FindComponent("lblTitulo"));
  ASSERT_NE(titulo, nullptr);
  EXPECT_EQ(titulo->Caption(), "Erro");
  auto* icone = dynamic_cast<ui::TImage*>(F_Erro->FindComponent("Image2"));
  ASSERT_NE(icone, nullptr);
  EXPECT_EQ(icone->Glyph, "error");
  EXPECT_GT(icone->Width(), 0);
}

TEST_F(ErrorForm, CopiesTheFiveLinesAlsoWithAnEmptyTranslation) {
  // The copy is five lines joined by CR LF: heading, shown text, blank, heading, raw text.
  // "ORA-20001: " translates to nothing, so its second line is empty, but the line itself stays
  // and the layout does not shift.
  struct Case {
    std::string raw, expected;
  } cases[] = {
      {"ORA-20001: Estoque insuficiente",
       "****** Mensagem Exibida ******\r\nEstoque insuficiente\r\n\r\n****** Mensagem Técnica ******\r\n"
       "ORA-20001: Estoque insuficiente"},
      {"ORA-20001: ", "****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\nORA-20001: "},
  };
  for (const Case& c : cases) {
    ui.ExpectModal("TF_Erro", [&](ui::TCustomForm&) {
      F_Erro->Copiarinformaestcnicas1->Click();
      ui.Enter();
    });
    Translate(c.raw);
    EXPECT_EQ(ui.ClipboardText(), c.expected) << c.raw;
  }
}

TEST_F(ErrorForm, AFailingTranslationShowsTheRawMessage) {
  // With the session dropped and no server to reach, the translation cannot use the database. The
  // message must still appear, code included, instead of a second error hiding the first.
  module->Database1.SetHandle(nullptr);
  module->Database1.Params().SetValue("SERVER NAME", "/nonexistent/db");
  std::string shown;
  ui.ExpectModal("TF_Erro", [&](ui::TCustomForm&) {
    shown = F_Erro->Memo1->Text();
    ui.Enter();
  });
  Translate("ORA-03113: end-of-file on communication channel");
  EXPECT_EQ(shown, "ORA-03113: end-of-file on communication channel");
}

class AccountingError : public ErrorForm {
 protected:
  // The counter goes into CHAVE, so AddPending(2) writes the keys K0 and K1.
  void AddPending(int n) {
    for (int i = 0; i < n; ++i)
      Exec("INSERT INTO VELKA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
           "DESCRICAO_ERRO) VALUES (1, SYSDATE, :1, 'NF', '123', 'Conta sem contrapartida')",
           {"K" + std::to_string(i)});
  }
};

TEST_F(AccountingError, ShowsTheListWhenItHasRowsNeverTheErrorFormAndAlwaysCleansUp) {
  // A mark to show that the accounting route leaves the error form's raw text alone.
  F_Erro->sMensagemTecnica = "earlier";
  AddPending(2);
  // Starts at -1 so that a script that never ran is not mistaken for a list without rows.
  int rows = -1;
  ui.ExpectModal("TF_ProcessarContabilizacaoInconsistencia", [&](ui::TCustomForm& f) {
    auto& list = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
    rows = list.Q_Inconsistencia.RecordCount();
    EXPECT_EQ(list.Q_Inconsistencia.FieldByName("DESCRICAO").AsString(), "Conta sem contrapartida");
    // Only the length is compared, 10 + 3 + 10 = 23 characters, because the rows are dated SYSDATE
    // and the period changes with the day.
    EXPECT_EQ(list.sPeriodoContabil.size(), std::string("dd/mm/yyyy a dd/mm/yyyy").size());
    ui.Escape();
  });
  Translate("ORA-20999: erro na contabilização CTB_ONLINE lote 7");
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(ui.ModalLog(), std::vector<std::string>{"TF_ProcessarContabilizacaoInconsistencia"});
  EXPECT_EQ(F_Erro->sMensagemTecnica, "earlier");
  // Both the pending rows and the rows prepared for the list must be gone once it closes.
  EXPECT_EQ(Count("VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
  EXPECT_EQ(Count("VELKA_FIS.INCONSISTENCIA_PENDENTE"), 0);

  // The first call emptied the tables, so this one finds nothing to list. The log still holds the
  // one earlier entry, and the error form does not step in.
  Translate("CTB_ONLINE");
  EXPECT_EQ(ui.ModalLog().size(), 1u) << "no rows: nothing is shown";
  EXPECT_TRUE(ui.Dialogs().empty());
}

TEST_F(AccountingError, TheCleanUpRunsAlsoWhenShowingTheListFails) {
  AddPending(1);
  // A list that cannot be closed makes the modal showing itself fail.
  ui.ExpectModal("TF_ProcessarContabilizacaoInconsistencia", [&](ui::TCustomForm& f) {
    // The script returns with the form still open and refusing to close, which the driver reports
    // as the logic_error expected below.
    f.OnCloseQuery = [](ui::TObject*, bool& canClose) { canClose = false; };
  });
  EXPECT_THROW(Translate("x CTB_ONLINE"), std::logic_error);
  // The exception has already left Translate here, so the tables can be empty only if the clean-up
  // also runs on the way out of a failure.
  EXPECT_EQ(Count("VELKA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
  EXPECT_EQ(Count("VELKA_FIS.INCONSISTENCIA_PENDENTE"), 0);
}

}  // namespace

namespace {

// The library's start-up builds the shared forms of this unit, DBSync makes the error form the
// application's handler, and LibExit frees them again.
TEST(SharedForms, StartUpHandlerAndExit) {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  auto database = erpdb::CreateFreshDatabase(cfg);
  auto session = database->Connect(cfg.user, cfg.password);
  ui::testing::TestDriver ui;
  // As the library registers them when it is put together.
  spine::RegisterSharedForm(framework::F_Erro);
  spine::RegisterErrorTranslator(framework::TranslateException);
  // Comes after both registrations, because it builds the forms registered so far and fills F_Erro
  // through the registered variable.
  spine::LibraryStartup();
  ASSERT_NE(framework::F_Erro, nullptr);
  EXPECT_EQ(framework::F_Erro->Owner(), &ui::Application());
  spine::LibrarySync(session.get());
  std::string shown;
  ui.ExpectModal("TF_Erro", [&](ui::TCustomForm&) {
    shown = framework::F_Erro->Memo1->Text();
    ui.Enter();
  });
  // Run passes what the callback throws to the application's handler, so the exception arrives by
  // the same route as one from a running program.
  ui::Application().Run(nullptr, [] { throw core::Exception("ORA-20001: Pedido bloqueado"); });
  ui::Application().Run(nullptr, [] { throw core::EAbort(); });
  EXPECT_EQ(shown, "Pedido bloqueado");
  EXPECT_EQ(ui.ModalLog(), std::vector<std::string>{"TF_Erro"}) << "the silent abort shows nothing";
  spine::LibraryExit();
  EXPECT_EQ(framework::F_Erro, nullptr);
  // The registrations outlive the test, so they are cleared to keep them from other tests in the
  // same process.
  spine::ClearLibraryUnits();
}

}  // namespace
