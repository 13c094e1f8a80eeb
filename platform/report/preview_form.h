#pragma once
// The band reports' own preview as a form of the form model: a row of tools (first, prior, next
// and last page; whole page, page width, 100%; print; save as PDF; close) above the page viewer.
// Being a form like the others, a script of user actions or a test acts on it with its buttons,
// and a tool that cannot act now (the next page on the last one) is disabled.
#include <memory>

#include "platform/report/services.h"
#include "platform/report/viewer.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace report {

class TReportPreviewForm : public ui::TForm {
 public:
  TReportPreviewForm(ui::TComponent* owner, std::shared_ptr<const Document> doc, const PreviewRequest& request);

  ui::TPanel* pnlFerramentas;
  ui::TSpeedButton *B_Primeira, *B_Anterior, *B_Proxima, *B_Ultima;
  ui::TSpeedButton *B_PaginaInteira, *B_LarguraPagina, *B_Zoom100;
  ui::TSpeedButton *B_Imprimir, *B_SalvarPDF, *B_Fechar;
  ui::TLabel* lblStatus;
  TReportViewer* Viewer;

 private:
  void Act(void (*step)(PreviewModel&));
  void Follow();
  void FormKeyDown(ui::Word& key, ui::TShiftState shift);

  std::shared_ptr<const Document> doc_;
};

// Shows a document's pages in the form above, modally, and returns when it is closed.
class FormPreviewWindow : public IPreviewWindow {
 public:
  void Show(std::shared_ptr<const Document> doc, const PreviewRequest& request) override;
};

// The preview's print and save actions, for any preview window: the print dialog, then the
// printer (or the dialog's print to file); the file dialog, then a PDF file. A failure is shown.
void PrintFromPreview(const Document& doc);
void SavePdfFromPreview(const Document& doc);

}  // namespace report
