/*
 * Browses the rows of a query in a list window, with tool bar buttons and menu items that act on
 * the current row. Showing the form reads the rights, opens MainTable and then sets the buttons
 * from both; the menu items copy the buttons' state. MainTable stays open until the form is
 * destroyed, while the filter criteria are closed with the window. Filtering hands those criteria
 * to a dialog and takes them back on OK, printing goes through a replaceable hook, and title
 * clicks reorder the query.
 */
#include "framework/entry_grid.h"

#include "framework/filter_dialog.h"
#include "framework/report_hooks.h"
#include "framework/rights.h"
#include "platform/core/scope_exit.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "spine/shared_query.h"

namespace framework {

TF_EntryGrid5::TF_EntryGrid5(ui::TComponent* owner) : TF_Form5(owner) {
  SetCaption("EntryGrid5");
  SetPosition(ui::TPosition::poScreenCenter);
  SetKeyPreview(true);
  MainTable.SetName("MainTable");
  MainTable.SetDatabaseName(spine::kDatabaseName);
  // Changes stay in memory until they are applied, and UPD_MainTable then supplies the statements
  // that write them.
  MainTable.SetCachedUpdates(true);
  MainTable.SetUpdateObject(&UPD_MainTable);
  MainTable.AfterOpen = [this](db::TDataSet& d) { MainTableAfterOpen(d); };
  MainTable.AfterPost = [this](db::TDataSet& d) { MainTableAfterPost(d); };
  MainTable.AfterDelete = [this](db::TDataSet& d) { MainTableAfterDelete(d); };
  DS_MainTable.SetName("DS_MainTable");
  DS_MainTable.SetDataSet(&MainTable);
  Q_Criterio_Filtro2.SetName("Q_Criterio_Filtro2");
  DefineCriteriaFields(Q_Criterio_Filtro2);

  ToolBar1 = ui::Make<ui::TToolBar>(this, "ToolBar1", this);
  ToolBar1->SetAlign(ui::TAlign::alTop);
  B_Novo = AddToolButton("B_Novo", "&Novo", "Cria um novo registro");
  B_Altera = AddToolButton("B_Altera", "&Altera", "Altera o registro corrente");
  B_Exclui = AddToolButton("B_Exclui", "&Exclui", "Exclui o registro corrente");
  B_Localiza = AddToolButton("B_Localiza", "&Localiza", "Localiza um registro");
  B_Pesquisa_Principal = AddToolButton("B_Pesquisa_Principal", "&Pesquisa", "");
  B_Pesquisa_Principal->SetVisible(false);
  B_Filtro = AddToolButton("B_Filtro", "&Filtro", "Filtra os dados");
  B_Print = AddToolButton("B_Print", "&Imprime", "Imprime relatório de conferência");
  B_Sair = AddToolButton("B_Sair", "&Sair", "Fechar a janela");
  // B_Novo gets no handler in this constructor, so its click, and Novo1 through it, does only what
  // is assigned elsewhere.
  B_Altera->OnClick = [this](ui::TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::TObject* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  B_Filtro->OnClick = [this](ui::TObject* s) { B_FiltroClick(s); };
  B_Print->OnClick = [this](ui::TObject* s) { B_PrintClick(s); };
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };

  PopupMenu1 = ui::Make<ui::TPopupMenu>(this, "PopupMenu1");
  auto item = [this](const char* name, const char* caption, const char* shortcut, ui::TSpeedButton* button) {
    ui::TMenuItem* m = PopupMenu1->AddItem(this, name, caption, ui::TextToShortCut(shortcut));
    // The button is captured, not its handler, so a handler assigned after construction is also
    // the one the shortcut runs.
    m->OnClick = [button](ui::TObject*) { button->Click(); };
    return m;
  };
  Novo1 = item("Novo1", "&Novo", "Ins", B_Novo);
  Altera1 = item("Altera1", "&Altera", "Alt+Enter", B_Altera);
  Exclui1 = item("Exclui1", "&Exclui", "Ctrl+Del", B_Exclui);
  Filtro1 = item("Filtro1", "&Filtro", "Ctrl+F", B_Filtro);
  Imprime1 = item("Imprime1", "&Imprime", "Ctrl+P", B_Print);
  Sair1 = item("Sair1", "&Sair", "Alt+F4", B_Sair);
  SetPopupMenu(PopupMenu1);

  siLang_F_EntryGrid5 = ui::Make<ui::TsiLang>(this, "siLang_F_EntryGrid5");
  siLang_F_EntryGrid5->AddString("IDS_0", {"Listagem ", "Listado", "Report"});

  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](ui::TObject* s) { FormDestroy(s); };
  OnKeyPress = [this](ui::TObject* s, ui::TKeyChar& k) { FormKeyPress(s, k); };
}

TF_EntryGrid5::~TF_EntryGrid5() = default;

