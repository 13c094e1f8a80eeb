/*
 * Drives the program's forms from a text script, one line per user action, and writes the dialogs,
 * query results and dumps that come up to a stream. RunModal shows a form through the driver,
 * whose fallback calls back into RunLines, and that feeds lines to RunLine, which looks up the
 * verb and runs it on the form. A line that opens another form re-enters RunModal before it
 * returns, and since the nested loops share the cursor next_, the lines that follow go to the
 * inner form until it closes. An action reports trouble by throwing; RunLine turns that into
 * failure_, which stops the loops, and the outermost form raises it as a ScriptFailure.
 */
#include "platform/ui/driver/script.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>

#include "platform/core/strings.h"
#include "platform/db/database.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/stdctrls.h"

namespace ui::testing {

namespace {

// What one action could not do; the runner adds the line.
class ActionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The word that starts at or after `pos`, which moves past it; nothing at the end of the text.
// A word in double quotes may hold blanks ("" inside it is one quote).
std::optional<std::string> NextWord(std::string_view text, size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  // The end has to differ from an empty word: a pair of quotes with nothing between them is a word
  // of its own, and Words keeps it.
  if (pos >= text.size()) return std::nullopt;
  std::string word;
  // Quotes count only at the start of a word: ab"c d" gives the two words ab"c and d".
  if (text[pos] != '"') {
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') word += text[pos++];
    return word;
  }
  // Starts behind the opening quote. For "a ""b""" the word becomes a "b", since each doubled
  // quote adds one and only a single one ends the word.
  for (++pos;; ++pos) {
    if (pos >= text.size()) throw ActionError("a quote is not closed");
    if (text[pos] != '"') {
      word += text[pos];
    } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
      word += '"';
      ++pos;
    } else {
      // Leaves pos behind the closing quote, which is how TextOf can tell whether anything follows
      // the quoted word.
      ++pos;
      return word;
    }
  }
}

// Throws ActionError, through NextWord, when a quoted word is not closed.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (std::optional<std::string> w = NextWord(text, pos)) words.push_back(*w);
  return words;
}

// The first word and the text after it as written (less the one blank that separates them).
std::pair<std::string, std::string> SplitFirst(const std::string& text) {
  size_t pos = 0;
  std::optional<std::string> first = NextWord(text, pos);
  if (!first) return {};
  // Drops one character only, so further blanks belong to the text: Edit1 followed by three blanks
  // and x gives a text of two blanks and x.
  if (pos < text.size()) ++pos;
  return {*first, text.substr(pos)};
}

// A text at the end of a line: as written, or the one word in double quotes that it is.
std::string TextOf(const std::string& rest) {
  // The trimmed copy serves only to find the quotes; a text without them goes back with its
  // blanks.
  std::string text = core::Trim(rest);
  if (text.empty() || text[0] != '"') return rest;
  size_t pos = 0;
  std::optional<std::string> word = NextWord(text, pos);
  // Quotes count as a wrapper only if they enclose everything: "a b" gives a b, while "a" b comes
  // back unchanged, quotes included.
  return pos == text.size() ? *word : rest;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// Keeps a value within one line and one tab-separated field of the output. Carriage returns are
// dropped, so a CR LF pair comes out as a single \n.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// One entry of the tables below, which pair the word used in a script with the program's constant.
struct NamedValue {
  const char* name;
  int value;
};

// Read in both directions: RunLine turns the word into the result for the driver, AnswerName turns
// the result into the word for the output.
const NamedValue kAnswers[] = {{"ok", mrOk},   {"cancel", mrCancel}, {"yes", mrYes},           {"no", mrNo},
                               {"abort", mrAbort}, {"retry", mrRetry}, {"ignore", mrIgnore},   {"all", mrAll},
                               {"yestoall", mrYesToAll}, {"notoall", mrNoToAll}, {"close", mrClose}};

// A result that has no word in the table is written as its number.
std::string AnswerName(int answer) {
  for (const NamedValue& a : kAnswers)
    if (a.value == answer) return a.name;
  return std::to_string(answer);
}

// The names must be lower case, because ParseKey lowers the text and then compares exactly.
const NamedValue kKeys[] = {
    {"enter", VK_RETURN}, {"return", VK_RETURN}, {"esc", VK_ESCAPE},   {"escape", VK_ESCAPE}, {"tab", VK_TAB},
    {"space", VK_SPACE},  {"backspace", VK_BACK}, {"delete", VK_DELETE}, {"insert", VK_INSERT}, {"home", VK_HOME},
    {"end", VK_END},      {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT}, {"up", VK_UP},         {"down", VK_DOWN},
    {"left", VK_LEFT},    {"right", VK_RIGHT},
};

// "Ctrl+Shift+F3", "Enter", "a".
void ParseKey(const std::string& spec, Word& key, TShiftState& shift) {
  shift = ssNone;
  key = 0;
  std::string rest = spec;
  // Takes one modifier off the front per pass: Ctrl+Shift+F3 sets ssCtrl, then ssShift, and leaves
  // F3 as the key.
  for (;;) {
    size_t plus = rest.find('+');
    // A plus at the very end separates nothing, so it stays part of the key name.
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    std::string modifier = core::LowerCase(rest.substr(0, plus));
    if (modifier == "ctrl") shift |= ssCtrl;
    else if (modifier == "shift") shift |= ssShift;
    else if (modifier == "alt") shift |= ssAlt;
    else throw ActionError("unknown key modifier " + rest.substr(0, plus));
    rest = rest.substr(plus + 1);
  }
  std::string name = core::LowerCase(rest);
  for (const NamedValue& k : kKeys)
    if (name == k.name) key = static_cast<Word>(k.value);
  // At least one digit must follow the f, so a lone f remains the letter. F3 gives VK_F1 + 2; F13
  // is outside the range, leaves key at 0 and ends as an unknown key.
  if (name.size() >= 2 && name[0] == 'f' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
    int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 12) key = static_cast<Word>(VK_F1 + n - 1);
  }
  // The virtual key code of a letter or digit is its upper-case ASCII code, so a gives 65. Upper
  // case in the script does not imply Shift, as the name was lowered before.
  if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
    key = static_cast<Word>(std::toupper(static_cast<unsigned char>(name[0])));
  // Zero stands for not found throughout, so it has to be set before the lookups.
  if (!key) throw ActionError("unknown key " + spec);
}

