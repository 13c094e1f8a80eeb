// The report platform's screens: the page viewer inside a preview form, and the band reports'
// own preview window (pages, paging, zoom), both drawing pages with the renderers' painter.
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/report/preview.h"
#include "platform/report/preview_form.h"
#include "platform/report/qt_paint.h"
#include "platform/report/render.h"
#include "platform/report/services.h"
#include "platform/report/viewer.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui_qt/kinds.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

namespace {

// Draws a preview model's current page; the model keeps page, zoom and scrolling.
class PageCanvas : public QWidget {
 public:
  using ModelOf = std::function<report::PreviewModel*(const QWidget*)>;
  // The model is looked up at each event and not stored, so the canvas does nothing while the
  // lookup answers null. The second callback may be empty; the preview window uses it to bring its
  // bars and status up to date.
  PageCanvas(QWidget* parent, ModelOf model, std::function<void()> changed = {})
      : QWidget(parent), model_(std::move(model)), changed_(std::move(changed)) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (report::PreviewModel* m = model_(this)) {
      // The model gets the new resolution and size before changed_ runs, because the scroll bars
      // are then set from the model's limits.
      m->SetScreenDpi(logicalDpiX());
      m->SetViewport(width(), height());
      update();
      if (changed_) changed_();
    }
  }
  void paintEvent(QPaintEvent*) override {
    report::PreviewModel* m = model_(this);
    if (!m || !m->Page()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const report::PageRecord& page = *m->Page();
    double px = m->PixelsPerMm();
    // The page's top left corner, kGap in from the edges when nothing is scrolled; scrolling down
    // by 50 moves it 50 pixels up.
    QPointF origin(report::PreviewModel::kGap - m->ScrollX(), report::PreviewModel::kGap - m->ScrollY());
    // Page sizes are in millimetres: a width of 210 at 4 pixels per millimetre fills 840 pixels.
    p.fillRect(QRectF(origin, QSizeF(page.width * px, page.height * px)), Qt::white);
    report::PaintPage(p, page, px, origin);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (report::PreviewModel* m = model_(this)) {
      // A positive angle scrolls one step up. How far the wheel turned is not counted, each event
      // is one step.
      m->ScrollBy(0, e->angleDelta().y() > 0 ? -1 : 1);
      update();
      if (changed_) changed_();
    }
  }

 private:
  ModelOf model_;
  std::function<void()> changed_;
};

// Pages and scrolls from the keyboard as the preview form's page field does.
class PreviewDialog : public QDialog {
 public:
  // The model is held by reference and must outlive the dialog, which is why Show declares it
  // first.
  PreviewDialog(QWidget* parent, report::PreviewModel& model) : QDialog(parent), model_(model) {}
  // Run after each key handled here; empty until Show has built the bars and the canvas.
  std::function<void()> refresh;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    switch (e->key()) {
      case Qt::Key_PageUp: model_.PageUp(); break;
      case Qt::Key_PageDown: model_.PageDown(); break;
      // Home and End move within the current page, and with Ctrl to the first or the last page.
      case Qt::Key_Home: ctrl ? model_.FirstPage() : model_.ScrollToTop(); break;
      case Qt::Key_End: ctrl ? model_.LastPage() : model_.ScrollToBottom(); break;
      case Qt::Key_Up: model_.ScrollBy(0, -1); break;
      case Qt::Key_Down: model_.ScrollBy(0, 1); break;
      case Qt::Key_Left: model_.ScrollBy(-1, 0); break;
      case Qt::Key_Right: model_.ScrollBy(1, 0); break;
      // Keys not listed, Escape among them, keep QDialog's own meaning and skip the refresh.
      default: QDialog::keyPressEvent(e); return;
    }
    if (refresh) refresh();
  }

 private:
  report::PreviewModel& model_;
};

// Copies one direction of the model's scrolling into a bar. Signals are blocked because
// valueChanged would scroll the model and call refresh again from within refresh. A maximum of 0
// or less hides the bar.
void SyncBar(QScrollBar* bar, int value, int maximum, int page, int step) {
  const QSignalBlocker quiet(bar);
  bar->setRange(0, std::max(maximum, 0));
  bar->setPageStep(std::max(page, 1));
  bar->setSingleStep(std::max(step, 1));
  // Set after the range, as the bar cuts a value to the range it has at that moment.
  bar->setValue(value);
  bar->setVisible(maximum > 0);
}

