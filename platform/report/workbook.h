#pragma once
// A spreadsheet as the exports build it: sheets of typed cells, then written as .xlsx (Open XML)
// or .xls (the binary BIFF8 workbook).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"

namespace report {

class EWorkbookError : public core::Exception {
 public:
  using core::Exception::Exception;
};

enum class CellType { Empty, Number, Integer, Date, DateTime, Text, Boolean };

struct Cell {
  CellType type = CellType::Empty;
  double number = 0;  // numbers, integers, dates (TDateTime) and Booleans (0 or 1)
  std::string text;   // UTF-8
  std::string format;  // number format code ("#,##0.00"); empty: the type's default

  static Cell Number(double v, std::string format = {});
  static Cell Integer(int64_t v, std::string format = {});
  static Cell Date(core::TDateTime v, std::string format = {});
  static Cell DateTime(core::TDateTime v, std::string format = {});
  // A date-time as its text form shows it: without its own format, a midnight is a plain date.
  static Cell Moment(core::TDateTime v, std::string format = {});
  static Cell Text(std::string v);
  static Cell Boolean(bool v);
};

class Sheet {
 public:
  explicit Sheet(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  void Set(int row, int col, Cell cell);  // from 0
  const Cell* Get(int row, int col) const;
  void Clear();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int ColumnCount() const { return columns_; }
  const std::vector<Cell>& Row(int row) const { return rows_[row]; }

  // Column width in characters of the default font; unset columns keep the default width.
  void SetColumnWidth(int col, double chars) { widths_[col] = chars; }
  const std::map<int, double>& ColumnWidths() const { return widths_; }

 private:
  std::string name_;
  std::vector<std::vector<Cell>> rows_;
  int columns_ = 0;
  std::map<int, double> widths_;
};

struct Workbook {
  std::vector<Sheet> sheets;
  Sheet& AddSheet(std::string name);
};

// The default formats of the typed cells.
inline constexpr const char* kDateFormat = "dd/mm/yyyy";
inline constexpr const char* kDateTimeFormat = "dd/mm/yyyy hh:mm:ss";

// A screen display pattern (",0.000", "#,##0.00", "0.0%") as the spreadsheet's number format
// ("#,##0.000"): the screen groups thousands wherever its pattern has a comma, the spreadsheet
// only where the comma stands inside the digits; letters become quoted literals.
std::string SpreadsheetNumberFormat(const std::string& pattern);
// A screen date pattern ("dd/mm/yyyy hh:nn") as the spreadsheet's ("dd/mm/yyyy hh:mm").
std::string SpreadsheetDateFormat(const std::string& pattern);

// Both raise EWorkbookError when the file cannot be written or the sheet does not fit the format.
void WriteXlsx(const Workbook& book, const std::string& path);
void WriteXls(const Workbook& book, const std::string& path);

}  // namespace report