std::string Described(const TCustomForm& form) { return form.Name() + " (" + form.Caption() + ")"; }

// Throws instead of returning null, so callers use the result without a test.
TComponent& Named(TCustomForm& form, const std::string& name) {
  if (TComponent* c = form.FindComponent(name)) return *c;
  throw ActionError("no control " + name + " on the form " + Described(form));
}

// Finds the component and insists on its type; `what` is only the wording for the error message.
template <class T> T& NamedAs(TCustomForm& form, const std::string& name, const char* what) {
  if (auto* c = dynamic_cast<T*>(&Named(form, name))) return *c;
  throw ActionError(name + " is no " + what);
}

[[noreturn]] void Unreachable(const std::string& name) {
  throw ActionError("cannot reach " + name + ": it is hidden, disabled or under another form");
}

// The user acts on what he can reach; what the program then does with the action (a warning and a
// refused save, an error message) is its outcome, which the lines after it see, not a failure of the
// script. `reachable` is asked before the action (an action that raised answers false as well).
template <class Act> void Do(bool reachable, const std::string& name, Act act) {
  if (!reachable) Unreachable(name);
  act();
}
// Asks input::Reachable for a plain control. Menu items, grid views and whole forms have their own
// conditions and go to the template above.
void Do(const TControl& control, const std::string& name, const std::function<void()>& act) {
  Do(input::Reachable(control), name, act);
}
// Walks up to the root, because an item below a disabled or hidden submenu cannot be chosen even
// if it is enabled itself.
bool MenuItemReachable(const TMenuItem& item) {
  for (const TMenuItem* p = &item; p; p = p->ParentItem())
    if (!p->Enabled() || !p->Visible()) return false;
  return true;
}
// For keys and the close box, which go to the form and not to one control.
bool FormReachable(const TCustomForm& form) { return Screen().Reachable(&form) && form.Enabled(); }

// ---- actions -----------------------------------------------------------------------------------
struct Action {
  // The form whose script loop is running, which is the one the line's names are looked up on.
  TCustomForm& form;
  std::vector<std::string> words;  // after the verb
  std::string rest;                // the line after the verb, as written
  ScriptRunner& runner;
  std::ostream& out;
  const ScriptRunner::DumpFunction& dump;
  // How many modal forms are up, this one included; 1 on the first form.
  int depth;

  // Both bounds are inclusive, and a quoted word counts as one. Verbs that take free text check
  // `rest` instead.
  void Arguments(size_t least, size_t most) const {
    if (words.size() < least || words.size() > most)
      throw ActionError("takes " + (least == most ? std::to_string(least) : std::to_string(least) + " to " +
                                                                               std::to_string(most)) +
                        " word(s), not " + std::to_string(words.size()));
  }
};

// With a name, tries a form class first and then a hidden form that exists already. The form is
// shown modally, so the script lines meant for it run inside this call, which returns once the
// form is closed.
void Open(Action& a) {
  a.Arguments(0, 1);
  // Without a name the line opens nothing; it only asserts that the script is on the program's
  // first form.
  if (a.words.empty()) {
    if (a.depth != 1) throw ActionError("the first form is open already, below " + Described(a.form));
    return;
  }
  const std::string& name = a.words[0];
  if (TCustomForm* made = CreateFormByClassName(name, &Application())) {
    ShowModalOnce(made);
    return;
  }
  for (TCustomForm* f : Screen().Forms())
    if (core::SameText(f->Name(), name) && !f->Visible()) {
      f->ShowModal();
      return;
    }
  throw ActionError("no form class or hidden form named " + name);
}

