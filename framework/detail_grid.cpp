/*
 * Edits, inserts, deletes or shows one row of a query that the caller owns, in a modal window. The
 * entry points store the query in MainTable, read the rights where they matter and put the row in
 * the right state before showing the window. Saving posts the row, applies the cached updates and
 * runs OnCommit in one transaction, and CommitUpdates comes only after that succeeded. For a user
 * without the update right, FormActivate disables the components and notes their state in
 * SavedObjects, which RestoreSavedObjects undoes before the next new record. On close, unsaved
 * changes are asked about, except for a new row still equal to its snapshot in novo_.
 */
#include "framework/detail_grid.h"

#include "framework/rights.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "spine/global_routines.h"

namespace framework {

namespace {
// A null dataset counts as not editing, so FormClose and ShowEditing need no test of their own
// here.
bool Editing(const db::TDataSet* ds) { return ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert); }

// Does not return: Abort leaves the calling method by exception, so the code after a refused check
// is never reached.
[[noreturn]] void Refuse(const std::string& message) {
  ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbOK);
  core::Abort();
}
}  // namespace

TF_DetailGrid5::TF_DetailGrid5(ui::TComponent* owner) : TF_Form5(owner) {
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetPosition(ui::TPosition::poScreenCenter);
  SetKeyPreview(true);
  ToolBar1 = ui::Make<ui::TToolBar>(this, "ToolBar1", this);
  ToolBar1->SetAlign(ui::TAlign::alTop);
  auto button = [this](const char* name, const char* caption, const char* hint) {
    auto* b = ui::Make<ui::TSpeedButton>(this, name, ToolBar1);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
  };
  B_Novo = button("B_Novo", "&Novo", "Gravar e inserir um registro");
  B_Grava = button("B_Grava", "&Grava", "Gravar e fechar a tela");
  B_Sair = button("B_Sair", "&Sair", "Fechar a janela");
  B_Novo->OnClick = [this](ui::TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](ui::TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };

  PopupMenu1 = ui::Make<ui::TPopupMenu>(this, "PopupMenu1");
  auto item = [this](ui::TPopupMenu* menu, const char* name, const char* caption, const char* shortcut,
                     ui::TSpeedButton* button) {
    ui::TMenuItem* m = menu->AddItem(this, name, caption, ui::TextToShortCut(shortcut));
    // The item goes through the button, so a handler put on the button later also serves the
    // shortcut. With a null button, as for PopupMenu2, OnClick stays unset.
    if (button) m->OnClick = [button](ui::TObject*) { button->Click(); };
    return m;
  };
  Novo1 = item(PopupMenu1, "Novo1", "&Novo", "Ins", B_Novo);
  Grava1 = item(PopupMenu1, "Grava1", "&Grava", "Ctrl+S", B_Grava);
  Sair1 = item(PopupMenu1, "Sair1", "&Sair", "Esc", B_Sair);
  SetPopupMenu(PopupMenu1);
  PopupMenu2 = ui::Make<ui::TPopupMenu>(this, "PopupMenu2");
  Adiciona1 = item(PopupMenu2, "Adiciona1", "&Adiciona", "Ins", nullptr);
  Modifica1 = item(PopupMenu2, "Modifica1", "&Modifica", "Enter", nullptr);
  Exclui1 = item(PopupMenu2, "Exclui1", "&Exclui", "Ctrl+Del", nullptr);

  siLang_F_DetailGrid5 = ui::Make<ui::TsiLang>(this, "siLang_F_DetailGrid5");
  siLang_F_DetailGrid5->AddString("IDS_0", {"Deseja excluir registro?", "", ""});
  siLang_F_DetailGrid5->AddString("IDS_1", {"Dados alterados. Deseja gravar o registro?", "", ""});

  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnActivate = [this](ui::TObject* s) { FormActivate(s); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](ui::TObject* s, ui::TKeyChar& k) { FormKeyPress(s, k); };
}

