/*
 * Turns a grid's visible columns and display rows into a one-sheet workbook and saves it as XLSX
 * or XLS. ExportaGridExcel settles the file and its format first, then expands the view, has
 * PlanilhaDaGrade build the sheet and writes it. PlanilhaDaGrade walks the display rows in order
 * and remembers the open groups and the current master's detail, because later footer and detail
 * rows need them to find their values. Cells keep numeric and date types where the value allows
 * it, and otherwise carry the text the grid shows.
 */
#include "spine/export_routines.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/field.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/services.h"

namespace spine {

namespace {

// A cell typed as the grid types the column's value, in the column's number or date format.
report::Cell TypedCell(const core::Variant& v, const ui::TcxGridColumn& column, const std::string& shown) {
  if (v.IsNull()) return {};
  const db::TField* field = column.Field();
  std::string pattern = column.Properties().DisplayFormat;
  // The column's own format wins; the field's is used only when the column has none.
  if (pattern.empty() && field) pattern = field->DisplayFormat();
  // Decided before the switch on the value's type, so a check box backed by a number still exports
  // its shown text.
  if (column.Properties().Kind == ui::TcxPropertiesKind::pkCheckBox) return report::Cell::Text(shown);
  switch (v.Type()) {
    case core::VarType::Integer:
      // Without a pattern the value stays an integer cell; with one it becomes a number cell,
      // which can carry the format.
      return pattern.empty() ? report::Cell::Integer(v.AsInteger())
                             : report::Cell::Number(v.AsFloat(), report::SpreadsheetNumberFormat(pattern));
    case core::VarType::Float:
    case core::VarType::Currency: return report::Cell::Number(v.AsFloat(), report::SpreadsheetNumberFormat(pattern));
    case core::VarType::DateTime: {
      const std::string format = report::SpreadsheetDateFormat(pattern);
      // Only a field of the pure date type drops the time of day. A column without a field exports
      // the full moment.
      if (field && field->DataType() == db::ftDate) return report::Cell::Date(v.AsDateTime(), format);
      return report::Cell::Moment(v.AsDateTime(), format);
    }
    default: return report::Cell::Text(shown);
  }
}

report::Cell DataCell(const ui::TcxGridTableView& view, const ui::TcxGridColumn& column, int record,
                      const std::string& shown) {
  return TypedCell(view.DataController().Values(record, column.Index()), column, shown);
}

ui::TcxGridColumn* ColumnOf(const ui::TcxGridTableView& view, const ui::TcxGridSummaryItem& item) {
  return item.Column ? item.Column : view.FindColumnByFieldName(item.FieldName);
}

// A summary's pattern may begin with its own caption ("Total:,0"): the caption goes into the
// row's label and the rest is the number's format.
std::string SummaryNumberFormat(const std::string& format) {
  // "Total:,0" has its first format character at index 6, which leaves ",0". A text with none of
  // these characters passes on an empty pattern.
  const size_t digits = format.find_first_of("#0,.");
  return report::SpreadsheetNumberFormat(digits == std::string::npos ? std::string() : format.substr(digits));
}

// Writes the totals of a footer row: each summary as a number under its column, in its format,
// and the label in the first column that holds no total. Columns holding several summaries keep
// the shown text.
class TotalsRow {
 public:
  TotalsRow(const ui::TcxGridTableView& view, const std::vector<ui::TcxGridColumn*>& columns)
      : view_(view), columns_(columns) {}

  void Add(const ui::TcxGridSummaryItem& item, const core::Variant& value) {
    const auto it = std::find(columns_.begin(), columns_.end(), ColumnOf(view_, item));
    // Totals of columns that are not exported are dropped here, as are null and non-numeric ones;
    // for the latter, Write can still put the shown text.
    if (it == columns_.end() || value.IsNull() || !value.IsNumeric()) return;
    auto& entry = totals_[static_cast<int>(it - columns_.begin())];
    // A second total on the same column raises the count to 2, which makes Write fall back to the
    // shown text, since one cell cannot hold both numbers.
    ++entry.count;
    entry.cell = report::Cell::Number(value.AsFloat(), SummaryNumberFormat(item.Format));
  }

