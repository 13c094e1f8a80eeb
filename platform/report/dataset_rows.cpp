#include "platform/report/dataset_rows.h"

#include "platform/db/field.h"

namespace report {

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