void TF_DetailGrid5::LeDireitos() {
  // The qualification is needed: inside the class the plain name finds this member, which hides
  // the free function.
  TDireitos rights = framework::LeDireitos();
  NO_Insert = rights.NO_Insert;
  NO_Update = rights.NO_Update;
  NO_Delete = rights.NO_Delete;
  // Without the insert right "save and insert another" has nothing to offer.
  B_Novo->SetEnabled(!NO_Insert);
  Novo1->SetEnabled(!NO_Insert);
}

// Undoes FormActivate's read-only set-up. Entry 0 holds the form's show handler and the components
// start at entry 1, so the loop stops at 1.
void TF_DetailGrid5::RestoreSavedObjects() {
  if (SavedObjectsCount == 0 && !SavedObjects[0].OnShow) return;
  if (SavedObjects[0].OnShow) OnShow = SavedObjects[0].OnShow;
  // Backwards, so that the state saved first wins should a component have been saved twice.
  for (int i = SavedObjectsCount; i >= 1; --i) {
    TSavedObject& s = SavedObjects[static_cast<size_t>(i)];
    // A grid had only its read-only flag taken: its enabling is the form's, not ours to touch.
    if (auto* g = dynamic_cast<ui::TCustomDBGrid*>(s.SavedObject)) g->SetReadOnly(s.ReadOnly);
    else if (auto* b = dynamic_cast<ui::TControl*>(s.SavedObject)) b->SetEnabled(s.Enabled);
    else if (auto* m = dynamic_cast<ui::TMenuItem*>(s.SavedObject)) m->SetEnabled(s.Enabled);
  }
  // Entry 0 must survive, because AlteraRegistro and FormActivate index it without looking at the
  // size.
  SavedObjects.resize(1);
  SavedObjects[0] = TSavedObject();
  SavedObjectsCount = 0;
  SaveObjectsNow = false;
}

