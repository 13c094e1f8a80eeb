#pragma once
// The frame most windows inherit: the plain form (tool bar, close button, Esc, Enter as Tab) and
// the query form (search button, further tool-bar buttons, ordering by a column title).
// Descendants bind these handlers by name; none of them is virtual.
#include "framework/protocolos.h"
#include <string>

#include "framework/sql_text.h"
#include "platform/db/query.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/services.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"

namespace framework {

// Enter as Tab on a form with key preview. In a standard data grid the selected column moves on
// (wrapping) and the key goes on to the grid; in a memo Enter stays a line break unless
// memoMovesOn; anywhere else the key is swallowed and the focus moves to the next control.
void EnterAsTab(ui::TCustomForm& form, ui::TKeyChar& Key, bool memoMovesOn = false);

// Whether the control is a grid of the standard kind (not one of the grid library).
bool IsStandardDataGrid(const ui::TControl* control);

// The title-click ordering of a query under the hourglass: the text gets the new ORDER BY part
// and the query is opened again. A statement that cannot be opened leaves the query closed with
// the new text (the next click replaces the ordering again) and the failure goes on.
void OrdenaQuery(db::TQuery& query, const std::string& field, WhereMarkerRule rule,
                 const std::string& direction = {});

class TF_Global_Form5 : public TF_Form5 {
 public:
  explicit TF_Global_Form5(ui::TComponent* owner);

  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel_TopToolBar;
  ui::TToolBar* ToolBar1;

 protected:
  // Adds a tool-bar speed button.
  ui::TSpeedButton* AddToolButton(const std::string& name, const std::string& caption, const std::string& hint);
};

class TF_Single_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Single_Form5(ui::TComponent* owner);

  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu3;
  ui::TMenuItem* Sair1;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender) {}
  void FormDestroy(ui::TObject* Sender) {}
  void FormKeyPress(ui::TObject* Sender, ui::TKeyChar& Key);
  void B_SairClick(ui::TObject* Sender);
  void Sair1Click(ui::TObject* Sender);
};

class TF_Consult_Form5 : public TF_Single_Form5 {
 public:
  explicit TF_Consult_Form5(ui::TComponent* owner);

  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* b_detalhe;
  ui::TSpeedButton* b_imprime;
  ui::TSpeedButton* b_grafico;
  ui::TPrintDialog* PrintDialog1;

  // Takes the focus off the current control, so that its exit handling runs and a pending edit
  // of a data-aware control reaches its record.
  void B_LocalizaClick(ui::TObject* Sender);
  // Orders the query behind a data grid by the column's field.
  void CliqueTitulo(db::TQuery& query, const std::string& fieldName);
  // The title-click handler of a standard data grid: the query is the grid's dataset.
  void CliqueTitulo(ui::TColumn* Column);
};

}  // namespace framework
