#pragma once
// The rows of the grid library's views: group rows and data rows, and the details of an expanded
// master row (see cxgrid.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/cxgrid_columns.h"

namespace ui {

// ---- detail levels ---------------------------------------------------------------------------------
// The rows a detail view shows under one expanded master row, taken when it was expanded (in SQL
// mode the detail query holds only the last master's rows, so each master keeps its own).
class TcxGridDetail {
 public:
  TcxGridTableView* GridView() const { return view_; }
  int RecordCount() const { return static_cast<int>(values_.size()); }
  // By the detail view's column index.
  const core::Variant& Values(int record, int columnIndex) const { return values_.at(record).at(columnIndex); }
  const std::string& DisplayTexts(int record, int columnIndex) const { return texts_.at(record).at(columnIndex); }

 private:
  friend class TcxGridTableView;
  TcxGridTableView* view_ = nullptr;
  std::vector<std::vector<core::Variant>> values_;
  std::vector<std::vector<std::string>> texts_;
};

// ---- rows ----------------------------------------------------------------------------------------
// Row objects stay valid until the rows are rebuilt (the dataset opens, closes or its rows change);
// expanding and collapsing only changes which of them are listed.
class TcxCustomGridRow {
 public:
  virtual ~TcxCustomGridRow() = default;
  TcxGridTableView* GridView() const { return view_; }
  // Index in the view's current row list; -1 while hidden in a collapsed group.
  int Index() const;
  int Level() const { return level_; }
  // The group row that holds the row; nullptr for the outermost rows.
  TcxGridGroupRow* ParentRow() const { return parent_; }
  // A data row's record; a group row's first record in display order.
  virtual int RecordIndex() const = 0;
  // Every record the row holds in display order (a data row: its own).
  virtual std::vector<int> RecordIndexes() const = 0;
  virtual bool IsData() const { return false; }
  // Group rows, and master rows of a view with a detail level.
  bool Expandable() const;
  bool Expanded() const;
  void SetExpanded(bool e) { e ? Expand(false) : Collapse(false); }
  void Expand(bool recursive);
  void Collapse(bool recursive);
  bool Selected() const;
  void SetSelected(bool s);
  bool Focused() const;
  // Focusing through the row is a focus change through the view (OnCanFocusRecord runs).
  void SetFocused(bool f);
  // A data row's value and display text of a column (by the column's index); a group row's are
  // those of its grouping column (other columns Null).
  core::Variant Values(int columnIndex) const;
  std::string DisplayTexts(int columnIndex) const;

 protected:
  explicit TcxCustomGridRow(TcxGridTableView* view, int level) : view_(view), level_(level) {}
  TcxGridTableView* view_;
  int level_;

 private:
  friend class TcxGridTableView;
  int index_ = -1;
  TcxGridGroupRow* parent_ = nullptr;
};

// A data row of a view with a detail level is a master row: expanding it loads its details.
class TcxGridDataRow : public TcxCustomGridRow {
 public:
  int RecordIndex() const override { return record_; }
  std::vector<int> RecordIndexes() const override { return {record_}; }
  bool IsData() const override { return true; }
  bool IsMaster() const;
  // The details of an expanded master row (nullptr while collapsed).
  const TcxGridDetail* Detail() const { return detail_.get(); }

 private:
  friend class TcxGridTableView;
  friend class TcxCustomGridRow;
  TcxGridDataRow(TcxGridTableView* view, int level, int record) : TcxCustomGridRow(view, level), record_(record) {}
  int record_;
  std::unique_ptr<TcxGridDetail> detail_;
};

class TcxGridGroupRow : public TcxCustomGridRow {
 public:
  int RecordIndex() const override { return records_.empty() ? -1 : records_.front(); }
  std::vector<int> RecordIndexes() const override { return records_; }
  TcxGridColumn* GroupedColumn() const { return column_; }
  const core::Variant& GroupValue() const { return value_; }
  // The group line: "<caption>: <value text>" followed by the group summaries shown in the row.
  std::string DisplayText() const;
  // Rows directly inside (group rows of the next level, or data rows).
  const std::vector<TcxCustomGridRow*>& ChildRows() const { return children_; }

 private:
  friend class TcxGridTableView;
  friend class TcxCustomGridRow;
  TcxGridGroupRow(TcxGridTableView* view, int level, TcxGridColumn* column, core::Variant value)
      : TcxCustomGridRow(view, level), column_(column), value_(std::move(value)) {}
  TcxGridColumn* column_;
  core::Variant value_;
  std::vector<int> records_;
  std::vector<TcxCustomGridRow*> children_;
  bool expanded_ = false;
};

}  // namespace ui
