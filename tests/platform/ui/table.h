#pragma once
// A dataset whose rows survive a close, as a query's would when it is run again: grids re-read
// them on every open.
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/dataset.h"

namespace uitest {

class Table : public db::TDataSet {
 public:
  std::vector<db::TColumnSpec> columns;
  std::vector<std::vector<core::Variant>> rows;

 protected:
  void InternalOpen() override {
    BeginLoad(columns);
    for (auto& r : rows) {
      core::Variant* cells = AddRow();
      for (size_t i = 0; i < r.size(); ++i) cells[i] = r[i];
    }
  }
};

}  // namespace uitest
