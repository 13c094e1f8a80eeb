// The confirmation dialogs: the supervisor's login proved by a second connection, the right it
// unlocks, and the reason dialog.
#include <gtest/gtest.h>

#include "fixture.h"
#include "framework/dialogs.h"
#include "platform/ui/driver/script.h"

#include <sstream>

namespace {

using namespace framework;

// Shows the dialog; the script types a user and a password and presses Enter in the password.
void Login(ui::testing::TestDriver& ui, const std::string& sessionUser, const std::string& user,
           const std::string& password) {
  // The script runs inside ShowModal below. The user field is cleared first, since it starts
  // filled with the session's user and typing would otherwise mix with it. A refused login leaves
  // ModalResult at mrNone with the dialog open and the focus in the password, so Escape is needed
  // for ShowModal to return.
  ui.ExpectModal("TF_Login_Confirmacao", [&, user, password](ui::TCustomForm&) {
    EXPECT_EQ(F_Login_Confirmacao->Usuario->Text(), sessionUser) << "the session's user comes first";
    F_Login_Confirmacao->Usuario->SetText("");
    ui.Type(user);
    ui.Focus(*F_Login_Confirmacao->Senha);
    ui.Type(password);
    ui.Enter();
    if (F_Login_Confirmacao->ModalResult() == ui::mrNone) {
      EXPECT_EQ(ui.FocusedName(), "Senha");
      ui.Escape();
    }
  });
  F_Login_Confirmacao->ShowModal();
}

class LoginDialog : public fwtest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    database->CreateUser("SUPERV", "senha.sup");
    // Kept in the global that the helper above and permiteClienteDevRomaneio read; the teardown
    // sets it back to null.
    F_Login_Confirmacao = ui::CreateForm<TF_Login_Confirmacao>(nullptr);
  }
  void TearDown() override {
    ui::FreeAndNil(F_Login_Confirmacao);
    DatabaseFixture::TearDown();
  }
  // The qualifier is needed because this member hides the free function of the same name.
  void Login(const std::string& user, const std::string& password) { ::Login(ui, cfg.user, user, password); }
};

// The request on a line of its own, each field beside its caption, nothing running into anything.
TEST_F(LoginDialog, ItsCaptionAndFieldsEachHaveTheirOwnPlace) {
  EXPECT_EQ(fwtest::Overlaps(*F_Login_Confirmacao), std::vector<std::string>{});
  EXPECT_LT(F_Login_Confirmacao->Label1->Top() + F_Login_Confirmacao->Label1->Height(), F_Login_Confirmacao->Usuario->Top());
  EXPECT_LT(F_Login_Confirmacao->Usuario->Top() + F_Login_Confirmacao->Usuario->Height(), F_Login_Confirmacao->Senha->Top());
}

TEST_F(LoginDialog, TheRightPairConnectsTheWrongOneIsRefused) {
  Login("superv", "SENHA.SUP");  // typed in capitals, sent in lower case
  EXPECT_TRUE(F_Login_Confirmacao->conectou);
  EXPECT_EQ(F_Login_Confirmacao->current_user, "SUPERV");
  EXPECT_FALSE(F_Login_Confirmacao->Database_Login.Connected()) << "closing disconnects";
  EXPECT_TRUE(ui.Dialogs().empty());

  // A known user with a wrong password, then an unknown user with another user's password: both
  // give the same text, and conectou, still true from the first login, has to go back to false.
  for (auto [user, password] : {std::pair{"SUPERV", "errada"}, std::pair{"NINGUEM", "senha.sup"}}) {
    ui.ClearDialogs();
    Login(user, password);
    EXPECT_FALSE(F_Login_Confirmacao->conectou) << user;
    ASSERT_EQ(ui.Dialogs().size(), 1u) << user;
    EXPECT_EQ(ui.Dialogs()[0].request.text, "Senha e usuário não combinam !");
    EXPECT_EQ(ui.Dialogs()[0].request.kind, ui::TMsgDlgType::mtError);
  }
}