const NamedValue kNavigatorButtons[] = {{"first", nbFirst},   {"prior", nbPrior},  {"next", nbNext},
                                        {"last", nbLast},     {"insert", nbInsert}, {"delete", nbDelete},
                                        {"edit", nbEdit},     {"post", nbPost},    {"cancel", nbCancel},
                                        {"refresh", nbRefresh}};

// The user opens a context menu before choosing one of its items: its OnPopup runs.
void OpenPopupOf(TCustomForm& form, TMenuItem& item) {
  // A popup menu is recognised by its root item, so the search needs the top of the item's chain.
  // For an item of another kind of menu no popup matches, and no handler runs.
  TMenuItem* root = &item;
  while (root->ParentItem()) root = root->ParentItem();
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* popup = dynamic_cast<TPopupMenu*>(form.Components(i)); popup && popup->Items() == root && popup->OnPopup)
      Application().Run(popup, [popup] { popup->OnPopup(popup); });
}

// Kinds with a gesture of their own are tried first and the plain control last, so that a tab
// sheet, for example, is selected through its page control. A navigator named without a button
// also ends up at the plain control.
void Click(Action& a) {
  a.Arguments(1, 2);
  const std::string& name = a.words[0];
  TComponent& c = Named(a.form, name);
  if (auto* nav = dynamic_cast<TDBNavigator*>(&c); nav && a.words.size() == 2) {
    for (const NamedValue& b : kNavigatorButtons)
      if (core::SameText(a.words[1], b.name)) return Do(*nav, name, [&] { input::ClickButton(*nav, b.value); });
    throw ActionError("no navigator button " + a.words[1]);
  }
  if (a.words.size() == 2) throw ActionError(name + " has no buttons to name");
  if (auto* item = dynamic_cast<TMenuItem*>(&c)) {
    // Has to come before the reachable test: the OnPopup handler may enable, disable or hide the
    // very item that is to be chosen.
    OpenPopupOf(a.form, *item);
    return Do(MenuItemReachable(*item), name, [&] { input::ChooseMenuItem(*item); });
  }
  if (auto* page = dynamic_cast<TTabSheet*>(&c)) {
    // A sheet is chosen through its page control, so that is also the control that must be
    // reachable.
    if (!page->PageControl()) throw ActionError(name + " is on no page control");
    return Do(*page->PageControl(), name, [&] { input::SelectPage(*page->PageControl(), *page); });
  }
  if (auto* column = dynamic_cast<TcxGridColumn*>(&c)) {
    if (!column->GridView()) throw ActionError(name + " is in no grid view");
    // A view is not a control; the control that displays it decides, and a view without one counts
    // as unreachable.
    return Do(column->GridView()->Control() && input::Reachable(*column->GridView()->Control()), name,
              [&] { input::ClickColumnHeader(*column->GridView(), *column); });
  }
  if (auto* control = dynamic_cast<TControl*>(&c)) return Do(*control, name, [&] { input::Click(*control); });
  throw ActionError(name + " cannot be clicked");
}

void DblClick(Action& a) {
  a.Arguments(1, 1);
  auto& control = NamedAs<TControl>(a.form, a.words[0], "control");
  Do(control, a.words[0], [&] { input::DblClick(control); });
}

void FocusOn(TCustomForm& form, const std::string& name) {
  auto& control = NamedAs<TWinControl>(form, name, "control that takes the focus");
  // A control that has the focus already is left alone, so the focus handlers do not run again.
  if (!control.Focused()) Do(input::Reachable(control) && control.CanFocus(), name, [&] { input::Focus(control); });
  // Moving the focus runs program code that may refuse it or send it elsewhere; the keys that
  // follow would then reach the wrong control.
  if (!control.Focused()) throw ActionError(name + " did not take the focus");
}

void Focus(Action& a) {
  a.Arguments(1, 1);
  FocusOn(a.form, a.words[0]);
}

void TypeInto(TCustomForm& form, const std::string& name, const std::string& text) {
  FocusOn(form, name);
  // The form is asked again, since taking the focus may have changed what is reachable. With an
  // empty text the line does no more than focus the control.
  if (!text.empty()) Do(FormReachable(form), name, [&] { input::Type(form, text); });
}

void Type(Action& a) {
  auto [name, text] = SplitFirst(a.rest);
  if (name.empty()) throw ActionError("needs a control and a text");
  // Quotes come off before the escapes are resolved, so a quote inside a quoted text is written
  // doubled and not with a backslash.
  TypeInto(a.form, name, Unescaped(TextOf(text)));
}

