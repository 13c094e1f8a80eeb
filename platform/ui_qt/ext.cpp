// The controls beyond the standard ones: grids (the grid library's views and the standard data
// grid), panels, tool bars, bevels, splitters, page controls, images, timers, and the data-aware
// lookup combo, navigator and control grid.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QProgressBar>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QCursor>
#include <algorithm>
#include <unordered_map>

#include "platform/ui/application.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/input.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/translation.h"
#include "platform/ui_qt/ext_grid.h"
#include "platform/ui_qt/glyphs.h"
#include "platform/ui_qt/kinds.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {

using namespace ui;

namespace {

template <class W> W* As(QWidget* w) { return dynamic_cast<W*>(w); }
// The property erpKind serves as the widget's type name: the text dump writes it as the first
// field and LayoutExtChildren uses it to recognise separators.
void SetKind(QWidget* w, const char* kind) { w->setProperty("erpKind", QString::fromLatin1(kind)); }

// The field a data-aware control shows (empty for others).
std::string DataFieldOf(const TControl& c) {
  if (auto* e = dynamic_cast<const TDBEdit*>(&c)) return e->DataField();
  if (auto* m = dynamic_cast<const TDBMemo*>(&c)) return m->DataField();
  if (auto* t = dynamic_cast<const TDBText*>(&c)) return t->DataField();
  if (auto* k = dynamic_cast<const TDBCheckBox*>(&c)) return k->DataField();
  if (auto* b = dynamic_cast<const TDBComboBox*>(&c)) return b->DataField();
  if (auto* r = dynamic_cast<const TDBRadioGroup*>(&c)) return r->DataField();
  if (auto* l = dynamic_cast<const TDBLookupComboBox*>(&c)) return l->DataField();
  return {};
}

// A control grid: one panel per record, RowCount of them. The current record's panel holds the
// live controls; the other panels are drawn with the same controls' texts for their records.
class CtrlGridWidget : public QFrame {
 public:
  explicit CtrlGridWidget(QWidget* parent) : QFrame(parent), live(new QFrame(this)) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    live->setAutoFillBackground(true);
    QPalette pal = live->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Window).darker(106));
    live->setPalette(pal);
    setProperty("erpChildArea", QVariant::fromValue<QWidget*>(live));
  }
  QFrame* live;

  // Looked up at each use rather than stored, so it gives null once the widget no longer belongs
  // to a TDBCtrlGrid; callers must test it.
  TDBCtrlGrid* Grid() const { return dynamic_cast<TDBCtrlGrid*>(ComponentFor(this)); }
  db::TDataSet* DataSet() const {
    TDBCtrlGrid* g = Grid();
    return g && g->DataSource() ? g->DataSource()->DataSet() : nullptr;
  }
  int Rows() const { return std::max(1, Grid() ? Grid()->RowCount() : 1); }
  // At least one pixel, since mousePressEvent divides by it; Rows is at least 1 for the same
  // reason here.
  int PanelHeight() const { return std::max(1, contentsRect().height() / Rows()); }

  // Keeps the current record's panel in sight and puts the live controls on it.
  void Place() {
    db::TDataSet* ds = DataSet();
    // An inactive dataset or a negative CurrentRow counts as row 0, so the live panel goes to the
    // first slot.
    int cur = ds && ds->Active() ? std::max(0, ds->CurrentRow()) : 0;
    if (cur < top_) top_ = cur;
    // Scrolls just far enough: with 3 rows, top_ 0 and current row 4, top_ becomes 2 and the live
    // panel lands in the last slot, 2 panel heights down.
    if (cur >= top_ + Rows()) top_ = cur - Rows() + 1;
    QRect r = contentsRect();
    live->setGeometry(r.left(), r.top() + (cur - top_) * PanelHeight(), r.width(), PanelHeight());
    update();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    Place();
  }
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    TDBCtrlGrid* grid = Grid();
    db::TDataSet* ds = DataSet();
    if (!grid || !ds || !ds->Active()) return;
    QPainter p(this);
    QRect r = contentsRect();
    int ph = PanelHeight();
    for (int slot = 0; slot < Rows(); ++slot) {
      int row = top_ + slot;
      if (row >= ds->RowCount()) break;
      QRect panel(r.left(), r.top() + slot * ph, r.width(), ph);
      p.setPen(palette().color(QPalette::Mid));
      p.drawLine(panel.bottomLeft(), panel.bottomRight());
      // The live frame covers this slot with real controls, so nothing is painted under it.
      if (row == ds->CurrentRow()) continue;
      for (const TControl* c : grid->ControlList()) {
        QWidget* w = WidgetFor(c);
        if (!w || !c->Visible()) continue;
        // Geometry is relative to the parent widget, so shifting it by the slot's corner puts the
        // painted copy where the live control sits in its own panel.
        QRect box = w->geometry().translated(panel.topLeft());
        QString text;
        std::string field = DataFieldOf(*c);
        if (!field.empty()) {
          // A field the dataset does not have leaves the text empty, yet the box is still drawn.
          // The text is asked for by row number, as the current record is another one.
          if (const db::TField* f = ds->FindField(field)) text = ToQ(ds->RowDisplayText(row, *f));
          p.fillRect(box, palette().color(QPalette::Base));
          p.setPen(palette().color(QPalette::Mid));
          p.drawRect(box.adjusted(0, 0, -1, -1));
        } else {
          text = PlainCaption(c->Caption());
        }
        p.setPen(palette().color(QPalette::Text));
        p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
      }
    }
  }
  // A click on another record's panel makes it the current one.
  void mousePressEvent(QMouseEvent* e) override {
    TDBCtrlGrid* grid = Grid();
    // With panels 50 pixels high, a click 130 pixels below the top falls in slot 2; if top_ is 4,
    // that is row 6.
    int slot = (e->position().toPoint().y() - contentsRect().top()) / PanelHeight();
    if (!grid || !input::Reachable(*grid) || slot < 0 || slot >= Rows()) return;
    int row = top_ + slot;
    UserAction([&] {
      Application().Run(grid, [&] { grid->UserClickRow(row); });
      Application().ProcessMessages();
    });
    // The click ran application code, which may have left the grid with another widget or none;
    // Place runs only while this widget is still the grid's.
    if (WidgetFor(grid) == this) Place();
  }

 private:
  int top_ = 0;
};

