/*
 * Shows the model's forms as Qt windows and turns Qt's input back into model input. Changes arrive
 * in View::Changed, which builds, updates, lays out or drops widgets; events arrive in
 * View::eventFilter, which calls the model's input functions and then UserEventDone, so that
 * finished modal loops end. Both directions rely on the pair of maps between components and
 * widgets, which must change together. Work put off with a zero timer checks the map or a guard
 * again, as its form may be gone by then. Install sets the view up and Uninstall puts the former
 * services back.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/input.h"
#include "platform/ui/menus.h"
#include "platform/ui/services.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui_qt/dialogs.h"
#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

using namespace ui;

namespace {

// A form's window: an optional menu bar above the client area that holds the controls.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(TCustomForm* f) : form(f), client(new QWidget(this)) {
    // Closing must not delete the window: the map still points at it, and Forget or Uninstall
    // decide when it goes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    client->setObjectName(QStringLiteral("erpClient"));
    client->setAutoFillBackground(true);
    setProperty("erpChildArea", QVariant::fromValue<QWidget*>(client));
    setProperty("erpKind", QStringLiteral("form"));
  }
  // Asks isHidden and not isVisible, because a bar in a window not yet shown is not visible but
  // its height must already count.
  int MenuHeight() const { return menuBar && !menuBar->isHidden() ? menuBar->sizeHint().height() : 0; }

  TCustomForm* form;  // cleared when the form goes
  QWidget* client;
  QMenuBar* menuBar = nullptr;
  bool closing = false;  // a close the model asked for

 protected:
  void closeEvent(QCloseEvent* e) override;
  // The bar keeps the height it asks for and the client area takes the rest. RebuildMenu sends a
  // resize event by hand to come through here.
  void resizeEvent(QResizeEvent*) override {
    int mh = MenuHeight();
    if (menuBar) menuBar->setGeometry(0, 0, width(), mh);
    client->setGeometry(0, mh, width(), height() - mh);
  }
};

class View;
View& TheView();

class View : public QObject, public IChangeObserver, public IModalRunner {
 public:
  ~View() override;

  void Install(const ViewOptions& options);
  void Uninstall();

  void Changed(TComponent& component, Change what) override;
  void RunModal(TCustomForm& form) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QApplication* EnsureApp();
  void CheckModals();
  void Capture(QWidget* window, const std::string& text);

  bool installed = false;
  ViewOptions options;
  bool captured = false;
  // Guarded pointers, so a widget that Qt deleted on its own reads as null.
  std::unordered_map<const TComponent*, QPointer<QWidget>> widgets;
  // The way back, with plain pointers as keys: an entry must go before its widget is freed, or a
  // later widget at the same address would be taken for the old component.
  std::unordered_map<const QWidget*, TComponent*> components;

 private:
  // One entry for each RunModal in progress, innermost last. The loop lives on that call's stack,
  // and the form is set to null when it is destroyed during the loop.
  struct ModalFrame {
    TCustomForm* form;
    QEventLoop* loop;
  };
  void Map(TComponent* c, QWidget* w);
  void Forget(TComponent* c);
  FormWindow* WindowOf(const TCustomForm& form) const;
  void ShowWindow(TCustomForm& form);
  void HideWindow(TCustomForm& form);
  void Build(TControl& control, QWidget* area);
  void Relayout(const TWinControl& container);
  void RelayoutTree(const TWinControl& container);
  void ApplyFocus(TCustomForm& form);
  void RebuildMenu(TCustomForm& form);
  void FillMenu(QMenu* menu, TMenuItem* item);
  void ControlChanged(TControl& control, Change what);
  void FormChanged(TCustomForm& form, Change what);
  void WriteBackFormSize(TCustomForm& form);
  void PushSelection(TControl* control);
  bool ContextMenu(TControl& control, const QPoint& global);
  void CaptureForm(TCustomForm* form);

  std::vector<ModalFrame> modals_;
  std::unordered_set<const TComponent*> liveItems_;  // menu items that actions point at
  QApplication* ownApp_ = nullptr;
  // The application that carries the event filter, compared in EnsureApp so that the filter goes
  // on once for each application.
  QApplication* filtered_ = nullptr;
  // Above zero while a form's size is being carried from one side to the other, so that the echo
  // of the change is not sent back.
  int syncing_ = 0;
  const TControl* pressConsumed_ = nullptr;  // an edit whose mouse press the view kept from Qt
  QtServices services_;
  // What was set before Install, put back by Uninstall.
  IDialogService* oldDialogs_ = nullptr;
  IClipboard* oldClipboard_ = nullptr;
  IDesktop* oldDesktop_ = nullptr;
  IModalRunner* oldRunner_ = nullptr;
};

View& TheView() {
  // Lives until the process (or the library) goes, then takes its windows and application along.
  static View view;
  return view;
}

// Runs a step of the view's own that touches the model: nothing may escape into Qt's event loop.
template <class F> void Guarded(TComponent* sender, F step) {
  Application().Run(sender, step);
}

// Qt is refused first and the model asked, so the window goes only when the model hides or frees
// the form. Once the flag is set or the form has gone there is nobody to ask, and the close is
// accepted.
void FormWindow::closeEvent(QCloseEvent* e) {
  if (closing || !form) return e->accept();
  e->ignore();
  input::CloseBox(*form);
  UserEventDone();
}

// ---- installing ----------------------------------------------------------------------------------
void View::Install(const ViewOptions& o) {
  // A second call changes nothing, and its options are dropped too.
  if (installed) return;
  installed = true;
  options = o;
  captured = false;
  // CaptureMode reads both the installed flag and the options, so they have to be set above.
  services_.SetCapture(CaptureMode());
  AddChangeObserver(this);
  oldRunner_ = Application().SetModalRunner(this);
  oldDialogs_ = SetDialogService(&services_);
  oldClipboard_ = SetClipboard(&services_);
  oldDesktop_ = SetDesktop(&services_);
  InstallReportServices(true);
  // An application made by the program itself gets the event filter now; otherwise the first form makes one.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) EnsureApp();
}

// The observer goes first, so that taking the windows down brings no changes back in here. Modal
// loops are told to quit, and each RunModal returns once control is back in its loop.
void View::Uninstall() {
  if (!installed) return;
  installed = false;
  RemoveChangeObserver(this);
  Application().SetModalRunner(oldRunner_);
  SetDialogService(oldDialogs_);
  SetClipboard(oldClipboard_);
  SetDesktop(oldDesktop_);
  InstallReportServices(false);
  ExtStop();
  for (auto& m : modals_) m.loop->quit();
  // Gathered before the maps are cleared. Top-level windows are enough, as child widgets go with
  // them, and the guards cover a window deleted along with another.
  std::vector<QPointer<QWidget>> windows;
  for (auto& [c, w] : widgets)
    if (w && w->isWindow()) windows.push_back(w);
  widgets.clear();
  components.clear();
  for (auto& w : windows)
    if (w) w->deleteLater();
  // Carries out the deletions now, without waiting for an event loop that may not run again.
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (filtered_ && QCoreApplication::instance() == filtered_) filtered_->removeEventFilter(this);
  filtered_ = nullptr;
}

// The application made here is left to the process's end: Qt's own statics go in an order that
// a deleted QApplication would trip over.
View::~View() = default;

QApplication* View::EnsureApp() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) {
    // QApplication keeps references to argc and argv, so they must last as long as it does.
    static int argc = 1;
    static char arg0[] = "estoquevendas";
    static char* argv[] = {arg0, nullptr};
    app = ownApp_ = new QApplication(argc, argv);
    // Closing the last window must not end the application's loop; the model decides when the
    // program is over.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt must stay loaded while its application lives: when this code sits in a library, the
    // library (and with it Qt) is pinned against the host's dlclose.
    Dl_info self;
    // RTLD_NOLOAD opens no second copy: it finds the library already loaded, and RTLD_NODELETE
    // then marks it to stay.
    if (::dladdr(reinterpret_cast<void*>(&TheView), &self) && self.dli_fname)
      ::dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  // Also true when the program has replaced its application since the last call: the new one needs
  // the filter as well.
  if (filtered_ != app) {
    app->installEventFilter(this);
    filtered_ = app;
    InstallQtTranslation();
  }
  return app;
}

// ---- the map ---------------------------------------------------------------------------------------
void View::Map(TComponent* c, QWidget* w) {
  widgets[c] = w;
  components[w] = c;
}

// Drops a component and its widget from both maps and ends a modal loop that was running for it.
// It works from the address, without calling into the component.
void View::Forget(TComponent* c) {
  auto it = widgets.find(c);
  // A form without a window can still have a modal loop running, so that is ended here too.
  if (it == widgets.end()) {
    for (auto& m : modals_)
      if (m.form == c) m.form = nullptr, m.loop->quit();
    return;
  }
  QPointer<QWidget> w = it->second;
  widgets.erase(it);
  if (w) {
    components.erase(w.data());
    // The children's entries go too: the model frees them with their parent, the widgets follow.
    for (QWidget* child : w->findChildren<QWidget*>()) {
      auto ci = components.find(child);
      if (ci != components.end()) {
        widgets.erase(ci->second);
        components.erase(ci);
      }
    }
    // The window lives on until deleteLater takes effect; a close event in that time must not
    // reach the freed form.
    if (auto* fw = dynamic_cast<FormWindow*>(w.data())) {
      fw->form = nullptr;
      fw->closing = true;
    }
    w->hide();
    w->deleteLater();  // it may be the widget whose event is being handled now
  }
  // The null tells CheckModals that this loop is over, and keeps a later form at the same address
  // from matching it.
  for (auto& m : modals_)
    if (m.form == c) m.form = nullptr, m.loop->quit();
}

FormWindow* View::WindowOf(const TCustomForm& form) const {
  auto it = widgets.find(&form);
  return it == widgets.end() ? nullptr : dynamic_cast<FormWindow*>(it->second.data());
}

// ---- building ----------------------------------------------------------------------------------
void View::Build(TControl& control, QWidget* area) {
  QWidget* w = CreateWidget(control, area);
  Map(&control, w);
  SyncWidget(control, w);
  if (auto* win = dynamic_cast<TWinControl*>(&control); win && HostsChildren(control)) {
    // Controls without a window of their own are drawn on their parent, below the windowed ones.
    for (TControl* child : win->ControlList())
      if (!dynamic_cast<TWinControl*>(child)) Build(*child, ChildArea(w));
    for (TControl* child : win->ControlList())
      if (dynamic_cast<TWinControl*>(child)) Build(*child, ChildArea(w));
    LayoutChildren(*win, ChildArea(w));
  }
}

void View::Relayout(const TWinControl& container) {
  if (QWidget* w = WidgetFor(&container)) LayoutChildren(container, ChildArea(w));
}

// From the outside in, as a container's own size must be settled before its children are fitted
// into it.
void View::RelayoutTree(const TWinControl& container) {
  Relayout(container);
  for (TControl* c : container.ControlList())
    if (auto* win = dynamic_cast<TWinControl*>(c); win && HostsChildren(*c)) RelayoutTree(*win);
}

void View::ShowWindow(TCustomForm& form) {
  QApplication* app = EnsureApp();
  FormWindow* win = WindowOf(form);
  // The widgets are built at the first show and kept when the form is hidden, so a later show
  // finds them again.
  if (!win) {
    win = new FormWindow(&form);
    win->setObjectName(ToQ(form.Name()));
    win->setFont(QFont(QStringLiteral("Liberation Sans"), -1));
    QFont f = win->font();
    // The height is set in pixels, so text does not grow with the screen's resolution as it would
    // in points.
    f.setPixelSize(11);
    win->setFont(f);
    Map(&form, win);
    RebuildMenu(form);
    for (TControl* child : form.ControlList())
      if (!dynamic_cast<TWinControl*>(child)) Build(*child, win->client);
    for (TControl* child : form.ControlList())
      if (dynamic_cast<TWinControl*>(child)) Build(*child, win->client);
  }
  win->setWindowTitle(ToQ(form.Caption()));
  // Set before show(), because Qt applies a change of modality to a visible window only after it
  // is hidden and shown again.
  win->setWindowModality(form.Modal() ? Qt::ApplicationModal : Qt::NonModal);
  if (form.Color() != clBtnFace) {
    QPalette pal = win->client->palette();
    pal.setColor(QPalette::Window, ToQColor(form.Color()));
    win->client->setPalette(pal);
  }

  QRect screen = app->primaryScreen() ? app->primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
  // A form built without a size is as large as its controls need: laid out at 640x480 first,
  // then cut to what they take (unless one of them fills a side or the client area).
  QSize size(form.Width() > 0 ? form.Width() : 640, (form.Height() > 0 ? form.Height() : 480) + win->MenuHeight());
  if (form.Width() <= 0 || form.Height() <= 0) {
    win->resize(size);
    RelayoutTree(form);
    bool fills = false;
    int right = 0, bottom = 0;
    for (TControl* c : form.ControlList()) {
      QWidget* w = WidgetFor(c);
      if (!w || !c->Visible()) continue;
      // A background picture filling the form sets no size; a grid or a panel does.
      bool side = c->Align() == TAlign::alClient || c->Align() == TAlign::alLeft || c->Align() == TAlign::alRight;
      if (side && !dynamic_cast<TWinControl*>(c)) continue;
      fills = fills || side;
      // Only unaligned controls tell a width, as aligned ones were stretched to the trial size.
      if (c->Align() == TAlign::alNone) right = std::max(right, w->geometry().right() + 1);
      bottom = std::max(bottom, w->geometry().bottom() + 1);
    }
    // With right at 250 and bottom at 200, the width is max(320, 262) = 320 and the height 212
    // plus the menu bar. When nothing is visible, bottom stays 0 and the trial size is kept.
    if (!fills && bottom > 0) {
      if (form.Width() <= 0) size.setWidth(std::max(320, right + 12));
      if (form.Height() <= 0) size.setHeight(std::max(80, bottom + 12) + win->MenuHeight());
    }
  }
  bool maximised = form.WindowState() == TWindowState::wsMaximized;
  bool fixedSize = CaptureMode() || options.captureSize;
  // Captures and scripts get a fixed size, so that their result does not depend on the screen.
  if (maximised) size = fixedSize ? QSize(options.captureWidth, options.captureHeight) : screen.size();
  win->resize(size);
  switch (form.Position()) {
    case TPosition::poDesigned:
    case TPosition::poDefault: win->move(form.Left(), form.Top()); break;
    default: win->move(screen.center() - QPoint(size.width() / 2, size.height() / 2)); break;
  }
  if (maximised && !fixedSize) win->setWindowState(Qt::WindowMaximized);
  win->show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) win->raise();
  win->activateWindow();
  // Once more after show(), since the window may not have got the size asked for. The model then
  // learns the real size, and focus comes after that because ApplyFocus skips a window that is not
  // visible.
  RelayoutTree(form);
  WriteBackFormSize(form);
  ApplyFocus(form);
  ExtFormShown(form);
  // A modal form is captured from RunModal instead. The timer lets the code that showed the form
  // finish first, and the guard covers a form freed in the meantime.
  if (CaptureMode() && !form.Modal()) {
    QPointer<FormWindow> guard = win;
    QTimer::singleShot(0, this, [this, guard] {
      if (guard && guard->form) CaptureForm(guard->form);
    });
  }
}

void View::HideWindow(TCustomForm& form) {
  if (FormWindow* win = WindowOf(form)) {
    // A close event raised while hiding is accepted and does not ask the form to close a second
    // time.
    win->closing = true;
    win->hide();
    win->closing = false;
  }
}

// Tells the model the size its client area really has. An equal size ends here, so OnResize runs
// only on a real difference, and syncing_ stops the Bounds change that SetBounds raises from
// resizing the window again.
void View::WriteBackFormSize(TCustomForm& form) {
  FormWindow* win = WindowOf(form);
  if (!win || syncing_) return;
  QSize client = win->client->size();
  if (client.width() == form.Width() && client.height() == form.Height()) return;
  ++syncing_;
  Guarded(&form, [&] {
    form.SetBounds(form.Left(), form.Top(), client.width(), client.height());
    if (form.OnResize && form.Live()) form.OnResize(&form);
  });
  --syncing_;
}

void View::ApplyFocus(TCustomForm& form) {
  FormWindow* win = WindowOf(form);
  if (!win || !win->isVisible()) return;
  TWinControl* active = form.ActiveControl();
  QWidget* target = active ? WidgetFor(active) : nullptr;
  if (target) target->setFocus(Qt::OtherFocusReason);
  else if (QWidget* f = win->focusWidget()) f->clearFocus();
}

// ---- menus -------------------------------------------------------------------------------------
void View::FillMenu(QMenu* menu, TMenuItem* item) {
  for (TMenuItem* child : item->Items()) {
    if (!child->Visible()) continue;
    if (child->Caption() == "-") {
      menu->addSeparator();
      continue;
    }
    QString text = ToQ(child->Caption());
    // Text after a tab is drawn as the shortcut column. Qt gets no shortcut of its own here, as
    // the model handles the keys.
    if (child->ShortCut() != scNone) text += '\t' + ToQ(ShortCutToText(child->ShortCut()));
    // An item with children only opens its submenu; no action is tied to choosing it.
    if (!child->Items().empty()) {
      QMenu* sub = menu->addMenu(text);
      sub->setEnabled(child->Enabled());
      FillMenu(sub, child);
      continue;
    }
    QAction* a = menu->addAction(text);
    a->setEnabled(child->Enabled());
    // Checkable only while checked, so an item without a tick shows no empty box.
    a->setCheckable(child->Checked());
    a->setChecked(child->Checked());
    // The action keeps a bare pointer to the item, so Changed takes the item out of this set when
    // it is destroyed and the action then does nothing.
    liveItems_.insert(child);
    QObject::connect(a, &QAction::triggered, a, [this, child] {
      if (!liveItems_.count(child)) return;  // freed since the menu was built
      input::ChooseMenuItem(*child);
      UserEventDone();
    });
  }
}

// Throws the bar away and builds it from the model anew, with its menus and actions. A form
// without a menu ends up with no bar.
void View::RebuildMenu(TCustomForm& form) {
  FormWindow* win = WindowOf(form);
  if (!win) return;
  delete win->menuBar;
  win->menuBar = nullptr;
  if (TMainMenu* menu = form.Menu()) {
    win->menuBar = new QMenuBar(win);
    win->menuBar->setFocusPolicy(Qt::NoFocus);
    win->menuBar->setProperty("erpKind", QStringLiteral("menubar"));
    for (TMenuItem* top : menu->Items()->Items()) {
      if (!top->Visible()) continue;
      if (top->Items().empty()) {
        QAction* a = win->menuBar->addAction(ToQ(top->Caption()));
        a->setEnabled(top->Enabled());
        liveItems_.insert(top);
        QObject::connect(a, &QAction::triggered, a, [this, top] {
          if (!liveItems_.count(top)) return;
          input::ChooseMenuItem(*top);
          UserEventDone();
        });
        continue;
      }
      QMenu* sub = win->menuBar->addMenu(ToQ(top->Caption()));
      sub->setEnabled(top->Enabled());
      FillMenu(sub, top);
    }
    // A child added to a window already on screen stays hidden until it is shown.
    win->menuBar->show();
  }
  // The window's size has not changed, so Qt would send no resize, yet bar and client area must be
  // placed again for the new menu height.
  QResizeEvent e(win->size(), win->size());
  QCoreApplication::sendEvent(win, &e);
}

bool View::ContextMenu(TControl& control, const QPoint& global) {
  TPopupMenu* popup = nullptr;
  // The nearest popup wins: the control's own, else that of the closest parent that has one.
  for (TControl* c = &control; c && !popup; c = c->Parent()) popup = c->PopupMenu();
  if (!popup || !input::Reachable(control)) return false;
  // Runs before the menu is filled, so items that the handler hides or disables appear that way.
  Guarded(popup, [&] {
    if (popup->OnPopup) popup->OnPopup(popup);
  });
  QMenu menu(WidgetFor(&control));
  menu.setProperty("erpKind", QStringLiteral("popup"));
  FillMenu(&menu, popup->Items());
  if (!menu.isEmpty()) menu.exec(global);
  // True counts as handled even for an empty menu, so Qt's own context menu does not open in its
  // place.
  return true;
}

// ---- changes from the model ---------------------------------------------------------------------
void View::Changed(TComponent& c, Change what) {
  // Nothing to build yet: widgets are made when the form is shown or when the control joins a
  // parent that has a widget.
  if (what == Change::Created) return;
  // Handled ahead of the casts below, as Forget needs no more than the address.
  if (what == Change::Destroyed) {
    liveItems_.erase(&c);
    ExtChanged(c, what);
    return Forget(&c);
  }
  if (&c == &Application()) {
    if (what == Change::Cursor && QCoreApplication::instance()) {
      while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
      TCursor cur = Screen().Cursor();
      if (cur == crHourGlass || cur == crSQLWait) QApplication::setOverrideCursor(Qt::WaitCursor);
      else if (cur == crAppStart) QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    return;
  }
  if (dynamic_cast<TMenuItem*>(&c) || dynamic_cast<TMenu*>(&c)) {
    // A menu item's change does not say which form shows it, so every window with a main menu is
    // rebuilt. Popup menus need nothing, being filled each time they open.
    for (auto& [comp, w] : widgets)
      if (auto* fw = dynamic_cast<FormWindow*>(w.data()); fw && fw->form && fw->form->Menu()) {
        TCustomForm* f = fw->form;
        // Put off because the change may come from the very item being chosen, and RebuildMenu
        // deletes the menu whose action is still running.
        QTimer::singleShot(0, this, [this, f, guard = QPointer<FormWindow>(fw)] {
          if (guard && guard->form == f) RebuildMenu(*f);
        });
      }
    return;
  }
  if (ExtChanged(c, what)) return;
  // Asked before TControl, because a form is a control too and would otherwise be treated as a
  // child.
  if (auto* form = dynamic_cast<TCustomForm*>(&c)) return FormChanged(*form, what);
  if (auto* control = dynamic_cast<TControl*>(&c)) ControlChanged(*control, what);
}

void View::FormChanged(TCustomForm& form, Change what) {
  if (what == Change::Shown) {
    if (form.Visible()) ShowWindow(form);
    else HideWindow(form);
    return;
  }
  FormWindow* win = WindowOf(form);
  if (!win) return;
  switch (what) {
    case Change::Caption: win->setWindowTitle(ToQ(form.Caption())); break;
    case Change::Focus: ApplyFocus(form); break;
    case Change::Menu: RebuildMenu(form); break;
    case Change::Enabled: win->client->setEnabled(form.Enabled()); break;
    case Change::Bounds:
      // Skipped while WriteBackFormSize is telling the model the window's size.
      if (!syncing_) {
        ++syncing_;
        win->resize(form.Width(), form.Height() + win->MenuHeight());
        --syncing_;
      }
      break;
    // Deferred, so that the handler which made the change finishes before its modal loop is told
    // to quit.
    case Change::Other: QTimer::singleShot(0, this, [this] { CheckModals(); }); break;
    default: break;
  }
}

void View::ControlChanged(TControl& control, Change what) {
  QWidget* w = WidgetFor(&control);
  TWinControl* parent = control.Parent();
  // Null when the parent has no widget or does not host children; a control there has no place to
  // be shown.
  QWidget* parentWidget = parent && HostsChildren(*parent) ? WidgetFor(parent) : nullptr;
  if (!w) {
    // A control that joins a shown form gets its widget now.
    if (what == Change::Parent && parentWidget && !control.Is<TCustomForm>()) {
      Build(control, ChildArea(parentWidget));
      Relayout(*parent);
    }
    return;
  }
  if (what == Change::Parent) {
    // Moved out of what is shown: the widget is dropped, and a new one is built when the control
    // joins a shown parent again.
    if (!parentWidget) {
      Forget(&control);
      return;
    }
    w->setParent(ChildArea(parentWidget));
    SyncWidget(control, w);
    Relayout(*parent);
    return;
  }
  SyncWidget(control, w);
  // A sheet's tab shown or hidden is its page control's row of tabs.
  if (auto* sheet = dynamic_cast<TTabSheet*>(&control); sheet && what == Change::Page && sheet->PageControl())
    if (QWidget* pages = WidgetFor(sheet->PageControl())) SyncWidget(*sheet->PageControl(), pages);
  switch (what) {
    case Change::Bounds:
    case Change::Visible:
    case Change::Caption:
    case Change::Font:
    case Change::Layout:
    case Change::Items:
      // These changes can alter the control's place or size, and with it its siblings' places. A
      // caption counts because SizeOf widens labels and buttons to fit their text.
      if (parent) Relayout(*parent);
      break;
    default: break;
  }
}

// ---- the modal loop ------------------------------------------------------------------------------
void View::RunModal(TCustomForm& form) {
  EnsureApp();
  QEventLoop loop;
  modals_.push_back({&form, &loop});
  if (CaptureMode()) {
    TCustomForm* f = &form;
    QTimer::singleShot(0, this, [this, f] {
      // The pointer is only compared until it matches: a form destroyed meanwhile has been set to
      // null in its frame and is not found.
      for (auto& m : modals_)
        if (m.form == f) return CaptureForm(f);
    });
  }
  // The result may be set before the loop starts, and a quit() ahead of exec() would have no
  // effect, so it is asked first.
  if (!form.CheckModalResult()) loop.exec();
  modals_.pop_back();
}

// Only the innermost loop is asked, as the outer ones cannot return before it. A frame whose form
// has gone counts as finished.
void View::CheckModals() {
  if (modals_.empty()) return;
  ModalFrame& top = modals_.back();
  if (!top.form || top.form->CheckModalResult()) top.loop->quit();
}

void View::CaptureForm(TCustomForm* form) {
  QWidget* win = WidgetFor(form);
  if (!win) return;
  // Pending layouts and paints first: the capture shows the screen as it has drawn.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  // The events just handled may have freed the form, so the map is asked again before the form is
  // used.
  if (!WidgetFor(form)) return;
  // The text lists every row of every grid: made only when it is printed.
  Capture(win, options.dumpText ? DumpText(*form) : std::string());
  // Nobody is there to close the screen: close it, and end its loop even when the close is refused.
  Guarded(form, [form] { form->Close(); });
  CheckModals();
  // After Close the form may be gone, so its address is compared and not followed.
  for (auto& m : modals_)
    if (m.form == form) m.loop->quit();
}

void View::Capture(QWidget* window, const std::string& text) {
  // Only the first screen is written after an install; later calls leave it alone.
  if (captured) return;
  captured = true;
  if (!options.screenshot.empty()) {
    QPixmap shot = window->grab();
    // A bitmap when asked: what a benchmark writes, which times the drawing, not the compression.
    const QString path = ToQ(options.screenshot);
    if (!shot.save(path, path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ? "BMP" : "PNG"))
      std::fprintf(stderr, "could not write the screenshot %s\n", options.screenshot.c_str());
  }
  if (options.dumpText) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

// ---- what the user does ----------------------------------------------------------------------------
void View::PushSelection(TControl* control) {
  QWidget* w = WidgetFor(control);
  if (!w) return;
  auto* edit = dynamic_cast<TCustomEdit*>(control);
  if (!edit || !edit->Focused()) return;
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    QString text = line->text();
    // Without a selection selectionStart() is -1, so the caret's position stands in with a length
    // of 0.
    int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    int length = line->hasSelectedText() ? static_cast<int>(line->selectedText().size()) : 0;
    // Qt counts UTF-16 units, so both ends are converted and the length is taken from the
    // converted ends.
    int cpStart = CodePointIndex(text, start);
    int cpEnd = CodePointIndex(text, start + length);
    edit->SetSelStart(cpStart);
    edit->SetSelLength(cpEnd - cpStart);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    // Back from the document's "\n" to the model's "\r\n".
    QString model = ToQ(edit->Text());
    // Counts a "\r\n" of the model as one step of the document. In "ab\r\ncd" the document's
    // position 3 is reached after a, b and the pair, which gives index 4 in the model's text. A
    // position past the end stops at the text's size.
    auto toModel = [&](int qtPos) {
      int q = 0, i = 0;
      while (i < model.size() && q < qtPos) {
        if (model[i] == '\r' && i + 1 < model.size() && model[i + 1] == '\n') i += 2;
        else ++i;
        ++q;
      }
      return CodePointIndex(model, i);
    };
    QTextCursor cur = plain->textCursor();
    int a = toModel(cur.selectionStart()), b = toModel(cur.selectionEnd());
    edit->SetSelStart(a);
    edit->SetSelLength(b - a);
  }
}

// Sees the events of the whole application before their widgets do. True keeps an event from its
// widget and false lets Qt go on, so each path below decides whether the model, Qt or both act on
// it.
bool View::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Resize: break;
    default: return false;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->property("erpOwnKeys").toBool()) return false;  // a grid's cell editor
  // An inner widget, such as an editor's viewport, leads to the nearest mapped widget around it.
  TComponent* c = ComponentFor(w);
  if (!c) return false;
  auto* control = dynamic_cast<TControl*>(c);
  if (!control) return false;
  TCustomForm* form = control->ParentForm();
  QWidget* window = form ? WidgetFor(form) : nullptr;
  // Popups of the widgets (a combo's list, a menu) keep their own keys and clicks.
  if (!window || w->window() != window) return false;

  if (type == QEvent::Resize) {
    // Only the area that holds the children matters. The layout waits for a timer, so it runs
    // after the resize has been handled, and each timer checks that the control still has the same
    // widget.
    if (auto* win = dynamic_cast<TWinControl*>(control); win && WidgetFor(control) && ChildArea(WidgetFor(control)) == w) {
      if (control == form) QTimer::singleShot(0, this, [this, form, guard = QPointer<QWidget>(window)] {
          if (guard && WidgetFor(form) == guard) WriteBackFormSize(*form);
        });
      QTimer::singleShot(0, this, [this, win, guard = QPointer<QWidget>(w)] {
        if (guard && WidgetFor(win) && ChildArea(WidgetFor(win)) == guard) Relayout(*win);
      });
    }
    return false;
  }

  switch (type) {
    case QEvent::ShortcutOverride:
      // The model resolves shortcuts itself (focused control's menu outwards): the key must reach it.
      event->accept();
      return true;
    case QEvent::KeyRelease: return true;  // the model runs key down, the typed character and key up at once
    case QEvent::KeyPress: {
      KeyStroke k = TranslateKey(*static_cast<QKeyEvent*>(event));
      // A key that translates to nothing, neither a key nor a character, is still kept from the
      // widget but not sent to the model.
      if (k.key || k.ch) {
        input::Key(*form, k.key, k.shift, k.ch);
        UserEventDone();
      }
      return true;
    }
    case QEvent::ContextMenu: return ContextMenu(*control, static_cast<QContextMenuEvent*>(event)->globalPos());
    case QEvent::InputMethod: {
      // Composed characters (dead keys, input methods) arrive as text: typed into the model too.
      QString text = static_cast<QInputMethodEvent*>(event)->commitString();
      // While a character is still being composed the commit text is empty, and nothing is typed
      // yet.
      if (!text.isEmpty()) {
        input::Type(*form, FromQ(text));
        UserEventDone();
      }
      return true;
    }
    default: break;
  }

  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  QWidget* own = WidgetFor(control);
  bool isButton = qobject_cast<QAbstractButton*>(own) != nullptr;
  bool isEditor = control->Is<TCustomEdit>();
  bool isCombo = control->Is<TCustomComboBox>();
  if (type == QEvent::MouseButtonPress) {
    if (isEditor) {
      auto* win = dynamic_cast<TWinControl*>(control);
      // Read before the click, which may itself move the focus.
      const bool wasFocused = win && win->Focused();
      input::Click(*control);
      UserEventDone();
      // The map is asked first because the click's handlers may have freed the control, and then
      // it must not be touched.
      if (!(WidgetFor(control) && win && win->Focused())) return true;  // refused: the caret stays where it was
      // The click that brings the focus in keeps what entering selected (a numeric edit selects
      // everything); Qt would put the caret under the mouse instead.
      auto* edit = dynamic_cast<TCustomEdit*>(control);
      if (!wasFocused && edit && edit->SelLength() > 0) {
        WidgetFor(control)->setFocus(Qt::MouseFocusReason);
        SyncWidget(*control, WidgetFor(control));
        // Remembered so that the matching release is kept from Qt as well.
        pressConsumed_ = control;
        return true;
      }
      return false;
    }
    if (isCombo) {
      auto* win = dynamic_cast<TWinControl*>(control);
      if (!win->Focused()) {
        input::Focus(*win);
        UserEventDone();
      }
      // When the focus was refused or the combo has gone, the press is kept back and the list does
      // not open.
      return !(WidgetFor(control) && win->Focused());
    }
    return false;
  }
  if (type == QEvent::MouseButtonRelease) {
    if (isEditor && pressConsumed_ == control) {
      pressConsumed_ = nullptr;  // its press did not reach the widget: the selection stays the model's
      return true;
    }
    if (isEditor) {
      // Read after Qt has handled the release, when its caret and selection are final.
      QTimer::singleShot(0, this, [this, control] {
        if (WidgetFor(control)) PushSelection(control);
      });
      return false;
    }
    // Only a click on the control's own surface: its inner buttons (a radio group's items) click themselves.
    bool onSurface = own && (w == own || w->objectName() == QLatin1String("erpPanelCaption"));
    // The button must come up inside the control, so dragging off it cancels the click. Buttons
    // and combos are left to their own widgets.
    if (!isButton && !isCombo && onSurface && own->rect().contains(own->mapFromGlobal(mouse->globalPosition().toPoint()))) {
      input::Click(*control);
      UserEventDone();
    }
    return false;
  }
  // Inner widgets (a grid's rows) take their own double clicks.
  if (type == QEvent::MouseButtonDblClick && !isButton && (w == own || isEditor)) {
    input::DblClick(*control);
    UserEventDone();
    if (isEditor) QTimer::singleShot(0, this, [this, control] {
        if (WidgetFor(control)) PushSelection(control);
      });
    // Edits and combos also get Qt's own double click, which selects a word in an edit; for other
    // controls the model alone handles it.
    return !isEditor && !isCombo;
  }
  return false;
}

}  // namespace

// ---- the view's surface ------------------------------------------------------------------------------
QWidget* WidgetFor(const TComponent* component) {
  auto& v = TheView();
  auto it = v.widgets.find(component);
  return it == v.widgets.end() ? nullptr : it->second.data();
}

// Climbs from the widget to its parents until one is mapped, so inner parts of a control answer
// with that control.
TComponent* ComponentFor(const QWidget* widget) {
  auto& v = TheView();
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    auto it = v.components.find(w);
    if (it != v.components.end()) return it->second;
  }
  return nullptr;
}

QApplication* EnsureApplication() { return TheView().EnsureApp(); }
// Belongs after each input handed to the model: it refreshes what the extension shows and ends the
// top modal loop when its form has a result.
void UserEventDone() {
  ExtRefresh();
  TheView().CheckModals();
}
bool CaptureMode() { return TheView().installed && (!TheView().options.screenshot.empty() || TheView().options.dumpText); }
void CaptureScreen(QWidget* window, const std::string& text) { TheView().Capture(window, text); }

void Install(const ViewOptions& options) { TheView().Install(options); }
void Uninstall() { TheView().Uninstall(); }
bool Installed() { return TheView().installed; }

bool InstallFromEnvironment() {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    // A variable that is not set reads the same as an empty one.
    return v ? v : "";
  };
  std::string mode = env("ERP_VIEW");
  // Outranks the other settings: with "none" a screenshot or a script brings up no view either.
  if (mode == "none") return false;
  ViewOptions o;
  o.screenshot = env("ERP_VIEW_SCREENSHOT");
  std::string dump = env("ERP_VIEW_DUMP_TEXT");
  o.dumpText = !dump.empty() && dump != "0";
  // A script runs its forms at the capture size even though nothing is captured.
  o.captureSize = !env("ERP_VIEW_SCRIPT").empty();
  bool asked = mode == "qt" || !o.screenshot.empty() || o.dumpText || o.captureSize;
  // Nobody asked for the view, so it comes up only where there seems to be a screen. With no
  // display and QT_QPA_PLATFORM unset the answer is false; a platform named there, other than
  // offscreen or minimal, is enough without a display.
  if (!asked) {
    std::string qpa = env("QT_QPA_PLATFORM");
    // rfind with position 0 tests the start alone, so "offscreen:" followed by options counts as
    // well.
    bool noScreen = qpa.rfind("offscreen", 0) == 0 || qpa.rfind("minimal", 0) == 0;
    bool display = !env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty();
    if (noScreen || (!display && qpa.empty())) return false;
  }
  Install(o);
  return true;
}

}  // namespace ui_qt
