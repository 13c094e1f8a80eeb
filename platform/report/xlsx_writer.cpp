// The Open XML workbook through libxlsxwriter.
#include <xlsxwriter.h>

#include <map>
#include <string>

#include "platform/report/excel_common.h"
#include "platform/report/output_file.h"
#include "platform/report/workbook.h"

namespace report {

namespace {

// The library's causes in the user's words (its own texts are English).
std::string Causa(lxw_error err) {
  switch (err) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "memória insuficiente";
    case LXW_ERROR_CREATING_XLSX_FILE: return "o arquivo não pôde ser criado; verifique a pasta e as permissões";
    case LXW_ERROR_CREATING_TMPFILE: return "não foi possível criar um arquivo temporário";
    case LXW_ERROR_READING_TMPFILE: return "não foi possível ler um arquivo temporário";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD: return "falha ao compactar o arquivo; verifique o espaço em disco";
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED: return "nome de planilha inválido";
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return "texto longo demais para uma célula";
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: return "célula fora dos limites da planilha";
    // Other codes keep their number in the message, so the cause can still be looked up.
    default: return "erro " + std::to_string(static_cast<int>(err)) + " da biblioteca de planilhas";
  }
}

// Owns the library's workbook until Close or the destructor. Worksheets and formats belong to that
// workbook, so the pointers handed out here die with it.
class XlsxFile {
 public:
  XlsxFile(const std::string& path, const std::string& shown) : book_(workbook_new(path.c_str())) {
    if (!book_) throw EWorkbookError("Não foi possível criar o arquivo " + shown);
  }
  ~XlsxFile() {
    // Reached with an open book only when the writing was cut short. The library frees its memory
    // through workbook_close, which also writes the file; the result is ignored because an
    // exception is already on its way.
    if (book_) workbook_close(book_);
  }
  // A copy would close the same workbook a second time.
  XlsxFile(const XlsxFile&) = delete;
  XlsxFile& operator=(const XlsxFile&) = delete;

  lxw_worksheet* AddSheet(const std::string& name) {
    lxw_worksheet* ws = workbook_add_worksheet(book_, name.c_str());
    if (!ws) throw EWorkbookError("Nome de planilha inválido: " + name);
    return ws;
  }

  // Keeps one format object per code, so thousands of cells with the same code share it. A null
  // result tells the library to use the default format.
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
    // The library frees the workbook even when closing fails, so the pointer is cleared before the
    // throw; otherwise the destructor would close it again.
    book_ = nullptr;
    if (err != LXW_NO_ERROR)
      throw EWorkbookError("Não foi possível gravar o arquivo " + path + " (" + Causa(err) + ")");
  }

 private:
  lxw_workbook* book_;
  std::map<std::string, lxw_format*> formats_;
};

void Check(lxw_error err) {
  if (err != LXW_NO_ERROR) throw EWorkbookError("Erro ao gravar a planilha: " + Causa(err));
}

// Writes the workbook to `path`; errors name the file as `shown`.
void WriteXlsxTo(const Workbook& book, const std::string& path, const std::string& shown) {
  XlsxFile file(path, shown);
  for (const Sheet& sheet : book.sheets) {
    lxw_worksheet* ws = file.AddSheet(SheetNameFor(sheet.Name()));
    // Tested before the cells are written, because the column type of the library is narrower than
    // int and a larger index would wrap.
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
          // Both types are written alike, as the file format has a single kind of number.
          case CellType::Integer: Check(worksheet_write_number(ws, rr, cc, cell.number, file.Format(cell.format))); break;
          case CellType::Date:
          case CellType::DateTime:
            // The cell holds a serial number, and only the format makes it show as a date.
            Check(worksheet_write_number(ws, rr, cc, ExcelSerial(cell.number), file.Format(cell.format)));
            break;
          case CellType::Text: {
            const std::string text = LimitCellText(cell.text);
            // Empty text leaves the cell unwritten here, while the .xls writer stores it as an
            // empty string.
            if (!text.empty()) Check(worksheet_write_string(ws, rr, cc, text.c_str(), nullptr));
            break;
          }
          case CellType::Boolean: Check(worksheet_write_boolean(ws, rr, cc, cell.number != 0, nullptr)); break;
        }
      }
    }
  }
  // The library puts the file together only when closing, so disk errors surface here rather than
  // at the cells.
  file.Close(shown);
}

}  // namespace

void WriteXlsx(const Workbook& book, const std::string& path) {
  OutputFile output(path);
  if (output.Path().empty()) throw EWorkbookError(output.Error());
  // The data goes to the path the output gives, while messages name the one the caller asked for.
  // The file is closed on return, before the commit.
  WriteXlsxTo(book, output.Path(), path);
  if (!output.Commit()) throw EWorkbookError(output.Error());
}

}  // namespace report
