// The report platform's screens: the page viewer inside a preview form, and the band reports'
// own preview window (pages, paging, zoom), both drawing pages with the renderers' painter.
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/report/preview.h"
#include "platform/report/qt_paint.h"
#include "platform/report/services.h"
#include "platform/report/viewer.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

namespace {

// Draws a preview model's current page; the model keeps page, zoom and scrolling.
class PageCanvas : public QWidget {
 public:
  using ModelOf = std::function<report::PreviewModel*(const QWidget*)>;
  PageCanvas(QWidget* parent, ModelOf model) : QWidget(parent), model_(std::move(model)) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (report::PreviewModel* m = model_(this)) {
      m->SetScreenDpi(logicalDpiX());
      m->SetViewport(width(), height());
      update();
    }
  }
  void paintEvent(QPaintEvent*) override {
    report::PreviewModel* m = model_(this);
    if (!m || !m->Page()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const report::PageRecord& page = *m->Page();
    double px = m->PixelsPerMm();
    QPointF origin(report::PreviewModel::kGap - m->ScrollX(), report::PreviewModel::kGap - m->ScrollY());
    p.fillRect(QRectF(origin, QSizeF(page.width * px, page.height * px)), Qt::white);
    report::PaintPage(p, page, px, origin);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (report::PreviewModel* m = model_(this)) {
      m->ScrollBy(0, e->angleDelta().y() > 0 ? -1 : 1);
      update();
    }
  }

 private:
  ModelOf model_;
};

// The band reports' preview: a tool row (first, prior, next, last page; whole page, page width,
// 100%; close) above the page.
class PreviewWindow : public report::IPreviewWindow {
 public:
  void Show(std::shared_ptr<const report::Document> doc, const report::PreviewRequest& request) override {
    EnsureApplication();
    report::PreviewModel model;
    model.SetDocument(doc);
    model.SetZoom(request.zoom);
    QDialog dialog(ActiveWindow());
    dialog.setObjectName(QStringLiteral("erpPreview"));
    dialog.setWindowTitle(ToQ(request.caption));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout();
    auto* status = new QLabel(&dialog);
    auto* canvas = new PageCanvas(&dialog, [&model](const QWidget*) { return &model; });
    auto refresh = [&] {
      status->setText(ToQ(model.StatusText()));
      canvas->update();
    };
    auto button = [&](const char* text, std::function<void()> action) {
      auto* b = new QPushButton(QString::fromUtf8(text), &dialog);
      b->setFocusPolicy(Qt::NoFocus);
      QObject::connect(b, &QPushButton::clicked, &dialog, [action, refresh] {
        action();
        refresh();
      });
      tools->addWidget(b);
    };
    button("|<", [&] { model.FirstPage(); });
    button("<", [&] { model.PriorPage(); });
    button(">", [&] { model.NextPage(); });
    button(">|", [&] { model.LastPage(); });
    button("Página inteira", [&] { model.SetZoom(report::ZoomMode::WholePage); });
    button("Largura da página", [&] { model.SetZoom(report::ZoomMode::PageWidth); });
    button("100%", [&] { model.SetZoom(report::ZoomMode::Percent, 100); });
    tools->addWidget(status, 1);
    button("Fechar", [&] { dialog.accept(); });
    layout->addLayout(tools);
    layout->addWidget(canvas, 1);
    dialog.resize(900, 700);
    refresh();
    if (CaptureMode()) {
      dialog.resize(1200, 900);
      dialog.show();
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      std::string text = "preview\t" + FromQ(dialog.windowTitle()) + "\t" + model.StatusText() + "\n";
      if (const report::PageRecord* page = model.Page())
        for (const std::string& t : page->Texts()) text += "text\t" + t + "\n";
      CaptureScreen(&dialog, text);
      return;
    }
    if (request.maximized) dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
  }

 private:
  static QWidget* ActiveWindow() {
    ui::TCustomForm* form = ui::Screen().TopModalForm();
    if (!form) form = ui::Screen().ActiveForm();
    return form ? WidgetFor(form) : nullptr;
  }
};

PreviewWindow& ThePreviewWindow() {
  static PreviewWindow window;
  return window;
}

}  // namespace

QWidget* CreateReportWidget(ui::TControl& control, QWidget* parent) {
  if (!dynamic_cast<report::TReportViewer*>(&control)) return nullptr;
  auto* canvas = new PageCanvas(parent, [](const QWidget* self) -> report::PreviewModel* {
    auto* viewer = dynamic_cast<report::TReportViewer*>(ComponentFor(self));
    return viewer ? &viewer->Model() : nullptr;
  });
  canvas->setProperty("erpKind", QStringLiteral("pages"));
  return canvas;
}

bool SyncReportWidget(ui::TControl& control, QWidget* widget) {
  auto* viewer = dynamic_cast<report::TReportViewer*>(&control);
  if (!viewer) return false;
  if (widget->width() > 0 && widget->height() > 0) viewer->Model().SetViewport(widget->width(), widget->height());
  widget->update();
  return true;
}

void InstallReportServices(bool install) { report::SetPreviewWindow(install ? &ThePreviewWindow() : nullptr); }

}  // namespace ui_qt
