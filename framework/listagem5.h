#pragma once
// A listing built at run time from the columns of a grid: one header label and one data text per
// column, on the standard page of TF_Relatorio_Default5.
#include <string>
#include <vector>

#include "framework/default_report.h"

namespace framework {

// Which kind of grid the columns come from: the standard data grid, or a table or banded view
// of the grid library. It decides which columns count and which fields print right-aligned.
enum class TOrigemListagem { olDBGrid, olTableView, olBandedView };

struct TColunaListagem {
  std::string caption;
  int width = 64;  // screen pixels, the grid's own unit; the listing sizes columns from their texts
  std::string fieldName;
  bool visible = true;
  // The grid column's own display format (number or date pattern); empty: the field's text form.
  std::string displayFormat = {};
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
 public:
  explicit TF_Listagem5(ui::TComponent* owner);

  report::Band* ColumnHeaderBand1;
  report::Band* DetailBand1;

  // Builds the listing from a grid's columns over its dataset; without a dataset nothing more
  // happens. Banded views list only their visible columns; the other grids list every column.
  // A column is as wide as its widest text: the grid's width does not cut what prints.
  void CriaRelatorio(db::TDataSet* dataSet, const std::vector<TColunaListagem>& columns, TOrigemListagem origin);
  // The same from a grid object: a standard data grid, a table view or a banded view.
  void CriaRelatorio(ui::TComponent& gridOrView);

  // Layout units are screen pixels at 96 per inch, as the grids measure their columns.
  static double UnitsToMm(double units) { return units * 25.4 / 96.0; }
  static bool AlinhaDireita(db::TFieldType type, TOrigemListagem origin);

 private:
  void TurnLandscape();
};

}  // namespace framework
