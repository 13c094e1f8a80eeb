#pragma once
// The base of the report screens: a tool bar that previews or prints (a second click while one
// runs does nothing) and the exports of a query to a workbook and of a report to a PDF file.
#include <string>

#include "framework/base_forms.h"
#include "platform/db/dataset.h"
#include "platform/report/page_report.h"
#include "platform/report/workbook.h"

namespace framework {

class TF_Print_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Print_Form5(ui::TComponent* owner);

  ui::TSpeedButton* B_Visualiza;
  ui::TSpeedButton* B_Imprime;
  ui::TSpeedButton* B_Exportar;
  ui::TSpeedButton* B_Envia;
  ui::TSpeedButton* B_Sair;
  ui::TPrintDialog* PrintDialog1;

  bool BotaoClicado = false;
  ui::TNotifyEvent EventoVisualizaFilho;
  ui::TNotifyEvent EventoImprimeFilho;
  db::TDataSet* MainTable = nullptr;
  report::TPageReport* ppRelatorio = nullptr;
  int QuantidadeColunas = 0;
  std::string forma_exportar;
  std::string caminho;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender) {}
  void FormKeyPress(ui::TObject* Sender, ui::TKeyChar& Key);
  void ChamaEventoVisualizaFilho(ui::TObject* Sender);
  void ChamaEventoImprimeFilho(ui::TObject* Sender);
  void B_VisualizaClick(ui::TObject* Sender) {}
  void B_ImprimeClick(ui::TObject* Sender) {}
  void B_SairClick(ui::TObject* Sender);
  void ToolButton6Click(ui::TObject* Sender);
  void B_ConfiguraClick(ui::TObject* Sender);

  // The report in the preview window, which is released afterwards, also on failure.
  void Preview(ui::TObject* Sender, report::TPageReport& Report);
  // The query's rows to a workbook: sheet "Relatório" with typed cells, then the offer to open it.
  void exportar_excel2(db::TDataSet& Q_Registro, const std::string& caminho);
  // The query's rows to a workbook, the cells typed by what their texts read as (0: all columns).
  void exportar_excel(db::TDataSet& Q_Registro, const std::string& caminho, int NumeroTotalColunas);
  // The report printed into a PDF file.
  void exportar_pdf(report::TPageReport& ppRelatorio, const std::string& caminho);
  // Asks for the path and the format, then exports.
  void exportar_relatorio(db::TDataSet* Q_Registro, report::TPageReport* ppRelatorio, int NumeroTotalColunas);
  // Opens a finished workbook in a spreadsheet program; tells the user when none starts.
  void AbrePlanilha(const std::string& caminho);

  // The workbook that exportar_excel2 writes: the first sheet "Relatório" and an empty second one.
  static report::Workbook PlanilhaRelatorio(db::TDataSet& Q_Registro);
  // .xls files are written in the binary format, every other name as an Open XML workbook.
  static void GravaPlanilha(const report::Workbook& book, const std::string& caminho);

 private:
  void ChamaGuardado(const ui::TNotifyEvent& handler, ui::TObject* Sender);
  bool PodeSobrescrever(const std::string& caminho);
};

// The small dialog that asks where and how to export a query or a report.
class TF_RelatorioExportar : public TF_Consult_Form5 {
 public:
  explicit TF_RelatorioExportar(ui::TComponent* owner);
  ~TF_RelatorioExportar() override;

  ui::TLabel* Label_caminho;
  ui::TEdit* caminho;
  ui::TSpeedButton* b_arquivo;
  ui::TSaveDialog* SaveDialog1;
  ui::TLabel* Label_formato;
  ui::TComboBox* cxComboFormaExportar;

  db::TDataSet* Q_Registro = nullptr;
  report::TPageReport* ppRelatorio = nullptr;
  int NumeroTotalColunas = 0;

  void FormCreate(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void b_arquivoClick(ui::TObject* Sender);
  void B_LocalizaClick(ui::TObject* Sender);

  TF_Print_Form5* Exportador() const { return exportador_; }

 private:
  TF_Print_Form5* exportador_ = nullptr;
};

}  // namespace framework
