/*
 * Carries out the desktop services with Qt: a request becomes a Qt dialog, the dialog runs, and
 * the user's choice goes back as a plain answer. The service methods call EnsureApplication before
 * they touch a widget or the clipboard, and dialogs take the window of the active form as parent.
 * The flag capture_ changes the course: Message draws its box, captures it and returns the
 * cautious answer, while FileDialog and PrintDialog return as cancelled without opening anything.
 * PrintDialog hands its result to ReadPrintSettings, and FileDialog gets its filter from
 * QtFileFilter.
 */
#include "platform/ui_qt/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QPrintDialog>
#include <QTranslator>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

using namespace ui;

namespace {

// One row of the button table: the flag that asks for the button, its label, the answer it returns
// and its role. The table's order also picks the default button, the first one asked for.
struct ButtonKind {
  TMsgDlgButtons flag;
  const char* text;
  int answer;
  QMessageBox::ButtonRole role;
};
// In the order the original platform lays them out.
constexpr ButtonKind kButtons[] = {
    {mbYes, "&Sim", mrYes, QMessageBox::YesRole},
    {mbNo, "&Não", mrNo, QMessageBox::NoRole},
    {mbOK, "OK", mrOk, QMessageBox::AcceptRole},
    {mbCancel, "Cancelar", mrCancel, QMessageBox::RejectRole},
    {mbAbort, "&Abortar", mrAbort, QMessageBox::RejectRole},
    {mbRetry, "&Repetir", mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, "&Ignorar", mrIgnore, QMessageBox::AcceptRole},
    {mbAll, "&Todos", mrAll, QMessageBox::YesRole},
    {mbNoToAll, "N&ão para todos", mrNoToAll, QMessageBox::NoRole},
    {mbYesToAll, "Sim para &todos", mrYesToAll, QMessageBox::YesRole},
    {mbHelp, "&Ajuda", mrNone, QMessageBox::HelpRole},
    {mbClose, "&Fechar", mrClose, QMessageBox::RejectRole},
};

// What a message box answers when nobody can: the most cautious answer.
int CautiousAnswer(TMsgDlgButtons buttons) {
  // Cancel goes before No: Yes, No and Cancel together give mrCancel, Yes and No give mrNo, OK
  // alone gives mrOk.
  if (buttons & mbCancel) return mrCancel;
  if (buttons & mbNo) return mrNo;
  return mrOk;
}

QMessageBox::Icon IconOf(TMsgDlgType kind) {
  switch (kind) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

QWidget* ActiveWindow() {
  TCustomForm* form = Screen().TopModalForm();
  if (!form) form = Screen().ActiveForm();
  return form ? WidgetFor(form) : nullptr;
}

}  // namespace

std::string QtFileFilter(const std::string& filter) {
  QStringList parts = ToQ(filter).split('|');
  QStringList out;
  // Parts come in pairs of name and patterns; a last name without patterns is dropped. "Text
  // (*.txt)|*.txt;*.log" gives "Text (*.txt *.log)": the patterns in the name are cut at the
  // parenthesis, then written again from the pair.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i], patterns = parts[i + 1];
    patterns.replace(';', ' ');
    qsizetype paren = name.indexOf('(');
    if (paren >= 0) name = name.left(paren).trimmed();
    out << QStringLiteral("%1 (%2)").arg(name, patterns);
  }
  return FromQ(out.join(QStringLiteral(";;")));
}

int QtServices::Message(const MessageRequest& request) {
  EnsureApplication();
  QMessageBox box(ActiveWindow());
  box.setIcon(IconOf(request.kind));
  // As given: MessageDlg gives every kind its caption, and a message box asked with an empty title
  // keeps it empty.
  box.setWindowTitle(ToQ(request.caption));
  box.setText(Lines(request.text));
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton*, int>> answers;
  TMsgDlgButtons buttons = request.buttons ? request.buttons : mbOK;
  for (const ButtonKind& k : kButtons) {
    if (!(buttons & k.flag)) continue;
    QPushButton* b = box.addButton(QString::fromUtf8(k.text), k.role);
    answers.emplace_back(b, k.answer);
  }
  // Esc gives the cautious answer, as closing the box does.
  int cautious = CautiousAnswer(buttons);
  for (auto& [b, a] : answers)
    if (a == cautious) box.setEscapeButton(b);
  if (!answers.empty()) box.setDefaultButton(static_cast<QPushButton*>(answers.front().first));
  if (capture_) {
    box.show();
    // A few rounds of the event loop let the box be laid out and painted before it is captured.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    std::string text = "dialog\t" + FromQ(box.windowTitle()) + "\t" + FromQ(box.text().replace('\n', QStringLiteral("\\n"))) + "\n";
    CaptureScreen(&box, text);
    box.hide();
    return cautious;
  }
  box.exec();
  // With buttons of its own the box's exec result says nothing useful, so the clicked button is
  // looked up; closing without a match gives the cautious answer.
  for (auto& [b, a] : answers)
    if (box.clickedButton() == b) return a;
  return cautious;
}