// The click on "&OK" after another user and a wrong password: the refusal shows at the first
// click, every time, and the user typed stays for the next try.
TEST_F(LoginDialog, TheFirstClickOnOkAfterAWrongPasswordShowsTheRefusal) {
  ui.ExpectModal("TF_Login_Confirmacao", [&](ui::TCustomForm&) {
    ui.Focus(*F_Login_Confirmacao->Usuario);
    // Selects the prefilled user so that the typing replaces it.
    ui.Key('A', ui::ssCtrl);
    ui.Type("superv");
    ui.Focus(*F_Login_Confirmacao->Senha);
    ui.Type("errada");
    ui.Click(*F_Login_Confirmacao->B_OK);
    EXPECT_EQ(ui.DialogTexts(), std::vector<std::string>{"Senha e usuário não combinam !"}) << "at the first click";
    // Clicked again without retyping anything, to show that one refusal doesn't use up the next.
    ui.Click(*F_Login_Confirmacao->B_OK);
    EXPECT_EQ(ui.Dialogs().size(), 2u) << "and at the second";
    EXPECT_EQ(F_Login_Confirmacao->Usuario->Text(), "SUPERV");
    ui.Escape();
  });
  F_Login_Confirmacao->ShowModal();
  EXPECT_FALSE(F_Login_Confirmacao->conectou);
}

// The same through a script of user actions, as the host runs one.
TEST_F(LoginDialog, AScriptSeesTheRefusalAtTheFirstClick) {
  std::ostringstream out;
  {
    // The runner lives in its own block and is gone before out is read. Each refusal gives one
    // tab-separated line with the dialog's title, its text and the answer, so two clicks on B_OK
    // give two lines and B_Cancela adds none.
    ui::testing::ScriptRunner runner({"set Usuario superv", "set Senha errada", "click B_OK", "click B_OK", "click B_Cancela"}, out);
    F_Login_Confirmacao->ShowModal();
  }
  EXPECT_EQ(out.str(), "dialog\tErro\tSenha e usuário não combinam !\tok\n"
                       "dialog\tErro\tSenha e usuário não combinam !\tok\n");
}

TEST_F(LoginDialog, AnUnreachableServerIsRefusedTheSameWay) {
  // The pair is right, so the refusal can only come from the server name, which the dialog's login
  // must therefore take from the module's database.
  module->Database1.Params().SetValue("SERVER NAME", "/nonexistent/server");
  Login("SUPERV", "senha.sup");
  EXPECT_FALSE(F_Login_Confirmacao->conectou);
  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_EQ(ui.Dialogs()[0].request.text, "Senha e usuário não combinam !");
}

TEST_F(LoginDialog, TheCloseBoxKeepsTheResult) {
  ui.ExpectModal("TF_Login_Confirmacao", [&](ui::TCustomForm& f) { ui::input::CloseBox(f); });
  // Set by hand and not by a login: neither showing the dialog nor closing it with the box may
  // change it. A failed login does reset it, as the tests above show.
  F_Login_Confirmacao->conectou = true;
  F_Login_Confirmacao->ShowModal();
  EXPECT_TRUE(F_Login_Confirmacao->conectou);
}

TEST_F(LoginDialog, TheReturnRightCountsOnlyForAProvenLogin) {
  Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('SUPERV', 1)");
  F_Login_Confirmacao->Usuario->SetText("SUPERV");
  EXPECT_FALSE(permiteClienteDevRomaneio()) << "typed but not proved";
  Login("SUPERV", "senha.sup");
  EXPECT_TRUE(permiteClienteDevRomaneio());

  // The login stays proved throughout, so the answer changes with the table row alone, which is
  // read afresh at each call. "NULL" is spliced into the statement as the SQL keyword, and the
  // empty string means no row at all.
  struct Case {
    const char* value;
    bool allowed;
  } cases[] = {{"1", true}, {"0", false}, {"NULL", false}, {"", false}};
  for (const Case& c : cases) {
    Exec("DELETE FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = 'SUPERV'");
    if (*c.value)
      Exec(std::string("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('SUPERV', ") +
           c.value + ")");
    EXPECT_EQ(permiteClienteDevRomaneio(), c.allowed) << (*c.value ? c.value : "no row");
  }
  // Without a dialog there is no proven login, and the call must cope with the null global.
  ui::FreeAndNil(F_Login_Confirmacao);
  EXPECT_FALSE(permiteClienteDevRomaneio());
}