// Ignores case and the & that marks an accelerator, so yes matches &Yes. The first match counts; a
// miss lists the items as they are, to help correct the script.
int ItemIndex(const std::vector<std::string>& items, const std::string& value, const std::string& name) {
  for (size_t i = 0; i < items.size(); ++i)
    if (core::SameText(core::StringReplace(items[i], "&", "", core::rfReplaceAll), value)) return static_cast<int>(i);
  std::string known;
  for (const std::string& item : items) known += (known.empty() ? "" : ", ") + item;
  throw ActionError(name + " has no item " + value + " (" + known + ")");
}

void Set(Action& a) {
  auto [name, raw] = SplitFirst(a.rest);
  if (name.empty()) throw ActionError("needs a control and a value");
  std::string value = Unescaped(TextOf(raw));
  TComponent& c = Named(a.form, name);
  if (auto* box = dynamic_cast<TCustomCheckBox*>(&c)) {
    bool wanted;
    if (core::SameText(value, "checked") || value == "1") wanted = true;
    else if (core::SameText(value, "unchecked") || value == "0") wanted = false;
    else throw ActionError("a check box is checked or unchecked, not " + value);
    // Clicks only when the state differs, so setting checked twice leaves the box checked where a
    // second click would clear it.
    if (box->Checked() != wanted) Do(*box, name, [&] { input::Click(*box); });
    // The program's own click handler may undo the change, or the click may lead to another state;
    // later lines rely on the value, so it is checked here.
    if (box->Checked() != wanted) throw ActionError(name + " did not change");
    return;
  }
  // ItemIndex runs inside the action, after the reachable test, so a hidden group is reported as
  // unreachable and not as lacking the item. The two combo kinds below work alike.
  if (auto* group = dynamic_cast<TCustomRadioGroup*>(&c))
    return Do(*group, name, [&] { input::Select(*group, ItemIndex(group->Items(), value, name)); });
  if (auto* combo = dynamic_cast<TCustomComboBox*>(&c))
    return Do(*combo, name, [&] { input::Select(*combo, ItemIndex(combo->Items(), value, name)); });
  if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(&c))
    return Do(*lookup, name, [&] { input::Select(*lookup, ItemIndex(lookup->ListItems(), value, name)); });
  if (dynamic_cast<TCustomEdit*>(&c)) {
    FocusOn(a.form, name);
    // Ctrl+A selects the old text, so that typing replaces it. An empty value types nothing and
    // would leave the old text there, hence the Backspace.
    Do(FormReachable(a.form), name, [&] {
      input::Key(a.form, 'A', ssCtrl);
      if (value.empty()) input::Key(a.form, VK_BACK);
      else input::Type(a.form, value);
    });
    return;
  }
  throw ActionError(name + " holds no value to set");
}

void Key(Action& a) {
  a.Arguments(1, 2);
  ui::Word key;
  TShiftState shift;
  // Parsed before the focus moves, so a misspelt key fails without having touched the form.
  ParseKey(a.words[0], key, shift);
  if (a.words.size() == 2) FocusOn(a.form, a.words[1]);
  Do(FormReachable(a.form), a.words[0], [&] { input::Key(a.form, key, shift); });
}

// Only an unreachable form fails the line. If the program refuses to close, the next line simply
// runs on the same form.
void Close(Action& a) {
  a.Arguments(0, 0);
  Do(FormReachable(a.form), a.form.Name(), [&] { input::CloseBox(a.form); });
}

// Queues the answer for a file dialog still to come, so the line belongs before the one that opens
// the dialog. All of the rest is the path, blanks included, without quotes.
void File(Action& a) {
  if (core::Trim(a.rest).empty()) throw ActionError("needs a file name or cancel");
  std::string path = core::Trim(a.rest);
  if (path == "cancel") a.runner.Driver().AnswerFile(std::nullopt);
  else a.runner.Driver().AnswerFile(path);
}

// The next print dialog: printed into a PDF file (the dialog's print to file), or cancelled.
void Print(Action& a) {
  // Queued ahead of the dialog, as in File. The path is captured by copy because the function is
  // called later, when this action is gone.
  if (core::Trim(a.rest).empty()) throw ActionError("needs a PDF file name or cancel");
  std::string path = core::Trim(a.rest);
  if (path == "cancel") a.runner.Driver().AnswerPrint(false);
  else a.runner.Driver().ChoosePrint([path](PrintSettings& s) { s.outputFile = path; });
}

// The grid views and data grids the user sees on the form.
struct Grids {
  // The pointers refer to components of the form; nothing is owned here.
  std::vector<TcxGridTableView*> views;
  std::vector<TCustomDBGrid*> dbGrids;
  size_t Count() const { return views.size() + dbGrids.size(); }
};

