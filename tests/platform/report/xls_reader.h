#pragma once
// Reading a binary workbook back with libfreexl, as the export tests check what they wrote.
#include <freexl.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/report/test_files.h"

namespace report_test {

struct XlsFile {
  explicit XlsFile(const std::string& path) { ok = freexl_open(path.c_str(), &handle) == FREEXL_OK; }
  ~XlsFile() {
    if (handle) freexl_close(handle);
  }
  unsigned SheetCount() {
    unsigned n = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &n);
    return n;
  }
  std::string SheetName(unsigned short i) {
    const char* name = nullptr;
    freexl_get_worksheet_name(handle, i, &name);
    return name ? name : "";
  }
  FreeXL_CellValue CellAt(unsigned row, unsigned short col) {
    FreeXL_CellValue v{};
    EXPECT_EQ(freexl_get_cell_value(handle, row, col, &v), FREEXL_OK);
    return v;
  }
  const void* handle = nullptr;
  bool ok = false;
};

// One part of an Open XML workbook (xl/workbook.xml, xl/worksheets/sheet1.xml ...).
inline std::string XlsxPart(const std::string& path, const std::string& part) {
  return RunCommand("unzip -p '" + path + "' '" + part + "' 2>/dev/null");
}

// The first sheet of an .xlsx as a spreadsheet program reads it, one cell a line:
// "B3<TAB>n<TAB>1234.5<TAB>#,##0.000" (n number, d date, s text, b Boolean), then one line
// "width<TAB>B<TAB>12.5" per column with its own width.
inline std::string XlsxCells(const std::string& path) {
  static const char* const script = R"(
import sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
  for c in row:
    v = c.value
    if v is None: continue
    t = 'b' if isinstance(v, bool) else 'n' if isinstance(v, (int, float)) else 'd' if isinstance(v, datetime.datetime) else 's'
    print('%s\t%s\t%s\t%s' % (c.coordinate, t, v, c.number_format))
for k, d in sorted(ws.column_dimensions.items()):
  if d.customWidth: print('width\t%s\t%s' % (k, d.width))
)";
  const auto file = std::filesystem::temp_directory_path() / ("xlsx_cells_" + std::to_string(::getpid()) + ".py");
  WriteFile(file, script);
  std::string out = RunCommand("/usr/bin/python3 '" + file.string() + "' '" + path + "' 2>&1");
  std::filesystem::remove(file);
  return out;
}

}  // namespace report_test
