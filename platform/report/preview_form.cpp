/*
 * Builds the preview window in code and ties its buttons and keys to the viewer's PreviewModel. A
 * navigation or zoom button runs its step through Act and a key through FormKeyDown; both then
 * call Follow, which copies the model's state to the label and the buttons and has the page
 * redrawn. Printing and saving work from the document itself and show their failures in a message,
 * so an error there does not end the preview.
 */
#include "platform/report/preview_form.h"

#include "platform/report/render.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/services.h"

namespace report {

namespace {

void ShowError(const std::exception& e) { ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK); }

}  // namespace

void PrintFromPreview(const Document& doc) {
  PrintOptions options;
  options.jobName = doc.title;
  try {
    // A false answer prints nothing. The dialog sits inside the try as well, so an exception from
    // it ends in the same message.
    if (AskPrintOptions(options, doc.PageCount())) Print(doc, options);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void SavePdfFromPreview(const Document& doc) {
  ui::FileDialogRequest request;
  request.title = "Salvar como PDF";
  request.filter = "Arquivo PDF (*.pdf)|*.pdf";
  request.defaultExt = "pdf";
  request.save = true;
  const std::optional<std::string> file = ui::Dialogs().FileDialog(request);
  // Without a chosen file nothing is written and no message appears.
  if (!file) return;
  try {
    WritePdf(doc, *file);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

// The form shares ownership of the document, so the print and save handlers still have the pages
// if the caller lets go of them. The request is read during construction and not kept.
TReportPreviewForm::TReportPreviewForm(ui::TComponent* owner, std::shared_ptr<const Document> doc,
                                       const PreviewRequest& request)
    : ui::TForm(owner), doc_(std::move(doc)) {
  SetName("F_VisualizacaoRelatorio");
  SetCaption(request.caption);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 900, 700);
  if (request.maximized) SetWindowState(ui::TWindowState::wsMaximized);
  SetKeyPreview(true);

  pnlFerramentas = ui::Make<ui::TPanel>(this, "pnlFerramentas");
  pnlFerramentas->SetParent(this);
  pnlFerramentas->SetAlign(ui::TAlign::alTop);
  pnlFerramentas->SetHeight(32);
  int left = 4;
  // Adds one button and moves left past it: the first spans 4 to 32, so the next starts at 34. The
  // order of the calls below is therefore the order on the bar.
  auto tool = [&](const char* name, const char* caption, const char* hint, int width, auto action) {
    auto* b = ui::Make<ui::TSpeedButton>(this, name);
    b->SetParent(pnlFerramentas);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetBounds(left, 3, width, 26);
    left += width + 2;
    // The action is copied because the handler outlives this constructor; a reference to it, or to
    // left, would dangle by the time of the click.
    b->OnClick = [this, action](ui::TObject*) { action(); };
    return b;
  };
  // The inner lambda captures nothing, so it converts to the plain function pointer that Act
  // takes; one with a capture would not compile.
  B_Primeira = tool("B_Primeira", "|<", "Primeira página", 28, [this] { Act([](PreviewModel& m) { m.FirstPage(); }); });
  B_Anterior = tool("B_Anterior", "<", "Página anterior", 28, [this] { Act([](PreviewModel& m) { m.PriorPage(); }); });
  B_Proxima = tool("B_Proxima", ">", "Próxima página", 28, [this] { Act([](PreviewModel& m) { m.NextPage(); }); });
  B_Ultima = tool("B_Ultima", ">|", "Última página", 28, [this] { Act([](PreviewModel& m) { m.LastPage(); }); });
  B_PaginaInteira = tool("B_PaginaInteira", "Página inteira", "Mostrar a página inteira", 96,
                         [this] { Act([](PreviewModel& m) { m.SetZoom(ZoomMode::WholePage); }); });
  B_LarguraPagina = tool("B_LarguraPagina", "Largura da página", "Mostrar a largura da página", 110,
                         [this] { Act([](PreviewModel& m) { m.SetZoom(ZoomMode::PageWidth); }); });
  B_Zoom100 = tool("B_Zoom100", "100%", "Tamanho real", 48,
                   [this] { Act([](PreviewModel& m) { m.SetZoom(ZoomMode::Percent, 100); }); });
  // With a null document PageCount is 0 and Follow disables this button and the PDF one, which
  // keeps a click from dereferencing null.
  B_Imprimir = tool("B_Imprimir", "&Imprimir", "Imprimir o relatório", 70, [this] { PrintFromPreview(*doc_); });
  B_SalvarPDF = tool("B_SalvarPDF", "Salvar &PDF", "Salvar o relatório como PDF", 80, [this] { SavePdfFromPreview(*doc_); });
  B_Fechar = tool("B_Fechar", "&Fechar", "Fechar a visualização", 64, [this] { SetModalResult(ui::mrCancel); });
  lblStatus = ui::Make<ui::TLabel>(this, "lblStatus");
  lblStatus->SetParent(pnlFerramentas);
  lblStatus->SetBounds(left + 8, 9, 160, 16);

  Viewer = ui::Make<TReportViewer>(this, "Viewer");
  Viewer->SetParent(this);
  Viewer->SetAlign(ui::TAlign::alClient);
  Viewer->Model().SetDocument(doc_);
  Viewer->Model().SetZoom(request.zoom);
  OnKeyDown = [this](ui::TObject*, ui::Word& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
  // No step has gone through Act yet, so the label and the buttons get their first state here.
  Follow();
}

void TReportPreviewForm::Act(void (*step)(PreviewModel&)) {
  step(Viewer->Model());
  Follow();
}

// The status, the tools that can act on the page shown, and the page drawn again.
void TReportPreviewForm::Follow() {
  const PreviewModel& m = Viewer->Model();
  lblStatus->SetCaption(m.StatusText());
  // Without pages both are true, since 0 <= 1 and 0 >= 0, and all four navigation buttons are
  // disabled.
  const bool first = m.CurrentPage() <= 1, last = m.CurrentPage() >= m.PageCount();
  B_Primeira->SetEnabled(!first);
  B_Anterior->SetEnabled(!first);
  B_Proxima->SetEnabled(!last);
  B_Ultima->SetEnabled(!last);
  B_Imprimir->SetEnabled(m.PageCount() > 0);
  B_SalvarPDF->SetEnabled(m.PageCount() > 0);
  Viewer->Changed(ui::Change::Page);
}

void TReportPreviewForm::FormKeyDown(ui::Word& key, ui::TShiftState shift) {
  PreviewModel& m = Viewer->Model();
  const bool ctrl = (shift & ui::ssCtrl) != 0;
  switch (key) {
    case ui::VK_PRIOR: m.PageUp(); break;
    case ui::VK_NEXT: m.PageDown(); break;
    case ui::VK_HOME: ctrl ? m.FirstPage() : m.ScrollToTop(); break;
    case ui::VK_END: ctrl ? m.LastPage() : m.ScrollToBottom(); break;
    case ui::VK_UP: m.ScrollBy(0, -1); break;
    case ui::VK_DOWN: m.ScrollBy(0, 1); break;
    case ui::VK_ESCAPE: SetModalResult(ui::mrCancel); break;
    default: return;
  }
  // Zero marks the key as handled. The default case returns before this, so other keys stay
  // untouched and cause no redraw.
  key = 0;
  Follow();
}

void FormPreviewWindow::Show(std::shared_ptr<const Document> doc, const PreviewRequest& request) {
  ui::ShowModalOnce(ui::CreateForm<TReportPreviewForm>(nullptr, std::move(doc), request));
}

}  // namespace report
