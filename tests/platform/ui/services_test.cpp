/*
 * Calls the dialog, clipboard, beep and file opening services while a TestDriver takes the place
 * of the desktop. Answers are queued on the driver before the call that needs them, and what the
 * program asked or did is read back from it afterwards. Each test has its own driver, so no queue
 * or record carries over.
 */
#include "platform/ui/services.h"

#include <gtest/gtest.h>

#include "platform/ui/driver/driver.h"

namespace ui {
namespace {

using testing::TestDriver;

TEST(Services, DialogsAreAnsweredFromTheQueueAndRecorded) {
  TestDriver ui;
  ui.Answer(mrYes);
  EXPECT_EQ(MessageDlg("Deseja excluir registro?", TMsgDlgType::mtConfirmation, mbYesNo), mrYes);
  MessageDlg("Exportação do grid concluída.", TMsgDlgType::mtInformation, mbOK);  // needs no answer
  EXPECT_EQ(MessageDlg("Dados alterados. Deseja gravar o registro?", TMsgDlgType::mtConfirmation, mbYesNoCancel),
            mrCancel);  // unanswered question: the cautious answer
  EXPECT_EQ(MessageBox("Categoria não cadastrada!", "Atenção", MB_OK | MB_ICONWARNING), IDOK);
  ASSERT_EQ(ui.Dialogs().size(), 4u);
  EXPECT_EQ(ui.Dialogs()[0].request.caption, "Confirmação");
  EXPECT_EQ(ui.Dialogs()[3].request.caption, "Atenção");
  EXPECT_EQ(ui.Dialogs()[3].request.kind, TMsgDlgType::mtWarning);
  EXPECT_TRUE(ui.Dialogs()[3].request.messageBox);
  // Four dialogs were recorded, but a lone OK needs no answer and counts as answered; what remains
  // is the question that found the queue empty.
  ASSERT_EQ(ui.Unanswered().size(), 1u);
  EXPECT_EQ(ui.Unanswered()[0].request.text, "Dados alterados. Deseja gravar o registro?");
}

TEST(Services, SaveDialogAddsTheDefaultExtensionToANameWithout) {
  TestDriver ui;
  TSaveDialog dlg(nullptr);
  dlg.Title = "Exportar dados do grid";
  dlg.Filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
  // Taken as a plain extension, so "planilha" becomes "planilha.Null". A dot in a folder, as in
  // "v1.0/planilha", does not count as an extension. No typed name means the user cancelled.
  dlg.DefaultExt = "Null";
  struct Case {
    std::optional<std::string> typed;
    bool ok;
    std::string name;
  } cases[] = {{"/tmp/planilha", true, "/tmp/planilha.Null"},
               {"/tmp/planilha.xlsx", true, "/tmp/planilha.xlsx"},
               {"/tmp/v1.0/planilha", true, "/tmp/v1.0/planilha.Null"},
               {std::nullopt, false, ""}};
  for (auto& c : cases) {
    ui.AnswerFile(c.typed);
    // Without this the cancelled case would still hold the name from the case before it.
    dlg.FileName.clear();
    EXPECT_EQ(dlg.Execute(), c.ok);
    EXPECT_EQ(dlg.FileName, c.name);
  }
  ASSERT_EQ(ui.FileDialogs().size(), 4u);
  EXPECT_TRUE(ui.FileDialogs()[0].save);
  EXPECT_EQ(ui.FileDialogs()[0].title, "Exportar dados do grid");
}

TEST(Services, ClipboardBeepAndOpeningFilesGoThroughTheDesktop) {
  TestDriver ui;
  Clipboard().SetText("****** Mensagem Exibida ******");
  Beep();
  Beep();
  EXPECT_TRUE(OpenInOtherProgram("/tmp/a.pdf"));
  ui.FailOpening(true);
  EXPECT_FALSE(OpenInOtherProgram("/tmp/b.pdf"));
  EXPECT_EQ(ui.ClipboardText(), "****** Mensagem Exibida ******");
  EXPECT_EQ(ui.Beeps(), 2);
  // The document that failed to open is listed too: the driver records the attempt, not its
  // success.
  EXPECT_EQ(ui.OpenedDocuments(), (std::vector<std::string>{"/tmp/a.pdf", "/tmp/b.pdf"}));
}

}  // namespace
}  // namespace ui
