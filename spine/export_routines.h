#pragma once
// Export of a grid of the grid library to a spreadsheet file chosen by the user.
#include <string>

#include "platform/report/workbook.h"

namespace ui {
class TcxGrid;
class TcxGridTableView;
}  // namespace ui

namespace spine {

// The save dialog "Exportar dados do grid" (.xlsx or .xls); empty when cancelled or when the user
// does not want to replace an existing file.
std::string SelecionaArquivoExportacao();

// Asks for the file and writes the grid's view there with every group expanded and every row:
// ".xls" as the binary workbook, ".xlsx" as the Open XML one; any other extension raises
// "Extensão de arquivo não suportada!" before anything is written.
void ExportaGridExcel(ui::TcxGrid& Grid);

// The view as a sheet: the column titles, then its rows as shown (group lines, data rows with
// typed cells in the columns' display formats, footers).
report::Workbook PlanilhaDaGrade(ui::TcxGridTableView& View);

}  // namespace spine