// ---- splitter: dragging resizes the control it sits against -------------------------------------------
class SplitterWidget : public QFrame {
 public:
  explicit SplitterWidget(QWidget* parent) : QFrame(parent) {}

 protected:
  TControl* Neighbour() const {
    auto* s = dynamic_cast<TControl*>(ComponentFor(this));
    if (!s || !s->Parent()) return nullptr;
    // The control with the same alignment whose edge touches the splitter.
    for (TControl* c : s->Parent()->ControlList()) {
      if (c == s || c->Align() != s->Align() || !c->Visible()) continue;
      QWidget* w = WidgetFor(c);
      if (!w) continue;
      QRect g = w->geometry(), me = geometry();
      // QRect's bottom and right are the last pixels inside, hence the + 1: a top-aligned control
      // at y 0 with height 100 has bottom 99 and touches a splitter whose top is 100.
      bool touches = (s->Align() == TAlign::alTop && g.bottom() + 1 == me.top()) ||
                     (s->Align() == TAlign::alBottom && g.top() == me.bottom() + 1) ||
                     (s->Align() == TAlign::alLeft && g.right() + 1 == me.left()) ||
                     (s->Align() == TAlign::alRight && g.left() == me.right() + 1);
      if (touches) return c;
    }
    return nullptr;
  }
  void mousePressEvent(QMouseEvent* e) override { start_ = e->globalPosition().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton)) return;
    auto* s = dynamic_cast<TControl*>(ComponentFor(this));
    TControl* n = Neighbour();
    if (!s || !n) return;
    // Global coordinates, because the splitter itself moves as its neighbour is resized. start_ is
    // set anew at each move, so d is the step since the last move, not the whole drag.
    QPoint d = e->globalPosition().toPoint() - start_;
    start_ = e->globalPosition().toPoint();
    Application().Run(n, [&] {
      // The sign follows the side: dragging 5 pixels down makes a top-aligned neighbour 5 taller
      // but a bottom-aligned one 5 shorter. No drag takes the size under 10 pixels.
      switch (s->Align()) {
        case TAlign::alTop: n->SetHeight(std::max(10, n->Height() + d.y())); break;
        case TAlign::alBottom: n->SetHeight(std::max(10, n->Height() - d.y())); break;
        case TAlign::alLeft: n->SetWidth(std::max(10, n->Width() + d.x())); break;
        case TAlign::alRight: n->SetWidth(std::max(10, n->Width() - d.x())); break;
        default: break;
      }
    });
  }

 private:
  QPoint start_;
};

