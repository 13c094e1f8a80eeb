#pragma once
// The base of the list screens: one main query with New/Change/Delete/Search/Filter/Print/Close,
// the user's rights, the criteria filter that rewrites the main query and the ordering by a
// column title. Descendants add their grid, SQL, update statements and their own handlers.
#include "framework/protocolos.h"
#include <string>

#include "framework/base_forms.h"
#include "platform/ui/extctrls.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/translation.h"

namespace framework {

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public TF_Form5 {
 public:
  explicit TF_EntryGrid5(ui::TComponent* owner);
  ~TF_EntryGrid5() override;

  db::TQuery MainTable;
  db::TDataSource DS_MainTable;
  db::TUpdateSQL UPD_MainTable;
  db::TClientDataSet Q_Criterio_Filtro2;
  ui::TToolBar* ToolBar1;
  ui::TSpeedButton* B_Novo;
  ui::TSpeedButton* B_Altera;
  ui::TSpeedButton* B_Exclui;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* B_Pesquisa_Principal;
  ui::TSpeedButton* B_Filtro;
  ui::TSpeedButton* B_Print;
  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem *Novo1, *Altera1, *Exclui1, *Filtro1, *Imprime1, *Sair1;
  ui::TsiLang* siLang_F_EntryGrid5;

  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
  // The grid or view the listing prints, set by the descendant.
  ui::TDBGrid* Grid = nullptr;
  ui::TcxGridDBTableView* cxGridTV = nullptr;
  ui::TcxGridDBBandedTableView* cxGridBandTV = nullptr;

  void Ativa_Desativa_Botoes();

  void FormCreate(ui::TObject* Sender) {}
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(ui::TObject* Sender);
  void FormKeyPress(ui::TObject* Sender, ui::TKeyChar& Key);
  void B_AlteraClick(ui::TObject* Sender) {}
  void B_ExcluiClick(ui::TObject* Sender) {}
  void B_LocalizaClick(ui::TObject* Sender);
  void B_FiltroClick(ui::TObject* Sender);
  void B_PrintClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void MainTableAfterOpen(db::TDataSet& DataSet) { Ativa_Desativa_Botoes(); }
  void MainTableAfterPost(db::TDataSet& DataSet) { Ativa_Desativa_Botoes(); }
  void MainTableAfterDelete(db::TDataSet& DataSet) { Ativa_Desativa_Botoes(); }
  void CliqueTitulo(ui::TColumn* Column);
  void CliqueTituloCxGrid(ui::TcxGridTableView* View, ui::TcxGridColumn* Column);

 protected:
  ui::TSpeedButton* AddToolButton(const std::string& name, const std::string& caption, const std::string& hint);
};

}  // namespace framework
