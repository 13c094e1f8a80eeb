/*
 * Drives the tool bar of the report screens and turns query rows into workbooks and reports into
 * PDF files. Preview and print clicks reach their handlers through a guard that FormCreate puts in
 * front of them. The export dialog keeps a print form of its own and calls its export methods with
 * the data set or report assigned before the showing. Workbooks are built in memory and written in
 * one later step, so a failure while the rows are read leaves the target file untouched.
 */
#include "framework/print_form5.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "framework/preview.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/modal_form.h"

namespace framework {

namespace {

const char* const kOverwrite = "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?";
const char* const kExported = "Relatório exportado com sucesso";

// Only the last extension counts and its case does not: "VENDAS.XLS" matches, "vendas.xlsx" does
// not.
bool EndsWithXls(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  return core::SameText(ext, ".xls");
}

// The cell of a field's value: numbers, integers and dates typed, everything else its text.
report::Cell TypedCell(const db::TDataSet& data, int row, const db::TField& field) {
  const core::Variant v = data.RowValue(row, field);
  // A null prints as an empty cell, not as a zero or 30/12/1899.
  if (v.IsNull()) return {};
  // The declared type of the field decides, not what its text looks like, so a text column holding
  // "00123" keeps its zeros.
  switch (field.DataType()) {
    case db::ftFloat:
    case db::ftCurrency:
    case db::ftBCD: return report::Cell::Number(v.AsFloat());
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftLargeint: return report::Cell::Integer(v.AsInteger());
    case db::ftDate: return report::Cell::Date(v.AsDateTime());
    case db::ftDateTime: return report::Cell::Moment(v.AsDateTime());
    default: return report::Cell::Text(data.RowDisplayText(row, field));
  }
}

}  // namespace

// ---- TF_Print_Form5 ------------------------------------------------------------------------------
TF_Print_Form5::TF_Print_Form5(ui::TComponent* owner) : TF_Global_Form5(owner) {
  SetCaption("Relatorio");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetPosition(ui::TPosition::poScreenCenter);
  // Lets the form see each key before the focused control does, which FormKeyPress needs to treat
  // Enter as Tab.
  SetKeyPreview(true);
  B_Visualiza = AddToolButton("B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo");
  B_Imprime = AddToolButton("B_Imprime", "&Imprime", "Imprimir o relatório");
  B_Exportar = AddToolButton("B_Exportar", "E&xportar", "Exportar");
  B_Exportar->SetVisible(false);
  B_Envia = AddToolButton("B_Envia", "&Envia", "Enviar E-mail");
  B_Envia->SetVisible(false);
  B_Sair = AddToolButton("B_Sair", "&Sair", "Fechar a janela");
  PrintDialog1 = ui::Make<ui::TPrintDialog>(this, "PrintDialog1");

  B_Visualiza->OnClick = [this](ui::TObject* s) { B_VisualizaClick(s); };
  B_Imprime->OnClick = [this](ui::TObject* s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](ui::TObject* s) { B_SairClick(s); };
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnKeyPress = [this](ui::TObject* s, ui::TKeyChar& k) { FormKeyPress(s, k); };
}

void TF_Print_Form5::FormCreate(ui::TObject* Sender) {
  ui::Application().ProcessMessages();
  // The descendant's own handlers run behind the click guard.
  EventoVisualizaFilho = B_Visualiza->OnClick;
  EventoImprimeFilho = B_Imprime->OnClick;
  // The originals must be saved before this replacement, and FormCreate must run only once: a
  // second run would store the guard as its own handler, and the click would stop at BotaoClicado.
  // A handler assigned to OnClick after this point replaces the guard.
  B_Visualiza->OnClick = [this](ui::TObject* s) { ChamaEventoVisualizaFilho(s); };
  B_Imprime->OnClick = [this](ui::TObject* s) { ChamaEventoImprimeFilho(s); };
  BotaoClicado = false;
}

// One flag serves both buttons, so a print click that arrives while a preview handler is still
// running is dropped too.
void TF_Print_Form5::ChamaGuardado(const ui::TNotifyEvent& handler, ui::TObject* Sender) {
  DefocusControl();
  if (BotaoClicado) return;
  BotaoClicado = true;
  // Clears the flag also when the handler throws, or the buttons would stay dead. It stands after
  // the early return so that a dropped click does not clear the flag of the handler still running.
  core::ScopeExit clear([this] { BotaoClicado = false; });
  if (handler) handler(Sender);
}

void TF_Print_Form5::ChamaEventoVisualizaFilho(ui::TObject* Sender) { ChamaGuardado(EventoVisualizaFilho, Sender); }
void TF_Print_Form5::ChamaEventoImprimeFilho(ui::TObject* Sender) { ChamaGuardado(EventoImprimeFilho, Sender); }

void TF_Print_Form5::FormKeyPress(ui::TObject* Sender, ui::TKeyChar& Key) { EnterAsTab(*this, Key); }
void TF_Print_Form5::B_SairClick(ui::TObject* Sender) { Close(); }
void TF_Print_Form5::ToolButton6Click(ui::TObject* Sender) { Close(); }
void TF_Print_Form5::B_ConfiguraClick(ui::TObject* Sender) { PrintDialog1->Execute(); }

void TF_Print_Form5::Preview(ui::TObject* Sender, report::TPageReport& Report) {
  // Execute shows the window modally, so the form can be freed on leaving this scope, and Report
  // has to live only until the call returns.
  std::unique_ptr<TF_Preview, void (*)(TF_Preview*)> F_Preview(ui::CreateForm<TF_Preview>(this),
                                                               [](TF_Preview* f) { ui::TComponent::Free(f); });
  F_Preview->Execute(Report);
}

// The error_code overload of exists does not throw: if the check itself fails it yields false and
// no question is asked. An answer other than Yes counts as a refusal.
bool TF_Print_Form5::PodeSobrescrever(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  return ui::MessageDlg(kOverwrite, ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes;
}

report::Workbook TF_Print_Form5::PlanilhaRelatorio(db::TDataSet& Q_Registro) {
  report::Workbook book;
  report::Sheet& sheet = book.AddSheet("Relatório");
  // Each column as wide as its widest text, the title included, so no figure shows as ####.
  std::vector<size_t> widths(Q_Registro.FieldCount());
  // Titles go into row 0 in a loop of their own, so a closed or empty query still gives a sheet
  // with its headings.
  for (int c = 0; c < Q_Registro.FieldCount(); ++c) {
    const std::string title = Q_Registro.Fields(c).DisplayName();
    sheet.Set(0, c, report::Cell::Text(title));
    widths[c] = core::Utf8Length(title);
  }
  const int rows = Q_Registro.Active() ? Q_Registro.RowCount() : 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < Q_Registro.FieldCount(); ++c) {
      const db::TField& field = Q_Registro.Fields(c);
      report::Cell cell = TypedCell(Q_Registro, r, field);
      if (cell.type == report::CellType::Empty) continue;
      // The width is measured on the display text even where the cell holds a number or a date,
      // since the typed value has no length of its own.
      widths[c] = std::max(widths[c], core::Utf8Length(Q_Registro.RowDisplayText(r, field)));
      sheet.Set(r + 1, c, std::move(cell));
    }
  // With the title "Valor" (5) and a longest text "1.250,00" (8), the column gets 8 + 2 = 10.
  for (int c = 0; c < Q_Registro.FieldCount(); ++c) sheet.SetColumnWidth(c, static_cast<double>(widths[c]) + 2);
  book.AddSheet("Plan2");  // last: adding a sheet moves the others
  return book;
}

// The path is used as given, with no extension added: a name without one gets Open XML content.
void TF_Print_Form5::GravaPlanilha(const report::Workbook& book, const std::string& path) {
  if (EndsWithXls(path))
    report::WriteXls(book, path);
  else
    report::WriteXlsx(book, path);
}

void TF_Print_Form5::exportar_excel2(db::TDataSet& Q_Registro, const std::string& path) {
  // Building, writing and opening share one handler. A std::exception from any of them ends in the
  // same message and is not passed on, so the caller continues normally after a failure.
  try {
    GravaPlanilha(PlanilhaRelatorio(Q_Registro), path);
    if (ui::MessageBox("Exportação concluída! \nDeseja visualizar a planilha?", ".:: Processo Concluído ::.",
                       ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
      AbrePlanilha(path);
  } catch (const std::exception&) {
    ui::MessageDlg("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
                   ui::TMsgDlgType::mtInformation, ui::mbOK);
  }
}

void TF_Print_Form5::exportar_excel(db::TDataSet& Q_Registro, const std::string& path, int NumeroTotalColunas) {
  if (!PodeSobrescrever(path)) return;
  report::Workbook book;
  report::Sheet& sheet = book.AddSheet("Plan1");
  // 0 takes every field; a larger request is capped, so 20 asked of a query with 12 fields gives
  // 12.
  const int columns = NumeroTotalColunas == 0 ? Q_Registro.FieldCount()
                                              : std::min(NumeroTotalColunas, Q_Registro.FieldCount());
  {
    // The inner block ends the wait cursor before the success message is shown.
    ui::TCursorGuard wait(ui::crSQLWait);
    std::vector<double> widths(columns, 8.43);  // the sheet's default column width
    const int rows = Q_Registro.Active() ? Q_Registro.RowCount() : 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const db::TField& field = Q_Registro.Fields(c);
        // This comes before the null check, so a column gets its title even when its first value
        // is null.
        if (r == 0) {
          const std::string title = field.DisplayName();
          sheet.Set(0, c, report::Cell::Text(title));
          const double len = static_cast<double>(core::Utf8Length(title));
          // The padding applies only when a text outgrows the current width. A title of 12 exceeds
          // 8.43 and gives 15; a value of 14 then changes nothing, while one of 16 gives 26.
          if (widths[c] < len) widths[c] = len + 3;
        }
        const core::Variant v = Q_Registro.RowValue(r, field);
        if (v.IsNull()) continue;
        const std::string text = Q_Registro.RowDisplayText(r, field);
        const double len = static_cast<double>(core::Utf8Length(text));
        if (len > widths[c]) widths[c] = len + 10;
        double number = 0;
        core::TDateTime date = 0;
        // The number test comes first, so a text that reads as both becomes a number, whatever the
        // type of the field. For dates the fraction is the time of day: 45000.75 carries 18:00 and
        // gets kDateTimeFormat, 45000 does not.
        if (core::TryStrToFloat(text, number))
          sheet.Set(r + 1, c, report::Cell::Number(number));
        else if (core::TryStrToDateTime(text, date))
          sheet.Set(r + 1, c, report::Cell::Date(date, std::floor(date) == date ? "" : report::kDateTimeFormat));
        else
          sheet.Set(r + 1, c, report::Cell::Text(text));
      }
    for (int c = 0; c < columns; ++c) sheet.SetColumnWidth(c, widths[c]);
    report::WriteXlsx(book, path);
  }
  ui::MessageDlg(kExported, ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TF_Print_Form5::exportar_pdf(report::TPageReport& Report, const std::string& path) {
  if (!PodeSobrescrever(path)) return;
  // Device and file name must be set before Print. This method does not put the three settings
  // back, so the caller's report keeps them when it is used again.
  Report.DeviceType = report::TDeviceType::dtPDFFile;
  Report.TextFileName = path;
  Report.ShowPrintDialog = false;
  Report.Print();
  ui::MessageDlg(kExported, ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TF_Print_Form5::exportar_relatorio(db::TDataSet* Q_Registro, report::TPageReport* Report, int NumeroTotalColunas) {
  // The callback fills the dialog before it is shown. The dialog keeps bare pointers, so the data
  // set and the report must live until it closes; a null one makes its format do nothing.
  ui::ShowModalOnce(ui::CreateForm<TF_RelatorioExportar>(this), [&](TF_RelatorioExportar& dialog) {
    dialog.Q_Registro = Q_Registro;
    dialog.ppRelatorio = Report;
    dialog.NumeroTotalColunas = NumeroTotalColunas;
  });
}

void TF_Print_Form5::AbrePlanilha(const std::string& path) {
  // The spreadsheet program first, then the office suite by the file's URL.
  if (ui::OpenInOtherProgram(path)) return;
  std::string url = path;
  for (char& ch : url)
    if (ch == '\\') ch = '/';
  // "file:///C:/x" for a drive path; an absolute path already brings its leading slash.
  url = (url.starts_with("/") ? "file://" : "file:///") + url;
  if (ui::OpenInOtherProgram(url)) return;
  ui::MessageBox("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares estão instalado!",
                 ".:: Advertência ::.", ui::MB_ICONWARNING);
}

// ---- TF_RelatorioExportar ------------------------------------------------------------------------
TF_RelatorioExportar::TF_RelatorioExportar(ui::TComponent* owner) : TF_Consult_Form5(owner) {
  SetCaption("Exportar");
  Label_caminho = ui::Make<ui::TLabel>(this, "Label_caminho", this);
  Label_caminho->SetCaption("Caminho");
  caminho = ui::Make<ui::TEdit>(this, "caminho", this);
  b_arquivo = ui::Make<ui::TSpeedButton>(this, "b_arquivo", this);
  b_arquivo->SetCaption("...");
  b_arquivo->SetHint("Selecionar o arquivo");
  b_arquivo->SetShowHint(true);
  SaveDialog1 = ui::Make<ui::TSaveDialog>(this, "SaveDialog1");
  SaveDialog1->DefaultExt = "xlsx";
  Label_formato = ui::Make<ui::TLabel>(this, "Label_formato", this);
  Label_formato->SetCaption("Formato");
  cxComboFormaExportar = ui::Make<ui::TComboBox>(this, "cxComboFormaExportar", this);
  cxComboFormaExportar->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cxComboFormaExportar->SetItems({"Excel", "PDF"});
  // The inherited B_Localiza button serves as the save button, so the export starts in
  // B_LocalizaClick.
  B_Localiza->SetCaption("&Salvar");
  B_Localiza->SetHint("Salvar");
  b_detalhe->SetVisible(false);
  b_imprime->SetVisible(false);

  b_arquivo->OnClick = [this](ui::TObject* s) { b_arquivoClick(s); };
  B_Localiza->OnClick = [this](ui::TObject* s) { B_LocalizaClick(s); };
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnDestroy = [this](ui::TObject* s) { FormDestroy(s); };
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::FormCreate(ui::TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  // Created for its export methods; this dialog does not show it. It must exist before the first
  // click on save.
  exportador_ = ui::CreateForm<TF_Print_Form5>(this);
}

void TF_RelatorioExportar::FormDestroy(ui::TObject* Sender) {
  // Freed before the base class cleans up, and set to null so that Exportador() does not return a
  // dangling pointer.
  if (exportador_) ui::FreeAndNil(exportador_);
  TF_Single_Form5::FormDestroy(Sender);
}

void TF_RelatorioExportar::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // Looked up by its text, so the order of the list can change without changing the default.
  cxComboFormaExportar->SetItemIndex(cxComboFormaExportar->IndexOf("Excel"));
}

void TF_RelatorioExportar::b_arquivoClick(ui::TObject* Sender) {
  if (SaveDialog1->Execute()) caminho->SetText(SaveDialog1->FileName);
}

void TF_RelatorioExportar::B_LocalizaClick(ui::TObject* Sender) {
  TF_Consult_Form5::B_LocalizaClick(Sender);
  if (caminho->Text().empty()) {
    ui::MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                   ui::TMsgDlgType::mtInformation, ui::mbOK);
    caminho->SetFocus();
    return;
  }
  const int format = cxComboFormaExportar->ItemIndex();
  // With nothing selected the index is negative and must not be used as a subscript; neither
  // export runs then.
  const std::string chosen = format >= 0 ? cxComboFormaExportar->Items()[format] : std::string();
  if (chosen == "PDF") {
    // The extension is appended here, "C:\rel\vendas" giving "C:\rel\vendas.pdf", whereas the
    // Excel branch passes the path as typed.
    if (ppRelatorio) exportador_->exportar_pdf(*ppRelatorio, caminho->Text() + ".pdf");
  } else if (chosen == "Excel") {
    if (Q_Registro) exportador_->exportar_excel2(*Q_Registro, caminho->Text());
  }
}

}  // namespace framework
