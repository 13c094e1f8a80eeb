#pragma once
// An in-memory dataset with fields defined in code and no database behind it.
#include <string>
#include <vector>

#include "platform/db/dataset.h"

namespace db {

struct TFieldDef {
  std::string name;
  TFieldType type = ftString;
  int size = 0;
};

class TFieldDefs {
 public:
  void Add(std::string name, TFieldType type, int size = 0) {
    items_.push_back({std::move(name), type, size});
  }
  int Count() const { return static_cast<int>(items_.size()); }
  const TFieldDef& operator[](int index) const { return items_.at(index); }
  void Clear() { items_.clear(); }
  const std::vector<TFieldDef>& Items() const { return items_; }

 private:
  std::vector<TFieldDef> items_;
};

class TClientDataSet : public TDataSet {
 public:
  explicit TClientDataSet(std::string name = {}) : TDataSet(std::move(name)) {}
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  // Opens the dataset empty with the defined fields (Open does the same).
  void CreateDataSet() { Open(); }
  void EmptyDataSet();  // removes every row, stays open

 protected:
  void InternalOpen() override;

 private:
  TFieldDefs fieldDefs_;
};

}  // namespace db
