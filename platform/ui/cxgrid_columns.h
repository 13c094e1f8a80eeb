#pragma once
// The parts of the grid library's views that stand apart from the rows: styles, columns with their
// editor properties, bands, summary items and the grid's own filter (see cxgrid.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/ui/control.h"
#include "platform/ui/grids.h"

namespace db {
class TDataSource;
class TDataSet;
class TField;
}  // namespace db

namespace ui {

class TcxGrid;
class TcxGridLevel;
class TcxGridTableView;
class TcxGridBandedTableView;
class TcxGridColumn;
class TcxCustomGridRow;
class TcxGridGroupRow;
class TcxGridDataRow;
class TcxGridSummaryItem;

// The key value(s) of a record: one value per key field, in the order of KeyFieldNames.
using TcxKeyValues = std::vector<core::Variant>;

// ---- styles ----------------------------------------------------------------------------------------
// clDefault leaves the colour to whatever the cell had before.
class TcxStyle : public TComponent {
 public:
  explicit TcxStyle(TComponent* owner);
  ~TcxStyle() override;
  // Whether the pointer still names a live style (views hold plain pointers to styles).
  static bool Alive(const TcxStyle* style);
  TColor Color = clDefault;      // background
  TColor TextColor = clDefault;  // font colour
  TFontStyles FontStyle = 0;
  bool FontStyleSet = false;
};
class TcxStyleRepository : public TComponent {
 public:
  explicit TcxStyleRepository(TComponent* owner) : TComponent(owner) {}
  // A style owned by the repository's owner (so the form finds it by name).
  TcxStyle* CreateStyle(std::string name);
};

using TcxCanvas = TGridCanvas;

// The cell being drawn.
struct TcxGridCellInfo {
  TcxCustomGridRow* Row = nullptr;
  TcxGridColumn* Column = nullptr;
  int RecordIndex = -1;
  bool Selected = false;
  bool Focused = false;
  core::Variant Value;
  std::string Text;  // the display text; a handler may read it (the grid draws it)
};

// A cell's look as the callbacks made it.
struct TcxCellAppearance {
  std::string text;
  TColor textColor = clWindowText;
  TColor background = clWindow;
  TFontStyles fontStyle = 0;
  bool filled = false;  // the draw handler filled the background
  bool done = false;    // the draw handler drew the whole cell itself
  int checkState = -1;  // check-box cells: 0, 1, 2 (grayed); -1 otherwise
};

// ---- columns -----------------------------------------------------------------------------------
enum class TcxDataSortOrder { soNone, soAscending, soDescending };
enum class TcxPropertiesKind { pkText, pkCheckBox, pkHyperLink };
enum class TcxCheckBoxNullValueShowingStyle { nssUnchecked, nssGrayedChecked, nssInactive };

// The column's editor properties: plain text, a check box with its two values, a hyperlink.
struct TcxColumnProperties {
  TcxPropertiesKind Kind = TcxPropertiesKind::pkText;
  // Check box: a value equal to ValueChecked (compared as text, so "1" matches 1) is checked,
  // equal to ValueUnchecked unchecked; Null shows as NullStyle; anything else grayed.
  core::Variant ValueChecked = core::Variant("1");
  core::Variant ValueUnchecked = core::Variant("0");
  TcxCheckBoxNullValueShowingStyle NullStyle = TcxCheckBoxNullValueShowingStyle::nssGrayedChecked;
  bool ImmediatePost = false;  // a toggle posts the row at once
  // After the user changed the value in the cell (the row in edit, before an immediate post).
  TNotifyEvent OnEditValueChanged;
  // A typed value before it is written (the row in edit): the handler may change the value or
  // refuse it (Error; ErrorText is shown and nothing is written).
  std::function<void(TComponent* Sender, core::Variant& DisplayValue, std::string& ErrorText, bool& Error)> OnValidate;
  // The cell's button (a button edit): see ui::input::ClickCellButton.
  TNotifyEvent OnButtonClick;
  // Hyperlink: OnStartClick runs on a click into the cell (SingleClick) or a double click.
  bool SingleClick = false;
  TNotifyEvent OnStartClick;
  // Overrides the field's DisplayFormat when set (FormatFloat or FormatDateTime pattern).
  std::string DisplayFormat;
  bool ReadOnly = false;
};

struct TcxColumnOptions {
  bool Editing = true;
  bool Focusing = true;
  bool Sorting = true;
  bool Grouping = true;
};

class TcxGridColumn : public TComponent {
 public:
  // Owned by `owner` (the form, so FindComponent sees it) and listed in `view`.
  TcxGridColumn(TComponent* owner, TcxGridTableView* view);
  ~TcxGridColumn() override;