void TF_DetailGrid5::ShowEditing() {
  ShowModal();
  // FormClose can let the window go with the row still in edit or insert state, for instance when
  // NO_Update is set or a new row is untouched. Cancelling here gives the caller's query back in
  // browse state.
  if (Editing(MainTable)) MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(db::TQuery& MTable) {
  MainTable = &MTable;
  LeDireitos();
  // Must precede Novo and the show: the same form may have been left read-only by an earlier
  // AlteraRegistro.
  RestoreSavedObjects();
  Novo();
  guardaNovoAoAtivar_ = true;  // the show handlers may give it more defaults
  ShowEditing();
}

void TF_DetailGrid5::AlteraRegistro(db::TQuery& MTable) {
  MainTable = &MTable;
  LeDireitos();
  // FormActivate took the show handler away if the last record was shown read-only; without this
  // it would not run for the next one. The components stay disabled, so a second read-only show
  // saves them again: B_Grava is noted first as enabled, then as disabled, and the backward
  // restore ends on enabled.
  if (!OnShow && SavedObjects[0].OnShow) OnShow = SavedObjects[0].OnShow;
  // Only a request: FormActivate carries it out once the window is up. The row enters edit mode
  // even without the update right, and ShowEditing cancels it afterwards.
  SaveObjectsNow = NO_Update;
  Altera();
  ShowEditing();
}

void TF_DetailGrid5::ConsultaRegistro(db::TQuery& MTable) {
  MainTable = &MTable;
  ui::TSpeedButton* buttons[] = {B_Grava, B_Novo};
  ui::TMenuItem* items[] = {Grava1, Novo1};
  // Read before the loops below disable anything. Putting back these values, not plain true, keeps
  // a button disabled that the rights had already disabled, and the scope exit does so even if
  // ShowModal throws.
  bool buttonStates[] = {B_Grava->Enabled(), B_Novo->Enabled()};
  bool itemStates[] = {Grava1->Enabled(), Novo1->Enabled()};
  for (auto* b : buttons) b->SetEnabled(false);
  for (auto* m : items) m->SetEnabled(false);
  core::ScopeExit restore([&] {
    for (int i = 0; i < 2; ++i) {
      buttons[i]->SetEnabled(buttonStates[i]);
      items[i]->SetEnabled(itemStates[i]);
    }
  });
  ShowModal();
}

void TF_DetailGrid5::ExcluiRegistro(db::TQuery& MTable, bool Pergunta, int Retorno) {
  MainTable = &MTable;
  // The delete right is checked here, where the row is actually removed.
  if (framework::LeDireitos().NO_Delete) Refuse("Você não tem permissão para excluir registros nesta tela.");
  if (Pergunta) {
    if (ui::MessageDlg(siLang_F_DetailGrid5->GetText("IDS_0"), ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
      return;
  } else if (Retorno != ui::mrYes) {
    return;
  }
  db::RunInTransaction(
      BaseDe(*MainTable),
      [this] {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        OnCommit(true);
      },
      [this] { Cancela(); });
  // Reached only when the transaction went through. On failure Cancela takes the deletion back out
  // of the cache, so the row is not left marked as deleted.
  MainTable->CommitUpdates();
}

void TF_DetailGrid5::Novo() {
  if (NO_Insert) Refuse("Você não tem permissão para incluir registros nesta tela.");
  MainTable->Insert();
  // A first snapshot, in case nothing else sets defaults; NovoRegistro and B_NovoClick have it
  // taken again after the show handlers.
  GuardaNovo();
}

void TF_DetailGrid5::GuardaNovo() {
  // Cleared before the test, so that outside insert state no old snapshot remains and NovoIntocado
  // answers false.
  novo_.clear();
  if (!MainTable || MainTable->State() != db::dsInsert) return;
  for (int i = 0; i < MainTable->FieldCount(); ++i) novo_.push_back(MainTable->Fields(i).AsString());
}

bool TF_DetailGrid5::NovoIntocado() const {
  if (novo_.empty() || MainTable->State() != db::dsInsert || static_cast<int>(novo_.size()) != MainTable->FieldCount())
    return false;
  for (int i = 0; i < MainTable->FieldCount(); ++i) {
    const db::TField& f = MainTable->Fields(i);
    // Values are compared, not the act of typing: a default of "1" changed to "2" and back to "1"
    // still counts as untouched. A blob counts as touched once modified, whatever its text form
    // says.
    if ((f.IsBlob() && f.Modified()) || f.AsString() != novo_[static_cast<size_t>(i)]) return false;
  }
  return true;
}

void TF_DetailGrid5::Altera() {
  // A row already in edit or insert state is left as it is, so calling this after a failed save
  // does not lose what was typed.
  if (MainTable->State() == db::dsBrowse) MainTable->Edit();
}

void TF_DetailGrid5::Cancela() {
  if (Editing(MainTable)) MainTable->Cancel();
  // Comes after Cancel: first the open row is dropped, then the changes already posted to the
  // cache.
  MainTable->CancelUpdates();
}

void TF_DetailGrid5::Grava() {
  // Joins a transaction that was open before this save and commits it too, as the callers rely on.
  db::RunInTransaction(
      BaseDe(*MainTable),
      [this] {
        if (Editing(MainTable)) MainTable->Post();
        MainTable->ApplyUpdates();
        OnCommit(false);
      },
      [this] { Altera(); });
  MainTable->CommitUpdates();
}

// Makes the focused control lose the focus, so that its pending text reaches the field before a
// save. Speed buttons take no focus, so clicking one would not do this. A TDBEdit's exit handler
// is detached during the change and then called once by hand, where its exception can stop the
// save.
void TF_DetailGrid5::ExecutaOnExit() {
  ui::TWinControl* control = ActiveControl();
  if (!control) return;
  ui::TNotifyEvent handler;
  const bool dataEdit = control->Is<ui::TDBEdit>();
  if (dataEdit) std::swap(handler, control->OnExit);
  core::ScopeExit putBack([&] {
    if (dataEdit) control->OnExit = std::move(handler);
    if (control->CanFocus() && ActiveControl() != control) {
      // This runs while the scope unwinds, possibly because of another exception; a second one
      // escaping here would end the program.
      try {
        SetActiveControl(control);
      } catch (...) {
      }
    }
  });
  SetActiveControl(nullptr);
  if (handler) handler(control);
}

void TF_DetailGrid5::B_NovoClick(ui::TObject*) {
  ExecutaOnExit();
  Grava();
  Novo();
  // The window stays open, so the show handlers are run by hand to give the new row their
  // defaults; the snapshot is then retaken to include them. An exception in Grava skips all of
  // this and keeps the current row.
  if (OnShow) OnShow(this);
  GuardaNovo();
}

void TF_DetailGrid5::B_GravaClick(ui::TObject*) {
  ExecutaOnExit();
  Grava();
  Close();
}

void TF_DetailGrid5::B_SairClick(ui::TObject*) { Close(); }

void TF_DetailGrid5::FormCreate(ui::TObject*) {
  // Calling an empty std::function throws, so do-nothing defaults are installed. A handler
  // assigned before OnCreate fires is replaced here.
  OnCommit = [this](bool deleting) { OnCommitPadrao(deleting); };
  OnCancel = [this] { OnCancelPadrao(); };
  FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(ui::TObject*) {
  if (FirstTabField && FirstTabField->CanFocus()) SetActiveControl(FirstTabField);
}

void TF_DetailGrid5::FormActivate(ui::TObject*) {
  // Done once per new row: on a later activation the snapshot would take in what the user has
  // typed and treat it as defaults.
  if (guardaNovoAoAtivar_) {
    guardaNovoAoAtivar_ = false;
    GuardaNovo();
  }
  if (!SaveObjectsNow) return;
  SavedObjects[0].OnShow = OnShow;
  OnShow = nullptr;
  auto save = [this](ui::TComponent* c) -> TSavedObject& {
    // The returned reference points into the vector and is good only until the next push_back, so
    // callers use it at once.
    TSavedObject s;
    s.SavedObject = c;
    s.SavedClass = c->ClassName();
    SavedObjects.push_back(std::move(s));
    ++SavedObjectsCount;
    return SavedObjects.back();
  };
  for (ui::TComponent* c : ComponentList()) {
    // The exact type test passes over classes derived from TSpeedButton. B_Sair and Sair1 stay
    // enabled, so the window can still be closed.
    if (c->IsExactly<ui::TSpeedButton>() && c != B_Sair) {
      auto* b = static_cast<ui::TSpeedButton*>(c);
      save(c).Enabled = b->Enabled();
      b->SetEnabled(false);
    } else if (auto* m = dynamic_cast<ui::TMenuItem*>(c); m && c != Sair1) {
      save(c).Enabled = m->Enabled();
      m->SetEnabled(false);
    } else if (auto* g = dynamic_cast<ui::TCustomDBGrid*>(c)) {
      save(c).ReadOnly = g->ReadOnly();
      g->SetReadOnly(true);
    }
  }
  SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(ui::TObject*, ui::TCloseAction& Action) {
  if (!MainTable || NO_Update) return;
  // Must come before the tests below, or text still in the focused control would not count as a
  // change.
  if (Editing(MainTable)) ExecutaOnExit();
  if (!MainTable->CachedUpdates()) return;
  // A new row with only its defaults may look altered to RegistroAlterado, yet NovoIntocado lets
  // it close without a question. Updates already in the cache always lead to the question.
  if (!MainTable->UpdatesPending() && (!spine::RegistroAlterado(MainTable) || NovoIntocado())) return;
  switch (ui::MessageDlg(siLang_F_DetailGrid5->GetText("IDS_1"), ui::TMsgDlgType::mtConfirmation,
                         ui::mbYesNoCancel)) {
    case ui::mrYes: Grava(); break;
    case ui::mrNo: Cancela(); break;
    // Cancelling the question keeps the window open with the row as it was.
    default: Action = ui::TCloseAction::caNone; break;
  }
}

void TF_DetailGrid5::FormKeyPress(ui::TObject*, ui::TKeyChar& Key) { EnterAsTab(*this, Key); }

void TF_DetailGrid5::CliqueTitulo(ui::TColumn* Column) {
  if (!Column || !Column->Grid()) return;
  if (auto* query = dynamic_cast<db::TQuery*>(Column->Grid()->DataSet()))
    OrdenaQuery(*query, Column->FieldName(), WhereMarkerRule::WhenNoOrderByMarker);
}

}  // namespace framework