Grids ShownGrids(TCustomForm& form) {
  Grids g;
  for (int i = 0; i < form.ComponentCount(); ++i) {
    TComponent* c = form.Components(i);
    // The view itself has no visible state, so its control is asked; a view that is attached to
    // none is left out.
    if (auto* v = dynamic_cast<TcxGridTableView*>(c); v && v->Control() && v->Control()->Showing()) g.views.push_back(v);
    if (auto* d = dynamic_cast<TCustomDBGrid*>(c); d && d->Showing()) g.dbGrids.push_back(d);
  }
  return g;
}

// Matches field name or caption, ignoring case; the first hit wins. The index is also used for the
// cells of a display row and for VisibleColumns, so those lists must keep the same order as the
// column infos.
int ColumnIndex(const std::vector<TGridColumnInfo>& columns, const std::string& column) {
  for (size_t i = 0; i < columns.size(); ++i)
    if (core::SameText(columns[i].fieldName, column) || core::SameText(columns[i].caption, column))
      return static_cast<int>(i);
  throw ActionError("no column " + column);
}

// The row (cx views: view row; data grids: dataset row) whose cell in the column shows `text`.
int RowShowing(const std::vector<TGridDisplayRow>& rows, int column, const std::string& text, bool viewRows) {
  // Skips group and detail rows, and rows with too few cells. The cell is trimmed but `text` is
  // not, so a text with outer blanks finds nothing. If several rows match, the first is taken.
  for (const TGridDisplayRow& r : rows)
    if (r.kind == TGridDisplayRow::Data && !r.detail && static_cast<size_t>(column) < r.cells.size() &&
        core::Trim(r.cells[column]) == text)
      return viewRows ? r.row : r.record;
  throw ActionError("no row shows " + text);
}

// Tick clicks the row's check-box cell, which only the grid views offer.
enum class PickHow { Click, Double, Tick };

void InView(TcxGridTableView& view, const std::function<void()>& act) {
  Do(view.Control() && input::Reachable(*view.Control()), view.Name(), act);
}

void PickInView(TcxGridTableView& view, const std::string& column, const std::string& text, PickHow how) {
  std::vector<TGridColumnInfo> columns = view.ColumnInfos();
  // The row is looked up in what is displayed now, so a row hidden by a filter or a closed group
  // is not found if the view does not list it.
  int row = RowShowing(view.DisplayRows(), ColumnIndex(columns, column), text, true);
  if (how == PickHow::Double) return InView(view, [&] { input::DblClickRow(view, row); });
  if (how == PickHow::Click) return InView(view, [&] { input::ClickRow(view, row); });
  // Takes the first check-box column; its position in the column infos serves as the index into
  // the visible columns.
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].checkBox) return InView(view, [&] { input::ClickCell(view, row, view.VisibleColumns()[i]); });
  throw ActionError(view.Name() + " has no check-box column");
}

void PickInGrid(TCustomDBGrid& grid, const std::string& column, const std::string& text, PickHow how) {
  // The last argument asks for the dataset row, since input::ClickCell takes that for this kind of
  // grid.
  int row = RowShowing(grid.DisplayRows(), ColumnIndex(grid.ColumnInfos(), column), text, false);
  if (how == PickHow::Tick) throw ActionError(grid.Name() + " has no check-box column");
  // A double click first moves to the row with a single click, because input::DblClick is given
  // the grid and no row.
  Do(grid, grid.Name(), [&] {
    input::ClickCell(grid, row, nullptr);
    if (how == PickHow::Double) input::DblClick(grid);
  });
}

// The grid the words name (when there is one word more than `rest`) or the only one shown.
Grids GridOf(Action& a, std::vector<std::string>& words, size_t rest) {
  Grids grids;
  // `rest` is how many words the verb needs besides the grid. With 2, the words View Name Bob name
  // the grid View, which is erased, so the caller finds Name at index 0 either way.
  if (words.size() > rest) {
    TComponent& c = Named(a.form, words[0]);
    if (auto* v = dynamic_cast<TcxGridTableView*>(&c)) grids.views.push_back(v);
    else if (auto* d = dynamic_cast<TCustomDBGrid*>(&c)) grids.dbGrids.push_back(d);
    else throw ActionError(words[0] + " is no grid view");
    words.erase(words.begin());
    return grids;
  }
  grids = ShownGrids(a.form);
  // Without a name there must be exactly one grid. Callers rely on this: the result holds one
  // entry, in one of the two lists.
  if (grids.Count() == 1) return grids;
  std::string names;
  for (auto* v : grids.views) names += " " + v->Name();
  for (auto* d : grids.dbGrids) names += " " + d->Name();
  throw ActionError(grids.Count() ? "name the grid:" + names : "no grid is shown on " + Described(a.form));
}

