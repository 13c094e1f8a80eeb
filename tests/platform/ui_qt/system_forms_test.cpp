// The system's own forms in real windows, offscreen, driven by Qt events only: the error form and
// the lookup dialog, each shown modally by the code that uses it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "framework/base_forms.h"
#include "framework/dialogs.h"
#include "framework/error_form.h"
#include "framework/filter_dialog.h"
#include "framework/sql_text.h"
#include "framework/lookups.h"
#include "framework/preview.h"
#include "platform/db/database.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "spine/shared_query.h"
#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"
#include "tests/support/fresh_database.h"

namespace ui_qt {
namespace {

using namespace framework;

// A fresh stand-in database behind the shared data module, as DBSync leaves it.
class SystemForms : public ::testing::Test, protected testsupport::FreshDatabase {
 protected:
  // The database is opened before the view and closed after it, so no window outlives the data it
  // may show.
  void SetUp() override {
    Open();
    Install();
  }
  void TearDown() override {
    Uninstall();
    Close();
  }
  // Runs `script` once the modal window of `form` is up.
  void WhenShown(ui::TCustomForm* form, std::function<void(QWidget* window)> script) {
    // The timer runs only inside the modal loop that the test starts after this call. The script
    // is therefore copied into the lambda, while the test's locals it refers to stay alive because
    // the test is blocked in that loop.
    QTimer::singleShot(0, [form, script] {
      QWidget* window = WidgetFor(form);
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(window->isVisible());
      script(window);
    });
  }
};

// A screen on the plain base form: Enter as Tab and Esc closing come from the base form itself.
struct EntryScreen : TF_Single_Form5 {
  // Codigo is made before Nome, and the focus is expected to follow that order: it starts in the
  // first field and Enter takes it to the second.
  explicit EntryScreen(ui::TComponent* o) : TF_Single_Form5(o) {
    SetName("F_Entrada");
    SetCaption("Entrada");
    SetBounds(0, 0, 400, 200);
    Codigo = ui::Make<ui::TEdit>(this, "EdCodigo", this);
    Codigo->SetBounds(8, 48, 100, 21);
    Nome = ui::Make<ui::TEdit>(this, "EdNome", this);
    Nome->SetBounds(116, 48, 200, 21);
  }
  ui::TEdit *Codigo, *Nome;
};

TEST_F(SystemForms, OnThePlainBaseFormEnterMovesOnAndEscCloses) {
  auto* f = ui::CreateForm<EntryScreen>(nullptr);
  std::vector<std::string> focus;
  WhenShown(f, [&](QWidget* window) {
    // Gives an empty name when the focused widget belongs to no component, so a lost focus shows
    // as a difference in the list and not as a crash.
    auto focused = [&] {
      ui::TComponent* c = ComponentFor(window->focusWidget());
      return c ? c->Name() : std::string();
    };
    focus.push_back(focused());
    QTest::keyClicks(window->focusWidget(), "10");
    // The focused widget is asked for again before each key, because Enter has moved it by the
    // time Esc is sent.
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    focus.push_back(focused());
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
  });
  // Esc is expected to end the loop with mrCancel. The form still exists afterwards, so the typed
  // text can be read before it is freed.
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  EXPECT_EQ(focus, (std::vector<std::string>{"EdCodigo", "EdNome"}));
  EXPECT_EQ(f->Codigo->Text(), "10");
  ui::TComponent::Free(f);
}

TEST_F(SystemForms, TheErrorFormShowsTheTranslationAndEnterClosesIt) {
  // The form is held in the shared F_Erro variable; FreeAndNil at the end clears it, so the next
  // test does not find a dead form there.
  F_Erro = ui::CreateForm<TF_Erro>(nullptr);
  std::string shown, focused;
  WhenShown(F_Erro, [&](QWidget* window) {
    // Text and focus are copied out while the window is up, since the expectations run only after
    // it has closed.
    shown = qobject_cast<QPlainTextEdit*>(WidgetFor(F_Erro->Memo1))->toPlainText().toStdString();
    ui::TComponent* c = ComponentFor(window->focusWidget());
    focused = c ? c->Name() : "";
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
  });
  // Translate shows the form modally by itself, so it returns only after Enter. Of the two lines
  // given, the "ORA-20001: " prefix and the whole ORA-06512 line must be gone from what the user
  // reads.
  F_Erro->Translate(nullptr, core::Exception("ORA-20001: Cliente bloqueado para vendas\nORA-06512: at line 1"));
  EXPECT_EQ(shown, "Cliente bloqueado para vendas");
  // The focus is in the memo, so this also proves that Enter closes the form from there and does
  // not add a line.
  EXPECT_EQ(focused, "Memo1");
  EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);
  EXPECT_FALSE(WidgetFor(F_Erro)->isVisible());
  ui::FreeAndNil(F_Erro);
}

TEST_F(SystemForms, TheLookupDialogSearchesWhatIsTypedAndEnterChooses) {
  // Two rows are inserted so that the search has something to leave out: the result must be ALFA
  // and not BETA.
  session->Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'ALFA')");
  session->Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (4, 'BETA')");
  F_PesquisaGlobal5 = ui::CreateForm<TF_PesquisaGlobal5>(nullptr);
  std::string title;
  WhenShown(F_PesquisaGlobal5, [&](QWidget* window) {
    title = window->windowTitle().toStdString();
    // Qt sends activated() only for a user's choice, not when the index is set from code, so the
    // test emits it to stand for one.
    emit qobject_cast<QComboBox*>(WidgetFor(F_PesquisaGlobal5->ComboBox2))->activated(3);  // "="
    // The click puts the focus in the search field; the keys after it go to whichever widget has
    // the focus.
    QTest::mouseClick(WidgetFor(F_PesquisaGlobal5->Word_Search), Qt::LeftButton);
    QTest::keyClicks(window->focusWidget(), "alfa");
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
  });
  // Blocks until Enter chooses a row. The value that comes back is the company's name, not its
  // code, and the lower-case "alfa" has found the upper-case row.
  core::Variant v = F_PesquisaGlobal5->Open("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA", 2, 2, 3,
                                            pgWordSearch);
  EXPECT_EQ(v.AsString(), "ALFA");
  EXPECT_FALSE(title.empty());
  ui::FreeAndNil(F_PesquisaGlobal5);
}

