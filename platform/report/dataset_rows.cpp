/*
 * Walks a dataset by a row number of its own, stepping over rows the dataset does not accept;
 * First has to run before reading, since row 0 may be a rejected one.
 */
#include "platform/report/dataset_rows.h"

#include "platform/db/field.h"

namespace report {

// Eof is tested first, so Accepts is asked only about existing rows.
void DataSetRows::SkipRejected() {
  while (!Eof() && !dataSet_.Accepts(row_)) ++row_;
}

void DataSetRows::First() {
  row_ = 0;
  SkipRejected();
}

void DataSetRows::Next() {
  if (Eof()) return;
  ++row_;
  SkipRejected();
}

core::Variant DataSetRows::Value(const std::string& field) const {
  const db::TField* f = dataSet_.FindField(field);
  if (!f || Eof()) return {};
  return dataSet_.RowValue(row_, *f);
}

std::string DataSetRows::DisplayText(const std::string& field) const {
  const db::TField* f = dataSet_.FindField(field);
  if (!f || Eof()) return {};
  return dataSet_.RowDisplayText(row_, *f);
}

}  // namespace report