// The band reports' preview: a tool row (first, prior, next, last page; whole page, page width,
// 100%; print; save as PDF; close) above the page and its scroll bars.
class PreviewWindow : public report::IPreviewWindow {
 public:
  // Runs the whole preview and comes back when the dialog is closed, or straight after the capture
  // in capture mode. The lambdas below hold this function's locals by reference, so none of them
  // may be kept beyond this call.
  void Show(std::shared_ptr<const report::Document> doc, const report::PreviewRequest& request) override {
    // Qt needs its application before the first widget is made.
    EnsureApplication();
    report::PreviewModel model;
    model.SetDocument(doc);
    model.SetZoom(request.zoom);
    PreviewDialog dialog(ActiveWindow(), model);
    dialog.setObjectName(QStringLiteral("erpPreview"));
    dialog.setWindowTitle(ToQ(request.caption));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout();
    auto* status = new QLabel(&dialog);
    auto* vertical = new QScrollBar(Qt::Vertical, &dialog);
    auto* horizontal = new QScrollBar(Qt::Horizontal, &dialog);
    // Canvas and refresh need each other, so refresh is declared empty here and filled once the
    // canvas exists; the canvas tests it before calling.
    std::function<void()> refresh;
    auto* canvas = new PageCanvas(&dialog, [&model](const QWidget*) { return &model; }, [&refresh] {
      if (refresh) refresh();
    });
    refresh = [&] {
      status->setText(ToQ(model.StatusText()));
      SyncBar(vertical, model.ScrollY(), model.MaxScrollY(), model.ViewportHeight(), model.StepY());
      SyncBar(horizontal, model.ScrollX(), model.MaxScrollX(), model.ViewportWidth(), model.StepX());
      canvas->update();
    };
    // The dialog gets a copy of the function, but the copy still works on the same model, bars and
    // canvas.
    dialog.refresh = refresh;
    // The user moved the bar: the model takes the new position, and refresh then sets the bars
    // from what the model made of it.
    QObject::connect(vertical, &QScrollBar::valueChanged, &dialog, [&](int y) {
      model.ScrollTo(model.ScrollX(), y);
      refresh();
    });
    QObject::connect(horizontal, &QScrollBar::valueChanged, &dialog, [&](int x) {
      model.ScrollTo(x, model.ScrollY());
      refresh();
    });
    auto button = [&](const char* text, std::function<void()> action) {
      auto* b = new QPushButton(QString::fromUtf8(text), &dialog);
      // Without focus on the buttons the paging keys keep going to the dialog's keyPressEvent.
      b->setFocusPolicy(Qt::NoFocus);
      // The action is copied because the parameter ends with this call, while refresh lives as
      // long as Show.
      QObject::connect(b, &QPushButton::clicked, &dialog, [action, &refresh] {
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
    button("Imprimir", [&] { report::PrintFromPreview(*doc); });
    button("Salvar PDF", [&] { report::SavePdfFromPreview(*doc); });
    // The stretch gives the status text the spare width and pushes the close button to the right
    // end.
    tools->addWidget(status, 1);
    button("Fechar", [&] { dialog.accept(); });
    layout->addLayout(tools);
    auto* page = new QGridLayout();
    page->setSpacing(0);
    page->addWidget(canvas, 0, 0);
    page->addWidget(vertical, 0, 1);
    page->addWidget(horizontal, 1, 0);
    layout->addLayout(page, 1);
    dialog.resize(900, 700);
    // Fills the status text and the bars before the dialog is first seen.
    refresh();
    // A capture has no user to close the dialog, so it is shown without exec, drawn, written out
    // and dropped on return.
    if (CaptureMode()) {
      dialog.resize(1200, 900);
      dialog.show();
      // Several rounds, because handling a show or a resize can post further layout and paint
      // events.
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      std::string text = "preview\t" + FromQ(dialog.windowTitle()) + "\t" + model.StatusText() + "\n";
      if (const report::PageRecord* p = model.Page())
        for (const std::string& t : p->Texts()) text += "text\t" + t + "\n";
      CaptureScreen(&dialog, text);
      return;
    }
    if (request.maximized) dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
  }

 private:
  // The dialog's parent: the topmost modal form if there is one, else the active form, else none.
  static QWidget* ActiveWindow() {
    ui::TCustomForm* form = ui::Screen().TopModalForm();
    if (!form) form = ui::Screen().ActiveForm();
    return form ? WidgetFor(form) : nullptr;
  }
};

PreviewWindow& ThePreviewWindow() {
  // Static because SetPreviewWindow is handed its address, which has to stay valid after the call.
  static PreviewWindow window;
  return window;
}

QWidget* CreateViewer(ui::TControl&, QWidget* parent) {
  // The canvas finds its viewer through the view's map. Build maps a widget only after creating
  // it, so until then the answer is null and events do nothing.
  auto* canvas = new PageCanvas(parent, [](const QWidget* self) -> report::PreviewModel* {
    auto* viewer = dynamic_cast<report::TReportViewer*>(ComponentFor(self));
    return viewer ? &viewer->Model() : nullptr;
  });
  canvas->setProperty("erpKind", QStringLiteral("pages"));
  return canvas;
}

void SyncViewer(ui::TControl& control, QWidget* widget) {
  auto& viewer = dynamic_cast<report::TReportViewer&>(control);
  // A widget without a size yet leaves the model's viewport as it was.
  if (widget->width() > 0 && widget->height() > 0) viewer.Model().SetViewport(widget->width(), widget->height());
  widget->update();
}

}  // namespace

void AddReportKinds(WidgetKinds& kinds) { kinds.Add<report::TReportViewer>({CreateViewer, SyncViewer}); }

// Passing false takes the preview window out again by setting null.
void InstallReportServices(bool install) { report::SetPreviewWindow(install ? &ThePreviewWindow() : nullptr); }

}  // namespace ui_qt