// ---- page control: the tabs above the sheets ---------------------------------------------------------
class PagesWidget : public QFrame {
 public:
  explicit PagesWidget(QWidget* parent) : QFrame(parent), tabs(new QTabBar(this)), area(new QFrame(this)) {
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->setDrawBase(false);
    area->setFrameShape(QFrame::StyledPanel);
    setProperty("erpChildArea", QVariant::fromValue<QWidget*>(area));
    // Connected to tabBarClicked, which comes from the mouse, and not to a change of the current
    // tab, which SyncPages also causes while it rebuilds the tabs.
    QObject::connect(tabs, &QTabBar::tabBarClicked, this, [this](int index) {
      auto* pc = dynamic_cast<TPageControl*>(ComponentFor(this));
      if (!pc || index < 0 || index >= static_cast<int>(sheets.size())) return;
      TTabSheet* sheet = sheets[index];
      UserAction([&] { input::SelectPage(*pc, *sheet); });
      // The page control may have kept its old page; syncing sets the tab bar and the sheets to
      // the page that is active now.
      if (WidgetFor(pc) == this) SyncWidget(*pc, this);
    });
  }
  QTabBar* tabs;
  QFrame* area;
  std::vector<TTabSheet*> sheets;  // the sheets whose tabs show, in tab order

 protected:
  void resizeEvent(QResizeEvent*) override {
    int th = tabs->sizeHint().height();
    tabs->setGeometry(0, 0, width(), th);
    area->setGeometry(0, th, width(), height() - th);
  }
};

// ---- timers ------------------------------------------------------------------------------------------
std::unordered_map<const TComponent*, QPointer<QTimer>>& Timers() {
  static std::unordered_map<const TComponent*, QPointer<QTimer>> timers;
  return timers;
}

void SyncTimer(TTimer& t) {
  if (CaptureMode()) return;  // a capture shows the screen as it opened
  auto& timers = Timers();
  QPointer<QTimer>& q = timers[&t];
  if (!q) {
    q = new QTimer();
    TTimer* model = &t;
    QObject::connect(q, &QTimer::timeout, q, [model] {
      // ExtChanged erases the entry when the component is destroyed, but the QTimer lives until
      // the event loop deletes it; a timeout in between finds no entry and leaves the dead model
      // alone.
      if (!Timers().count(model)) return;
      model->Tick();
      Application().ProcessMessages();
      UserEventDone();
    });
  }
  q->setInterval(static_cast<int>(t.Interval()));
  // An interval of 0 counts as off: Qt would fire such a timer at each pass of the event loop.
  if (t.Enabled() && t.Interval() > 0) {
    if (!q->isActive()) q->start();
  } else {
    q->stop();
  }
}

// Walks the ownership tree, not the control tree, so timers owned by nested components are found
// as well.
void FindTimers(TComponent& root) {
  for (TComponent* c : root.ComponentList()) {
    if (auto* t = dynamic_cast<TTimer*>(c)) SyncTimer(*t);
    FindTimers(*c);
  }
}

QFrame::Shape BevelShape(TBevelShape s) {
  switch (s) {
    case TBevelShape::bsTopLine:
    case TBevelShape::bsBottomLine: return QFrame::HLine;
    case TBevelShape::bsLeftLine:
    case TBevelShape::bsRightLine: return QFrame::VLine;
    case TBevelShape::bsSpacer: return QFrame::NoFrame;
    default: return QFrame::Box;
  }
}

std::string Field(QString s) {
  s.replace('\t', QStringLiteral("\\t"));
  s.replace('\n', QStringLiteral("\\n"));
  return FromQ(s);
}

// ---- the kinds -----------------------------------------------------------------------------------------
QWidget* CreateGrid(TControl&, QWidget* parent) {
  auto* g = new GridWidget(parent);
  SetKind(g, "grid");
  return g;
}

// A change of the rows or the layout is seen there.
void SyncGrid(TControl&, QWidget* w) { As<GridWidget>(w)->Touch(); }

// The style picks the widget class once, here. A separator becomes a plain frame, so
// SyncToolButton's cast gives null and it leaves the frame alone.
QWidget* CreateToolButton(TControl& control, QWidget* parent) {
  auto& tb = dynamic_cast<TToolButton&>(control);
  if (tb.Style() == TToolButtonStyle::tbsSeparator || tb.Style() == TToolButtonStyle::tbsDivider) {
    auto* sep = new QFrame(parent);
    sep->setFrameShape(QFrame::VLine);
    sep->setFrameShadow(QFrame::Sunken);
    SetKind(sep, "separator");
    return sep;
  }
  auto* b = new QToolButton(parent);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QObject::connect(b, &QToolButton::clicked, b, [b] {
    if (auto* c = dynamic_cast<TControl*>(ComponentFor(b))) UserAction([&] { input::Click(*c); });
    // The component is looked up again because the click may have removed it or its widget.
    // Syncing then restores the state from the model: Qt toggles a checkable button by itself,
    // whatever Down says.
    if (auto* c = dynamic_cast<TControl*>(ComponentFor(b)); c && WidgetFor(c) == b) SyncWidget(*c, b);
  });
  SetKind(b, "button");
  return b;
}