// As the library runs inside the host: no driver of a test, only the session DBSync was handed and
// the host's session parameters.
class LoginInTheHost : public ::testing::Test, protected testsupport::FreshDatabase {
 protected:
  void SetUp() override {
    Create();
    database->CreateUser("SUPERV", "senha.sup");
    int order = 1;
    // Written as numbered rows whose names carry the *BDE* prefix, before LibrarySync runs. The
    // module itself gets empty connection settings, which leaves these rows and the session as the
    // source for the dialog's login.
    for (auto [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"SERVER NAME", database->Path()}, {"USER NAME", cfg.user}, {"PASSWORD", cfg.password}})
      session->Exec("INSERT INTO VELKA.VELKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:1, :2, :3)",
                    {core::Variant("*BDE*" + name), core::Variant(value), core::Variant(order++)});
    CreateModule(spine::ConnectionSettings{});
    spine::LibrarySync(session.get());
    // A default driver left by another test would let the login succeed for the wrong reason.
    ASSERT_EQ(db::TDatabase::DefaultDriver(), nullptr);
    F_Login_Confirmacao = ui::CreateForm<TF_Login_Confirmacao>(nullptr);
  }
  void TearDown() override {
    ui::FreeAndNil(F_Login_Confirmacao);
    Close();
    // The application object is shared by the tests, so a handler left on it would reach the next
    // one.
    ui::Application().OnException = nullptr;
  }
  ui::testing::TestDriver ui;
};

TEST_F(LoginInTheHost, TheRightPasswordIsAcceptedAndAWrongOneRefused) {
  Login(ui, cfg.user, "SUPERV", "senha.sup");
  EXPECT_TRUE(F_Login_Confirmacao->conectou);
  EXPECT_TRUE(ui.Dialogs().empty());

  Login(ui, cfg.user, "SUPERV", "outra");
  EXPECT_FALSE(F_Login_Confirmacao->conectou);
  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_EQ(ui.Dialogs()[0].request.text, "Senha e usuário não combinam !");
  EXPECT_EQ(ui.Dialogs()[0].request.kind, ui::TMsgDlgType::mtError);
}

class ReasonDialog : public ::testing::Test {
 protected:
  ui::testing::TestDriver ui;
};

TEST_F(ReasonDialog, OkNeedsAReasonCancelDoesNot) {
  auto* f = ui::CreateForm<TF_MotivoSintegra>(nullptr);
  ui.ExpectModal("TF_MotivoSintegra", [&](ui::TCustomForm&) {
    // With nothing typed the click warns and leaves the dialog open, so the script can go on to
    // type a reason.
    ui.Click(*f->B_Sair);
    EXPECT_FALSE(f->ok);
    ASSERT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(ui.Dialogs()[0].request.text, "Informe um Motivo!");
    EXPECT_EQ(ui.Dialogs()[0].request.kind, ui::TMsgDlgType::mtWarning);
    ui.Type("cliente pediu");
    ui.Escape();  // Esc is the OK of this dialog
  });
  f->ShowModal();
  EXPECT_TRUE(f->ok);
  EXPECT_EQ(f->Memo1->Text(), "cliente pediu");

  ui.ExpectModal("TF_MotivoSintegra", [&](ui::TCustomForm&) { ui.Click(*f->SpeedButton1); });
  // The same form is shown a second time with ok still true from the first, so cancelling has to
  // clear it.
  f->ShowModal();
  EXPECT_FALSE(f->ok);
  EXPECT_EQ(ui.Dialogs().size(), 1u) << "cancel asks nothing";
  ui::TComponent::Free(f);
}

}  // namespace