TEST_F(SystemForms, TheCriteriaFilterTakesACriterionEnteredInItsControlGrid) {
  session->Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'ALFA')");
  session->Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (4, 'BETA')");
  db::TQuery list;
  list.SetDatabaseName(spine::kDatabaseName);
  // The query is wrapped in an outer SELECT, with a marker line before its WHERE and another
  // before its ORDER BY. The filter dialog works on this text, and the test looks for the
  // criterion's line in it afterwards.
  list.SQL().Assign(std::vector<std::string>{"SELECT * FROM (SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELKA_FIS.EMPRESA)", kWhereMarker,
                     "WHERE 1 = 1", kOrderByMarker, "ORDER BY 1"});
  list.Open();
  auto* dialog = ui::CreateForm<TF_FiltroGlobal2>(nullptr);
  // Finds the item by its text, so the test does not depend on the list's order, then emits
  // activated() as a user's choice would. A failed ASSERT here leaves only this lambda, not the
  // script that called it.
  auto pick = [](ui::TControl* combo, const char* item) {
    auto* box = qobject_cast<QComboBox*>(WidgetFor(combo));
    ASSERT_NE(box, nullptr);
    int index = box->findText(QString::fromUtf8(item));
    ASSERT_GE(index, 0) << item;
    emit box->activated(index);
  };
  WhenShown(dialog, [&](QWidget* window) {
    QWidget* nav = WidgetFor(dialog->DBNavigator1);
    ASSERT_NE(nav, nullptr);
    // A criterion has to be inserted before the combo boxes and the edit are filled in, as their
    // values go into that new record.
    QTest::mouseClick(nav->findChild<QToolButton*>("erpNav4"), Qt::LeftButton);  // insert a criterion
    pick(dialog->DBComboBox1, "RAZAO_SOCIAL");
    pick(dialog->DBComboBox2, "IGUAL");
    // Moves the focus out of the combo box, so that the value typed next lands in the edit.
    QTest::mouseClick(WidgetFor(dialog->DBEdit1), Qt::LeftButton);
    QTest::keyClicks(window->focusWidget(), "ALFA");
    QTest::mouseClick(WidgetFor(dialog->B_OK), Qt::LeftButton);
  });
  dialog->Filtro(list);
  EXPECT_TRUE(dialog->OK);
  const auto& lines = list.SQL().Lines();
  // The match is on the whole line: two leading spaces, the column in double quotes and the value
  // in single ones.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  \"RAZAO_SOCIAL\" = 'ALFA'"), lines.end());
  // Only ALFA meets the criterion, so a count of 1 shows that the list was opened again with the
  // new text.
  EXPECT_EQ(list.RecordCount(), 1);
  ui::TComponent::Free(dialog);
}

