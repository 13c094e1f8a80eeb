// erp-host-progress TEXT: a small window that says TEXT with a busy bar, until its standard input
// ends (the host closes it when the work is done, or ends itself).
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>
#include <unistd.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Estoque para vendas"));
  window.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  auto* layout = new QVBoxLayout(&window);
  auto* text = new QLabel(argc > 1 ? QString::fromUtf8(argv[1]) : QString(), &window);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* bar = new QProgressBar(&window);
  bar->setRange(0, 0);  // busy: how long the work takes is not known
  layout->addWidget(bar);
  window.resize(380, 90);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window.move(screen->availableGeometry().center() - window.rect().center());
  window.show();
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char c;
    if (::read(STDIN_FILENO, &c, 1) <= 0) app.quit();
  });
  return app.exec();
}
