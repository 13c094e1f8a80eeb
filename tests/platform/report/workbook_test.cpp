/*
 * Builds workbooks in memory, writes them as .xls or .xlsx into the running test's temporary
 * folder, and checks the result with an independent reader: libfreexl for the binary format,
 * `unzip` and text searches for the XML parts. One sample workbook feeds both formats, so changing
 * a cell in it affects the expectations of both round-trip tests. Other tests cover large content,
 * books and paths that must be refused, and the translation of screen number and date patterns
 * into spreadsheet ones.
 */
#include <freexl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/datetime.h"
#include "platform/report/workbook.h"
#include "test_files.h"
#include "xls_reader.h"

using namespace report;
using report_test::RunCommand;
using report_test::TempDir;
using report_test::XlsFile;

namespace {

// The export's shape: a titled first sheet of typed cells and an empty second one.
Workbook Sample() {
  Workbook book;
  Sheet& s = book.AddSheet("Relatório");
  s.Set(0, 0, Cell::Text("Código"));
  s.Set(0, 1, Cell::Text("Preço"));
  s.Set(0, 2, Cell::Text("Emissão"));
  s.Set(0, 3, Cell::Text("Ativo"));
  s.Set(1, 0, Cell::Integer(42));
  s.Set(1, 1, Cell::Number(12.5));
  s.Set(1, 2, Cell::Date(core::EncodeDate(2024, 3, 5)));
  s.Set(1, 3, Cell::Text("Coxão"));
  // Above 2147483647, so it does not fit a signed 32-bit integer; the .xls test expects it back as
  // a double.
  s.Set(2, 0, Cell::Integer(3000000000LL));
  s.Set(2, 1, Cell::Number(1234.567, "#,##0.00"));
  // Row 2 stops at this column. Its fourth cell stays unset, and the .xls test expects it to read
  // back as null.
  s.Set(2, 2, Cell::DateTime(core::EncodeDateTime(2024, 3, 5, 10, 30, 0)));
  s.SetColumnWidth(0, 12);
  book.AddSheet("Plan2");
  return book;
}


}  // namespace

// Row and column indexes are zero-based here, so `CellAt(2, 1)` is the cell a spreadsheet calls
// B3.
TEST(Xls, ReadsBackWithTypedCellsSheetsAndNames) {
  auto path = (TempDir() / "book.xls").string();
  WriteXls(Sample(), path);
  XlsFile xls(path);
  ASSERT_TRUE(xls.ok);
  ASSERT_EQ(xls.SheetCount(), 2u);
  EXPECT_EQ(xls.SheetName(0), "Relatório");
  EXPECT_EQ(xls.SheetName(1), "Plan2");
  // libfreexl reads dimensions and cells from the active worksheet, so the selection has to come
  // before both.
  ASSERT_EQ(freexl_select_active_worksheet(xls.handle, 0), FREEXL_OK);
  unsigned rows = 0;
  unsigned short cols = 0;
  freexl_worksheet_dimensions(xls.handle, &rows, &cols);
  // Counts, not last indexes: the sample's highest cell indexes are row 2 and column 3.
  EXPECT_EQ(rows, 3u);
  EXPECT_EQ(cols, 4u);

  // Accepts text stored either in the shared-string table or in the cell itself; the type is
  // checked for each cell, and a mismatch is reported with its row and column.
  auto text = [&](unsigned r, unsigned short c) {
    auto v = xls.CellAt(r, c);
    EXPECT_TRUE(v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_TEXT) << r << "," << c;
    return std::string(v.value.text_value);
  };
  EXPECT_EQ(text(0, 0), "Código");
  EXPECT_EQ(text(0, 2), "Emissão");
  EXPECT_EQ(text(1, 3), "Coxão");
  auto v = xls.CellAt(1, 0);
  EXPECT_EQ(v.type, FREEXL_CELL_INT);
  EXPECT_EQ(v.value.int_value, 42);
  v = xls.CellAt(2, 0);  // too large for the short integer form: still the number
  EXPECT_EQ(v.type, FREEXL_CELL_DOUBLE);
  EXPECT_EQ(v.value.double_value, 3000000000.0);
  v = xls.CellAt(1, 1);
  EXPECT_EQ(v.type, FREEXL_CELL_DOUBLE);
  EXPECT_EQ(v.value.double_value, 12.5);
  v = xls.CellAt(2, 1);
  EXPECT_EQ(v.type, FREEXL_CELL_DOUBLE);
  v = xls.CellAt(1, 2);
  // The type is asserted, not just expected, because the value is a union: `text_value` is a
  // usable pointer only for text and date types. libfreexl hands dates over as ISO text.
  ASSERT_EQ(v.type, FREEXL_CELL_DATE);
  EXPECT_STREQ(v.value.text_value, "2024-03-05");
  v = xls.CellAt(2, 2);
  ASSERT_EQ(v.type, FREEXL_CELL_DATETIME);
  EXPECT_STREQ(v.value.text_value, "2024-03-05 10:30:00");
  EXPECT_EQ(xls.CellAt(2, 3).type, FREEXL_CELL_NULL);
}

