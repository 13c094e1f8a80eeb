// A key typed at the end of a memo and of an edit that hold 1,000, 4,000 and 10,000 characters, in
// the real window (offscreen), from the key press until the window has taken the model's text back
// and painted; and the data-aware memo taking the keys of a script's `type` line (the forms' driver,
// the model's keys, the window following each). The floor is Qt's own widget of the same kind,
// alone, with the same text, taking the same keys. Goal: a key under 5 ms whatever the length.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/input.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"
#include "spread.h"

namespace {

constexpr int kKeys = 40;
constexpr int kRuns = 3;

struct Form : ui::TForm {
  explicit Form(ui::TComponent* o) : ui::TForm(o) {
    SetName("F_Digitacao");
    SetBounds(0, 0, 640, 480);
    Memo = ui::Make<ui::TMemo>(this, "Memo1", this);
    Memo->SetBounds(8, 8, 600, 300);
    Edit = ui::Make<ui::TEdit>(this, "Edit1", this);
    Edit->SetBounds(8, 320, 600, 24);
    // An order's observation: a memo bound to its field, the row put into edit by the first key.
    Pedido.FieldDefs().Add("OBSERVACAO", db::ftMemo);
    Pedido.CreateDataSet();
    Pedido.Append();
    Pedido.Post();
    Fonte.SetDataSet(&Pedido);
    DBMemo = ui::Make<ui::TDBMemo>(this, "DBMemo1", this);
    DBMemo->SetBounds(8, 350, 600, 100);
    DBMemo->SetDataSource(&Fonte);
    DBMemo->SetDataField("OBSERVACAO");
  }
  db::TClientDataSet Pedido;
  db::TDataSource Fonte;
  ui::TMemo* Memo;
  ui::TEdit* Edit;
  ui::TDBMemo* DBMemo;
};

// Words of a typed observation, one paragraph.
std::string Text(int n) {
  static const char* words[] = {"entregar ", "pela ", "manha ", "na ", "doca ", "tres ", "conferir ", "lacre "};
  std::string s;
  for (int i = 0; static_cast<int>(s.size()) < n; ++i) s += words[i % 8];
  s.resize(static_cast<size_t>(n));
  return s;
}

// Per key, wall and CPU of typing kKeys keys into the widget.
void Type(QWidget* target, Tempos& t) {
  for (int k = 0; k < kKeys; ++k) {
    Cronometro c;
    QTest::keyClick(target, static_cast<char>('a' + k % 26));
    QApplication::processEvents();
    t.Add(c);
  }
}

// The same keys as a script's `type` line gives them: to the model, one after another.
void TypeAsScript(ui::TCustomForm& form, Tempos& t) {
  for (int k = 0; k < kKeys; ++k) {
    Cronometro c;
    ui::input::Type(form, std::string(1, static_cast<char>('a' + k % 26)));
    t.Add(c);
  }
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ui_qt::Install();
  std::vector<std::string> lines;
  double worst = 0;
  for (int size : {1000, 4000, 10000}) {
    for (int kind : {0, 1, 2, 3}) {
      const bool memo = kind != 1;
      Tempos ours, floor;
      for (int run = 0; run < kRuns; ++run) {
        Form* f = ui::CreateForm<Form>(nullptr);
        f->Show();
        QApplication::processEvents();
        ui::TCustomEdit* control = kind == 0 ? static_cast<ui::TCustomEdit*>(f->Memo)
                                   : kind == 1 ? static_cast<ui::TCustomEdit*>(f->Edit)
                                               : static_cast<ui::TCustomEdit*>(f->DBMemo);
        if (kind >= 2) {
          f->Pedido.Edit();
          f->Pedido.FieldByName("OBSERVACAO").SetAsString(Text(size));
          f->Pedido.Post();
        } else {
          control->SetText(Text(size));
        }
        f->SetActiveControl(control);
        control->SetSelStart(size);
        QApplication::processEvents();
        QWidget* w = ui_qt::WidgetFor(control);
        if (kind == 3) TypeAsScript(*f, ours);
        else Type(w, ours);
        const std::string typed = control->Text();
        if (typed.size() != static_cast<size_t>(size + kKeys)) {
          std::printf("the %s holds %zu characters, not %d\n", memo ? "memo" : "edit", typed.size(), size + kKeys);
          return 1;
        }
        if (auto* shown = qobject_cast<QPlainTextEdit*>(w); shown && shown->toPlainText().size() != size + kKeys) {
          std::printf("the window shows %lld characters of the memo, not %d\n", static_cast<long long>(shown->toPlainText().size()), size + kKeys);
          return 1;
        }
        ui::TComponent::Free(f);
        QApplication::processEvents();

        QWidget* plain = memo ? static_cast<QWidget*>(new QPlainTextEdit) : static_cast<QWidget*>(new QLineEdit);
        plain->resize(600, memo ? 300 : 24);
        if (auto* p = qobject_cast<QPlainTextEdit*>(plain)) {
          p->setPlainText(QString::fromStdString(Text(size)));
          p->moveCursor(QTextCursor::End);
        } else {
          auto* l = qobject_cast<QLineEdit*>(plain);
          l->setMaxLength(32767);
          l->setText(QString::fromStdString(Text(size)));
          l->end(false);
        }
        plain->show();
        plain->setFocus();
        QApplication::processEvents();
        Type(plain, floor);
        delete plain;
      }
      const double ratio = ours.CpuRatioTo(floor);
      worst = std::max(worst, ratio);
      char buf[512];
      std::snprintf(buf, sizeof buf, "a key typed into %s of %d characters: %s; Qt's widget alone %s; %.2fx (CPU)",
                    kind == 0 ? "a memo" : kind == 1 ? "an edit" : kind == 2 ? "a data-aware memo" : "a data-aware memo by a script",
                    size, ours.Text(3).c_str(), floor.Text(3).c_str(), ratio);
      lines.push_back(buf);
    }
  }
  for (const std::string& l : lines) std::printf("%s\n", l.c_str());
  std::printf("typing, worst ratio of the CPU medians to Qt's widget alone: %.2fx\n", worst);
  ui_qt::Uninstall();
  return 0;
}
