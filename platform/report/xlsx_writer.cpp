// The Open XML workbook through libxlsxwriter.
#include <xlsxwriter.h>

#include <map>

#include "platform/report/excel_common.h"
#include "platform/report/output_file.h"
#include "platform/report/workbook.h"

namespace report {

namespace {

class XlsxFile {
 public:
  XlsxFile(const std::string& path, const std::string& shown) : book_(workbook_new(path.c_str())) {
    if (!book_) throw EWorkbookError("Não foi possível criar o arquivo " + shown);
  }
  ~XlsxFile() {
    if (book_) workbook_close(book_);
  }
  XlsxFile(const XlsxFile&) = delete;
  XlsxFile& operator=(const XlsxFile&) = delete;

  lxw_worksheet* AddSheet(const std::string& name) {
    lxw_worksheet* ws = workbook_add_worksheet(book_, name.c_str());
    if (!ws) throw EWorkbookError("Nome de planilha inválido: " + name);
    return ws;
  }

  lxw_format* Format(const std::string& code) {
    if (code.empty()) return nullptr;
    auto it = formats_.find(code);
    if (it != formats_.end()) return it->second;
    lxw_format* f = workbook_add_format(book_);
    format_set_num_format(f, code.c_str());
    formats_[code] = f;
    return f;
  }

  void Close(const std::string& path) {
    lxw_error err = workbook_close(book_);
    book_ = nullptr;
    if (err != LXW_NO_ERROR)
      throw EWorkbookError("Não foi possível gravar o arquivo " + path + " (" + lxw_strerror(err) + ")");
  }

 private:
  lxw_workbook* book_;
  std::map<std::string, lxw_format*> formats_;
};

void Check(lxw_error err) {
  if (err != LXW_NO_ERROR) throw EWorkbookError(std::string("Erro ao gravar a planilha: ") + lxw_strerror(err));
}

// Writes the workbook to `path`; errors name the file as `shown`.
void WriteXlsxTo(const Workbook& book, const std::string& path, const std::string& shown) {
  XlsxFile file(path, shown);
  for (const Sheet& sheet : book.sheets) {
    lxw_worksheet* ws = file.AddSheet(SheetNameFor(sheet.Name()));
    if (sheet.RowCount() > kXlsxMaxRows || sheet.ColumnCount() > kXlsxMaxColumns)
      throw EWorkbookError("A planilha " + sheet.Name() + " excede o tamanho do formato");
    for (const auto& [col, width] : sheet.ColumnWidths())
      Check(worksheet_set_column(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width, nullptr));
    for (int r = 0; r < sheet.RowCount(); ++r) {
      const auto& row = sheet.Row(r);
      for (size_t c = 0; c < row.size(); ++c) {
        const Cell& cell = row[c];
        const auto rr = static_cast<lxw_row_t>(r);
        const auto cc = static_cast<lxw_col_t>(c);
        switch (cell.type) {
          case CellType::Empty: break;
          case CellType::Number:
          case CellType::Integer: Check(worksheet_write_number(ws, rr, cc, cell.number, file.Format(cell.format))); break;
          case CellType::Date:
          case CellType::DateTime:
            Check(worksheet_write_number(ws, rr, cc, ExcelSerial(cell.number), file.Format(cell.format)));
            break;
          case CellType::Text: {
            const std::string text = LimitCellText(cell.text);
            if (!text.empty()) Check(worksheet_write_string(ws, rr, cc, text.c_str(), nullptr));
            break;
          }
          case CellType::Boolean: Check(worksheet_write_boolean(ws, rr, cc, cell.number != 0, nullptr)); break;
        }
      }
    }
  }
  file.Close(shown);
}

}  // namespace

void WriteXlsx(const Workbook& book, const std::string& path) {
  OutputFile output(path);
  if (output.Path().empty()) throw EWorkbookError(output.Error());
  WriteXlsxTo(book, output.Path(), path);
  if (!output.Commit()) throw EWorkbookError(output.Error());
}

}  // namespace report