TEST(Xls, ManyAndLongStringsAndABigSheetStayReadable) {
  // A long text is split between two records of the shared-string table (the reader used here
  // follows one split per text); the row count makes a file whose sector table no longer fits
  // the header.
  Workbook book;
  Sheet& s = book.AddSheet("Grande");
  const std::string longText(8000, 'x');
  // The accented ending shows whether the tail of the long text survives as well as its 8000 plain
  // characters.
  s.Set(0, 0, Cell::Text(longText + "ção"));
  // Must stay within the 65536 rows an .xls sheet can hold, or the write would be refused.
  const int rows = 60000;
  for (int r = 1; r < rows; ++r) {
    s.Set(r, 0, Cell::Text("Produto " + std::to_string(r)));
    // Each number encodes its own position, so a misplaced cell is noticed: row 59999, column 7
    // holds 59999.7, which is the value checked at the end.
    for (int c = 1; c < 8; ++c) s.Set(r, c, Cell::Number(r + c / 10.0));
  }
  auto path = (TempDir() / "big.xls").string();
  WriteXls(book, path);
  XlsFile xls(path);
  ASSERT_TRUE(xls.ok);
  freexl_select_active_worksheet(xls.handle, 0);
  auto first = xls.CellAt(0, 0);
  ASSERT_EQ(first.type, FREEXL_CELL_SST_TEXT);
  EXPECT_EQ(std::string(first.value.text_value), longText + "ção");
  auto last = xls.CellAt(rows - 1, 0);
  ASSERT_EQ(last.type, FREEXL_CELL_SST_TEXT);
  EXPECT_EQ(std::string(last.value.text_value), "Produto " + std::to_string(rows - 1));
  EXPECT_DOUBLE_EQ(xls.CellAt(rows - 1, 7).value.double_value, rows - 1 + 0.7);
}

TEST(Xls, RefusesWhatTheFormatCannotHold) {
  auto dir = TempDir();
  Workbook tooMany;
  // Rows run from 0 to 65535 in this format, so 65536 is the first index that cannot be stored.
  tooMany.AddSheet("A").Set(65536, 0, Cell::Integer(1));
  EXPECT_THROW(WriteXls(tooMany, (dir / "rows.xls").string()), EWorkbookError);
  // A refused workbook must leave no file behind at the target path.
  EXPECT_FALSE(std::filesystem::exists(dir / "rows.xls"));
  // A workbook without sheets is refused as well.
  EXPECT_THROW(WriteXls(Workbook{}, (dir / "none.xls").string()), EWorkbookError);
  EXPECT_THROW(WriteXls(Sample(), "/nonexistent-dir/a.xls"), EWorkbookError);
}

