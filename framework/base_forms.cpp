/*
 * Builds the common window frame in layers and routes its keys and clicks. Each constructor runs
 * after its base's, so the tool bar exists before the close button is added to it, and that button
 * before the query form changes its hint. Esc goes through the menu item to the close button's
 * click and so to Close; Enter goes through the form's key handler to EnterAsTab. A title click
 * finds the grid's query, rewrites its ordering and opens it again.
 */
#include "framework/base_forms.h"

#include "platform/ui/application.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"

namespace framework {

// The cast yields null for a null control, so a form without an active control counts as having no
// grid.
bool IsStandardDataGrid(const ui::TControl* control) { return dynamic_cast<const ui::TCustomDBGrid*>(control); }

namespace {
// Enter in a standard data grid goes to the next column, from the last back to the first.
void AdvanceGridColumn(ui::TWinControl* control) {
  // The cast is unchecked; EnterAsTab calls this only after IsStandardDataGrid has accepted the
  // control.
  auto* grid = static_cast<ui::TCustomDBGrid*>(control);
  int count = grid->ColumnCount();
  // With 4 columns, index 3 gives (3 + 1) % 4 = 0, the first column. The count test keeps a grid
  // without columns from a modulo by zero.
  if (count > 0) grid->SetSelectedIndex((grid->SelectedIndex() + 1) % count);
}
}  // namespace

void EnterAsTab(ui::TCustomForm& form, ui::TKeyChar& Key, bool memoMovesOn) {
  if (Key != U'\r') return;
  ui::TWinControl* active = form.ActiveControl();
  if (IsStandardDataGrid(active)) {
    AdvanceGridColumn(active);
    return;
  }
  if (!memoMovesOn && active && active->Is<ui::TCustomMemo>()) return;
  Key = 0;
  form.SelectNext(active, true, true);
}

void OrdenaQuery(db::TQuery& query, const std::string& field, WhereMarkerRule rule, const std::string& direction) {
  ui::TCursorGuard hourglass(ui::crHourGlass);
  ApplyTitleOrdering(query.SQL(), field, rule, direction);
  query.Open();
}

// ---- TF_Global_Form5 ---------------------------------------------------------------------------
TF_Global_Form5::TF_Global_Form5(ui::TComponent* owner) : TF_Form5(owner) {
  SetCaption("<Inserir um Título>");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetPosition(ui::TPosition::poScreenCenter);
  Panel_ToolBar = ui::Make<ui::TPanel>(this, "Panel_ToolBar", this);
  Panel_ToolBar->SetAlign(ui::TAlign::alTop);
  ui::Make<ui::TBevel>(this, "Bevel_Panel", Panel_ToolBar)->SetAlign(ui::TAlign::alBottom);
  Panel_TopToolBar = ui::Make<ui::TPanel>(this, "Panel_TopToolBar", Panel_ToolBar);
  Panel_TopToolBar->SetAlign(ui::TAlign::alTop);
  ToolBar1 = ui::Make<ui::TToolBar>(this, "ToolBar1", Panel_ToolBar);
  ToolBar1->SetButtonWidth(70);
  ToolBar1->SetButtonHeight(26);
  ui::Make<ui::TPanel>(this, "Panel_Separator_1", ToolBar1)->SetAlign(ui::TAlign::alBottom);
}

ui::TSpeedButton* TF_Global_Form5::AddToolButton(const std::string& name, const std::string& caption,
                                                 const std::string& hint) {
  auto* b = ui::Make<ui::TSpeedButton>(this, name, ToolBar1);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetShowHint(true);
  // The same 70 by 26 that the constructor gives the tool bar for its buttons; change both
  // together.
  b->SetBounds(0, 0, 70, 26);
  return b;
}

// ---- TF_Single_Form5 ---------------------------------------------------------------------------
TF_Single_Form5::TF_Single_Form5(ui::TComponent* owner) : TF_Global_Form5(owner) {
  // Replaces the fixed border set by the base constructor.
  SetBorderStyle(ui::TFormBorderStyle::bsSizeable);
  // Without key preview the focused control would get Enter without FormKeyPress having seen it.
  SetKeyPreview(true);
  B_Sair = AddToolButton("B_Sair", "&Sair", "Fechar a tela");
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };
  PopupMenu3 = ui::Make<ui::TPopupMenu>(this, "PopupMenu3");
  Sair1 = PopupMenu3->AddItem(this, "Sair1", "&Sair", ui::TextToShortCut("Esc"));
  Sair1->OnClick = [this](ui::TObject* s) { Sair1Click(s); };
  SetPopupMenu(PopupMenu3);
  // These lambdas call this class's own methods, so a descendant that declares a method of the
  // same name must assign the event again to have it run.
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnDestroy = [this](ui::TObject* s) { FormDestroy(s); };
  OnKeyPress = [this](ui::TObject* s, ui::TKeyChar& k) { FormKeyPress(s, k); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

void TF_Single_Form5::FormCreate(ui::TObject*) { ui::Application().ProcessMessages(); }

void TF_Single_Form5::FormKeyPress(ui::TObject*, ui::TKeyChar& Key) { EnterAsTab(*this, Key); }

void TF_Single_Form5::B_SairClick(ui::TObject*) { Close(); }

// Clicks the button instead of closing directly, so a handler a descendant puts on B_Sair also
// serves Esc.
void TF_Single_Form5::Sair1Click(ui::TObject*) { B_Sair->Click(); }

// ---- TF_Consult_Form5 --------------------------------------------------------------------------
TF_Consult_Form5::TF_Consult_Form5(ui::TComponent* owner) : TF_Single_Form5(owner) {
  B_Sair->SetHint("Fechar a janela");
  B_Localiza = AddToolButton("B_Localiza", "&Localizar", "Localiza um registro");
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  // This button and the next two get no click handler here; a form that uses them assigns its own.
  b_detalhe = AddToolButton("b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
  b_imprime = AddToolButton("b_imprime", "&Imprime", "Imprimir os dados da consulta");
  b_grafico = AddToolButton("b_grafico", "&Gráfico", "Exibir o gráfico da consulta");
  b_grafico->SetVisible(false);
  PrintDialog1 = ui::Make<ui::TPrintDialog>(this, "PrintDialog1");
}

void TF_Consult_Form5::B_LocalizaClick(ui::TObject*) { SetActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(db::TQuery& query, const std::string& fieldName) {
  OrdenaQuery(query, fieldName, WhereMarkerRule::WhenNoOrderByMarker);
}

void TF_Consult_Form5::CliqueTitulo(ui::TColumn* Column) {
  if (!Column || !Column->Grid()) return;
  // A dataset that is not a TQuery has no statement to reorder here, so the click is ignored.
  if (auto* query = dynamic_cast<db::TQuery*>(Column->Grid()->DataSet())) CliqueTitulo(*query, Column->FieldName());
}

}  // namespace framework