  TcxGridTableView* GridView() const { return view_; }
  int Index() const;         // among the view's columns
  int VisibleIndex() const;  // among the visible columns in display order; -1 when hidden

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Shown: visible itself, in a visible band (banded views) and not hidden by its grouping.
  bool IsVisible() const;
  int Width() const { return width_; }
  void SetWidth(int w);
  // Content alignment; unset, numbers and dates align right and texts left.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment a);

  // DataBinding.FieldName; the field is looked up in the open dataset.
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  db::TField* Field() const;

  // Grouping: -1 not grouped; 0 outermost.
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  TcxDataSortOrder SortOrder() const { return sortOrder_; }
  void SetSortOrder(TcxDataSortOrder order);
  int SortIndex() const;  // among the sorted (not grouped) columns; -1 when not sorted

  TcxColumnProperties& Properties() { return properties_; }
  const TcxColumnProperties& Properties() const { return properties_; }
  TcxColumnOptions Options;
  TcxStyle* ContentStyle = nullptr;
  // May replace a cell's shown text (its record index and the text the format gave); the value,
  // its sorting and filtering stay as they are.
  std::function<void(const TcxGridColumn* Sender, int RecordIndex, std::string& Text)> OnGetDisplayText;

  // Banded views: the band that holds the column (index among the view's bands).
  int BandIndex() const { return bandIndex_; }
  void SetBandIndex(int band);

 private:
  friend class TcxGridTableView;
  TcxGridTableView* view_;
  std::string caption_, fieldName_;
  bool visible_ = true;
  int width_ = 64;
  bool alignmentSet_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  int groupIndex_ = -1;
  TcxDataSortOrder sortOrder_ = TcxDataSortOrder::soNone;
  int sortStamp_ = 0;  // order in which columns were sorted
  int bandIndex_ = -1;
  TcxColumnProperties properties_;
};
class TcxGridDBColumn : public TcxGridColumn {
 public:
  using TcxGridColumn::TcxGridColumn;
};
class TcxGridDBBandedColumn : public TcxGridDBColumn {
 public:
  using TcxGridDBColumn::TcxGridDBColumn;
};

// ---- bands (banded views) -------------------------------------------------------------------------
enum class TcxGridBandFixedKind { fkNone, fkLeft, fkRight };
class TcxGridBand {
 public:
  int Index() const { return index_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  TcxGridBandFixedKind FixedKind() const { return fixed_; }
  void SetFixedKind(TcxGridBandFixedKind k);
  int Width() const { return width_; }
  void SetWidth(int w);
  // The columns placed in the band, in their order.
  std::vector<TcxGridColumn*> Columns() const;

 private:
  friend class TcxGridTableView;
  friend class TcxGridBandedTableView;
  TcxGridTableView* view_ = nullptr;
  int index_ = 0;
  std::string caption_;
  bool visible_ = true;
  int width_ = 0;  // 0: the width of its columns
  TcxGridBandFixedKind fixed_ = TcxGridBandFixedKind::fkNone;
};

// ---- summaries -----------------------------------------------------------------------------------
enum class TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum class TcxSummaryPosition { spGroup, spFooter };

class TcxGridSummaryItem {
 public:
  TcxSummaryKind Kind = TcxSummaryKind::skSum;
  // The summed field (FieldName) and the column it is shown under (Column; when unset, the
  // column bound to FieldName). A sum without a column is computed but shown nowhere.
  std::string FieldName;
  TcxGridColumn* Column = nullptr;
  // FormatFloat pattern for the value (",0.000", "Total:,0"); empty: the plain text form.
  std::string Format;
  // Group items: in the group row or in the group footer.
  TcxSummaryPosition Position = TcxSummaryPosition::spFooter;
  // May replace the text: (item, value, whether it is a footer item, text).
  std::function<void(TcxGridSummaryItem& Sender, const core::Variant& Value, bool IsFooter, std::string& Text)>
      OnGetText;
  int Index() const { return index_; }

 private:
  friend class TcxGridTableView;
  int index_ = 0;
};

// ---- the grid's own filter ------------------------------------------------------------------------
// Conditions on column values: those on one column are alternatives (OR), columns combine with
// AND. Records that fail are not among the rows (nor in the summaries); the dataset keeps them.
enum class TcxFilterOperator { foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual, foLike, foNotLike };
struct TcxFilterItem {
  TcxGridColumn* Column = nullptr;
  TcxFilterOperator Operator = TcxFilterOperator::foEqual;
  core::Variant Value;  // foLike: "%" any text, "_" one character, letter case ignored
};

}  // namespace ui