// The login check in its real window: another user and a wrong password typed with the keys, the
// first click on "&OK" shows the refusal, and the window stays for the next try.
TEST_F(SystemForms, TheLoginCheckRefusesAWrongPasswordAtTheFirstClick) {
  // The user exists, so what is refused is the password. The name is stored in capitals and typed
  // in small letters.
  database->CreateUser("SUPERV", "senha.sup");
  F_Login_Confirmacao = ui::CreateForm<TF_Login_Confirmacao>(nullptr);
  std::vector<std::string> messages;
  int clicks = 0;
  WhenShown(F_Login_Confirmacao, [&](QWidget* window) {
    QTest::mouseClick(WidgetFor(F_Login_Confirmacao->Usuario), Qt::LeftButton);
    // Selects whatever the user field already holds, so the typed name replaces it.
    QTest::keyClick(window->focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window->focusWidget(), "superv");
    QTest::mouseClick(WidgetFor(F_Login_Confirmacao->Senha), Qt::LeftButton);
    QTest::keyClicks(window->focusWidget(), "errada");
    // The counter is captured by reference and goes into each message, so the list shows which
    // click brought up which refusal.
    for (clicks = 1; clicks <= 2; ++clicks) {
      // Queued before the click because the message box runs its own loop inside it, and only this
      // timer can close the box.
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no box open, the active window is the login form itself and the cast gives null.
        // The message is then missing from the list, and the test fails there.
        if (!box) return;
        messages.push_back(std::to_string(clicks) + ": " + box->text().toStdString());
        box->accept();
      });
      QTest::mouseClick(WidgetFor(F_Login_Confirmacao->B_OK), Qt::LeftButton);
      // If the click brought up no box, the timer is still waiting; it runs here, so it cannot
      // fire during the next round and be counted for it.
      QApplication::processEvents();
    }
    QTest::mouseClick(WidgetFor(F_Login_Confirmacao->B_Cancela), Qt::LeftButton);
  });
  F_Login_Confirmacao->ShowModal();
  // The "1:" entry is the point of the test: the refusal comes at the first click, and the second
  // shows the window is still usable.
  EXPECT_EQ(messages, (std::vector<std::string>{"1: Senha e usuário não combinam !", "2: Senha e usuário não combinam !"}));
  EXPECT_FALSE(F_Login_Confirmacao->conectou);
  ui::FreeAndNil(F_Login_Confirmacao);
}

