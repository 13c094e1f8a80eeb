#include "platform/report/workbook.h"

#include <cmath>

namespace report {

Cell Cell::Number(double v, std::string format) {
  Cell c;
  c.type = CellType::Number;
  c.number = v;
  c.format = std::move(format);
  return c;
}

Cell Cell::Integer(int64_t v, std::string format) {
  Cell c;
  c.type = CellType::Integer;
  c.number = static_cast<double>(v);
  c.format = std::move(format);
  return c;
}

Cell Cell::Date(core::TDateTime v, std::string format) {
  Cell c;
  c.type = CellType::Date;
  c.number = v;
  c.format = format.empty() ? kDateFormat : std::move(format);
  return c;
}

Cell Cell::DateTime(core::TDateTime v, std::string format) {
  Cell c;
  c.type = CellType::DateTime;
  c.number = v;
  c.format = format.empty() ? kDateTimeFormat : std::move(format);
  return c;
}

Cell Cell::Text(std::string v) {
  Cell c;
  c.type = CellType::Text;
  c.text = std::move(v);
  return c;
}

Cell Cell::Boolean(bool v) {
  Cell c;
  c.type = CellType::Boolean;
  c.number = v ? 1 : 0;
  return c;
}

void Sheet::Set(int row, int col, Cell cell) {
  if (row < 0 || col < 0) throw EWorkbookError("Célula inválida");
  if (static_cast<size_t>(row) >= rows_.size()) rows_.resize(row + 1);
  auto& r = rows_[row];
  if (static_cast<size_t>(col) >= r.size()) r.resize(col + 1);
  r[col] = std::move(cell);
  columns_ = std::max(columns_, col + 1);
}

const Cell* Sheet::Get(int row, int col) const {
  if (row < 0 || col < 0 || static_cast<size_t>(row) >= rows_.size()) return nullptr;
  const auto& r = rows_[row];
  if (static_cast<size_t>(col) >= r.size() || r[col].type == CellType::Empty) return nullptr;
  return &r[col];
}

void Sheet::Clear() {
  rows_.clear();
  columns_ = 0;
  widths_.clear();
}

Sheet& Workbook::AddSheet(std::string name) {
  sheets.emplace_back(std::move(name));
  return sheets.back();
}

}  // namespace report
