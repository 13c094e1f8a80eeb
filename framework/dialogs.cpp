/*
 * Asks the user to confirm an action in modal dialogs. The login dialog tries the typed name and
 * password on a connection of its own and leaves the outcome in conectou and current_user, which
 * outlast that connection. permiteClienteDevRomaneio reads both through the global
 * F_Login_Confirmacao to look up the user's right, so it must be called while the dialog still
 * exists. The reason dialog works with one flag, ok, which its buttons set and its close handler
 * checks against the text.
 */
#include "framework/dialogs.h"

#include <cstdio>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/extctrls.h"
#include "spine/global_routines.h"
#include "spine/life_cycle.h"
#include "spine/shared_query.h"

namespace framework {

// Not an owner: it only points to the dialog, whose destructor clears it.
TF_Login_Confirmacao* F_Login_Confirmacao = nullptr;

namespace {
constexpr int kLogonDenied = 1017;  // ORA-01017: invalid username/password
}  // namespace

// ---- TFilter -----------------------------------------------------------------------------------
TFilter::TFilter(ui::TComponent* owner) : TF_Form5(owner) {
  SetCaption("Filter");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetPosition(ui::TPosition::poScreenCenter);
  // Lets the form see keys before the focused control does, which FormKeyPress depends on.
  SetKeyPreview(true);
  ToolBar1 = ui::Make<ui::TToolBar>(this, "ToolBar1", this);
  ToolBar1->SetAlign(ui::TAlign::alTop);
  B_OK = ui::Make<ui::TSpeedButton>(this, "B_OK", ToolBar1);
  B_OK->SetCaption("&OK");
  B_OK->OnClick = [this](ui::TObject* s) { B_OKClick(s); };
  B_Cancela = ui::Make<ui::TSpeedButton>(this, "B_Cancela", ToolBar1);
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->OnClick = [this](ui::TObject* s) { B_CancelaClick(s); };
  OnKeyPress = [this](ui::TObject* s, ui::TKeyChar& k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(ui::TObject*) { SetModalResult(ui::mrOk); }
void TFilter::B_CancelaClick(ui::TObject*) { SetModalResult(ui::mrCancel); }
void TFilter::FormKeyPress(ui::TObject*, ui::TKeyChar& Key) { EnterAsTab(*this, Key); }

// ---- TF_Login_Confirmacao ----------------------------------------------------------------------
TF_Login_Confirmacao::TF_Login_Confirmacao(ui::TComponent* owner) : TFilter(owner) {
  SetName("F_Login_Confirmacao");
  SetCaption("Login");
  SetBounds(0, 0, 330, 130);
  // Below the tool bar: the request on a line of its own, then each field under its caption's line.
  ui::Make<ui::TImage>(this, "Image1", this)->SetBounds(12, 36, 32, 32);
  Label1 = ui::Make<ui::TLabel>(this, "Label1", this);
  Label1->SetCaption("Digite o nome do usuário e a senha");
  Label1->SetBounds(54, 38, 260, 14);
  Label2 = ui::Make<ui::TLabel>(this, "Label2", this);
  Label2->SetCaption("Usuário");
  Label2->SetBounds(54, 66, 56, 14);
  Usuario = ui::Make<ui::TEdit>(this, "Usuario", this);
  Usuario->SetBounds(112, 62, 200, 21);
  // The two edits fold case in opposite ways: the name to upper case here, the password to lower
  // case below.
  Usuario->SetCharCase(ui::TEditCharCase::ecUpperCase);
  Label3 = ui::Make<ui::TLabel>(this, "Label3", this);
  Label3->SetCaption("Senha");
  Label3->SetBounds(54, 96, 56, 14);
  Senha = ui::Make<ui::TEdit>(this, "Senha", this);
  Senha->SetBounds(112, 92, 200, 21);
  Senha->SetCharCase(ui::TEditCharCase::ecLowerCase);
  Senha->SetPasswordChar(U'*');
  Usuario->OnExit = [this](ui::TObject* s) { UsuarioExit(s); };
  Usuario->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { UsuarioKeyDown(s, k, sh); };
  Senha->OnKeyDown = [this](ui::TObject* s, ui::Word& k, ui::TShiftState sh) { SenhaKeyDown(s, k, sh); };

  Query1.SetName("Query1");
  Query1.SetDatabaseName(spine::kDatabaseName);
  Query1.SQL().SetText("SELECT /*PRG #4760*/ * FROM DUAL");
  Database_Login.SetName("Database_Login");
  Database_Login.SetAliasName(spine::kDatabaseName);
  Database_Login.SetDatabaseName("Database_Senha");
  Database_Login.HandleShared = true;
  // The name and password come from this dialog's edits, so the database must not open a prompt of
  // its own.
  Database_Login.LoginPrompt = false;

  // Attached to no control: its shortcuts are never live, as in the original.
  PopupMenu1 = ui::Make<ui::TPopupMenu>(this, "PopupMenu1");
  BitBtn1 = PopupMenu1->AddItem(this, "BitBtn1", "Ok", ui::TextToShortCut("Enter"));
  BitBtn1->OnClick = [this](ui::TObject* s) { B_OKClick(s); };
  BitBtn2 = PopupMenu1->AddItem(this, "BitBtn2", "Cancel", ui::TextToShortCut("Esc"));
  BitBtn2->OnClick = [this](ui::TObject* s) { BitBtn2Click(s); };

  // The base constructor bound these events to TFilter's handlers, and those are not virtual.
  // Without binding them again, OK would close the dialog with no login check.
  B_OK->OnClick = [this](ui::TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](ui::TObject* s) { B_CancelaClick(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnActivate = [this](ui::TObject* s) { FormActivate(s); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
  // This class's handler is empty and replaces the base's EnterAsTab, leaving Enter to
  // SenhaKeyDown, where it presses OK.
  OnKeyPress = [this](ui::TObject* s, ui::TKeyChar& k) { FormKeyPress(s, k); };
  SetActiveControl(Usuario);
}

TF_Login_Confirmacao::~TF_Login_Confirmacao() {
  // The test matters if the pointer has already moved on to another dialog, which must not be
  // cleared.
  if (F_Login_Confirmacao == this) F_Login_Confirmacao = nullptr;
}

void TF_Login_Confirmacao::FormShow(ui::TObject*) { Query1.Open(); }

// Runs at each activation, not just the first, so a name typed before the dialog lost activation
// is replaced.
void TF_Login_Confirmacao::FormActivate(ui::TObject*) { Usuario->SetText(spine::RetornaUsuario()); }

// The connection serves only the check; the answer stays in conectou and current_user after it is
// closed.
void TF_Login_Confirmacao::FormClose(ui::TObject*, ui::TCloseAction&) { Database_Login.Close(); }

void TF_Login_Confirmacao::UsuarioExit(ui::TObject*) { Usuario->SetText(core::AnsiUpperCase(Usuario->Text())); }

void TF_Login_Confirmacao::UsuarioKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_ESCAPE) B_Cancela->Click();
}

void TF_Login_Confirmacao::SenhaKeyDown(ui::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_RETURN) B_OK->Click();
  else if (Key == ui::VK_ESCAPE) B_Cancela->Click();
}

void TF_Login_Confirmacao::B_OKClick(ui::TObject*) {
  try {
    Query1.Open();
    // Drops the connection of an earlier attempt, so that Connected() below can be true only for
    // the name and password typed now.
    Database_Login.Close();
    // Thrown inside the try on purpose of the flow: it is written to stderr below and ends in the
    // same message as a failed connection.
    if (!spine::DataModule_Library) throw core::Exception("the library's data module does not exist");
    // The shared database's whole parameter list (its server among them) with the typed user and
    // password; a connection that only proves them is not prepared.
    spine::DataModule_Library->ConnectOwn(Database_Login, {{"USER NAME", Usuario->Text()}, {"PASSWORD", Senha->Text()}},
                                          spine::TPreparation::None);
  } catch (const std::exception& e) {
    // A wrong password, an unknown user or an unreachable server all end in the message below;
    // a cause that is not a refused logon is kept for whoever looks after the installation.
    const auto* database = dynamic_cast<const core::EDatabaseError*>(&e);
    // An exception that is not a database error gives a null pointer here and is logged too; only
    // code 1017 stays out of the log.
    if (!database || database->NativeCode() != kLogonDenied)
      std::fprintf(stderr, "estoquevendas: the login check could not connect: %s\n", e.what());
  }
  if (Database_Login.Connected()) {
    current_user = Usuario->Text();
    conectou = true;
    SetModalResult(ui::mrOk);
    return;
  }
  // No modal result is set on this path, so the dialog stays open for another try with the focus
  // on the password.
  conectou = false;
  ui::MessageDlg("Senha e usuário não combinam !", ui::TMsgDlgType::mtError, ui::mbOK);
  if (Senha->CanFocus()) Senha->SetFocus();
}

void TF_Login_Confirmacao::B_CancelaClick(ui::TObject*) {
  conectou = false;
  SetModalResult(ui::mrCancel);
}

bool permiteClienteDevRomaneio() {
  // Only a proven login counts: the typed name alone would let anyone claim a supervisor's right.
  if (!F_Login_Confirmacao || !F_Login_Confirmacao->conectou) return false;
  spine::SharedQuery q(
      "SELECT PERMITE_CLIENTE_DEV_ROMANEIO FROM VELKA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
  q.ParamByName("USUARIO").SetAsString(F_Login_Confirmacao->current_user);
  q.Open();
  // A login without an employee row has no right.
  if (q.IsEmpty()) return false;
  db::TField& f = q.Fields(0);
  // Only the value 1 grants the right; null, 0 or 2 refuse it.
  return !f.IsNull() && f.AsFloat() == 1;
}

// ---- TF_MotivoSintegra -------------------------------------------------------------------------
TF_MotivoSintegra::TF_MotivoSintegra(ui::TComponent* owner) : TF_Single_Form5(owner) {
  SetName("F_MotivoSintegra");
  SetCaption("Motivo para Liberação do Pedido");
  B_Sair->SetCaption("&Ok");
  B_Sair->SetHint("Ok e Fechar a tela");
  // Replaces the base's binding, so that the button confirms by setting ok before it closes.
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };
  SpeedButton1 = AddToolButton("SpeedButton1", "&Cancelar", "Cancelar");
  SpeedButton1->OnClick = [this](ui::TObject* s) { SpeedButton1Click(s); };
  Memo1 = ui::Make<ui::TMemo>(this, "Memo1", this);
  Memo1->SetAlign(ui::TAlign::alClient);
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
}

void TF_MotivoSintegra::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // Cleared at each show, so a confirmation from an earlier use does not carry over, and closing
  // the window without pressing Ok counts as a cancel.
  ok = false;
}

void TF_MotivoSintegra::B_SairClick(ui::TObject* Sender) {
  // Set before the base handler runs, since FormClose reads it while the window closes.
  ok = true;
  TF_Single_Form5::B_SairClick(Sender);
}

void TF_MotivoSintegra::SpeedButton1Click(ui::TObject* Sender) {
  // With ok false, FormClose lets the window go even when the text is empty.
  ok = false;
  TF_Single_Form5::B_SairClick(Sender);
}

void TF_MotivoSintegra::FormClose(ui::TObject*, ui::TCloseAction& Action) {
  // Ok with no text warns and keeps the window open; Cancelar with no text closes it. The flag is
  // reset as well, so that closing by other means after the warning is not taken for a
  // confirmation.
  if (ok && Memo1->Text().empty()) {
    ui::MessageDlg("Informe um Motivo!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    ok = false;
    Action = ui::TCloseAction::caNone;
  }
}

}  // namespace framework
