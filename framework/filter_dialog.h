#pragma once
// The criteria filter: the user narrows a list by rows of field, operator and value joined by
// E/OU; on OK the list's query gets a new WHERE part between its marker comments, is tested with
// a statement that returns nothing, and re-opened.
#include "framework/protocolos.h"
#include <string>
#include <vector>

#include "framework/base_forms.h"
#include "platform/core/variant.h"
#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"

namespace framework {

// The criteria columns, as the list keeps them between two filters.
void DefineCriteriaFields(db::TClientDataSet& criteria);
// Replaces the rows of target with copies of the rows of source, column by column.
void CopyCriteria(db::TDataSet& source, db::TDataSet& target);

// Thrown while the statement is built: the value does not fit the field.
class EInvalidCriterion : public core::Exception {
 public:
  using core::Exception::Exception;
};

class TF_FiltroGlobal2 : public TF_Form5 {
 public:
  explicit TF_FiltroGlobal2(ui::TComponent* owner);

  db::TClientDataSet Q_Criterio;
  db::TDataSource DS_Criterio;
  db::TQuery QryTeste;
  ui::TToolBar* ToolBar1;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TDBCtrlGrid* DBCtrlGrid1;
  ui::TDBComboBox* DBComboBox3;
  ui::TDBComboBox* DBComboBox1;
  ui::TDBComboBox* DBComboBox2;
  ui::TDBEdit* DBEdit1;
  ui::TDBEdit* DBEdit2;
  ui::TDBNavigator* DBNavigator1;

  bool OK = false;
  std::string CampoDefault;
  std::vector<core::Variant> ParametersValues;

  void Filtro(db::TQuery& MTable);
  bool TestaCriterio(db::TQuery& Query);

  void B_OK1Click(ui::TObject* Sender);
  void B_Cancela1Click(ui::TObject* Sender);
  void Q_CriterioAfterInsert(db::TDataSet& DataSet);
  void DBComboBox2Change(ui::TObject* Sender);
  void DBEdit1Click(ui::TObject* Sender);
  void DBEdit2Click(ui::TObject* Sender);

  // The line of one criterion for the main query's field (without the connector).
  static std::string CriterionLine(const db::TField* field, const std::string& campo, const std::string& operador,
                                   const std::string& valor1, const std::string& valor2);

 private:
  bool hasCriteria_ = false;
};

}  // namespace framework
