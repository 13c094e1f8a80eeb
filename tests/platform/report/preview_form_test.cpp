// The band reports' preview as a form of the form model: a script of user actions pages, zooms,
// prints and closes it, and an action it cannot do now fails its line.
#include "platform/report/preview_form.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/driver/script.h"

namespace report {
namespace {

std::shared_ptr<Document> Pages(int n) {
  auto doc = std::make_shared<Document>();
  doc->title = "Listagem";
  for (int i = 1; i <= n; ++i) {
    PageRecord page;
    page.number = i;
    doc->pages.push_back(page);
  }
  return doc;
}

// Records what is sent to the printer instead of printing it.
struct Printer : IPrinterBackend {
  void Print(const Document& doc, const PrintOptions& options) override {
    printed.push_back(options.outputFile + " " + std::to_string(doc.PageCount()));
  }
  std::vector<std::string> printed;
};

class PreviewForm : public ::testing::Test {
 protected:
  void SetUp() override {
    oldWindow = SetPreviewWindow(&window);
    oldPrinter = SetPrinterBackend(&printer);
  }
  void TearDown() override {
    SetPreviewWindow(oldWindow);
    SetPrinterBackend(oldPrinter);
  }
  // Runs the lines on the preview of `pages` pages; the failure, empty when none.
  std::string Run(const std::vector<std::string>& lines, int pages = 3) {
    ui::testing::ScriptRunner runner(lines, out, [](const ui::TCustomForm& f) {
      auto* p = dynamic_cast<const TReportPreviewForm*>(&f);
      return f.Caption() + " " + (p ? p->lblStatus->Caption() : std::string()) + "\n";
    });
    PreviewRequest request;
    request.caption = "Relação";
    try {
      ShowPreview(Pages(pages), request);
    } catch (const ui::testing::ScriptFailure& e) {
      return e.what();
    }
    return {};
  }
  FormPreviewWindow window;
  Printer printer;
  IPreviewWindow* oldWindow = nullptr;
  IPrinterBackend* oldPrinter = nullptr;
  std::ostringstream out;
};

TEST_F(PreviewForm, AScriptPagesZoomsPrintsAndClosesIt) {
  EXPECT_EQ(Run({"dump", "click B_Proxima", "click B_Ultima", "dump", "click B_Anterior", "dump", "click B_LarguraPagina",
                 "click B_Zoom100", "key Ctrl+Home", "dump", "print listagem.pdf", "click B_Imprimir", "click B_Fechar"}),
            "");
  EXPECT_EQ(out.str(),
            "Relação Página 1 de 3\n"
            "Relação Página 3 de 3\n"
            "Relação Página 2 de 3\n"
            "Relação Página 1 de 3\n"
            "print dialog\tlistagem.pdf\n");
  EXPECT_EQ(printer.printed, std::vector<std::string>{"listagem.pdf 3"});
}

TEST_F(PreviewForm, WhatCannotBeDoneNowFailsItsLine) {
  EXPECT_EQ(Run({"click B_Ultima", "click B_Proxima"}),
            "script line 2 (click B_Proxima): cannot reach B_Proxima: it is hidden, disabled or under another form");
  EXPECT_EQ(Run({"click B_Primeira"}, 1),
            "script line 1 (click B_Primeira): cannot reach B_Primeira: it is hidden, disabled or under another form");
  EXPECT_EQ(Run({"close"}), "") << "the close box closes it";
}

}  // namespace
}  // namespace report
