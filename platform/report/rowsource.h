#pragma once
// The rows a report prints, seen through a cursor: any dataset, grid or list can feed a report
// through this interface.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/variant.h"

namespace report {

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  // The current row's value of a field; an unknown field reads as Null.
  virtual core::Variant Value(const std::string& field) const = 0;
  // The text a data element without its own display pattern prints; Null prints nothing.
  virtual std::string DisplayText(const std::string& field) const;
};

// Rows held in memory, by column name.
class TableRowSource : public RowSource {
 public:
  explicit TableRowSource(std::vector<std::string> columns) : columns_(std::move(columns)) {}
  void AddRow(std::vector<core::Variant> values);
  size_t RowCount() const { return rows_.size(); }

  void First() override { current_ = 0; }
  void Next() override {
    if (current_ < rows_.size()) ++current_;
  }
  bool Eof() const override { return current_ >= rows_.size(); }
  core::Variant Value(const std::string& field) const override;

 private:
  std::vector<std::string> columns_;
  std::vector<std::vector<core::Variant>> rows_;
  size_t current_ = 0;
};

// The rows of a master with the rows of its detail for each master row, as one row source: a
// master row with details gives one row per detail, one without details a row of its own whose
// detail fields read Null. `openDetail` runs on each master row before its details are read (a
// detail query re-opened for the master's key); fields named in `detailFields` come from the
// detail, every other field from the master.
class MasterDetailRows : public RowSource {
 public:
  MasterDetailRows(RowSource& master, RowSource& detail, std::vector<std::string> detailFields,
                   std::function<void()> openDetail);
  void First() override;
  void Next() override;
  bool Eof() const override { return master_.Eof(); }
  core::Variant Value(const std::string& field) const override;
  std::string DisplayText(const std::string& field) const override;
  // False on the row of a master without details.
  bool HasDetail() const { return !master_.Eof() && !detail_.Eof(); }

 private:
  bool IsDetailField(const std::string& field) const;
  void EnterMaster();

  RowSource& master_;
  RowSource& detail_;
  std::vector<std::string> detailFields_;
  std::function<void()> openDetail_;
};

}  // namespace report
