#pragma once
// Small modal dialogs that confirm an action: the OK/Cancel base, the supervisor's login check
// (proved by a second, temporary connection) and the reason for a release.
#include <string>

#include "framework/base_forms.h"
#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace framework {

class TFilter : public TF_Form5 {
 public:
  explicit TFilter(ui::TComponent* owner);

  ui::TToolBar* ToolBar1;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;

  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);
  void FormKeyPress(ui::TObject* Sender, ui::TKeyChar& Key);
};

class TF_Login_Confirmacao : public TFilter {
 public:
  explicit TF_Login_Confirmacao(ui::TComponent* owner);
  ~TF_Login_Confirmacao() override;

  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TLabel* Label3;
  ui::TEdit* Usuario;
  ui::TEdit* Senha;
  db::TQuery Query1;
  db::TDatabase Database_Login;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* BitBtn1;
  ui::TMenuItem* BitBtn2;

  bool conectou = false;
  std::string current_user;

  void FormShow(ui::TObject* Sender);
  void FormActivate(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormKeyPress(ui::TObject* Sender, ui::TKeyChar& Key) {}
  void UsuarioExit(ui::TObject* Sender);
  void UsuarioKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void SenhaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);
  void BitBtn2Click(ui::TObject* Sender) { B_CancelaClick(Sender); }
};

// The dialog the caller created, for permiteClienteDevRomaneio.
extern TF_Login_Confirmacao* F_Login_Confirmacao;

// Whether the user who proved his login in F_Login_Confirmacao may take returns from a client on
// a loading list. False without a successful login.
bool permiteClienteDevRomaneio();

// A supervisor's login asked for once, in `variavel` while it is shown; `answer(login)` is the
// result. The login's own failure (the dialog or its check broke) is shown to the user through the
// error form and then stops the action that asked, as a refusal would, without a second message.
template <class Login, class Owner, class Answer>
bool ConfirmaLogin(Login*& variavel, Owner* owner, Answer answer) {
  try {
    return MostraUmaVez(variavel, owner, ui::NoSetUp(), std::move(answer));
  } catch (const core::EAbort&) {
    throw;
  } catch (...) {
    ui::Application().HandleException(owner);
    throw core::EAbort();
  }
}

class TF_MotivoSintegra : public TF_Single_Form5 {
 public:
  explicit TF_MotivoSintegra(ui::TComponent* owner);

  ui::TSpeedButton* SpeedButton1;
  ui::TMemo* Memo1;
  bool ok = false;

  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void B_SairClick(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
};

}  // namespace framework
