#pragma once
// What a grid shows, as values: the rows top to bottom with their formatted cells and colours.
// Both the standard data grid and the grid library's views answer it; the view renders it and
// the exports write it, so neither re-does grouping, formats or colours.
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace ui {

// One visible column as shown: caption, width, alignment, band, check box.
struct TGridColumnInfo {
  std::string caption;
  int width = 64;
  TAlignment alignment = TAlignment::taLeftJustify;
  int band = -1;  // banded views: the band's index; -1 elsewhere
  bool checkBox = false;
  std::string fieldName;
};

struct TGridDisplayRow {
  enum Kind { Group, Data, GroupFooter, Footer };
  Kind kind = Data;
  int level = 0;          // grouping level (data rows: the number of grouped columns)
  bool expanded = false;  // group rows
  // Data rows and footers: one text per visible column, formatted. Group rows: cells[0] holds
  // the whole group line ("Família: BOVINOS  Quantidade 1.234,000").
  std::vector<std::string> cells;
  std::vector<TColor> textColor, background;  // per cell; clDefault = the grid's own
  // Check-box cells: 0 unchecked, 1 checked, 2 grayed; -1 for other cells.
  std::vector<int> checkState;
  bool focused = false, selected = false;
  int record = -1;  // the record (dataset row) of a data row; -1 otherwise
  int row = -1;     // index among the view's rows; -1 for footers and detail rows
  // A row of a detail level under an expanded master row: its cells follow the detail view's
  // visible columns (detailColumns of the master row before it).
  bool detail = false;
  std::vector<TGridColumnInfo> detailColumns;  // on the first detail row of each master row
};

// What a custom-draw handler paints with. It sets the colours (and may fill the rectangle); the
// grid then draws the text in them unless the handler says it drew everything.
class TGridCanvas {
 public:
  struct FontT {
    TColor Color = clWindowText;
    TFontStyles Style = 0;
  } Font;
  struct BrushT {
    TColor Color = clWindow;
  } Brush;
  // Fills the cell's rectangle with the brush.
  void FillRect() { filled_ = true; }
  bool Filled() const { return filled_; }

 private:
  bool filled_ = false;
};

}  // namespace ui