TcxGridTableView& ViewOf(Action& a, std::vector<std::string>& words, size_t rest) {
  Grids grids = GridOf(a, words, rest);
  // dbGrids[0] exists here, because GridOf returns exactly one grid and it is not a view.
  if (grids.views.empty()) throw ActionError(grids.dbGrids[0]->Name() + " is no grid view of the grid library");
  return *grids.views[0];
}

void Pick(Action& a) {
  a.Arguments(2, 4);
  std::vector<std::string> words = a.words;
  PickHow how = PickHow::Click;
  // The last word is a mode only if two more stand before it: Name Bob tick ticks Bob's row, while
  // Name tick looks for a row showing tick.
  if (words.size() >= 3 && (core::SameText(words.back(), "double") || core::SameText(words.back(), "tick"))) {
    how = core::SameText(words.back(), "double") ? PickHow::Double : PickHow::Tick;
    words.pop_back();
  }
  // Four words are allowed only when the last one was double or tick; it has been removed by now.
  if (words.size() > 3) throw ActionError("takes a grid, a column and a text, then double or tick");
  Grids grids = GridOf(a, words, 2);
  if (!grids.views.empty()) return PickInView(*grids.views[0], words[0], words[1], how);
  PickInGrid(*grids.dbGrids[0], words[0], words[1], how);
}

// Types a value into a cell of the row that shows TEXT in COLUMN, and leaves it.
void Edit(Action& a) {
  a.Arguments(4, 5);
  std::vector<std::string> words = a.words;
  // Afterwards the words are column, text, target column and value: Name Bob Age 7 puts 7 into the
  // Age cell of the row whose Name is Bob.
  TcxGridTableView& view = ViewOf(a, words, 4);
  std::vector<TGridColumnInfo> columns = view.ColumnInfos();
  int row = RowShowing(view.DisplayRows(), ColumnIndex(columns, words[0]), words[1], true);
  TcxGridColumn* target = view.VisibleColumns()[ColumnIndex(columns, words[2])];
  if (!input::EditCell(view, row, *target, Unescaped(words[3])))
    throw ActionError("the cell " + words[2] + " cannot be edited");
}

// Opens or closes the group whose row begins with TEXT ("Família: Bovinos").
void Toggle(Action& a) {
  a.Arguments(1, 2);
  std::vector<std::string> words = a.words;
  TcxGridTableView& view = ViewOf(a, words, 1);
  // rfind with position 0 tries only the start of the cell, so it is a prefix test; case matters.
  for (const TGridDisplayRow& r : view.DisplayRows())
    if (r.kind == TGridDisplayRow::Group && !r.cells.empty() && r.cells[0].rfind(words[0], 0) == 0)
      return InView(view, [&] { input::ToggleGroup(view, r.row); });
  throw ActionError("no group row begins with " + words[0]);
}

void Append(Action& a) {
  a.Arguments(0, 1);
  std::vector<std::string> words = a.words;
  // No word is needed besides the grid, so any word given is taken as its name.
  TcxGridTableView& view = ViewOf(a, words, 0);
  InView(view, [&] { input::AppendRow(view); });
}

// One period of the timer elapses.
void Timer(Action& a) {
  a.Arguments(1, 1);
  auto& timer = NamedAs<TTimer>(a.form, a.words[0], "timer");
  // A stopped timer would never fire for the user, so the line fails. For a running one the tick
  // is called directly, without waiting for its interval.
  if (!timer.Enabled()) throw ActionError(a.words[0] + " is not running");
  timer.Tick();
}

// A picture of the topmost form as it is shown now.
void Shot(Action& a) {
  if (core::Trim(a.rest).empty()) throw ActionError("needs a PNG file name");
  // The picture function is optional; an empty one means that the run has no visible forms.
  if (!a.runner.Shot()) throw ActionError("the forms are not shown, so there is nothing to picture");
  a.runner.Shot()(a.form, core::Trim(a.rest));
}

void Dump(Action& a) {
  a.Arguments(0, 0);
  if (!a.dump) throw ActionError("the forms are not shown, so there is nothing to dump");
  a.out << a.dump(a.form);
}