ui::TSpeedButton* TF_EntryGrid5::AddToolButton(const std::string& name, const std::string& caption,
                                               const std::string& hint) {
  // The button is placed on ToolBar1, so this may be called only once the tool bar exists.
  auto* b = ui::Make<ui::TSpeedButton>(this, name, ToolBar1);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetShowHint(true);
  return b;
}

void TF_EntryGrid5::FormShow(ui::TObject*) {
  Q_Criterio_Filtro2.Open();
  // Lets the window paint before the query, which may take long, is opened. Messages handled here
  // run while the rights are not yet read.
  ui::Application().ProcessMessages();
  TDireitos rights = LeDireitos();
  NO_Insert = rights.NO_Insert;
  NO_Update = rights.NO_Update;
  NO_Delete = rights.NO_Delete;
  MainTable.Open();
  // Comes last because it needs both the rights and the opened rows.
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(ui::TObject*, ui::TCloseAction&) { Q_Criterio_Filtro2.Close(); }

// Closed here and not in FormClose, so the rows outlast a window that is closed but not destroyed.
void TF_EntryGrid5::FormDestroy(ui::TObject*) { MainTable.Close(); }

void TF_EntryGrid5::FormKeyPress(ui::TObject*, ui::TKeyChar& Key) { EnterAsTab(*this, Key, true); }

void TF_EntryGrid5::B_LocalizaClick(ui::TObject*) { SetActiveControl(nullptr); }

void TF_EntryGrid5::B_SairClick(ui::TObject*) { Close(); }

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  B_Novo->SetEnabled(!NO_Insert);
  // Active is tested first, so a closed query counts as having no rows. With one row and NO_Delete
  // set, B_Altera and B_Print are enabled and B_Exclui is not; with no rows all three are disabled
  // and only B_Novo may remain. NO_Update plays no part: TF_DetailGrid5 shows the record read-only
  // to a user without that right.
  const bool rows = MainTable.Active() && !MainTable.IsEmpty();
  if (B_Altera->Visible()) B_Altera->SetEnabled(rows);
  if (B_Print->Visible()) B_Print->SetEnabled(rows);
  if (B_Exclui->Visible()) B_Exclui->SetEnabled(rows && !NO_Delete);
  // The items copy the buttons, so this must follow the settings above. A hidden button is skipped
  // there, and its item takes whatever state the button already had.
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::B_FiltroClick(ui::TObject*) {
  F_FiltroGlobal2 = ui::CreateForm<TF_FiltroGlobal2>(this);
  // Destroys the dialog and clears the global pointer on every way out, including an exception
  // from the filter.
  core::ScopeExit release([this] { ui::FreeAndNil(F_FiltroGlobal2); });
  CopyCriteria(Q_Criterio_Filtro2, F_FiltroGlobal2->Q_Criterio);
  F_FiltroGlobal2->Filtro(MainTable);
  // Copied back only on OK, so a cancelled dialog leaves the earlier criteria for next time. It
  // has to happen before the dialog is released at the end of the scope.
  if (F_FiltroGlobal2->OK) CopyCriteria(F_FiltroGlobal2->Q_Criterio, Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick(ui::TObject*) {
  // The first grid that is set wins: Grid, then cxGridTV, then cxGridBandTV. The casts give the
  // three a common type, and the result is null when none is set.
  ui::TComponent* source = Grid ? static_cast<ui::TComponent*>(Grid)
                           : cxGridTV ? static_cast<ui::TComponent*>(cxGridTV)
                                      : static_cast<ui::TComponent*>(cxGridBandTV);
  // Without a grid or an installed hook the button does nothing.
  if (!source || !Reports().showListing) return;
  Reports().showListing(*source, siLang_F_EntryGrid5->GetText("IDS_0") + Caption());
}

void TF_EntryGrid5::CliqueTitulo(ui::TColumn* Column) {
  if (!Column || !Column->Grid()) return;
  auto* query = dynamic_cast<db::TQuery*>(Column->Grid()->DataSet());
  // A grid fed by a dataset other than a TQuery has no SQL to reorder, so the click is ignored.
  if (!query) return;
  OrdenaQuery(*query, Column->FieldName(), WhereMarkerRule::WhenNoWhereMarker);
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::TcxGridTableView* View, ui::TcxGridColumn* Column) {
  if (!View || !Column) return;
  // Looks the view up again by name among this form's components and uses that one's data; a name
  // not found here means no sorting.
  auto* named = dynamic_cast<ui::TcxGridTableView*>(FindComponent(View->Name()));
  if (!named) return;
  auto* query = dynamic_cast<db::TQuery*>(named->DataController().DataSet());
  if (!query) return;
  // Reverses the order shown: an ascending column becomes DESC, while a descending or unsorted one
  // becomes ASC.
  std::string direction = Column->SortOrder() == ui::TcxDataSortOrder::soAscending ? "DESC" : "ASC";
  OrdenaQuery(*query, Column->FieldName(), WhereMarkerRule::WhenNoWhereMarker, direction);
}

}  // namespace framework