void SyncToolButton(TControl& control, QWidget* w) {
  if (auto* b = As<QToolButton>(w)) {
    auto& tb = dynamic_cast<TToolButton&>(control);
    b->setText(tb.Caption().empty() ? ShortHint(tb.Hint()) : ToQ(tb.Caption()));
    b->setCheckable(tb.Style() == TToolButtonStyle::tbsCheck);
    b->setChecked(tb.Down());
    b->setAutoRaise(true);
  }
}

QWidget* CreateToolBar(TControl&, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFrameShape(QFrame::StyledPanel);
  SetKind(f, "toolbar");
  return f;
}

QWidget* CreatePages(TControl&, QWidget* parent) {
  auto* p = new PagesWidget(parent);
  SetKind(p, "pages");
  return p;
}

void SyncPages(TControl& control, QWidget* w) {
  auto* pages = As<PagesWidget>(w);
  auto& pc = dynamic_cast<TPageControl&>(control);
  pages->sheets.clear();
  while (pages->tabs->count()) pages->tabs->removeTab(0);
  // Tabs and sheets grow together, so a tab index is an index into sheets, not into Pages: if the
  // middle one of three pages has its tab hidden, tab 1 is the third page.
  for (int i = 0; i < pc.PageCount(); ++i)
    if (pc.Pages(i)->TabVisible()) {
      pages->sheets.push_back(pc.Pages(i));
      pages->tabs->addTab(PlainCaption(pc.Pages(i)->Caption()));
      if (pc.Pages(i) == pc.ActivePage()) pages->tabs->setCurrentIndex(pages->tabs->count() - 1);
    }
  for (int i = 0; i < pc.PageCount(); ++i)
    if (QWidget* sheet = WidgetFor(pc.Pages(i))) sheet->setVisible(pc.Pages(i) == pc.ActivePage() && pc.Pages(i)->Visible());
}

QWidget* CreateSheet(TControl&, QWidget* parent) {
  auto* f = new QFrame(parent);
  SetKind(f, "sheet");
  return f;
}

void SyncSheet(TControl& control, QWidget* w) {
  auto& sheet = dynamic_cast<TTabSheet&>(control);
  // The same rule as in SyncPages, kept here so that a sync of the sheet alone does not bring a
  // background page to the front. A sheet without a page control stays hidden.
  w->setVisible(sheet.Visible() && sheet.PageControl() && sheet.PageControl()->ActivePage() == &sheet);
}

QWidget* CreatePanel(TControl&, QWidget* parent) {
  auto* f = new QFrame(parent);
  auto* caption = new QLabel(f);
  // SyncPanel and the text dump find the label by this name; lowering it keeps it behind the
  // controls that stand on the panel.
  caption->setObjectName(QStringLiteral("erpPanelCaption"));
  caption->lower();
  SetKind(f, "panel");
  return f;
}

void SyncPanel(TControl& control, QWidget* w) {
  auto& panel = dynamic_cast<TCustomPanel&>(control);
  auto* f = As<QFrame>(w);
  TBevelCut outer = panel.BevelOuter();
  f->setFrameShape(outer == TBevelCut::bvNone ? QFrame::NoFrame : QFrame::Panel);
  f->setFrameShadow(outer == TBevelCut::bvLowered ? QFrame::Sunken : QFrame::Raised);
  if (auto* caption = w->findChild<QLabel*>(QStringLiteral("erpPanelCaption"), Qt::FindDirectChildrenOnly)) {
    caption->setText(PlainCaption(panel.Caption()));
    caption->setAlignment((panel.Alignment() == TAlignment::taLeftJustify    ? Qt::AlignLeft
                           : panel.Alignment() == TAlignment::taRightJustify ? Qt::AlignRight
                                                                             : Qt::AlignHCenter) |
                          Qt::AlignVCenter);
    // The label has no layout, so its size is taken from the panel at each sync, 4 pixels in at
    // the left and right.
    caption->setGeometry(w->rect().adjusted(4, 0, -4, 0));
    caption->setVisible(!panel.Caption().empty());
  }
}

