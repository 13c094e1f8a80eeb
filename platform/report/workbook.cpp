/*
 * Builds typed cells, keeps them in a grid that grows on demand, and turns screen display patterns
 * into spreadsheet format codes. The cell factories put each non-text value into one double and
 * tag it with its type, so code that reads a cell must go by the tag. A row is only as long as its
 * last cell set, and gaps before it are empty cells. The pattern functions touch neither cells nor
 * sheets: callers convert a pattern first and pass the result as a cell's format.
 */
#include "platform/report/workbook.h"

#include <cmath>
#include <string_view>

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
  // A double holds whole numbers exactly up to 2^53; a larger value is rounded here.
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

Cell Cell::Moment(core::TDateTime v, std::string format) {
  // 45000.0 has no time part and becomes a Date, 45000.5 a DateTime. With a format given, even
  // 45000.0 stays a DateTime.
  if (format.empty() && std::floor(v) == v) return Date(v);
  return DateTime(v, std::move(format));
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

// Growing the vectors can move the cells, so a pointer from Get must not be kept across a call to
// Set.
void Sheet::Set(int row, int col, Cell cell) {
  if (row < 0 || col < 0) throw EWorkbookError("Célula inválida");
  if (static_cast<size_t>(row) >= rows_.size()) rows_.resize(row + 1);
  auto& r = rows_[row];
  if (static_cast<size_t>(col) >= r.size()) r.resize(col + 1);
  r[col] = std::move(cell);
  // The widest row decides. The count never shrinks here, even when the cell set is an empty one.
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
  // The reference points into the vector: the next AddSheet may move the sheets and leave it
  // dangling.
  return sheets.back();
}

namespace {

// Takes the least number of whole digits to show and puts the comma inside the digits: 2 gives
// "#,#00", 5 gives "00,000".
std::string GroupedDigits(int zeros) {
  switch (zeros) {
    case 0:
    case 1: return "#,##0";
    case 2: return "#,#00";
    case 3: return "#,000";
    default: return std::string(static_cast<size_t>(zeros - 3), '0') + ",000";
  }
}

// Copies the section with its literals quoted, noting where the first run of whole digits lands in
// the output, then swaps that run for its grouped form. For ",0.000" the comma sets the flag, the
// run is the single "0", and the result is "#,##0.000".
std::string NumberSection(const std::string& section) {
  std::string out;
  bool group = false, decimals = false;
  size_t runAt = std::string::npos, runLength = 0;
  int zeros = 0;
  for (size_t i = 0; i < section.size(); ++i) {
    const char ch = section[i];
    if (ch == '"' || ch == '\'') {
      const size_t close = section.find(ch, i + 1);
      const std::string literal = section.substr(i + 1, (close == std::string::npos ? section.size() : close) - i - 1);
      out += "\"" + literal + "\"";
      i = close == std::string::npos ? section.size() : close;
    } else if (ch == ',') {
      group = true;
    } else if (ch == '0' || ch == '#') {
      if (!decimals) {
        if (runAt == std::string::npos) runAt = out.size();
        // Commas add nothing to the output, so "#,##0" still counts as one run of four. Digits
        // after a literal no longer touch the run and stay out of it.
        if (runAt + runLength == out.size()) {
          ++runLength;
          if (ch == '0') ++zeros;
        }
      }
      out += ch;
    } else if (ch == '.') {
      decimals = true;
      out += ch;
    } else if (std::string_view("%+-()/: ").find(ch) != std::string_view::npos ||
               ((ch == 'E' || ch == 'e') && i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-'))) {
      out += ch;
    } else {
      out += std::string("\"") + ch + "\"";
    }
  }
  // Letters quoted one by one read better as one literal.
  for (size_t at = out.find("\"\""); at != std::string::npos; at = out.find("\"\"", at)) {
    out.erase(at, 2);
    // The run moves with the text before it: "R$ 0" first has its digit at 7, and at 5 once the
    // two literals are joined.
    if (runAt != std::string::npos && runAt > at) runAt -= 2;
  }
  if (group) {
    // A comma without whole digits, as in ",.00", gets the grouped digits inserted before the
    // point: "#,##0.00".
    if (runAt == std::string::npos) runAt = out.find('.') == std::string::npos ? out.size() : out.find('.');
    out.replace(runAt, runLength, GroupedDigits(zeros));
  }
  return out;
}

}  // namespace

std::string SpreadsheetNumberFormat(const std::string& pattern) {
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t end = pattern.find(';', start);
    if (start > 0) out += ';';
    out += NumberSection(pattern.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

std::string SpreadsheetDateFormat(const std::string& pattern) {
  std::string out = pattern;
  for (char& c : out)
    if (c == 'n' || c == 'N') c = 'm';
  return out;
}

}  // namespace report
