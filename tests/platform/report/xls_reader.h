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

}  // namespace report_test
