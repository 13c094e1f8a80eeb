#pragma once
// Keeps what the user sees of a banded grid view (expanded groups, selected rows and columns,
// focused and top row) across a re-query of its dataset. Rows are found again by the key values
// of their records and by their grouping level, never by position.
#include <memory>
#include <vector>

#include "platform/ui/cxgrid.h"

namespace framework {

// The identity of one grid row.
struct TRecordInfo {
  ui::TcxKeyValues KeyValues;
  int ALevel = 0;
};

// Owns its items.
class TRecordInfos {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TRecordInfo* GetItem(int index) const { return items_.at(index).get(); }
  void Add(std::unique_ptr<TRecordInfo> item) { items_.push_back(std::move(item)); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TRecordInfo>> items_;
};

class TcxGridStatus {
 public:
  // Takes the state of the view at once: selection, expanded rows, focus and top row.
  explicit TcxGridStatus(ui::TcxGridTableView* view);
  // Applies the kept state to the view, which may by then show other data.
  void Restore(ui::TcxGridTableView* view);

  TRecordInfos GroupRecords;
  TRecordInfos SelectedRecords;
  int SelStartItem = -1;
  int SelEndItem = -1;
  std::unique_ptr<TRecordInfo> AFocusedRow;
  std::unique_ptr<TRecordInfo> TopRow;

  // The row of the view that the saved identity stands for, opening the groups on the way to it;
  // nullptr when it is no longer there.
  static ui::TcxCustomGridRow* FindGridRecord(ui::TcxGridTableView* view, const TRecordInfo& info);

 private:
  static std::unique_ptr<TRecordInfo> NewRecordInfo(ui::TcxGridTableView* view, ui::TcxCustomGridRow* row);
  void SaveSelectedRecords(ui::TcxGridTableView* view);
  void SaveExpandedGroups(ui::TcxGridTableView* view);
  void SaveFocusedRecord(ui::TcxGridTableView* view);
  void ExpandSavedGroups(ui::TcxGridTableView* view);
  void SelectSavedRecords(ui::TcxGridTableView* view);
  void FocusSavedRecord(ui::TcxGridTableView* view);
};

}  // namespace framework
