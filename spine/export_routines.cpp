#include "spine/export_routines.h"

#include <filesystem>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/field.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/services.h"

namespace spine {

namespace {

// The grid's display patterns as spreadsheet number formats: the same codes, except that the
// minutes of a time are "n" in the one and "m" in the other.
std::string NumberFormat(const std::string& pattern, bool isDate) {
  if (!isDate) return pattern;
  std::string out = pattern;
  for (char& c : out)
    if (c == 'n' || c == 'N') c = 'm';
  return out;
}

report::Cell DataCell(const ui::TcxGridTableView& view, const ui::TcxGridColumn& column, int record,
                      const std::string& shown) {
  const core::Variant v = view.DataController().Values(record, column.Index());
  if (v.IsNull()) return {};
  const db::TField* field = column.Field();
  std::string pattern = column.Properties().DisplayFormat;
  if (pattern.empty() && field) pattern = field->DisplayFormat();
  if (column.Properties().Kind == ui::TcxPropertiesKind::pkCheckBox) return report::Cell::Text(shown);
  switch (v.Type()) {
    case core::VarType::Integer:
      return pattern.empty() ? report::Cell::Integer(v.AsInteger()) : report::Cell::Number(v.AsFloat(), pattern);
    case core::VarType::Float:
    case core::VarType::Currency: return report::Cell::Number(v.AsFloat(), pattern);
    case core::VarType::DateTime: {
      const bool dateOnly = field ? field->DataType() == db::ftDate : v.AsDateTime() == static_cast<int64_t>(v.AsDateTime());
      const std::string format = NumberFormat(pattern, true);
      return dateOnly ? report::Cell::Date(v.AsDateTime(), format) : report::Cell::DateTime(v.AsDateTime(), format);
    }
    default: return report::Cell::Text(shown);
  }
}

}  // namespace

std::string SelecionaArquivoExportacao() {
  ui::TSaveDialog dialog(nullptr);
  dialog.Title = "Exportar dados do grid";
  dialog.Filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
  dialog.DefaultExt = "Null";
  if (!dialog.Execute()) return {};
  std::error_code ec;
  if (std::filesystem::exists(dialog.FileName, ec) &&
      ui::MessageDlg("Arquivo já existe. Deseja substituí-lo?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return {};
  return dialog.FileName;
}

report::Workbook PlanilhaDaGrade(ui::TcxGridTableView& View) {
  report::Workbook book;
  report::Sheet& sheet = book.AddSheet("Plan1");
  const std::vector<ui::TcxGridColumn*> columns = View.VisibleColumns();
  for (size_t c = 0; c < columns.size(); ++c) {
    sheet.Set(0, static_cast<int>(c), report::Cell::Text(columns[c]->Caption()));
    sheet.SetColumnWidth(static_cast<int>(c), columns[c]->Width() / 7.0);  // pixels to characters
  }
  int r = 1;
  for (const ui::TGridDisplayRow& row : View.DisplayRows()) {
    switch (row.kind) {
      case ui::TGridDisplayRow::Group:
        if (!row.cells.empty()) sheet.Set(r, 0, report::Cell::Text(row.cells[0]));
        break;
      case ui::TGridDisplayRow::Data:
        if (row.detail) {
          // Rows of a detail level, one column in under their master row, as they are shown.
          if (!row.detailColumns.empty()) {
            for (size_t c = 0; c < row.detailColumns.size(); ++c)
              sheet.Set(r, static_cast<int>(c) + 1, report::Cell::Text(row.detailColumns[c].caption));
            ++r;
          }
          for (size_t c = 0; c < row.cells.size(); ++c)
            if (!row.cells[c].empty()) sheet.Set(r, static_cast<int>(c) + 1, report::Cell::Text(row.cells[c]));
          break;
        }
        for (size_t c = 0; c < columns.size() && c < row.cells.size(); ++c) {
          report::Cell cell = DataCell(View, *columns[c], row.record, row.cells[c]);
          if (cell.type != report::CellType::Empty) sheet.Set(r, static_cast<int>(c), std::move(cell));
        }
        break;
      case ui::TGridDisplayRow::GroupFooter:
      case ui::TGridDisplayRow::Footer:
        for (size_t c = 0; c < row.cells.size(); ++c)
          if (!row.cells[c].empty()) sheet.Set(r, static_cast<int>(c), report::Cell::Text(row.cells[c]));
        break;
    }
    ++r;
  }
  return book;
}

void ExportaGridExcel(ui::TcxGrid& Grid) {
  const std::string file = SelecionaArquivoExportacao();
  if (file.empty()) return;
  const std::string ext = core::UpperCase(std::filesystem::path(file).extension().string());
  const bool xls = ext == ".XLS";
  if (!xls && ext != ".XLSX") throw core::Exception("Extensão de arquivo não suportada!");
  report::Workbook book;
  if (ui::TcxGridTableView* view = Grid.ActiveView()) {
    view->DataController().FullExpand();
    book = PlanilhaDaGrade(*view);
  } else {
    book.AddSheet("Plan1");  // a grid without a view exports an empty sheet, not nothing
  }
  xls ? report::WriteXls(book, file) : report::WriteXlsx(book, file);
  ui::MessageDlg("Exportação do grid concluída.", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

}  // namespace spine
