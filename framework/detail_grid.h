#pragma once
// The base of the modal record editors. An editor edits the caller's query in place (inserts,
// changes or deletes its current row) and saves it in one transaction together with its own work
// (OnCommit); a user without the update right sees the record read-only.
#include "framework/protocolos.h"
#include <functional>
#include <string>
#include <vector>

#include "framework/base_forms.h"
#include "platform/ui/extctrls.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/translation.h"

namespace framework {

// One component's state kept while a record is shown read-only. Entry 0 keeps the form's own
// show handler.
struct TSavedObject {
  ui::TComponent* SavedObject = nullptr;
  std::string SavedClass;
  bool Enabled = true;
  bool ReadOnly = false;
  ui::TNotifyEvent OnShow;
  ui::TNotifyEvent OnEnter;
  ui::TNotifyEvent OnExit;
  ui::TKeyEvent OnKeyDown;
};

class TF_DetailGrid5 : public TF_Form5 {
 public:
  explicit TF_DetailGrid5(ui::TComponent* owner);

  ui::TToolBar* ToolBar1;
  ui::TSpeedButton* B_Novo;
  ui::TSpeedButton* B_Grava;
  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem *Novo1, *Grava1, *Sair1;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem *Adiciona1, *Modifica1, *Exclui1;
  ui::TsiLang* siLang_F_DetailGrid5;

  db::TQuery* MainTable = nullptr;
  ui::TWinControl* FirstTabField = nullptr;
  std::function<void(bool deleting)> OnCommit;
  std::function<void()> OnCancel;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  std::vector<TSavedObject> SavedObjects{1};
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;

  void NovoRegistro(db::TQuery& MTable);
  void AlteraRegistro(db::TQuery& MTable);
  void ExcluiRegistro(db::TQuery& MTable, bool Pergunta, int Retorno = ui::mrYes);
  void ConsultaRegistro(db::TQuery& MTable);
  void Novo();
  void Altera();
  void Cancela();
  void Grava();
  void ExecutaOnExit();

  void OnCommitPadrao(bool) {}
  void OnCancelPadrao() {}

  void B_NovoClick(ui::TObject* Sender);
  void B_GravaClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormActivate(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormKeyPress(ui::TObject* Sender, ui::TKeyChar& Key);
  void CliqueTitulo(ui::TColumn* Column);

 private:
  void LeDireitos();
  void RestoreSavedObjects();
  void ShowEditing();
  // A new row as the user was given it, its defaults set: left untouched, it asks nothing on close.
  void GuardaNovo();
  bool NovoIntocado() const;
  std::vector<std::string> novo_;  // each field's text form, none while no new row is kept
  bool guardaNovoAoAtivar_ = false;  // the row begun before the show is kept once it has shown
};

}  // namespace framework