QWidget* CreateBevel(TControl&, QWidget* parent) {
  auto* f = new QFrame(parent);
  SetKind(f, "bevel");
  return f;
}

void SyncBevel(TControl& control, QWidget* w) {
  auto* f = As<QFrame>(w);
  f->setFrameShape(BevelShape(dynamic_cast<TBevel&>(control).Shape()));
  f->setFrameShadow(QFrame::Sunken);
}

QWidget* CreateSplitter(TControl&, QWidget* parent) {
  auto* s = new SplitterWidget(parent);
  SetKind(s, "splitter");
  return s;
}

void SyncSplitter(TControl& control, QWidget* w) {
  bool vertical = control.Align() == TAlign::alLeft || control.Align() == TAlign::alRight;
  w->setCursor(vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

QWidget* CreateImage(TControl&, QWidget* parent) {
  auto* l = new QLabel(parent);
  SetKind(l, "image");
  return l;
}

void SyncImage(TControl& control, QWidget* w) {
  auto& image = dynamic_cast<TImage&>(control);
  auto* l = As<QLabel>(w);
  QPixmap pic;
  // The first source that is filled wins: picture data, then file, then glyph. With none of them,
  // or if loading fails, the pixmap is null and the label is cleared. A glyph is drawn to the
  // smaller side, so 32 by 20 asks for 20.
  if (!image.PictureData().empty())
    pic.loadFromData(reinterpret_cast<const uchar*>(image.PictureData().data()),
                     static_cast<uint>(image.PictureData().size()));
  else if (!image.PictureFile().empty())
    pic.load(ToQ(image.PictureFile()));
  else if (!image.Glyph.empty())
    pic = GlyphIcon(image.Glyph).pixmap(std::max(1, std::min(image.Width(), image.Height())));
  l->setScaledContents(image.Stretch());
  l->setAlignment(image.Center() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
  l->setPixmap(pic);
}

QWidget* CreateCtrlGrid(TControl&, QWidget* parent) {
  auto* g = new CtrlGridWidget(parent);
  SetKind(g, "ctrlgrid");
  return g;
}

void SyncCtrlGrid(TControl&, QWidget* w) { As<CtrlGridWidget>(w)->Place(); }

QWidget* CreateNavigator(TControl&, QWidget* parent) {
  auto* f = new QFrame(parent);
  auto* row = new QHBoxLayout(f);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Indexed by the button number b in the loop below, so the rows must keep the order of
  // TNavigateBtn from nbFirst to nbRefresh.
  static const char* const kButtons[][2] = {{"|<", "Primeiro"}, {"<", "Anterior"}, {">", "Próximo"},
                                            {">|", "Último"},   {"+", "Inserir"},  {"-", "Excluir"},
                                            {"^", "Editar"},    {"✓", "Gravar"},   {"x", "Cancelar"},
                                            {"↻", "Atualizar"}};
  for (int b = nbFirst; b <= nbRefresh; ++b) {
    auto* button = new QToolButton(f);
    button->setText(QString::fromUtf8(kButtons[b][0]));
    button->setToolTip(QString::fromUtf8(kButtons[b][1]));
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(QStringLiteral("erpNav%1").arg(b));
    row->addWidget(button);
    QObject::connect(button, &QToolButton::clicked, f, [f, b] {
      auto* nav = dynamic_cast<TDBNavigator*>(ComponentFor(f));
      if (!nav || !input::Reachable(*nav)) return;
      UserAction([&] {
        Application().Run(nav, [&] { nav->BtnClick(static_cast<TNavigateBtn>(b)); });
        Application().ProcessMessages();
      });
    });
  }
  SetKind(f, "navigator");
  return f;
}

void SyncNavigator(TControl& control, QWidget* w) {
  auto& nav = dynamic_cast<TDBNavigator&>(control);
  // VisibleButtons holds one bit per button: bit 2, value 4, shows or hides erpNav2.
  for (int b = nbFirst; b <= nbRefresh; ++b)
    if (auto* button = w->findChild<QToolButton*>(QStringLiteral("erpNav%1").arg(b)))
      button->setVisible(nav.VisibleButtons & (1u << b));
}

QWidget* CreateLookupCombo(TControl&, QWidget* parent) {
  auto* box = new QComboBox(parent);
  // The activated signal is sent for a choice by the user only, so the setCurrentIndex in
  // SyncLookupCombo does not come back here as a selection. The sync afterwards shows what the
  // control holds, even if it did not take the choice.
  QObject::connect(box, &QComboBox::activated, box, [box](int index) {
    if (auto* c = dynamic_cast<TDBLookupComboBox*>(ComponentFor(box))) UserAction([&] { input::Select(*c, index); });
    if (auto* c = dynamic_cast<TControl*>(ComponentFor(box)); c && WidgetFor(c) == box) SyncWidget(*c, box);
  });
  SetKind(box, "combo");
  return box;
}

void SyncLookupCombo(TControl& control, QWidget* w) {
  auto& lookup = dynamic_cast<TDBLookupComboBox&>(control);
  auto* box = As<QComboBox>(w);
  QStringList items;
  for (const auto& s : lookup.ListItems()) items << ToQ(s);
  QStringList shown;
  for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
  if (shown != items) {
    box->clear();
    box->addItems(items);
  }
  // A text that is not in the list gives index -1, which leaves the combo with nothing selected.
  box->setCurrentIndex(static_cast<int>(items.indexOf(ToQ(lookup.DisplayText()))));
}

}  // namespace

QWidget* CreateProgressBar(TControl&, QWidget* parent) {
  auto* b = new QProgressBar(parent);
  SetKind(b, "progress");
  return b;
}

void SyncProgressBar(TControl& control, QWidget* w) {
  auto& p = dynamic_cast<TProgressBar&>(control);
  auto* b = As<QProgressBar>(w);
  // The range goes first, because QProgressBar ignores a value outside its current range.
  b->setRange(p.Min(), p.Max());
  b->setValue(p.Position());
}

// Ties each model class to the functions that create and sync its widget. A pair must stay
// together, since the sync function expects the widget class its creator makes. The tool bar has
// no sync function; LayoutExtChildren places its buttons.
void AddExtKinds(WidgetKinds& kinds) {
  kinds.Add<TProgressBar>({CreateProgressBar, SyncProgressBar});
  kinds.Add<TcxGrid>({CreateGrid, SyncGrid});
  kinds.Add<TCustomDBGrid>({CreateGrid, SyncGrid});
  kinds.Add<TToolButton>({CreateToolButton, SyncToolButton});
  kinds.Add<TToolBar>({CreateToolBar});
  kinds.Add<TPageControl>({CreatePages, SyncPages});
  kinds.Add<TTabSheet>({CreateSheet, SyncSheet});
  kinds.Add<TCustomPanel>({CreatePanel, SyncPanel});
  kinds.Add<TBevel>({CreateBevel, SyncBevel});
  kinds.Add<TSplitter>({CreateSplitter, SyncSplitter});
  kinds.Add<TImage>({CreateImage, SyncImage});
  kinds.Add<TDBCtrlGrid>({CreateCtrlGrid, SyncCtrlGrid});
  kinds.Add<TDBNavigator>({CreateNavigator, SyncNavigator});
  kinds.Add<TDBLookupComboBox>({CreateLookupCombo, SyncLookupCombo});
}

bool ExtChanged(TComponent& c, Change what) {
  if (what == Change::Destroyed) {
    // The address alone serves as key, as a component that is being destroyed may no longer be a
    // TTimer to dynamic_cast. deleteLater is used because the timer may be destroyed from its own
    // Tick, while the QTimer is still sending its signal.
    auto& timers = Timers();
    if (auto it = timers.find(&c); it != timers.end()) {
      if (it->second) it->second->deleteLater();
      timers.erase(it);
    }
    return false;
  }
  if (what == Change::Created) return false;
  if (auto* t = dynamic_cast<TTimer*>(&c)) {
    // Only timers whose form is showing run (others start when it shows).
    for (TComponent* o = t->Owner(); o; o = o->Owner())
      if (auto* f = dynamic_cast<TCustomForm*>(o)) {
        // The nearest owning form decides. A timer that already has a QTimer is synced even
        // without a widget for the form, so that switching it off still stops it.
        if (WidgetFor(f) || Timers().count(t)) SyncTimer(*t);
        break;
      }
    return true;
  }
  if (auto* hints = dynamic_cast<TcxHintStyleController*>(&c)) {
    // Tool tips need the Qt application; before it exists the change counts as handled.
    if (!QCoreApplication::instance()) return true;
    if (hints->HintShowing()) QToolTip::showText(QCursor::pos(), ToQ(hints->HintText()));
    else QToolTip::hideText();
    return true;
  }
  TcxGrid* grid = nullptr;
  // Changes of views, columns and levels are shown by the grid they belong to, so that grid's
  // widget is looked up. One that is not attached gives null: nothing is redrawn, but the change
  // still counts as handled.
  if (auto* v = dynamic_cast<TcxGridTableView*>(&c)) grid = v->Control();
  else if (auto* col = dynamic_cast<TcxGridColumn*>(&c)) grid = col->GridView() ? col->GridView()->Control() : nullptr;
  else if (auto* lvl = dynamic_cast<TcxGridLevel*>(&c)) grid = lvl->Control();
  else return false;
  if (grid)
    if (auto* w = As<GridWidget>(WidgetFor(grid))) {
      // The focus and the selection change how rows look, not which rows there are.
      if (what == Change::FocusedRow || what == Change::Selection) w->Touch();
      else w->Refresh();
    }
  return true;
}

// Starts the timers that ExtChanged held back while the form had no widget.
void ExtFormShown(TCustomForm& form) { FindTimers(form); }

void ExtStop() {
  // Qt deletes the timers later from its event loop; clearing the map at once makes a timeout that
  // still arrives do nothing.
  for (auto& [t, q] : Timers())
    if (q) q->deleteLater();
  Timers().clear();
}

void ExtRefresh() {
  // Datasets change under the grids without telling them: every user event may have moved rows.
  if (!QCoreApplication::instance()) return;
  for (QWidget* top : QApplication::topLevelWidgets())
    // By dynamic_cast: without its own meta-object a GridWidget is any scroll area to qobject_cast.
    for (QAbstractScrollArea* area : top->findChildren<QAbstractScrollArea*>())
      if (auto* g = dynamic_cast<GridWidget*>(area)) {
        // A grid library view is told of every change of its rows: what it shows is read again.
        if (g->View()) g->Touch();
        else g->Refresh();
      }
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QFrame* frame : top->findChildren<QFrame*>())
      if (auto* g = dynamic_cast<CtrlGridWidget*>(frame)) g->Place();
}

bool ExtPreferredSize(const TControl& control, QWidget* w, QSize& size) {
  if (auto* grid = dynamic_cast<const TDBCtrlGrid*>(&control)) {
    // As wide as the panel's controls side by side, as high as RowCount panels of them.
    int width = 8, height = 0;
    // With one control 100 wide and one without a width whose hint is under 90, the width is 8 +
    // 104 + 94 = 206 plus margins. The height is that of the lowest edge, so 24 with RowCount 3
    // gives (24 + 6) * 3 = 90.
    for (const TControl* c : grid->ControlList())
      if (QWidget* cw = WidgetFor(c); cw && c->Visible()) {
        width += (c->Width() > 0 ? c->Width() : std::max(cw->sizeHint().width(), 90)) + 4;
        height = std::max(height, c->Height() > 0 ? c->Top() + c->Height() : cw->sizeHint().height());
      }
    QMargins m = w->contentsMargins();
    size = QSize(control.Width() > 0 ? control.Width() : width + m.left() + m.right(),
                 control.Height() > 0 ? control.Height() : (height + 6) * std::max(1, grid->RowCount()) + m.top() + m.bottom());
    return true;
  }
  (void)control;
  (void)w;
  (void)size;
  return false;
}

bool DumpExtWidget(std::string& out, const TControl& control, QWidget* w) {
  auto* grid = As<GridWidget>(w);
  // False tells DumpControl to describe the widget itself.
  if (!grid) return false;
  std::string name = control.Name();
  out += "grid\t" + name + "\n";
  std::string line;
  for (const auto& b : grid->Bands()) line += "\t" + Field(b.caption);
  if (!grid->Bands().empty()) out += "bands\t" + name + line + "\n";
  line.clear();
  for (const auto& c : grid->Columns()) line += "\t" + Field(ToQ(c.caption));
  out += "header\t" + name + line + "\n";
  for (const TGridDisplayRow& r : grid->AllRows()) {
    line.clear();
    for (size_t i = 0; i < r.cells.size(); ++i) {
      std::string cell = Field(ToQ(r.cells[i]));
      // checkState may be shorter than cells, and a negative state means no check box, so the text
      // stays. State 1 gives [x], 2 gives [-] and 0 gives [ ].
      if (i < r.checkState.size() && r.checkState[i] >= 0)
        cell = r.checkState[i] == 1 ? "[x]" : r.checkState[i] == 2 ? "[-]" : "[ ]";
      line += "\t" + cell;
    }
    switch (r.kind) {
      case TGridDisplayRow::Group:
        out += "group\t" + name + "\t" + std::to_string(r.level) + (r.expanded ? "\t-" : "\t+") + line + "\n";
        break;
      case TGridDisplayRow::GroupFooter: out += "groupfooter\t" + name + "\t" + std::to_string(r.level) + line + "\n"; break;
      case TGridDisplayRow::Footer: out += "footer\t" + name + line + "\n"; break;
      default:
        // A detail row carries its level instead of the focus mark; a focused plain row with a
        // text A and a ticked cell reads row*, name, A, [x], separated by tabs.
        if (r.detail) out += "detail\t" + name + "\t" + std::to_string(r.level) + line + "\n";
        else out += std::string(r.focused ? "row*\t" : "row\t") + name + line + "\n";
        break;
    }
  }
  return true;
}

QRect GridCellRect(const TControl& grid, int displayRow, int column) {
  auto* w = dynamic_cast<GridWidget*>(WidgetFor(&grid));
  return w ? w->CellRectNow(displayRow, column) : QRect();
}

// True when the container is one of the three kinds laid out here; for others nothing is moved and
// the result is false.
bool LayoutExtChildren(const TWinControl& container, QWidget* area) {
  if (container.Is<TDBCtrlGrid>()) {
    // The panel's controls: at their bounds, or side by side when built without any.
    int x = 4;
    for (const TControl* c : container.ControlList()) {
      QWidget* w = WidgetFor(c);
      if (!w || !c->Visible()) continue;
      QSize hint = w->sizeHint();
      int width = c->Width() > 0 ? c->Width() : std::max(hint.width(), 90);
      int height = c->Height() > 0 ? c->Height() : hint.height();
      // A positive width, left or top makes the control count as placed by its bounds; a height
      // alone does not. The others flow from x 4, each centred vertically and 4 pixels after the
      // one before.
      if (c->Width() > 0 || c->Left() > 0 || c->Top() > 0) {
        w->setGeometry(c->Left(), c->Top(), width, height);
      } else {
        w->setGeometry(x, std::max(0, (area->height() - height) / 2), width, height);
        x += width + 4;
      }
    }
    return true;
  }
  if (auto* pc = dynamic_cast<const TPageControl*>(&container)) {
    // Hidden sheets are sized too, so that switching pages needs a change of visibility only.
    for (int i = 0; i < pc->PageCount(); ++i)
      if (QWidget* w = WidgetFor(pc->Pages(i))) w->setGeometry(area->contentsRect());
    return true;
  }
  if (auto* bar = dynamic_cast<const TToolBar*>(&container)) {
    // The buttons stand side by side in their order on the bar, as wide as their captions need.
    std::vector<const TControl*> items;
    QRect r = area->contentsRect();
    for (const TControl* c : bar->ControlList()) {
      if (!c->Visible() || !WidgetFor(c)) continue;
      if (c->Align() == TAlign::alNone) {
        items.push_back(c);
        continue;
      }
      // A strip along an edge (a separator line under the buttons).
      QWidget* w = WidgetFor(c);
      int h = c->Height() > 0 ? c->Height() : 2;
      // Strips come off the free area before the buttons are placed. QRect's bottom is the last
      // pixel inside: in an area 30 high from y 0, a strip of 2 sits at y 28 and leaves bottom 27.
      if (c->Align() == TAlign::alBottom) w->setGeometry(r.left(), r.bottom() + 1 - h, r.width(), h), r.setBottom(r.bottom() - h);
      else if (c->Align() == TAlign::alTop) w->setGeometry(r.left(), r.top(), r.width(), h), r.setTop(r.top() + h);
      else w->setGeometry(r);
    }
    // Left is used for the order alone, not as a position; buttons with the same Left keep their
    // order on the bar.
    std::stable_sort(items.begin(), items.end(), [](const TControl* a, const TControl* b) { return a->Left() < b->Left(); });
    int x = r.left() + 2;
    // Without a ButtonHeight 22 is taken, cut to the area: 26 pixels allow 22, 20 pixels allow 18.
    // The lower limit of 8 keeps a usable height on a bar that is very low or not sized yet.
    int h = std::min(bar->ButtonHeight() > 0 ? bar->ButtonHeight() : 22, std::max(8, r.height() - 2));
    for (const TControl* c : items) {
      QWidget* w = WidgetFor(c);
      int width = w->property("erpKind").toString() == QLatin1String("separator")
                      ? 8
                      : std::max({bar->ButtonWidth(), c->Width(), w->sizeHint().width()});
      w->setGeometry(x, r.top() + 1, width, h);
      x += width + 1;
    }
    return true;
  }
  return false;
}

}  // namespace ui_qt
