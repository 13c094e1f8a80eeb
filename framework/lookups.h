#pragma once
// The shared lookup dialogs: the caller passes a SELECT, the dialog wraps it, lists its rows,
// lets the user narrow them with a word search on any column and answers a value of the chosen
// row (or of the marked rows). One instance of each lives from start-up to the library's exit.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/base_forms.h"
#include "platform/core/variant.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/updatesql.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"

namespace framework {

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The search panel, tool bar and menus both live dialogs share.
class TPesquisaBase : public TF_Global_Form5 {
 public:
  explicit TPesquisaBase(ui::TComponent* owner);

  db::TQuery Query;
  db::TDataSource DataSource1;
  ui::TPanel* Panel1;
  ui::TComboBox* ComboBox1;
  ui::TComboBox* ComboBox2;
  ui::TEdit* Word_Search;
  ui::TRadioButton* RadioMaiuscula;
  ui::TRadioButton* RadioMinuscula;
  ui::TRadioButton* RadioIdentico;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* B_Tabela;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Pesquisar1;
  ui::TMenuItem* OK1;
  ui::TMenuItem* Cancela1;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem* Localizar1;

  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);
  void OK1Click(ui::TObject* Sender);
  void Cancela1Click(ui::TObject* Sender);
  void Pesquisar1Click(ui::TObject* Sender);
  void Localizar1Click(ui::TObject* Sender);
  void Word_SearchChange(ui::TObject* Sender);
  void Word_SearchKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

  // The search line for the chosen field, operator and letter case: the column expression and
  // the predicate, the typed text as a quoted literal.
  std::string SearchLine() const;

 protected:
  // Puts the search line after the WHERE marker in place of a previous one.
  void ReplaceSearchLine();
  // After a search: one row chooses it; several go to the first and leave the dialog open.
  void CountRows();
  virtual ui::TWinControl* GridControl() const = 0;
  bool severalFound_ = false;
  bool chooseSingleRow_ = true;  // a search that finds one row chooses it
};

class TF_PesquisaGlobal5 : public TPesquisaBase {
 public:
  explicit TF_PesquisaGlobal5(ui::TComponent* owner);

  ui::TDBGrid* DBGrid1;

  // The value of column ResultField (from 1) of the row chosen, Null when the user cancelled.
  core::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style, const std::string& OrderField = {});
  // The same with the statement's parameters bound by name, so that what a user typed never
  // becomes part of the text; they stay bound through the word searches.
  core::Variant Open(const std::string& SQL, const std::vector<std::pair<std::string, core::Variant>>& Params,
                     int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                     const std::string& OrderField = {});

  void FormShow(ui::TObject* Sender);
  void B_LocalizaClick(ui::TObject* Sender);
  void DBGrid1DblClick(ui::TObject* Sender);
  void DBGrid1TitleClick(ui::TColumn* Column);
  void QueryAfterOpen(db::TDataSet& DataSet);

 protected:
  ui::TWinControl* GridControl() const override { return DBGrid1; }
};

struct TParametrosPesquisa {
  std::string Sql;
  int ResultField = 1;
  int DefaultField = 2;
  int DefaultOperator = 3;
  std::string nomeCampoAtivo;
  pgStyle Style = pgWordSearch;
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TPesquisaBase {
 public:
  explicit TF_PesquisaGlobal5Report(ui::TComponent* owner);

  db::TUpdateSQL UpdateQuery;
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  ui::TcxGridLevel* cxGrid1Level1;
  ui::TcxGridDBColumn* grdColunSelecionado;
  ui::TcxGridDBColumn* grdAtivo;
  ui::TPanel* pnlAtivo;
  ui::TCheckBox* chkAtivos;
  ui::TCheckBox* chkInativos;
  ui::TPanel* pnlMultiplasSelecao;
  ui::TSpeedButton* b_SelecionarTodos;
  ui::TSpeedButton* b_DesmarcarTodos;
  ui::TSpeedButton* b_InverterSelecao;

  TParametrosPesquisa parametrosPesquisa;

  // The chosen rows' values of column ResultField as text; nothing when the user cancelled or
  // the statement could not be shown.
  std::optional<std::vector<std::string>> Open();

  void FormShow(ui::TObject* Sender);
  void B_LocalizaClick(ui::TObject* Sender);
  void b_SelecionarTodosClick(ui::TObject* Sender);
  void b_DesmarcarTodosClick(ui::TObject* Sender);
  void b_InverterSelecaoClick(ui::TObject* Sender);
  void cxGrid1DBTableView1DblClick(ui::TObject* Sender);
  void cxGrid1DBTableView1CustomDrawCell(ui::TcxGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                         const ui::TcxGridCellInfo& AViewInfo, bool& ADone);
  void chkClick(ui::TObject* Sender);

  static constexpr ui::TColor kSelectedColor = 6956042;  // RGB 10, 36, 106

 protected:
  ui::TWinControl* GridControl() const override { return cxGrid1; }

 private:
  void ResetParameters() { parametrosPesquisa = TParametrosPesquisa(); }
  std::vector<std::string> BaseText() const;
  void MarkAll(int mode);  // 1 all, 0 none, -1 invert
  bool showing_ = false;
};

// Older variants, created and freed with the others; no screen opens them.
class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
 public:
  explicit TF_PesquisaGlobal2(ui::TComponent* owner);
};
// The oldest variant: the caller's statement holds a parameter WordSearch that the search binds.
class TF_PesquisaGlobal : public TF_Global_Form5 {
 public:
  explicit TF_PesquisaGlobal(ui::TComponent* owner);

  db::TQuery Query;
  db::TDataSource DataSource1;
  ui::TDBGrid* DBGrid1;
  ui::TPanel* Panel1;
  ui::TComboBox* ComboBox1;  // "Conteúdo", "Iniciado por", "Finalizado por"
  ui::TEdit* Word_Search;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TSpeedButton* B_Localiza;

  // Set by the caller before Open: the text of Query, the column answered and whether to search.
  int ResultField = 1;
  bool WordSearch = false;

  // The value of column ResultField of the chosen row, Null when cancelled.
  core::Variant Open();
  // A column (from 1) of the row chosen by the last Open; Null past the last.
  core::Variant GetResults(int Index) const;

  void B_LocalizaClick(ui::TObject* Sender);
  void DBGrid1TitleClick(ui::TColumn* Column);

 private:
  std::vector<core::Variant> results_;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace framework
