#pragma once
// The rows of a dataset as a report prints them, read in place: the dataset's cursor and state
// stay as they are. A filtered dataset prints the rows its filter accepts.
#include "platform/db/dataset.h"
#include "platform/report/rowsource.h"

namespace report {

class DataSetRows : public RowSource {
 public:
  explicit DataSetRows(const db::TDataSet& dataSet) : dataSet_(dataSet) {}
  void First() override;
  void Next() override;
  bool Eof() const override { return !dataSet_.Active() || row_ >= dataSet_.RowCount(); }
  // The field's value in the row; a field the dataset does not have reads as Null.
  core::Variant Value(const std::string& field) const override;
  // The grid's text of the field in the row (its display format applied).
  std::string DisplayText(const std::string& field) const override;

 private:
  void SkipRejected();

  const db::TDataSet& dataSet_;
  int row_ = 0;
};

}  // namespace report