void Sql(Action& a) {
  std::string statement = core::Trim(a.rest);
  if (statement.empty()) throw ActionError("needs a statement");
  // Uses the first connected database of the default session, so the statement sees the connection
  // the program itself opened.
  db::TDatabase* database = nullptr;
  for (int i = 0; i < db::DefaultSession().DatabaseCount() && !database; ++i)
    if (db::DefaultSession().Databases(i)->Connected()) database = db::DefaultSession().Databases(i);
  if (!database) throw ActionError("no database is connected");
  // Stays empty: the script has no way to pass parameters, so values are written into the
  // statement.
  oracle::Binds binds;
  std::unique_ptr<oracle::Cursor> cursor = database->Handle()->Execute(statement, binds);
  // No cursor means the statement returned no result set, as with an update; the output is then
  // the count of affected rows.
  if (!cursor) {
    a.out << "rows\t" << database->Handle()->RowsAffected() << "\n";
    return;
  }
  // A header line with the column names, then one line per row, with tabs between the fields.
  // Escaped keeps line breaks and tabs in a value from splitting a row.
  const auto& columns = cursor->Columns();
  for (size_t i = 0; i < columns.size(); ++i) a.out << (i ? "\t" : "") << columns[i].name;
  a.out << "\n";
  while (cursor->Next()) {
    for (size_t i = 0; i < columns.size(); ++i) a.out << (i ? "\t" : "") << Escaped(cursor->Value(i).AsString());
    a.out << "\n";
  }
}

// All actions share one signature, so a new one needs only a function and an entry in the table.
struct Verb {
  const char* name;
  void (*run)(Action&);
};
// The names are lower case, as RunLine lowers the verb before an exact comparison. The verb answer
// is missing because RunLine handles it itself, without the check for unused answers.
const Verb kVerbs[] = {{"open", Open},     {"click", Click},   {"dblclick", DblClick}, {"focus", Focus},
                       {"type", Type},     {"set", Set},       {"key", Key},           {"close", Close},
                       {"file", File},     {"print", Print},   {"pick", Pick},         {"edit", Edit},
                       {"toggle", Toggle}, {"append", Append}, {"timer", Timer},       {"dump", Dump},
                       {"shot", Shot},     {"sql", Sql}};

}  // namespace

// ---- the runner ----------------------------------------------------------------------------------
ScriptRunner::ScriptRunner(std::vector<std::string> lines, std::ostream& out, DumpFunction dump)
    : out_(out), dump_(std::move(dump)) {
  // Blank lines and lines starting with # are dropped, but the number is counted over all lines,
  // so messages point at the line in the script as written.
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string text = core::Trim(lines[i]);
    if (!text.empty() && text[0] != '#') lines_.push_back({static_cast<int>(i + 1), text});
  }
  // The runner takes the driver's place and keeps what was installed before, because RunModal and
  // the dialog methods pass their calls on to it.
  driverRunner_ = Application().SetModalRunner(this);
  driverDialogs_ = SetDialogService(this);
  // Only the driver's fallback: a form claimed by an ExpectModal or OnModal script gets no lines
  // from here.
  driver_.OnAnyModal([this](TCustomForm& form) { RunLines(form); });
}

// Puts back what the constructor found, so the application no longer calls into a runner that is
// gone.
ScriptRunner::~ScriptRunner() {
  Application().SetModalRunner(driverRunner_);
  SetDialogService(driverDialogs_);
}