TEST(Xlsx, UnzipsToSheetsWithTypedCells) {
  auto path = (TempDir() / "book.xlsx").string();
  WriteXlsx(Sample(), path);
  const std::string workbook = RunCommand("unzip -p '" + path + "' xl/workbook.xml");
  // The searched text stops after `sheetId`, which leaves the remaining attributes free to change.
  EXPECT_NE(workbook.find("<sheet name=\"Relatório\" sheetId=\"1\""), std::string::npos) << workbook;
  EXPECT_NE(workbook.find("<sheet name=\"Plan2\" sheetId=\"2\""), std::string::npos);
  const std::string sheet = RunCommand("unzip -p '" + path + "' xl/worksheets/sheet1.xml");
  // Texts are shared strings, numbers and dates are numbers, the date with a date style.
  EXPECT_NE(sheet.find("<c r=\"A1\" t=\"s\"><v>0</v></c>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"A2\"><v>42</v></c>"), std::string::npos);
  EXPECT_NE(sheet.find("<c r=\"B2\"><v>12.5</v></c>"), std::string::npos);
  // Dates are stored as day serials: 1 January 2024 is 45292, and 64 days later, 5 March, is
  // 45356. The `s` attribute is an index into the cell styles, so adding a style ahead of the date
  // one would change it.
  EXPECT_NE(sheet.find("<c r=\"C2\" s=\"1\"><v>45356</v></c>"), std::string::npos);
  // The sample's width of 12 characters is stored with padding: (12 * 7 + 5) / 7, cut down to a
  // multiple of 1/256, gives 12.7109375.
  EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\"12.7109375\""), std::string::npos);
  const std::string styles = RunCommand("unzip -p '" + path + "' xl/styles.xml");
  EXPECT_NE(styles.find("formatCode=\"dd/mm/yyyy\""), std::string::npos) << styles;
  EXPECT_NE(styles.find("formatCode=\"#,##0.00\""), std::string::npos);
  const std::string strings = RunCommand("unzip -p '" + path + "' xl/sharedStrings.xml");
  EXPECT_NE(strings.find("<t>Coxão</t>"), std::string::npos);
  const std::string empty = RunCommand("unzip -p '" + path + "' xl/worksheets/sheet2.xml");
  // The space after `<c` matters, as without it the search would also match `<cols>` or `<col`.
  EXPECT_EQ(empty.find("<c "), std::string::npos);
}

TEST(Xlsx, BadTargetsAndNamesAreErrors) {
  EXPECT_THROW(WriteXlsx(Sample(), "/nonexistent-dir/a.xlsx"), EWorkbookError);
  Workbook dup;
  // Two sheets with the same name are accepted in memory; the error comes when the workbook is
  // written.
  dup.AddSheet("A");
  dup.AddSheet("A");
  EXPECT_THROW(WriteXlsx(dup, (TempDir() / "dup.xlsx").string()), EWorkbookError);
}

// A leading comma asks for thousands grouping and becomes `#,##0`, longer grouping masks shrink to
// the same form, and each section around a semicolon is converted separately. Literal text ends up
// in double quotes, and an empty pattern stays empty.
TEST(Formats, ScreenPatternsBecomeTheSpreadsheetsOwn) {
  struct Case {
    const char* screen;
    const char* sheet;
  } cases[] = {
      {",0.000", "#,##0.000"},       {",0", "#,##0"},          {",0.00", "#,##0.00"},
      {"#,##0.00", "#,##0.00"},      {"###,###,##0.000", "#,##0.000"}, {"0.00", "0.00"},
      {"0.0%", "0.0%"},              {",0.00;-,0.00", "#,##0.00;-#,##0.00"},
      {"R$ ,0.00", "\"R$\" #,##0.00"}, {"'kg' 0.0", "\"kg\" 0.0"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(report::SpreadsheetNumberFormat(c.screen), c.sheet) << c.screen;
  // `nn` means minutes on the screen side. The spreadsheet writes minutes as `mm` too, telling
  // them from months by the `hh` before them.
  EXPECT_EQ(report::SpreadsheetDateFormat("dd/mm/yyyy hh:nn"), "dd/mm/yyyy hh:mm");
}
