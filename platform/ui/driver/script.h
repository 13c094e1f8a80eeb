#pragma once
// Scripts of user actions run on the real forms through the test driver, one action a line. The
// lines run on the topmost form: when the program shows a form modally, the next lines act on it
// until it closes, then the lines after them act on the form below. What the program does with an
// action (a message, a refused save) is its outcome and the lines go on; the first action that
// cannot be done at all (a control out of reach, a name not there) stops the script: every form is
// closed and the failure is raised where the outermost form was shown. A form left open at the end
// that refuses to close fails the script with the line that opened it.
//
//   # a comment; blank lines are skipped
//   open [CLASS|NAME]       the first form (no name), or a registered form class or a hidden form
//                           shown modally on top
//   click NAME [BUTTON]     a control, menu item (its context menu opens first), tab sheet or grid
//                           column header; a navigator's
//                           button (first prior next last insert delete edit post cancel refresh)
//   dblclick NAME           focus NAME          close (the topmost form's close box)
//   type NAME TEXT          focuses NAME and types the rest of the line
//   set NAME VALUE          replaces a value as a user would: an edit's text (typed), a check box
//                           (checked/unchecked), a radio group's, combo box's or lookup combo's item
//   key KEY [NAME]          a key, with modifiers: F3, Enter, Esc, Tab, Shift+Tab, Ctrl+F, Down...
//   answer WORD...          answers for the next messages or questions: ok cancel yes no abort
//                           retry ignore all yestoall notoall close
//   file PATH | file cancel the answer for the next file dialog
//   pick [GRID] COLUMN TEXT [double|tick]
//                           clicks the row whose cell in COLUMN (field or caption) shows TEXT,
//                           double-clicks it, or clicks its check box
//   edit [GRID] COLUMN TEXT CELLCOLUMN VALUE
//                           types VALUE into the CELLCOLUMN cell of that row and leaves it
//   toggle [GRID] TEXT      opens or closes the group whose row begins with TEXT
//   append [GRID]           the grid's new-item row
//   timer NAME              one period of a running timer elapses
//   dump                    writes the topmost form as it is shown
//   sql STATEMENT           runs the statement on the program's database and writes its rows
//
// In TEXT and VALUE, \n is the Enter key, \t the Tab key and \\ a backslash; a NAME, COLUMN or
// WORD holding blanks is written in double quotes.
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/driver/driver.h"

namespace ui::testing {

// Why the script stopped: the line and what could not be done.
class ScriptFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScriptRunner : public IModalRunner, public IDialogService {
 public:
  // `dump` gives the text of a form as it is shown (the view's); without one, dump fails.
  using DumpFunction = std::function<std::string(const TCustomForm&)>;
  ScriptRunner(std::vector<std::string> lines, std::ostream& out, DumpFunction dump = {});
  ~ScriptRunner() override;
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // The lines of a file; raises ScriptFailure when it cannot be read.
  static std::vector<std::string> ReadFile(const std::string& path);

  // The script cannot run at all: the first form shown (or message) reports this.
  void Refuse(const std::string& reason) { failure_ = "script: " + reason; }

  // `shot` writes a picture of a form as it is shown (the view's); without one, shot fails.
  using ShotFunction = std::function<void(const TCustomForm&, const std::string& path)>;
  void SetShot(ShotFunction shot) { shot_ = std::move(shot); }
  const ShotFunction& Shot() const { return shot_; }

  TestDriver& Driver() { return driver_; }
  // Every line has run.
  bool Done() const;

  void RunModal(TCustomForm& form) override;
  int Message(const MessageRequest& request) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
  bool PrintDialog(PrintSettings& settings) override;

 private:
  struct Line {
    int number;
    std::string text;
  };
  void RunLines(TCustomForm& form);
  void RunLine(const Line& line, TCustomForm& form);
  void Fail(const Line& line, const std::string& reason);
  [[noreturn]] void RaiseFailure();

  std::vector<Line> lines_;
  size_t next_ = 0;
  std::ostream& out_;
  DumpFunction dump_;
  ShotFunction shot_;
  TestDriver driver_;
  IModalRunner* driverRunner_;
  IDialogService* driverDialogs_;
  int depth_ = 0;
  std::string failure_;
  const Line* answersFrom_ = nullptr;  // the line of the oldest answer not yet used
};

}  // namespace ui::testing