// True when the user can see all of `w`: inside every parent up to the window, and on top at its centre.
::testing::AssertionResult FullyShown(QWidget* window, QWidget* w, const char* name) {
  // isVisible() is false for a hidden parent too, not only for a hidden control.
  if (!w || !w->isVisible()) return ::testing::AssertionFailure() << name << " is not shown";
  // Each geometry is in its parent's coordinates, so it is compared with that parent's own
  // rectangle, link by link. A control at x 190 and 30 wide in a parent 200 wide is cut off. `w`
  // must lie inside `window`, or the climb would not stop there.
  for (QWidget* p = w; p != window; p = p->parentWidget())
    if (!p->parentWidget()->rect().contains(p->geometry()))
      return ::testing::AssertionFailure() << name << " is cut off by " << p->parentWidget()->objectName().toStdString();
  // childAt() gives the deepest visible widget at the point, or null when only the window itself
  // is there.
  QWidget* top = window->childAt(w->mapTo(window, w->rect().center()));
  // A control may be built of inner widgets, such as the field of a combo box; one of those on top
  // still counts as the control.
  if (top != w && !w->isAncestorOf(top))
    return ::testing::AssertionFailure() << name << " is covered by " << (top ? top->objectName().toStdString() : "nothing");
  return ::testing::AssertionSuccess();
}

TEST_F(SystemForms, TheMultipleChoiceLookupShowsItsSearchLineActiveFilterAndMarkingButtons) {
  session->Exec("INSERT INTO VELKA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (1, 1, 'Câmara Fria')");
  session->Exec("INSERT INTO VELKA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (3, 1, 'Expedição')");
  auto* f = ui::CreateForm<TF_PesquisaGlobal5Report>(nullptr);
  std::string operador;
  WhenShown(f, [&](QWidget* window) {
    // Read before anything is chosen, so this is the operator the form starts with.
    operador = qobject_cast<QComboBox*>(WidgetFor(f->ComboBox2))->currentText().toStdString();
    // Names travel with the controls so that a failure says which one is hidden, cut off or
    // covered.
    const std::pair<const char*, ui::TControl*> seen[] = {
        {"ComboBox1", f->ComboBox1}, {"ComboBox2", f->ComboBox2}, {"Word_Search", f->Word_Search},
        {"RadioIdentico", f->RadioIdentico}, {"chkAtivos", f->chkAtivos}, {"chkInativos", f->chkInativos},
        {"b_SelecionarTodos", f->b_SelecionarTodos}, {"b_DesmarcarTodos", f->b_DesmarcarTodos},
        {"b_InverterSelecao", f->b_InverterSelecao}};
    for (const auto& [name, control] : seen) EXPECT_TRUE(FullyShown(window, WidgetFor(control), name));
    QTest::mouseClick(WidgetFor(f->B_Cancela), Qt::LeftButton);
  });
  // The query brings its own SEL column, 0 in each row, for the marks. The parameters are set
  // before Open, which runs the window with them.
  f->parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO_ALMOXARIFADO, NOME, ATIVO FROM VELKA_MAT.ALMOXARIFADO";
  f->parametrosPesquisa.utilizaMultiplasSelecao = true;
  // Cancelling must give no value at all, even in the multiple choice mode.
  EXPECT_FALSE(f->Open().has_value());
  EXPECT_EQ(operador, "Contendo");
  ui::TComponent::Free(f);
}

TEST_F(SystemForms, ThePreviewsPagingAndZoomBoxesHoldTheirControlsWhole) {
  auto* f = ui::CreateForm<TF_Preview>(nullptr);
  WhenShown(f, [&](QWidget* window) {
    const std::pair<const char*, ui::TControl*> seen[] = {
        {"B_Sair", f->B_Sair}, {"B_Imprime", f->B_Imprime}, {"SpeedButton3", f->SpeedButton3},
        {"SpeedButton4", f->SpeedButton4}, {"NumEdit1", f->NumEdit1}, {"SpeedButton5", f->SpeedButton5},
        {"SpeedButton6", f->SpeedButton6}, {"AdrockComboBox1", f->AdrockComboBox1}};
    for (const auto& [name, control] : seen) EXPECT_TRUE(FullyShown(window, WidgetFor(control), name));
    // Clicking B_Sair ends the ShowModal below; the test then expects the window to be hidden
    // while the form still exists.
    QTest::mouseClick(WidgetFor(f->B_Sair), Qt::LeftButton);
  });
  f->ShowModal();
  EXPECT_FALSE(WidgetFor(f)->isVisible());
  ui::TComponent::Free(f);
}

}  // namespace
}  // namespace ui_qt