std::optional<std::string> QtServices::FileDialog(const FileDialogRequest& request) {
  if (capture_) return std::nullopt;
  EnsureApplication();
  QFileDialog dialog(ActiveWindow(), ToQ(request.title), ToQ(request.initialDir));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.filter.empty()) dialog.setNameFilter(ToQ(QtFileFilter(request.filter)));
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(ToQ(request.defaultExt));
  if (!request.fileName.empty()) dialog.selectFile(ToQ(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQ(dialog.selectedFiles().front());
}

bool InstallQtTranslation() {
  static QTranslator* translator = nullptr;
  // The pointer is set only after a successful load, so a failed call leaves it null and the next
  // call tries again.
  if (translator) return true;
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (!qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QCoreApplication::installTranslator(qt);
  translator = qt;
  return true;
}

// The settings go in as the dialog's starting values and are rewritten only when the user accepts;
// after a cancel they are unchanged.
bool QtServices::PrintDialog(ui::PrintSettings& settings) {
  if (capture_) return false;
  EnsureApplication();
  QPrinter printer;
  if (!settings.printerName.empty()) printer.setPrinterName(ToQ(settings.printerName));
  if (!settings.outputFile.empty()) printer.setOutputFileName(ToQ(settings.outputFile));
  printer.setCopyCount(std::max(settings.copies, 1));
  QPrintDialog dialog(&printer, ActiveWindow());
  if (settings.pageCount > 0) dialog.setMinMax(1, settings.pageCount);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (settings.fromPage > 0) {
    printer.setPrintRange(QPrinter::PageRange);
    // A start page without an end page runs to the end of the document: fromPage 3, toPage 0 and
    // pageCount 10 preset pages 3 to 10.
    printer.setFromTo(settings.fromPage, settings.toPage > 0 ? settings.toPage : settings.pageCount);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  ReadPrintSettings(printer, settings);
  return true;
}

void ReadPrintSettings(const QPrinter& printer, ui::PrintSettings& settings) {
  // Either the file or the printer name is filled, never both: a PDF file name clears the printer.
  // Page numbers of 0 stand for no range.
  settings.outputFile = printer.outputFormat() == QPrinter::PdfFormat ? FromQ(printer.outputFileName()) : std::string();
  settings.printerName = settings.outputFile.empty() ? FromQ(printer.printerName()) : std::string();
  settings.copies = std::max(printer.copyCount(), 1);
  const bool range = printer.printRange() == QPrinter::PageRange;
  settings.fromPage = range ? printer.fromPage() : 0;
  settings.toPage = range ? printer.toPage() : 0;
}

void QtServices::SetText(const std::string& text) {
  EnsureApplication();
  QApplication::clipboard()->setText(ToQ(text));
}

std::string QtServices::Text() const {
  EnsureApplication();
  return FromQ(QApplication::clipboard()->text());
}

void QtServices::Beep() {
  EnsureApplication();
  QApplication::beep();
}

QUrl DocumentUrl(const std::string& pathOrUrl) {
  // A URL stays as it is; a one-letter scheme is a drive ("C:\\x.xlsx"), so a path.
  const QUrl url(ToQ(pathOrUrl));
  // A plain path such as /tmp/a.pdf has an empty scheme, so it too fails the length test and
  // becomes a file URL.
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromLocalFile(ToQ(pathOrUrl));
}

bool QtServices::OpenDocument(const std::string& path) {
  EnsureApplication();
  return QDesktopServices::openUrl(DocumentUrl(path));
}

}  // namespace ui_qt