// Returns every line, blank ones and remarks too, since the constructor derives the line numbers
// from the positions.
std::vector<std::string> ScriptRunner::ReadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ScriptFailure("cannot read the script " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool ScriptRunner::Done() const { return next_ >= lines_.size(); }

// Runs once per modal form, nested when a line opens another. RunLines moves next_ on before it
// runs a line, so the line at next_ - 1 is the one being executed, the opener.
void ScriptRunner::RunModal(TCustomForm& form) {
  // The line that opened the form (none for the first form, which the program opens itself).
  const Line* opener = next_ > 0 && next_ <= lines_.size() ? &lines_[next_ - 1] : nullptr;
  // Raised before the form is shown, so that actions on the first form see 1 and Message knows a
  // form is up.
  ++depth_;
  try {
    driverRunner_->RunModal(form);
  } catch (const std::logic_error&) {
    // Left open by the last lines (or by a failed one), and its close box refused (a question
    // answered with its most cautious answer): the form's own line says so, unless an earlier
    // failure is the story; the form goes with the run.
    const std::string reason = "the form " + Described(form) + " was still open when the script ended, and " +
                               "closing it was refused";
    // Only recorded, not thrown: the forms below still have to close, and the outermost one raises
    // it.
    if (failure_.empty() && opener) Fail(*opener, reason + " (this line opened it)");
    else if (failure_.empty()) failure_ = "script: " + reason;
  } catch (...) {
    // The count must go down on this path as well, or Message would later believe that a form is
    // still up.
    --depth_;
    throw;
  }
  --depth_;
  // An inner form leaves any failure in failure_, which stops the loops of the forms below; only
  // the outermost goes on to raise it.
  if (depth_ > 0) return;
  if (failure_.empty() && !Done())
    Fail(lines_[next_], "the form " + Described(form) + " was closed before this line");
  if (!failure_.empty()) RaiseFailure();
}

// With the lines open B, close and click X on form A, the first runs on A, the second on B inside
// the first, and the third on A again, as next_ has moved on in between.
void ScriptRunner::RunLines(TCustomForm& form) {
  // Each pass: the form may have been closed by the line before; then the next lines go below.
  while (failure_.empty() && !Done() && !form.CheckModalResult()) RunLine(lines_[next_++], form);
}

// Errors of an action end up in failure_ rather than leaving through the program's modal loop. The
// line is held by reference, and answersFrom_ keeps its address, so lines_ must not change during
// the run.
void ScriptRunner::RunLine(const Line& line, TCustomForm& form) {
  try {
    auto [verb, rest] = SplitFirst(line.text);
    verb = core::LowerCase(verb);
    if (verb == "answer") {
      std::vector<std::string> words = Words(rest);
      if (words.empty()) throw ActionError("needs an answer");
      for (const std::string& w : words) {
        int answer = mrNone;
        for (const NamedValue& a : kAnswers)
          if (core::SameText(w, a.name)) answer = a.value;
        if (answer == mrNone) throw ActionError("unknown answer " + w);
        // Remembers the line that put the first answer into an empty queue. Answers added while
        // others wait are reported under that line too.
        if (driver_.PendingAnswers() == 0) answersFrom_ = &line;
        driver_.Answer(answer);
      }
      // Returns before the check for unused answers below, since these are meant for the next
      // line.
      return;
    }
    const Verb* found = nullptr;
    for (const Verb& v : kVerbs)
      if (verb == v.name) found = &v;
    if (!found) throw ActionError("unknown action " + verb);
    // Words runs for each verb, so an unclosed quoted word fails the line even if the action reads
    // only `rest`.
    Action action{form, Words(rest), rest, *this, out_, dump_, depth_};
    found->run(action);
    // Flushed per line, so the output so far is there even if a later line hangs or crashes.
    out_.flush();
  } catch (const ScriptFailure&) {
    // Raised already with its own text; recording it again would wrap it in a second line.
    throw;
  } catch (const std::exception& e) {
    return Fail(line, e.what());
  }
  // A line that closed the modal form it ran on leaves its answers to what the form's caller asks
  // next: the line that opened the form looks at them when it is done.
  if (depth_ > 0 && form.ModalResult() != mrNone) return;
  // Answers must be used up by the line after them. If answer yes is followed by a click that asks
  // nothing, the answer line fails, instead of its yes slipping into some later question.
  if (failure_.empty() && driver_.PendingAnswers() > 0 && answersFrom_)
    Fail(*answersFrom_, "no message or question came to take this answer");
}

void ScriptRunner::Fail(const Line& line, const std::string& reason) {
  // The first failure is kept, since later ones are often only its consequences.
  if (failure_.empty()) failure_ = "script line " + std::to_string(line.number) + " (" + line.text + "): " + reason;
}

void ScriptRunner::RaiseFailure() {
  // Reported once: the lines left are dropped with it.
  std::string failure = std::move(failure_);
  // A moved-from string has no guaranteed content, and an empty failure_ is what marks the run as
  // free of failures.
  failure_.clear();
  // Makes Done true, so a later message or form does not report the dropped lines as a second
  // failure.
  next_ = lines_.size();
  throw ScriptFailure(failure);
}

int ScriptRunner::Message(const MessageRequest& request) {
  // The driver chooses the answer from its queue; it has to come first because the output line
  // includes it.
  int answer = driverDialogs_->Message(request);
  // The caption as the program gave it: a message box asked with an empty title keeps it empty.
  out_ << "dialog\t" << request.caption << "\t" << Escaped(request.text) << "\t" << AnswerName(answer) << "\n";
  out_.flush();
  // No form is up to run the lines on: the program answered with this message instead.
  if (depth_ == 0) {
    // Lines are left but no form is there to take them, so the message is reported as the reason.
    // Once the lines are used up, the message is just answered.
    if (failure_.empty() && !Done()) Fail(lines_[next_], "no form opened; the program said: " + request.text);
    if (!failure_.empty()) RaiseFailure();
  }
  return answer;
}

std::optional<std::string> ScriptRunner::FileDialog(const FileDialogRequest& request) {
  // An answer without a value means cancelled and is written as the word cancel.
  std::optional<std::string> answer = driverDialogs_->FileDialog(request);
  out_ << "file dialog\t" << request.title << "\t" << (answer ? *answer : std::string("cancel")) << "\n";
  return answer;
}

bool ScriptRunner::PrintDialog(PrintSettings& settings) {
  // The driver's queued function may set outputFile in `settings`, so the target is read only
  // after this call: the file if there is one, else the printer's name.
  const bool ok = driverDialogs_->PrintDialog(settings);
  out_ << "print dialog\t" << (!ok ? std::string("cancel") : !settings.outputFile.empty() ? settings.outputFile
                                                                                        : settings.printerName)
       << "\n";
  return ok;
}

}  // namespace ui::testing
