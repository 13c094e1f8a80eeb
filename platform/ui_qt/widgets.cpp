/*
 * Builds a Qt widget for each model control and copies the control's state onto it. CreateWidget
 * asks KindOf for the control's entry and runs its create function; SyncWidget writes the state
 * common to all controls and then runs the entry's own sync function, if it has one. User input
 * takes the other way: a Qt signal calls UserAction, which finds the component, passes the action
 * to ui::input and syncs the widget again. The model holds the state and a sync overwrites what Qt
 * shows, so the sync functions compare first where a rewrite would disturb the caret or the list.
 * AddStandardKinds enters the create and sync pairs.
 */
#include "platform/ui_qt/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/input.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui_qt/glyphs.h"
#include "platform/ui_qt/kinds.h"

namespace ui_qt {

using namespace ui;

// ---- text and colours ---------------------------------------------------------------------------
QString Lines(const std::string& s) {
  // The pair is replaced before the lone "\r": "a\r\nb" becomes "a\nb". In the other order the
  // "\r" would turn into a line break of its own and give an empty line between.
  QString q = ToQ(s);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace(QChar('\r'), QChar('\n'));
  return q;
}

// Drops the accelerator marks: "Save && E&xit" becomes "Save & Exit". A doubled "&" gives one and
// skips the second; a single "&" vanishes, also at the end of the caption.
QString PlainCaption(const std::string& caption) {
  QString in = ToQ(caption), out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      if (i + 1 < in.size() && in[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += in[i];
  }
  return out;
}

// A TColor has red in its lowest byte and blue in its third, the reverse of the usual RRGGBB
// reading: 0xFF8000 gives red 0, green 128, blue 255.
QColor ToQColor(TColor c) {
  TColor rgb = ColorToRGB(c);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Turns a count of code points into an index of UTF-16 units, stepping over a surrogate pair as
// one. In "a", a pair, "b" (4 units) code point 2 is unit 3. A count past the end stops at the
// string's size, and a negative one gives 0.
int Utf16Index(const QString& s, int codePoints) {
  int i = 0;
  for (int n = 0; n < codePoints && i < s.size(); ++n) i += (s[i].isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
  return i;
}

// The inverse of Utf16Index. An index in the middle of a pair counts the whole pair: in "a", a
// pair, "b" both unit 2 and unit 3 give 2.
int CodePointIndex(const QString& s, int utf16) {
  int n = 0;
  for (int i = 0; i < utf16 && i < s.size(); ++n) i += (s[i].isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
  return n;
}

// Keeps what stands before the first "|": "Save|Stores the record" gives "Save", and a hint that
// begins with the bar gives an empty text.
QString ShortHint(const std::string& hint) {
  QString h = ToQ(hint);
  qsizetype bar = h.indexOf('|');
  return bar < 0 ? h : h.left(bar);
}

namespace {

// The model's text positions count "\r\n" as two characters; a Qt document has one "\n".
int MemoToQt(const std::string& text, int pos) {
  // The position comes in code points and is first made a UTF-16 index. In "ab\r\ncd" position 4
  // has "ab\r\n" before it, 4 units with one pair, so the result is 3, the start of the second
  // line. Position 3, between the two characters, also gives 3.
  QString q = ToQ(text);
  QString before = q.left(Utf16Index(q, pos));
  // "\r\n" → "\n" loses one unit; a lone "\r" → "\n" keeps its place.
  return static_cast<int>(before.size() - before.count(QStringLiteral("\r\n")));
}

// Null when the widget is of another class. SyncMemo uses that to tell its two widgets apart; the
// other sync functions use the result unchecked, so a kind's create must make the very class its
// sync expects.
template <class W> W* As(QWidget* w) { return qobject_cast<W*>(w); }

void SetKind(QWidget* w, const char* kind) { w->setProperty("erpKind", QString::fromLatin1(kind)); }

// Runs one user action on the control the widget shows, then lets the modal loops look.
template <class F> void UserAction(QWidget* w, F action) {
  // A widget that stands for no component ignores the action.
  TComponent* c = ComponentFor(w);
  if (!c) return;
  action(*c);
  UserEventDone();
  // Qt has already changed the widget by itself when the signal arrives, for example ticked a box.
  // The sync puts the model's answer back, which may differ when a handler refused the change. It
  // runs only if w is the widget registered for that control.
  if (auto* control = dynamic_cast<TControl*>(c); control && WidgetFor(control) == w) SyncWidget(*control, w);
}

// The user's click on a button of the window is a click on the control it shows.
void ClicksGoToTheModel(QAbstractButton* b) {
  // Qt emits clicked for a press but not for setChecked, so the sync functions can set a button's
  // state without sending a click back to the model.
  QObject::connect(b, &QAbstractButton::clicked, b,
                   [b] { UserAction(b, [](TComponent& c) { input::Click(dynamic_cast<TControl&>(c)); }); });
}

QFont FontOf(const TControl& c, const QFont& base) {
  QFont f = base;
  const TFont* m = c.Font();
  std::string name = m->FontName();
  // The designed sizes are for narrow Windows faces: a metric-compatible face keeps captions fitting.
  if (name == "Courier New" || name == "Courier") f.setFamily(QStringLiteral("Liberation Mono"));
  else if (name == "Times New Roman") f.setFamily(QStringLiteral("Liberation Serif"));
  else f.setFamily(QStringLiteral("Liberation Sans"));
  // Points to pixels at 96 per inch, where adding 36, half of 72, rounds to the nearest: size 8
  // gives 804 / 72 = 11 and size 10 gives 996 / 72 = 13. A size of zero or less keeps the base
  // font's size.
  if (m->Size() > 0) f.setPixelSize((m->Size() * 96 + 36) / 72);
  f.setBold(m->Style() & fsBold);
  f.setItalic(m->Style() & fsItalic);
  f.setUnderline(m->Style() & fsUnderline);
  f.setStrikeOut(m->Style() & fsStrikeOut);
  return f;
}

Qt::CursorShape CursorOf(TCursor c) {
  switch (c) {
    case crHourGlass: return Qt::WaitCursor;
    case crSQLWait: return Qt::WaitCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crCross: return Qt::CrossCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crNone: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
  }
}

Qt::Alignment AlignmentOf(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

void SyncRadioGroup(TCustomRadioGroup& g, QGroupBox* box) {
  box->setTitle(ToQ(g.Caption()));
  auto buttons = box->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
  const auto& items = g.Items();
  // The buttons are made anew only when the number of items changes; otherwise the loop at the end
  // just renews their texts and marks.
  if (static_cast<size_t>(buttons.size()) != items.size()) {
    for (QRadioButton* b : buttons) delete b;
    buttons.clear();
    // The cast relies on the QGridLayout that CreateRadioGroup gave the box.
    auto* grid = static_cast<QGridLayout*>(box->layout());
    int columns = std::max(1, g.Columns());
    // Rounds up, and the items then fill the grid column by column: 5 items in 2 columns need 3
    // rows, so item 2 sits at row 2, column 0 and item 3 at row 0, column 1.
    int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (size_t i = 0; i < items.size(); ++i) {
      auto* b = new QRadioButton(box);
      // An auto-exclusive button that is checked refuses setChecked(false), so a group whose
      // ItemIndex is -1 could not be shown with no button marked.
      b->setAutoExclusive(false);
      // These buttons are made during a sync, after CreateWidget has gone through the children, so
      // they must give up the focus here.
      b->setFocusPolicy(Qt::NoFocus);
      int index = static_cast<int>(i);
      QObject::connect(b, &QRadioButton::clicked, box, [box, index] {
        UserAction(box, [index](TComponent& c) { input::Select(dynamic_cast<TCustomRadioGroup&>(c), index); });
      });
      grid->addWidget(b, index % std::max(1, rows), index / std::max(1, rows));
      buttons.push_back(b);
    }
  }
  for (size_t i = 0; i < items.size(); ++i) {
    buttons[i]->setText(ToQ(items[i]));
    buttons[i]->setChecked(static_cast<int>(i) == g.ItemIndex());
  }
}

void SyncCombo(TCustomComboBox& c, QComboBox* box) {
  QStringList items;
  for (const auto& s : c.Items()) items << ToQ(s);
  QStringList shown;
  for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
  // The list is refilled only when it differs. Clearing an unchanged one at each sync would throw
  // away the current entry for nothing.
  if (shown != items) {
    box->clear();
    box->addItems(items);
  }
  box->setCurrentIndex(c.ItemIndex());
  // Comes after setCurrentIndex, which can put the chosen item's text into the line edit; the
  // model's own text has the last word. An equal text is left alone, so the caret stays in place.
  if (box->isEditable() && box->lineEdit()->text() != ToQ(c.Text())) box->lineEdit()->setText(ToQ(c.Text()));
}

void SyncEdit(TCustomEdit& e, QLineEdit* line) {
  // The field shows its raw text while it has the focus and the display text otherwise. The
  // selection below is therefore measured on the raw text, the one the model's positions refer to.
  bool focused = e.Focused();
  QString text = ToQ(focused ? e.Text() : e.DisplayText());
  // setText moves the cursor to the end, so it is called only for a real change.
  if (line->text() != text) line->setText(text);
  line->setReadOnly(e.ReadOnly());
  // A MaxLength of 0 means no limit of the model's; 32767 is QLineEdit's own default and undoes a
  // limit set earlier.
  line->setMaxLength(e.MaxLength() > 0 ? e.MaxLength() : 32767);
  line->setEchoMode(e.PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
  line->setAlignment(AlignmentOf(e.Alignment()));
  if (focused) {
    int start = Utf16Index(text, e.SelStart());
    int end = Utf16Index(text, e.SelStart() + e.SelLength());
    if (e.SelLength() > 0) line->setSelection(start, end - start);
    else line->setCursorPosition(start);
  } else {
    line->deselect();
  }
}

// Only the part that differs is replaced: a key typed into a long text lays out the paragraph it
// changed, not the whole document again.
void ReplaceChangedText(QPlainTextEdit& plain, const QString& text) {
  // Finds the common start and end of both texts and replaces what lies between. From "hello" to
  // "help" the head is 3 and the tail 0, so "lo" is selected and "p" inserted.
  const QString shown = plain.toPlainText();
  if (shown == text) return;
  // Head and tail together may not exceed the shorter text, or they would overlap: from "aa" to
  // "aaa" the head takes 2, which leaves 0 for the tail, and one "a" is inserted.
  const qsizetype most = std::min(shown.size(), text.size());
  qsizetype head = 0;
  while (head < most && shown[head] == text[head]) ++head;
  qsizetype tail = 0;
  while (tail < most - head && shown[shown.size() - 1 - tail] == text[text.size() - 1 - tail]) ++tail;
  // Never split a surrogate pair.
  if (head > 0 && shown[head - 1].isHighSurrogate()) --head;
  if (tail > 0 && shown[shown.size() - tail].isLowSurrogate()) --tail;
  // A cursor of its own on the document: the caret the widget shows is not moved by hand here, Qt
  // shifts it along with the edit, and SyncMemo checks afterwards where it stands.
  QTextCursor cur(plain.document());
  // Qt lays out the whole paragraph again on each change and then throws its glyphs away, so that
  // every caret placed after it shapes the paragraph once more: the paragraph keeps its glyphs, and
  // the change is one edit, laid out once at its end.
  cur.setPosition(static_cast<int>(head));
  if (QTextLayout* layout = cur.block().layout()) layout->setCacheEnabled(true);
  cur.beginEditBlock();
  // Without a selection the next line is a pure insertion. With one, insertText replaces it, so an
  // empty middle part is a deletion.
  if (tail < shown.size() - head) cur.setPosition(static_cast<int>(shown.size() - tail), QTextCursor::KeepAnchor);
  cur.insertText(text.mid(head, text.size() - tail - head));
  cur.endEditBlock();
}

void SyncMemo(TCustomMemo& m, QWidget* w) {
  QString text = Lines(m.Text());
  // Only a TRichEdit may be shown by a QTextEdit, since the cast of the model's control throws for
  // any other memo.
  if (auto* rich = As<QTextEdit>(w)) {
    auto& r = dynamic_cast<TRichEdit&>(m);
    QString html;
    if (!r.Runs().empty()) {
      for (const auto& run : r.Runs()) {
        QString line = Lines(run.text).toHtmlEscaped();
        if (run.style & fsBold) line = "<b>" + line + "</b>";
        // The blanks as typed: a run may be a column of a text table.
        html += QStringLiteral("<span style=\"color:%1; white-space:pre\">%2</span><br>").arg(ToQColor(run.color).name(), line);
      }
      // Compared with the string that was last set, because Qt's toHtml returns its own rewriting
      // of the markup and would never match.
      if (rich->property("erpHtml").toString() != html) {
        rich->setHtml(html);
        rich->setProperty("erpHtml", html);
      }
    } else if (rich->toPlainText() != text) {
      rich->setPlainText(text);
    }
    rich->setReadOnly(m.ReadOnly());
    return;
  }
  auto* plain = As<QPlainTextEdit>(w);
  ReplaceChangedText(*plain, text);
  plain->setReadOnly(m.ReadOnly());
  plain->setLineWrapMode(m.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // The caret is set after the text, as the positions belong to the new text. A memo without the
  // focus keeps the caret Qt has.
  if (m.Focused()) {
    // Both ends are held within the text, because a QTextCursor refuses a position beyond the
    // document and would stay where it was.
    const int anchor = std::min<int>(MemoToQt(m.Text(), m.SelStart()), static_cast<int>(text.size()));
    const int end = m.SelLength() == 0 ? anchor
                                       : std::min<int>(MemoToQt(m.Text(), m.SelStart() + m.SelLength()), static_cast<int>(text.size()));
    QTextCursor cur = plain->textCursor();
    if (cur.anchor() == anchor && cur.position() == end) {  // a key typed has moved it already
      plain->ensureCursorVisible();
      return;
    }
    cur.setPosition(anchor);
    if (end != anchor) cur.setPosition(end, QTextCursor::KeepAnchor);
    plain->setTextCursor(cur);
  }
}


// ---- the standard controls' kinds ------------------------------------------------------------------
QWidget* CreateLabel(TControl&, QWidget* parent) {
  auto* l = new QLabel(parent);
  // With Qt's automatic format a caption that looks like markup would be rendered as such instead
  // of being shown as written.
  l->setTextFormat(Qt::PlainText);
  SetKind(l, "label");
  return l;
}

void SyncLabel(TControl& control, QWidget* w) {
  auto& l = dynamic_cast<TCustomLabel&>(control);
  auto* label = As<QLabel>(w);
  label->setText(l.ShowAccelChar() ? PlainCaption(l.Caption()) : ToQ(l.Caption()));
  // AlignmentOf always centres vertically; a label's text starts at the top, so that flag is taken
  // out and replaced.
  label->setAlignment((AlignmentOf(l.Alignment()) & ~Qt::AlignVCenter) | Qt::AlignTop);
  label->setWordWrap(l.WordWrap());
}

QWidget* CreateButton(TControl&, QWidget* parent) {
  auto* b = new QPushButton(parent);
  ClicksGoToTheModel(b);
  SetKind(b, "button");
  return b;
}

void SyncButton(TControl& control, QWidget* w) {
  auto* push = As<QPushButton>(w);
  push->setText(ToQ(control.Caption()));
  push->setDefault(dynamic_cast<TCustomButton&>(control).Default());
}

QWidget* CreateSpeedButton(TControl&, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ClicksGoToTheModel(b);
  SetKind(b, "speedbutton");
  return b;
}

void SyncSpeedButton(TControl& control, QWidget* w) {
  auto* tool = As<QToolButton>(w);
  auto& s = dynamic_cast<TSpeedButton&>(control);
  // A button without a caption shows its glyph; one without a glyph's name either, what its hint
  // says; with neither, it is a lookup's button beside a field and shows the lookup's glyph.
  const bool glyph = s.Caption().empty() && (!s.Glyph.empty() || s.Hint().empty());
  tool->setText(s.Caption().empty() ? ShortHint(s.Hint()) : ToQ(s.Caption()));
  tool->setIcon(glyph ? GlyphIcon(s.Glyph) : QIcon());
  tool->setToolButtonStyle(glyph ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
  tool->setAutoRaise(s.Flat());
  // Must come before setChecked, which a button that is not checkable ignores. Group index 0 makes
  // a plain push button that never stays down.
  tool->setCheckable(s.GroupIndex() != 0);
  tool->setChecked(s.Down());
}

QWidget* CreateCheckBox(TControl&, QWidget* parent) {
  auto* b = new QCheckBox(parent);
  ClicksGoToTheModel(b);
  SetKind(b, "check");
  return b;
}

void SyncCheckBox(TControl& control, QWidget* w) {
  auto* check = As<QCheckBox>(w);
  auto& c = dynamic_cast<TCustomCheckBox&>(control);
  check->setText(ToQ(c.Caption()));
  // Grey needs the third state even where the user may not choose it. It is worked out at each
  // sync, so it goes off again when the model leaves grey.
  check->setTristate(c.AllowGrayed() || c.State() == TCheckBoxState::cbGrayed);
  check->setCheckState(c.State() == TCheckBoxState::cbChecked   ? Qt::Checked
                       : c.State() == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                                : Qt::Unchecked);
}

QWidget* CreateRadioButton(TControl&, QWidget* parent) {
  auto* b = new QRadioButton(parent);
  // As in the radio group, Qt must not clear or hold the mark by itself; SyncRadioButton takes it
  // from the model for each button.
  b->setAutoExclusive(false);
  ClicksGoToTheModel(b);
  SetKind(b, "radio");
  return b;
}

void SyncRadioButton(TControl& control, QWidget* w) {
  auto* radio = As<QRadioButton>(w);
  radio->setText(ToQ(control.Caption()));
  radio->setChecked(dynamic_cast<TRadioButton&>(control).Checked());
}

QWidget* CreateRadioGroup(TControl&, QWidget* parent) {
  auto* g = new QGroupBox(parent);
  // SyncRadioGroup places its buttons in this layout and fails without it.
  new QGridLayout(g);
  SetKind(g, "radiogroup");
  return g;
}

QWidget* CreateGroupBox(TControl&, QWidget* parent) {
  auto* g = new QGroupBox(parent);
  SetKind(g, "group");
  return g;
}

void SyncGroupBox(TControl& control, QWidget* w) { As<QGroupBox>(w)->setTitle(ToQ(control.Caption())); }

QWidget* CreateRichEdit(TControl&, QWidget* parent) {
  auto* r = new QTextEdit(parent);
  SetKind(r, "memo");
  return r;
}

QWidget* CreateMemo(TControl&, QWidget* parent) {
  auto* m = new QPlainTextEdit(parent);
  m->setUndoRedoEnabled(false);  // the model keeps the text; its edits must not pile up here
  SetKind(m, "memo");
  return m;
}

QWidget* CreateEdit(TControl&, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  SetKind(e, "edit");
  return e;
}

QWidget* CreateComboBox(TControl& control, QWidget* parent) {
  auto* box = new QComboBox(parent);
  // Whether the box can be typed into is settled here once. SyncCombo asks isEditable before it
  // touches lineEdit, which is null for a csDropDownList box.
  box->setEditable(dynamic_cast<TCustomComboBox&>(control).Style() != TComboBoxStyle::csDropDownList);
  // Qt emits activated only for the user's choice, not for setCurrentIndex, so SyncCombo does not
  // trigger a selection in the model.
  QObject::connect(box, &QComboBox::activated, box, [box](int index) {
    UserAction(box, [index](TComponent& c) { input::Select(dynamic_cast<TCustomComboBox&>(c), index); });
  });
  SetKind(box, "combo");
  return box;
}

QWidget* CreateListBox(TControl&, QWidget* parent) {
  auto* l = new QListWidget(parent);
  SetKind(l, "list");
  return l;
}

void SyncListBox(TControl& control, QWidget* w) {
  auto* list = As<QListWidget>(w);
  auto& l = dynamic_cast<TCustomListBox&>(control);
  QStringList items;
  for (const auto& s : l.Items()) items << ToQ(s);
  // Refills the list only when the count or some text differs. The count is tested first, which
  // keeps items[i] within range in the loop.
  if (list->count() != items.size() || [&] {
        for (int i = 0; i < list->count(); ++i)
          if (list->item(i)->text() != items[i]) return true;
        return false;
      }()) {
    list->clear();
    list->addItems(items);
  }
  // The row of ItemIndex is marked even if Selected says no for it.
  for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(l.Selected(i) || i == l.ItemIndex());
}

// Any other windowed control: a panel with its caption in the middle.
QWidget* CreatePanel(TControl&, QWidget* parent) {
  auto* f = new QFrame(parent);
  auto* caption = new QLabel(f);
  caption->setObjectName(QStringLiteral("erpPanelCaption"));
  caption->setAlignment(Qt::AlignCenter);
  // Puts the caption beneath the panel's other children, so that it does not cover them.
  caption->lower();
  SetKind(f, "panel");
  return f;
}

void SyncPanel(TControl& control, QWidget* w) {
  if (auto* caption = w->findChild<QLabel*>(QStringLiteral("erpPanelCaption"), Qt::FindDirectChildrenOnly)) {
    caption->setText(PlainCaption(control.Caption()));
    // The caption is in no layout and takes the panel's size only here, so the panel must have its
    // geometry before it is synced.
    caption->setGeometry(w->rect());
    caption->setVisible(!control.Caption().empty());
  }
}

// Any other control: an empty frame.
QWidget* CreateGraphic(TControl&, QWidget* parent) {
  auto* f = new QFrame(parent);
  SetKind(f, "graphic");
  return f;
}

}  // namespace

// Enters the kinds from the special to the general: TRichEdit stands before TCustomMemo, and
// TWinControl and TControl close the list as the catch-all entries. TControl's has no sync
// function, which SyncWidget allows for.
void AddStandardKinds(WidgetKinds& kinds) {
  kinds.Add<TCustomLabel>({CreateLabel, SyncLabel});
  kinds.Add<TCustomButton>({CreateButton, SyncButton});
  kinds.Add<TSpeedButton>({CreateSpeedButton, SyncSpeedButton});
  kinds.Add<TCustomCheckBox>({CreateCheckBox, SyncCheckBox});
  kinds.Add<TRadioButton>({CreateRadioButton, SyncRadioButton});
  kinds.Add<TCustomRadioGroup>({CreateRadioGroup,
                                [](TControl& c, QWidget* w) {
                                  SyncRadioGroup(dynamic_cast<TCustomRadioGroup&>(c), As<QGroupBox>(w));
                                },
                                true});
  kinds.Add<TCustomGroupBox>({CreateGroupBox, SyncGroupBox});
  // One function serves both memo kinds, since SyncMemo tells them apart by the widget's class.
  auto syncMemo = [](TControl& c, QWidget* w) { SyncMemo(dynamic_cast<TCustomMemo&>(c), w); };
  kinds.Add<TRichEdit>({CreateRichEdit, syncMemo, true});
  kinds.Add<TCustomMemo>({CreateMemo, syncMemo, true});
  kinds.Add<TCustomEdit>({CreateEdit, [](TControl& c, QWidget* w) { SyncEdit(dynamic_cast<TCustomEdit&>(c), As<QLineEdit>(w)); }, true});
  kinds.Add<TCustomComboBox>(
      {CreateComboBox, [](TControl& c, QWidget* w) { SyncCombo(dynamic_cast<TCustomComboBox&>(c), As<QComboBox>(w)); }, true});
  kinds.Add<TCustomListBox>({CreateListBox, SyncListBox, true});
  kinds.Add<TWinControl>({CreatePanel, SyncPanel});
  kinds.Add<TControl>({CreateGraphic});
}

// Only a windowed control can hold others, and not when its kind draws its children itself.
bool HostsChildren(const TControl& control) {
  return dynamic_cast<const TWinControl*>(&control) && !KindOf(control).drawsChildren;
}

// Where the children's widgets belong: the widget named in the property, or the widget itself, as
// a property that was not set reads as null.
QWidget* ChildArea(QWidget* widget) {
  if (auto* area = widget->property("erpChildArea").value<QWidget*>()) return area;
  return widget;
}

QWidget* CreateWidget(TControl& control, QWidget* parent) {
  QWidget* w = KindOf(control).create(control, parent);
  w->setObjectName(ToQ(control.Name()));
  // The model owns the focus: Qt never moves it by itself.
  w->setFocusPolicy(Qt::NoFocus);
  // Covers inner widgets too, such as the line edit of an editable combo box. Parts that are made
  // later have to do the same for themselves.
  for (QWidget* child : w->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
  return w;
}

void SyncWidget(TControl& control, QWidget* w) {
  // A form's window is not shown or hidden by a sync.
  if (!control.Is<TCustomForm>()) w->setVisible(control.Visible());
  w->setEnabled(control.Enabled());
  w->setToolTip(ShortHint(control.Hint()));
  w->setCursor(CursorOf(control.Cursor()));
  // The parent's font supplies what FontOf leaves alone, such as the size when the control's own
  // is 0.
  w->setFont(FontOf(control, w->parentWidget() ? w->parentWidget()->font() : w->font()));

  // This is the widget's present palette, with the colours of earlier syncs still in it. Each
  // branch for an editor therefore writes the base colour, also when it only goes back to the
  // style's.
  QPalette pal = w->palette();
  bool editor = control.Is<TCustomEdit>() || control.Is<TCustomComboBox>() || control.Is<TCustomListBox>();
  if (editor) {
    // A field that cannot be typed into does not look as one that can: a read-only edit of the
    // window's colour is drawn on the button face. The window's colour is the style's own, which
    // a disabled field shows greyed.
    auto* edit = dynamic_cast<TCustomEdit*>(&control);
    if (control.Color() != clWindow) pal.setColor(QPalette::Base, ToQColor(control.Color()));
    else if (edit && edit->ReadOnly()) pal.setColor(QPalette::Base, ToQColor(clBtnFace));
    else
      for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(g, QPalette::Base, QApplication::palette(w).brush(g, QPalette::Base));
  } else if (control.Color() != clBtnFace) {
    // A transparent label gets no background of its own, so its parent shows through.
    bool transparent = control.Is<TCustomLabel>() && dynamic_cast<TCustomLabel&>(control).Transparent();
    if (!transparent) {
      pal.setColor(QPalette::Window, ToQColor(control.Color()));
      // Without this Qt does not paint the Window colour of a plain child widget such as a label
      // or frame.
      w->setAutoFillBackground(true);
    }
  }
  // Labels draw with WindowText, fields with Text and buttons with ButtonText, so all three are
  // set. setColor without a group also covers the disabled state, which then keeps this colour
  // instead of turning grey.
  if (control.Font()->Color() != clWindowText) {
    QColor fc = ToQColor(control.Font()->Color());
    pal.setColor(QPalette::WindowText, fc);
    pal.setColor(QPalette::Text, fc);
    pal.setColor(QPalette::ButtonText, fc);
  }
  w->setPalette(pal);
  if (auto sync = KindOf(control).sync) sync(control, w);
}

}  // namespace ui_qt