  void Write(report::Sheet& sheet, int row, const std::vector<std::string>& shown, const std::string& label) const {
    int labelColumn = -1;
    // With shown texts "", "" and "10" and a single total in column 2, the label goes to column 0
    // and the number to column 2. The label needs a column with neither a single total nor shown
    // text; when there is none, it is left out.
    for (size_t c = 0; c < shown.size(); ++c) {
      const int col = static_cast<int>(c);
      auto it = totals_.find(col);
      if (it != totals_.end() && it->second.count == 1)
        sheet.Set(row, col, it->second.cell);
      else if (!shown[c].empty())
        sheet.Set(row, col, report::Cell::Text(shown[c]));
      else if (labelColumn < 0)
        labelColumn = col;
    }
    if (labelColumn >= 0) sheet.Set(row, labelColumn, report::Cell::Text(label));
  }

 private:
  struct Total {
    int count = 0;
    report::Cell cell;
  };
  const ui::TcxGridTableView& view_;
  // Held by reference, so the vector must outlive this object. A column's position in it is also
  // its column in the sheet.
  const std::vector<ui::TcxGridColumn*>& columns_;
  std::map<int, Total> totals_;
};

// The caption row of a banded view: each band's caption above its first shown column.
void BandCaptions(const ui::TcxGridBandedTableView& view, const std::vector<ui::TcxGridColumn*>& columns,
                  report::Sheet& sheet) {
  // Starting at -1 makes leading columns without a band count as already handled. Band indexes 0,
  // 0, 1, 0 put captions above columns 0, 2 and 3, so a band that is interrupted gets its caption
  // again.
  int lastBand = -1;
  for (size_t c = 0; c < columns.size(); ++c) {
    const int band = columns[c]->BandIndex();
    if (band == lastBand) continue;
    lastBand = band;
    if (band >= 0 && band < view.BandCount() && !view.Bands(band)->Caption().empty())
      sheet.Set(0, static_cast<int>(c), report::Cell::Text(view.Bands(band)->Caption()));
  }
}

std::string GroupLabel(const ui::TcxGridGroupRow& group) {
  const ui::TcxGridColumn* column = group.GroupedColumn();
  if (!column) return "Total";
  // A group on the column "Tipo" with the value "A" gives "Total Tipo: A".
  return "Total " + column->Caption() + ": " + group.DisplayTexts(column->Index());
}

}  // namespace

std::string SelecionaArquivoExportacao() {
  ui::TSaveDialog dialog(nullptr);
  dialog.Title = "Exportar dados do grid";
  dialog.Filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
  dialog.DefaultExt = "Null";
  if (!dialog.Execute()) return {};
  // With an error code, exists answers false instead of throwing, so a path that cannot be
  // examined is returned without the question about replacing it.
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
  int r = 0;
  if (const auto* banded = dynamic_cast<const ui::TcxGridBandedTableView*>(&View)) {
    BandCaptions(*banded, columns, sheet);
    // The band captions occupy row 0, so the column captions move down to row 1; in a plain view
    // they stay in row 0.
    ++r;
  }
  for (size_t c = 0; c < columns.size(); ++c) {
    sheet.Set(r, static_cast<int>(c), report::Cell::Text(columns[c]->Caption()));
    sheet.SetColumnWidth(static_cast<int>(c), columns[c]->Width() / 7.0);  // pixels to characters
  }
  ++r;
  auto& data = View.DataController();
  std::vector<const ui::TcxGridGroupRow*> groups;  // the open group of each level
  const ui::TcxGridDetail* details = nullptr;       // the last master row's, while its rows follow
  int detailRecord = 0;
  for (const ui::TGridDisplayRow& row : View.DisplayRows()) {
    switch (row.kind) {
      case ui::TGridDisplayRow::Group:
        if (!row.cells.empty()) sheet.Set(r, 0, report::Cell::Text(row.cells[0]));
        // Resizing also forgets deeper levels. When a level 0 group opens after a level 2 one, a
        // single entry remains, so a later footer cannot pick up a group that has ended.
        groups.resize(static_cast<size_t>(row.level) + 1);
        groups[row.level] = dynamic_cast<const ui::TcxGridGroupRow*>(View.ViewData().Rows(row.row));
        break;
      case ui::TGridDisplayRow::Data:
        if (row.detail) {
          // Rows of a detail level, one column in under their master row, as they are shown.
          if (!row.detailColumns.empty()) {
            for (size_t c = 0; c < row.detailColumns.size(); ++c)
              sheet.Set(r, static_cast<int>(c) + 1, report::Cell::Text(row.detailColumns[c].caption));
            // The detail captions take a sheet row of their own, in addition to the step at the
            // end of the loop.
            ++r;
          }
          // Without a detail this list is empty, so the test on its size below fails first and the
          // null pointer is never followed; the cells then keep their shown text.
          const std::vector<ui::TcxGridColumn*> detailColumns =
              details ? details->GridView()->VisibleColumns() : std::vector<ui::TcxGridColumn*>{};
          for (size_t c = 0; c < row.cells.size(); ++c) {
            report::Cell cell = c < detailColumns.size() && detailRecord < details->RecordCount()
                                    ? TypedCell(details->Values(detailRecord, detailColumns[c]->Index()),
                                                *detailColumns[c], row.cells[c])
                                    : row.cells[c].empty() ? report::Cell() : report::Cell::Text(row.cells[c]);
            if (cell.type != report::CellType::Empty) sheet.Set(r, static_cast<int>(c) + 1, std::move(cell));
          }
          // The record index is a count of detail rows since their master, so it is right only
          // while those rows come in the order of the detail's records.
          ++detailRecord;
          break;
        }
        // Cleared first, so that a row which is not a master cannot leave the previous master's
        // detail in force.
        details = nullptr;
        if (const auto* master = dynamic_cast<const ui::TcxGridDataRow*>(View.ViewData().Rows(row.row)))
          details = master->Detail();
        detailRecord = 0;
        for (size_t c = 0; c < columns.size() && c < row.cells.size(); ++c) {
          report::Cell cell = DataCell(View, *columns[c], row.record, row.cells[c]);
          if (cell.type != report::CellType::Empty) sheet.Set(r, static_cast<int>(c), std::move(cell));
        }
        break;
      case ui::TGridDisplayRow::GroupFooter: {
        // A footer whose level has no remembered group gets a null here: the loop below adds no
        // totals and the label is a plain "Total".
        const ui::TcxGridGroupRow* group =
            static_cast<size_t>(row.level) < groups.size() ? groups[row.level] : nullptr;
        TotalsRow totals(View, columns);
        for (int i = 0; group && i < data.GroupSummaryCount(); ++i) {
          const ui::TcxGridSummaryItem& item = *data.DefaultGroupSummaryItems(i);
          if (item.Position == ui::TcxSummaryPosition::spFooter) totals.Add(item, data.GroupSummaryValue(*group, i));
        }
        totals.Write(sheet, r, row.cells, group ? GroupLabel(*group) : "Total");
        break;
      }
      case ui::TGridDisplayRow::Footer: {
        TotalsRow totals(View, columns);
        for (int i = 0; i < data.FooterSummaryCount(); ++i)
          totals.Add(*data.FooterSummaryItems(i), data.FooterSummaryValue(i));
        totals.Write(sheet, r, row.cells, "Total");
        break;
      }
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
  // Checked before the view is touched, so a name with another extension, or with none, raises
  // without expanding or writing anything.
  if (!xls && ext != ".XLSX") throw core::Exception("Extensão de arquivo não suportada!");
  report::Workbook book;
  if (ui::TcxGridTableView* view = Grid.ActiveView()) {
    // PlanilhaDaGrade writes display rows, so the groups are opened beforehand. Nothing here
    // closes them again, and the user finds the grid expanded afterwards.
    view->DataController().FullExpand();
    book = PlanilhaDaGrade(*view);
  } else {
    book.AddSheet("Plan1");  // a grid without a view exports an empty sheet, not nothing
  }
  xls ? report::WriteXls(book, file) : report::WriteXlsx(book, file);
  ui::MessageDlg("Exportação do grid concluída.", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

}  // namespace spine
