// The Qt view, offscreen: what the windows show, and what the user's clicks and keys do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/ui/application.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/services.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui_qt/dialogs.h"
#include "platform/ui_qt/view.h"
#include "platform/ui_qt/widgets.h"

namespace ui_qt {
namespace {

using namespace ui;

// A small order-entry-like form with one control of each standard kind.
struct SampleForm : TForm {
  // The controls are made in the order the focus is expected to visit them: EdNome first, then
  // EdCidade, then CkAtivo. The tests count on these positions, captions and starting values, so a
  // change here has to be followed there.
  explicit SampleForm(TComponent* o) : TForm(o) {
    SetName("F_Sample");
    SetCaption("Cadastro de Clientes");
    SetBounds(0, 0, 480, 320);
    // Lets the form's own OnKeyPress see a key before the focused control does; Enter as Tab
    // depends on it.
    SetKeyPreview(true);
    // Enter as Tab, as the system's forms do it in their key preview.
    OnKeyPress = [this](TComponent*, TKeyChar& key) {
      // A memo is left out so that Enter can start a new line in it. For other controls the key is
      // set to 0, which swallows it, and the focus moves on.
      if (key == U'\r' && !ActiveControl()->Is<TCustomMemo>()) {
        key = 0;
        SelectNext(ActiveControl(), true, true);
      }
    };
    Menu = Make<TMainMenu>(this, "MainMenu1");
    SetMenu(Menu);
    Arquivo = Menu->AddItem(this, "Arquivo1", "&Arquivo");
    Sair = Make<TMenuItem>(this, "Sair1");
    Sair->SetCaption("&Sair");
    Arquivo->Add(Sair);

    LbNome = Make<TLabel>(this, "LbNome", this);
    LbNome->SetCaption("Nome do Cliente");
    LbNome->SetBounds(8, 8, 80, 13);
    EdNome = Make<TEdit>(this, "EdNome", this);
    EdNome->SetBounds(8, 24, 200, 21);
    EdCidade = Make<TEdit>(this, "EdCidade", this);
    EdCidade->SetBounds(216, 24, 150, 21);
    // Seven letters, the length the click test expects to find selected; the accented one takes
    // two bytes in UTF-8, so the selection is counted in characters.
    EdCidade->SetText("Chapecó");
    Ativo = Make<TCheckBox>(this, "CkAtivo", this);
    Ativo->SetCaption("Cliente ativo");
    Ativo->SetBounds(8, 56, 120, 17);
    Ativo->SetChecked(true);
    Tipo = Make<TComboBox>(this, "CbTipo", this);
    Tipo->SetStyle(TComboBoxStyle::csDropDownList);
    Tipo->SetItems({"Física", "Jurídica"});
    Tipo->SetItemIndex(1);
    Tipo->SetBounds(136, 56, 120, 21);
    Base = Make<TRadioGroup>(this, "RG_Base", this);
    Base->SetCaption("Exibir com base em");
    Base->SetItems({"Estoque Físico", "Cota de Estoque"});
    Base->SetItemIndex(0);
    Base->SetBounds(8, 84, 200, 64);
    Obs = Make<TMemo>(this, "MmObs", this);
    Obs->SetBounds(216, 84, 200, 64);
    Obs->SetLines({"primeira linha", "segunda linha"});
    Barra = Make<TGroupBox>(this, "GbBotoes", this);
    Barra->SetCaption("Ações");
    Barra->SetBounds(8, 156, 400, 56);
    Salvar = Make<TButton>(this, "B_Salvar", Barra);
    Salvar->SetCaption("&Salvar");
    // Buttons inside the group are placed relative to it, not to the form.
    Salvar->SetBounds(8, 20, 90, 25);
    Excluir = Make<TButton>(this, "B_Excluir", Barra);
    Excluir->SetCaption("&Excluir");
    Excluir->SetBounds(104, 20, 90, 25);
    // Starts disabled so that one test can click it in vain and another can watch it become
    // enabled.
    Excluir->SetEnabled(false);
    Localiza = Make<TSpeedButton>(this, "B_Localiza", Barra);
    // With neither caption nor glyph, the hint is what the button shows as its text.
    Localiza->SetHint("Localizar Registros");
    Localiza->SetBounds(200, 20, 90, 25);
    // The handlers are attached after the starting values are set, so building the form writes
    // nothing to the log.
    Salvar->OnClick = [this](TComponent*) { log.push_back("salvar"); };
    Localiza->OnClick = [this](TComponent*) { log.push_back("localizar"); };
    EdNome->OnChange = [this](TComponent*) { log.push_back("change " + EdNome->Text()); };
    Ativo->OnClick = [this](TComponent*) { log.push_back(Ativo->Checked() ? "ativo" : "inativo"); };
    Tipo->OnSelect = [this](TComponent*) { log.push_back("tipo " + std::to_string(Tipo->ItemIndex())); };
    Sair->OnClick = [this](TComponent*) { log.push_back("sair"); };
  }
  TMainMenu* Menu;
  TMenuItem *Arquivo, *Sair;
  TLabel* LbNome;
  TEdit *EdNome, *EdCidade;
  TCheckBox* Ativo;
  TComboBox* Tipo;
  TRadioGroup* Base;
  TMemo* Obs;
  TGroupBox* Barra;
  TButton *Salvar, *Excluir;
  TSpeedButton* Localiza;
  // One entry for each handler call, in order. The tests compare the whole list, so an extra,
  // missing or misplaced event makes them fail.
  std::vector<std::string> log;
};

// Gives the control's widget as the Qt class the test expects. A missing widget or another class
// is recorded with the control's name and comes back as null. EXPECT is used because ASSERT cannot
// leave a function that returns a value.
template <class W> W* Shown(const TComponent* c) {
  auto* w = qobject_cast<W*>(WidgetFor(c));
  EXPECT_NE(w, nullptr) << c->Name();
  return w;
}

class QtView : public ::testing::Test {
 protected:
  void SetUp() override {
    // The view must be in place before the form is made. The exception handler collects messages,
    // so a test can check an error raised by a handler as plain data.
    Install();
    Application().OnException = [this](TComponent*, const std::exception& e) { errors.push_back(e.what()); };
    f = CreateForm<SampleForm>(nullptr);
  }
  void TearDown() override {
    // The form goes while the view is still installed. The handler is cleared because it captures
    // this fixture, which is about to be destroyed.
    if (f) TComponent::Free(f);
    Application().OnException = nullptr;
    Uninstall();
  }
  // Shows the form without a modal loop, so a test can send events and check results line by line.
  // A failed ASSERT here leaves this helper only, and void is the return type ASSERT needs.
  void ShowForm() {
    f->Show();
    window = WidgetFor(f);
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
  }
  // Where Qt would deliver the keys now.
  QWidget* KeyTarget() { return window->focusWidget() ? window->focusWidget() : window; }
  // Names the component behind the focused widget, or gives an empty string when there is none, so
  // it can be compared without a null check.
  std::string Focused() {
    TComponent* c = ComponentFor(window->focusWidget());
    return c ? c->Name() : "";
  }

  SampleForm* f = nullptr;
  QWidget* window = nullptr;
  std::vector<std::string> errors;
};

TEST_F(QtView, TheWindowShowsTheModelsCaptionsValuesAndStates) {
  ShowForm();
  EXPECT_EQ(window->windowTitle(), "Cadastro de Clientes");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Shown<QLabel>(f->LbNome)->text(), "Nome do Cliente");
  EXPECT_EQ(Shown<QLineEdit>(f->EdCidade)->text(), "Chapecó");
  EXPECT_EQ(Shown<QCheckBox>(f->Ativo)->checkState(), Qt::Checked);
  EXPECT_EQ(Shown<QComboBox>(f->Tipo)->currentText(), "Jurídica");
  EXPECT_EQ(Shown<QPlainTextEdit>(f->Obs)->toPlainText(), "primeira linha\nsegunda linha");
  EXPECT_EQ(Shown<QGroupBox>(f->Barra)->title(), "Ações");
  EXPECT_EQ(Shown<QPushButton>(f->Salvar)->text(), "&Salvar");
  EXPECT_TRUE(Shown<QPushButton>(f->Salvar)->isEnabled());
  EXPECT_FALSE(Shown<QPushButton>(f->Excluir)->isEnabled());
  EXPECT_EQ(Shown<QToolButton>(f->Localiza)->toolTip(), "Localizar Registros");
  EXPECT_EQ(Shown<QToolButton>(f->Localiza)->text(), "Localizar Registros") << "no glyphs: the hint stands in";
  // The children sit inside their parents' widgets.
  EXPECT_EQ(WidgetFor(f->Salvar)->parentWidget(), WidgetFor(f->Barra));
  // The widget's place in the group box is the model's own, with no shift for the box's title.
  EXPECT_EQ(WidgetFor(f->Salvar)->geometry(), QRect(8, 20, 90, 25));
  // The group's items are real radio buttons found as children of its box, in item order: index 0
  // is "Estoque Físico", the one set in the form.
  auto radios = Shown<QGroupBox>(f->Base)->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  EXPECT_EQ(radios[0]->text(), "Estoque Físico");
  EXPECT_TRUE(radios[0]->isChecked());
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions()[0]->text(), "&Arquivo");

  // The dump has one line for each control: kind, name, caption and value, then a state such as
  // "disabled", parted by tabs. A line break inside a value is written as a backslash and an n, so
  // a memo still takes one line.
  std::string text = DumpText(*f);
  for (const char* line : {"form\tF_Sample\tCadastro de Clientes\n", "menu\t\t&Arquivo\n",
                           "label\tLbNome\tNome do Cliente\t\n", "edit\tEdCidade\t\tChapecó\n",
                           "check\tCkAtivo\tCliente ativo\tchecked\n", "combo\tCbTipo\t\tJurídica\n",
                           "radiogroup\tRG_Base\tExibir com base em\tEstoque Físico\n",
                           "memo\tMmObs\t\tprimeira linha\\nsegunda linha\n", "group\tGbBotoes\tAções\t\n",
                           "button\tB_Salvar\t&Salvar\t\n", "button\tB_Excluir\t&Excluir\t\tdisabled\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  // LbNome is at top 8 and CkAtivo at top 56, so the label must come first.
  EXPECT_LT(text.find("LbNome"), text.find("CkAtivo")) << "reading order, top to bottom";
}

TEST_F(QtView, TheWidgetsFollowTheModel) {
  ShowForm();
  // Each case pairs a change to the model with a look at the widget, and the name is printed when
  // the two disagree.
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> shown;
  };
  const std::vector<Case> cases = {
      {"caption", [&] { f->LbNome->SetCaption("Razão Social"); }, [&] { return Shown<QLabel>(f->LbNome)->text() == "Razão Social"; }},
      {"form caption", [&] { f->SetCaption("Clientes"); }, [&] { return window->windowTitle() == "Clientes"; }},
      {"enabled", [&] { f->Excluir->SetEnabled(true); }, [&] { return WidgetFor(f->Excluir)->isEnabled(); }},
      {"disabled parent", [&] { f->Barra->SetEnabled(false); }, [&] { return !WidgetFor(f->Salvar)->isEnabled(); }},
      {"hidden", [&] { f->EdCidade->Hide(); }, [&] { return WidgetFor(f->EdCidade)->isHidden(); }},
      {"text", [&] { f->EdNome->SetText("Frigorífico"); }, [&] { return Shown<QLineEdit>(f->EdNome)->text() == "Frigorífico"; }},
      {"checked", [&] { f->Ativo->SetChecked(false); }, [&] { return Shown<QCheckBox>(f->Ativo)->checkState() == Qt::Unchecked; }},
      {"item index", [&] { f->Tipo->SetItemIndex(0); }, [&] { return Shown<QComboBox>(f->Tipo)->currentText() == "Física"; }},
      {"items", [&] { f->Tipo->AddItem("Estrangeira"); }, [&] { return Shown<QComboBox>(f->Tipo)->count() == 3; }},
      {"radio item", [&] { f->Base->SetItemIndex(1); }, [&] {
         // The second radio button is looked up after the change, since a group may build its
         // buttons again.
         return Shown<QGroupBox>(f->Base)->findChildren<QRadioButton*>()[1]->isChecked();
       }},
      {"bounds", [&] { f->Excluir->SetBounds(120, 20, 100, 25); }, [&] { return WidgetFor(f->Excluir)->geometry() == QRect(120, 20, 100, 25); }},
      {"font colour", [&] { f->LbNome->Font()->SetColor(clRed); }, [&] {
         return WidgetFor(f->LbNome)->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
       }},
      {"menu item", [&] { f->Arquivo->SetCaption("&Cadastro"); }, [&] {
         // The menu bar is the one case that needs pending events to run before it is read.
         // value(0) gives null for an empty bar, so that ends as a failed case and not as an
         // out-of-range access.
         QApplication::processEvents();
         auto* bar = window->findChild<QMenuBar*>();
         return bar && bar->actions().value(0) && bar->actions()[0]->text() == "&Cadastro";
       }},
  };
  // The cases run on one form and nothing is undone between them: the group stays disabled after
  // its case, for example. A new case has to allow for what the earlier ones left.
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(c.shown()) << c.what;
  }
  // A control added to the shown form appears; a freed one goes.
  auto* extra = Make<TLabel>(f, "LbExtra", f);
  extra->SetCaption("novo");
  EXPECT_EQ(Shown<QLabel>(extra)->text(), "novo");
  // Freeing the control is enough to take its widget away; the form itself stays open.
  TComponent::Free(extra);
  EXPECT_EQ(WidgetFor(extra), nullptr);
}

// A label of data shows every "&" it holds; a caption's "&" marks its accelerator. A data-aware
// label shows data from the start.
TEST_F(QtView, ALabelShowsItsAcceleratorOnlyWhileItsSwitchIsOn) {
  ShowForm();
  // Made after the form is shown and never given a switch setting, so the first check sees the
  // default of a data label.
  auto* dado = Make<TDBText>(f, "DBNome", f);
  dado->SetCaption("Boi & Cia");
  EXPECT_EQ(Shown<QLabel>(dado)->text(), "Boi & Cia");
  EXPECT_NE(DumpText(*f).find("label\tDBNome\tBoi & Cia\t"), std::string::npos) << DumpText(*f);
  // With the switch on, a single "&" is dropped and a double one becomes one. "Boi & Cia" then
  // loses the sign but keeps both spaces around it, hence the two in "Boi  Cia"; with the switch
  // off the text is shown as it is.
  const struct {
    const char* caption;
    bool accel;
    const char* shown;
  } cases[] = {
      {"&Nome", true, "Nome"},           {"&Nome", false, "&Nome"},
      {"Boi & Cia", true, "Boi  Cia"},   {"Boi & Cia", false, "Boi & Cia"},
      {"P&&D", true, "P&D"},             {"P&&D", false, "P&&D"},
  };
  for (const auto& c : cases) {
    // The same label takes all six cases, so the switch is turned on and off repeatedly and the
    // text must be worked out afresh each time.
    f->LbNome->SetCaption(c.caption);
    f->LbNome->SetShowAccelChar(c.accel);
    EXPECT_EQ(Shown<QLabel>(f->LbNome)->text().toStdString(), c.shown) << c.caption << (c.accel ? " on" : " off");
  }
}

// A button without caption or hint shows a glyph, a named glyph its own; a control enabled inside a
// disabled parent is drawn disabled, a read-only field as one that cannot be typed into; Alt with a
// caption's letter clicks it from an edit, typing nothing.
TEST_F(QtView, GlyphsDisabledParentsAndAcceleratorsInTheRealWindow) {
  auto* painel = Make<TPanel>(f, "PnFechado", f);
  painel->SetBounds(400, 300, 200, 40);
  auto* dentro = Make<TEdit>(f, "EdDentro", painel);
  dentro->SetBounds(4, 4, 100, 21);
  // Only the panel is disabled. The edit's own flag stays true in the model, while its widget, and
  // the text dump, must show it as disabled.
  painel->SetEnabled(false);
  auto* lupa = Make<TSpeedButton>(f, "B_Lupa", f);
  // Given no caption, hint or glyph: even so the button must show an icon rather than an empty
  // face.
  lupa->SetBounds(300, 48, 23, 22);
  auto* sobe = Make<TSpeedButton>(f, "B_Sobe", f);
  sobe->SetBounds(330, 48, 23, 22);
  // This one has a hint as well as a glyph, and the glyph must win over the hint as the button's
  // face.
  sobe->Glyph = "up";
  sobe->SetHint("Subir");
  ShowForm();
  for (TSpeedButton* b : {lupa, sobe}) {
    EXPECT_FALSE(Shown<QToolButton>(b)->icon().isNull()) << b->Name();
    EXPECT_EQ(Shown<QToolButton>(b)->toolButtonStyle(), Qt::ToolButtonIconOnly) << b->Name();
  }
  EXPECT_EQ(Shown<QToolButton>(f->Localiza)->toolButtonStyle(), Qt::ToolButtonTextOnly) << "a hint and no glyph";
  EXPECT_TRUE(dentro->Enabled());
  EXPECT_FALSE(WidgetFor(dentro)->isEnabled()) << "enabled, but inside a disabled parent";
  EXPECT_NE(DumpText(*f).find("edit\tEdDentro\t\t\tdisabled\n"), std::string::npos) << DumpText(*f);
  // A read-only field is drawn on the button face, and white again once it can be typed into.
  const QColor white = QApplication::palette(WidgetFor(f->EdCidade)).color(QPalette::Base);
  f->EdCidade->SetReadOnly(true);
  EXPECT_EQ(WidgetFor(f->EdCidade)->palette().color(QPalette::Base), ToQColor(clBtnFace));
  f->EdCidade->SetReadOnly(false);
  EXPECT_EQ(WidgetFor(f->EdCidade)->palette().color(QPalette::Base), white);

  // The accelerator has to be pressed while an edit has the focus, or the check that no letter was
  // typed would prove nothing.
  ASSERT_EQ(Focused(), "EdNome");
  f->log.clear();
  // Alt+S matches the "&S" in the caption "&Salvar". The click must be the only entry in the log:
  // a typed letter would add a "change" one.
  QTest::keyClick(KeyTarget(), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(f->log, std::vector<std::string>{"salvar"});
  EXPECT_EQ(f->EdNome->Text(), "") << "the letter is not typed";
}

TEST_F(QtView, ClicksAndKeysOnTheWidgetsReachTheModelsHandlers) {
  ShowForm();
  ASSERT_EQ(Focused(), "EdNome") << "the first control in tab order has the focus";
  QTest::keyClicks(KeyTarget(), "Ave");
  EXPECT_EQ(f->EdNome->Text(), "Ave");
  EXPECT_EQ(Shown<QLineEdit>(f->EdNome)->text(), "Ave");
  // The caret in the window must follow too: after three letters it stands at 3.
  EXPECT_EQ(Shown<QLineEdit>(f->EdNome)->cursorPosition(), 3);
  QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
  // The text is passed along with the key, so the character comes from the event's text. After
  // Backspace leaves "Av", this makes "Avç".
  QTest::sendKeyEvent(QTest::Click, KeyTarget(), Qt::Key_Ccedilla, QStringLiteral("ç"), Qt::NoModifier);
  EXPECT_EQ(f->EdNome->Text(), "Avç") << "a character without a key code of its own";
  // An input method sends no key event for a composed character, only the finished text in an
  // event of its own.
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("ã"));
  QApplication::sendEvent(KeyTarget(), &composed);
  EXPECT_EQ(f->EdNome->Text(), "Avçã") << "a character composed by the input method";
  // Drops the entry for the composed character, so the list checked below ends its typing part at
  // "Avç".
  f->log.pop_back();

  QTest::mouseClick(WidgetFor(f->Salvar), Qt::LeftButton);
  QTest::mouseClick(WidgetFor(f->Localiza), Qt::LeftButton);
  QTest::mouseClick(WidgetFor(f->Ativo), Qt::LeftButton);
  QTest::mouseClick(WidgetFor(f->Excluir), Qt::LeftButton);  // disabled: nothing
  // Stands for the user's choice of the first item: Qt does not send activated() for an index set
  // from code.
  emit Shown<QComboBox>(f->Tipo)->activated(0);
  // Five changes come from the typing: three letters, the Backspace and the "ç". The click on the
  // disabled Excluir leaves no entry between "localizar" and "inativo".
  EXPECT_EQ(f->log, (std::vector<std::string>{"change A", "change Av", "change Ave", "change Av", "change Avç",
                                              "salvar", "localizar", "inativo", "tipo 0"}));
  EXPECT_EQ(Shown<QCheckBox>(f->Ativo)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Focused(), "CbTipo") << "the button and the check box took the focus on the way, as clicks do";

  // A radio item clicked in the window is the group's choice.
  QTest::mouseClick(Shown<QGroupBox>(f->Base)->findChildren<QRadioButton*>()[1], Qt::LeftButton);
  EXPECT_EQ(f->Base->ItemIndex(), 1);
  // From the keyboard: the arrows move the focused group's choice, and the window shows it.
  f->SetActiveControl(f->Base);
  // Lets the focus change reach the window, so the arrow keys go to the group.
  QApplication::processEvents();
  // The choice stood at 1 after the click, so Up brings it to 0, and Down below takes it back to
  // 1.
  QTest::keyClick(KeyTarget(), Qt::Key_Up);
  EXPECT_EQ(f->Base->ItemIndex(), 0);
  EXPECT_TRUE(Shown<QGroupBox>(f->Base)->findChildren<QRadioButton*>()[0]->isChecked());
  QTest::keyClick(KeyTarget(), Qt::Key_Down);
  EXPECT_EQ(f->Base->ItemIndex(), 1);

  // The menu's item runs its handler.
  QAction* sair = nullptr;
  // The item is looked for in each menu under the window by its text, "&" included, so the test
  // does not depend on where the menu hangs.
  for (QMenu* m : window->findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (a->text() == "&Sair") sair = a;
  ASSERT_NE(sair, nullptr);
  // Runs the item's action without opening the menu, so no popup loop has to be handled here.
  sair->trigger();
  EXPECT_EQ(f->log.back(), "sair");
}

// Keys typed into a memo, at its end, inside a long paragraph, over a selection and across lines:
// the window's text and caret follow the model's after each, and the caret stays in sight.
TEST_F(QtView, AMemoShowsEachKeyTypedWithItsCaret) {
  ShowForm();
  // 3000 letters, a line break of two characters and "fim" make 3005, the position of the first
  // case. One paragraph this long wraps over many rows of the memo, which is what puts the caret
  // at risk of leaving the view.
  f->Obs->SetText(std::string(3000, 'a') + "\r\nfim");
  f->SetActiveControl(f->Obs);
  QApplication::processEvents();
  auto* plain = Shown<QPlainTextEdit>(f->Obs);
  struct Case {
    const char* what;
    int selStart, selLength;
    const char* keys;
  };
  // The cases build on each other, so their order matters. After the first five the lines hold
  // 1998, 983 and 5 characters. The last selection, 2975 to 2985, then takes eight letters and the
  // second line break, and the "e" typed over it joins those two lines.
  const Case cases[] = {
      {"at the end", 3005, 0, "xy"},
      {"inside the long paragraph", 1500, 0, "bc"},
      {"over a selection", 10, 20, "d"},
      {"a new line in the paragraph", 2000, 0, "\n"},
      {"backspace inside the paragraph", 1502, 0, "\b\b"},
      {"over a selection across lines", 2975, 10, "e"},
  };
  for (const Case& c : cases) {
    f->Obs->SetSelStart(c.selStart);
    f->Obs->SetSelLength(c.selLength);
    // Everything is compared after each key and not once at the end, so a fault that the next key
    // would repair is still seen.
    for (const char* k = c.keys; *k; ++k) {
      if (*k == '\b') QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
      else if (*k == '\n') QTest::keyClick(KeyTarget(), Qt::Key_Return);
      else QTest::keyClick(KeyTarget(), *k);
      QString model = QString::fromStdString(f->Obs->Text());
      // The model ends lines with "\r\n" and Qt's plain text with "\n"; without this the two could
      // not be equal.
      model.replace("\r\n", "\n");
      ASSERT_EQ(plain->toPlainText(), model) << c.what;
      // Turns the model's caret into Qt's by counting each line break before it once and not
      // twice. After "xy" the model's caret is at 3007, and one break before it makes that 3006 in
      // the window. Cutting the text by position works because it holds only ASCII.
      const QString before = QString::fromStdString(f->Obs->Text().substr(0, static_cast<size_t>(f->Obs->SelStart())));
      EXPECT_EQ(plain->textCursor().position(), before.size() - before.count("\r\n")) << c.what;
      EXPECT_FALSE(plain->textCursor().hasSelection()) << c.what;
      // The caret's rectangle only has to touch the visible area, so a caret partly cut at the
      // edge still passes.
      EXPECT_TRUE(plain->viewport()->rect().intersects(plain->cursorRect())) << c.what << ": the caret in sight";
    }
  }
  // One line break came in by Enter and one went with the last selection, so two lines are left,
  // as at the start.
  EXPECT_EQ(f->Obs->Lines().size(), 2u);
}

// The window shows a masked edit's text in its mask; digits typed into it fall into the mask's
// places, the caret after the last one.
TEST_F(QtView, AMaskedEditShowsItsMaskAndTypedDigitsFallIntoIt) {
  auto* cpf = Make<TMaskEdit>(f, "EdCpf", f);
  cpf->SetBounds(8, 200, 120, 21);
  cpf->SetEditMask("999.999.999-99;0;_");
  // Eleven bare digits are given; the points and the dash in the expected text come from the mask.
  cpf->SetText("12345678909");
  ShowForm();
  auto* line = Shown<QLineEdit>(cpf);
  EXPECT_EQ(line->text().toStdString(), "123.456.789-09");
  f->SetActiveControl(cpf);
  // The typed digits replace the whole old number, so nothing of it may be left in the places
  // after them.
  cpf->SelectAll();
  QApplication::processEvents();
  QTest::keyClicks(KeyTarget(), "98765");
  EXPECT_EQ(cpf->Text(), "987.65_.___-__");
  EXPECT_EQ(line->text().toStdString(), "987.65_.___-__");
  // Five digits and one point come before the caret, so it stands at 6, where the next digit would
  // go.
  EXPECT_EQ(line->cursorPosition(), 6);
  // The unmasked text leaves out the mask's points and dash as well as the blanks still to be
  // filled.
  EXPECT_EQ(cpf->UnmaskedText(), "98765");
}

TEST_F(QtView, AClickIntoAnUnfocusedEditKeepsWhatEnteringSelected) {
  // EdCidade selects its whole text on entering, as a numeric edit does.
  ShowForm();
  // The focus is put elsewhere first, so that the click that follows is really one that enters the
  // edit.
  f->SetActiveControl(f->EdNome);
  QApplication::processEvents();
  auto* city = Shown<QLineEdit>(f->EdCidade);
  // Clicked in the middle, where a plain line edit would place its caret and drop the selection
  // made on entering.
  QTest::mouseClick(city, Qt::LeftButton, {}, QPoint(city->width() / 2, city->height() / 2));
  QApplication::processEvents();
  EXPECT_EQ(f->ActiveControl(), f->EdCidade);
  EXPECT_EQ(f->EdCidade->SelStart(), 0);
  EXPECT_EQ(f->EdCidade->SelLength(), 7);
  EXPECT_EQ(city->selectedText().toStdString(), "Chapecó");
  // A second click, into the focused edit, places the caret as usual.
  QTest::mouseClick(city, Qt::LeftButton, {}, QPoint(2, city->height() / 2));
  QApplication::processEvents();
  // The edit already had the focus, so nothing is selected again and the click near the left edge
  // leaves just a caret.
  EXPECT_EQ(f->EdCidade->SelLength(), 0);
  EXPECT_TRUE(city->selectedText().isEmpty());
}

TEST_F(QtView, EnterAndTabMoveTheFocusAsTheModelSaysAndAnExitHandlerCanKeepIt) {
  ShowForm();
  ASSERT_EQ(Focused(), "EdNome");
  // The Enter goes through the form's OnKeyPress, which asks the model for the next control; both
  // the model's active control and Qt's focus must then agree.
  QTest::keyClick(KeyTarget(), Qt::Key_Return);
  EXPECT_EQ(f->ActiveControl(), f->EdCidade);
  EXPECT_EQ(Focused(), "EdCidade") << "Enter in an edit moves to the next control";
  QTest::keyClick(KeyTarget(), Qt::Key_Tab);
  EXPECT_EQ(Focused(), "CkAtivo");
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, so that is what has to be sent.
  QTest::keyClick(KeyTarget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focused(), "EdCidade");
  // Leaving with a refused value: the focus stays and the error reaches the application.
  f->EdCidade->OnExit = [](TComponent*) { throw core::Exception("Cidade inválida"); };
  QTest::keyClick(KeyTarget(), Qt::Key_Return);
  EXPECT_EQ(Focused(), "EdCidade");
  // The click would need the focus to leave the edit. As the exit handler throws, the focus stays
  // and Salvar's own handler must not run.
  QTest::mouseClick(WidgetFor(f->Salvar), Qt::LeftButton);
  EXPECT_EQ(Focused(), "EdCidade");
  EXPECT_TRUE(f->log.empty()) << "the click did not happen";
  // One message for the Enter and one for the click: each refused attempt is reported once.
  EXPECT_EQ(errors, (std::vector<std::string>{"Cidade inválida", "Cidade inválida"}));
}

TEST_F(QtView, TheFocusedControlsContextMenuAnswersItsShortcutAndOpensOnTheRightButton) {
  auto* popup = Make<TPopupMenu>(f, "PopupMenu1");
  // The shortcut is kept with the item, and the first check expects it to work without the menu
  // being opened.
  auto* limpar = popup->AddItem(f, "Limpar1", "&Limpar", TextToShortCut("Ctrl+L"));
  limpar->OnClick = [this](TComponent*) { f->log.push_back("limpar"); };
  popup->OnPopup = [this](TComponent*) { f->log.push_back("popup"); };
  f->EdNome->SetPopupMenu(popup);
  ShowForm();
  QTest::keyClick(KeyTarget(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(f->log, std::vector<std::string>{"limpar"}) << "the edit's own menu";
  QTest::keyClick(KeyTarget(), Qt::Key_Tab);
  QTest::keyClick(KeyTarget(), Qt::Key_L, Qt::ControlModifier);
  // The form's focus has moved to EdCidade, which has no such menu, so the second Ctrl+L must add
  // nothing to the log.
  EXPECT_EQ(f->log.size(), 1u) << "not while another control has the focus";

  std::vector<std::string> items;
  // The popup menu runs a loop of its own while open, so its script is queued before the event
  // that opens it.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) items.push_back(a->text().toStdString());
    menu->actions().value(0)->trigger();
    // Triggering the action from code does not close the menu, and the call that opened it returns
    // only once it is closed.
    menu->close();
  });
  QWidget* edit = WidgetFor(f->EdNome);
  // The event is built and sent by hand, with the point given both in the edit's coordinates and
  // on the screen.
  QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit, &right);
  // The shortcut follows the caption after a tab, the way Qt menus write it in a column of its
  // own.
  EXPECT_EQ(items, std::vector<std::string>{"&Limpar\tCtrl+L"});
  // The first entry is from the shortcut alone; opening the menu adds "popup", which must come
  // before the item's own entry.
  EXPECT_EQ(f->log, (std::vector<std::string>{"limpar", "popup", "limpar"}));
}

TEST_F(QtView, ShowModalRunsARealLoopThatTheWindowsButtonsAndCloseBoxEnd) {
  // A button with a modal result ends the loop with that value, so no handler has to close the
  // form.
  f->Salvar->SetModalResult(mrOk);
  bool allowClose = false;
  // Captures the flag by reference, so the script can change the answer while the modal loop is
  // running.
  f->OnCloseQuery = [&](TComponent*, bool& can) { can = allowClose; };
  // The user first tries the close box (refused), then clicks Salvar once allowed.
  QTimer::singleShot(0, [&] {
    // The query says no, so the window must still be up after this and the loop must go on to the
    // click.
    WidgetFor(f)->close();
    EXPECT_TRUE(WidgetFor(f)->isVisible()) << "the close query refused";
    allowClose = true;
    QTest::mouseClick(WidgetFor(f->Salvar), Qt::LeftButton);
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_FALSE(WidgetFor(f)->isVisible());
  // The click that ends the loop must also run the button's own handler, and only once.
  EXPECT_EQ(f->log, std::vector<std::string>{"salvar"});

  // The flag is still true from the first run, so this close goes through. It also shows that the
  // same form can be run modally a second time.
  QTimer::singleShot(0, [&] { WidgetFor(f)->close(); });
  EXPECT_EQ(f->ShowModal(), mrCancel) << "the close box";
}

TEST_F(QtView, MessageDialogsAreQtMessageBoxesWithTheAnswerClicked) {
  struct Case {
    TMsgDlgButtons buttons;
    const char* click;  // the button's text; nullptr: Esc
    int answer;
  };
  // Covers a refusal, an acceptance, Esc and a box with a single button. Esc must come back as the
  // cancel answer, and the button texts are the Portuguese ones with their "&".
  for (const Case& c : std::vector<Case>{{mbYesNo, "&Não", mrNo}, {mbYesNoCancel, "&Sim", mrYes},
                                          {mbOKCancel, nullptr, mrCancel}, {mbOK, "OK", mrOk}}) {
    std::string shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // Title and text are joined by a bar so that one comparison covers both; the "\r\n" in the
      // message must reach Qt as "\n".
      shown = box->windowTitle().toStdString() + "|" + box->text().toStdString();
      // Returns at once after Esc, since there is no button text to compare in that case.
      if (!c.click) return QTest::keyClick(box, Qt::Key_Escape);
      for (QAbstractButton* b : box->buttons())
        if (b->text() == c.click) b->click();
    });
    EXPECT_EQ(MessageDlg("Confirma a exclusão?\r\ndo pedido", TMsgDlgType::mtConfirmation, c.buttons), c.answer) << c.click;
    EXPECT_EQ(shown, "Confirmação|Confirma a exclusão?\ndo pedido");
  }
  // A message box asked with an empty title shows none, not the program's name.
  std::string title = "?";
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle().toStdString();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "&Sim") b->click();
  });
  EXPECT_EQ(MessageBox("Continuar?", "", MB_YESNO | MB_ICONQUESTION), mrYes);
  // The variable starts as "?", so an empty title here proves that the script ran and read it.
  EXPECT_EQ(title, "");
}

TEST(QtDesktop, ADocumentIsOpenedByItsUrlOrItsPath) {
  // The spreadsheet is offered by its path, then by its URL: neither may become "file:file:...".
  struct Case {
    // A path and its URL must give the same result, and a space or an accented letter must be
    // escaped: the "ó" becomes its two UTF-8 bytes, %C3%B3.
    const char* given;
    const char* url;
  } cases[] = {{"/tmp/planilha.xlsx", "file:///tmp/planilha.xlsx"},
               {"file:///tmp/planilha.xlsx", "file:///tmp/planilha.xlsx"},
               {"/tmp/a b/Relatório.xlsx", "file:///tmp/a%20b/Relat%C3%B3rio.xlsx"}};
  for (const auto& c : cases) EXPECT_EQ(DocumentUrl(c.given).toString(QUrl::FullyEncoded).toStdString(), c.url) << c.given;
}

TEST_F(QtView, QtsOwnDialogsSpeakPortuguese) {
  ShowForm();
  // The translation Qt's own dialogs and buttons draw their texts through.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancelar");
  EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print").toStdString(), "Imprimir");
}

TEST_F(QtView, FileDialogsAreQtFileDialogsWithTheFiltersAndDefaultExtension) {
  // The filters come as pairs of description and pattern parted by "|". For Qt the pattern goes
  // into brackets after the description, replacing one already there, ";" becomes a space and the
  // pairs are joined by ";;". An empty filter stays empty.
  for (auto [filter, qt] : std::vector<std::pair<std::string, std::string>>{
           {"Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS", "Excel XLSX (*.XLSX);;Excel XLS (*.XLS)"},
           {"Texto|*.txt;*.csv", "Texto (*.txt *.csv)"},
           {"", ""}})
    EXPECT_EQ(QtFileFilter(filter), qt) << filter;

  std::string dir = std::filesystem::temp_directory_path().string();
  TSaveDialog save(nullptr);
  save.Title = "Exportar";
  save.Filter = "Excel XLSX (*.xlsx)|*.XLSX";
  save.DefaultExt = "xlsx";
  save.InitialDir = dir;
  std::vector<std::string> filters;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Exportar");
    for (const QString& f : dialog->nameFilters()) filters.push_back(f.toStdString());
    // The name is chosen without an extension, so the ".xlsx" expected in FileName can only come
    // from DefaultExt.
    dialog->selectFile(QString::fromStdString(dir + "/estoque"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, dir + "/estoque.xlsx");
  EXPECT_EQ(filters, std::vector<std::string>{"Excel XLSX (*.XLSX)"});

  // Closing the dialog counts as no choice, and Execute must say so by returning false.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  TOpenDialog open(nullptr);
  EXPECT_FALSE(open.Execute()) << "closed without a choice";
}

TEST(QtViewCapture, TheFirstScreenIsWrittenAsPictureAndTextAndClosed) {
  std::string png = (std::filesystem::temp_directory_path() / "ui_qt_capture_test.png").string();
  // A picture left by an earlier run would let the test pass without anything being written.
  std::filesystem::remove(png);
  // The options are handed to Install, so they are in force before the form is made and shown.
  ViewOptions o;
  o.screenshot = png;
  o.dumpText = true;
  Install(o);
  auto* f = CreateForm<SampleForm>(nullptr);
  ::testing::internal::CaptureStdout();
  // No script is queued here: with a capture asked for, the view itself has to close the window,
  // or this call would not return.
  TModalResult r = f->ShowModal();
  std::string out = ::testing::internal::GetCapturedStdout();
  // A later screen is closed too, but nothing more is written.
  TModalResult again = f->ShowModal();
  // A question is answered without a user as well, with mrNo, and its text must not turn up in the
  // output.
  EXPECT_EQ(MessageDlg("Continuar?", TMsgDlgType::mtConfirmation, mbYesNo), mrNo);
  TComponent::Free(f);
  Uninstall();

  EXPECT_EQ(r, mrCancel);
  EXPECT_EQ(again, mrCancel);
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // dump begins with the form's line.
  EXPECT_EQ(out.rfind("form\tF_Sample\tCadastro de Clientes\n", 0), 0u) << out;
  EXPECT_EQ(out.find("Continuar"), std::string::npos);
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 480);
  // Not a blank picture: the controls were drawn.
  std::set<QRgb> colours;
  // One row of pixels, a quarter of the way down, is enough to tell a drawn form from a blank one:
  // it must hold more than three colours.
  for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, image.height() / 4));
  EXPECT_GT(colours.size(), 3u);
}

TEST(QtViewCapture, ThePictureIsAPngUnlessItsNameAsksForABitmap) {
  // Checks the first bytes of the file and not just its name. The bitmap's extension is in
  // capitals to show that case does not matter.
  for (const auto& [name, magic] : std::vector<std::pair<std::string, std::string>>{
           {"ui_qt_capture_test_kind.png", "\x89PNG"}, {"ui_qt_capture_test_kind.BMP", "BM"}}) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::remove(path);
    ViewOptions o;
    o.screenshot = path;
    Install(o);
    auto* f = CreateForm<SampleForm>(nullptr);
    f->ShowModal();
    TComponent::Free(f);
    // The view is taken down after each round, so the next one can install it with another file
    // name.
    Uninstall();
    std::ifstream in(path, std::ios::binary);
    // Sized like the expected mark and filled with zeros, so an empty or missing file gives a
    // difference and not a match.
    std::string head(magic.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, magic) << name;
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull()) << name;
    std::set<QRgb> colours;
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, image.height() / 4));
    EXPECT_GT(colours.size(), 3u) << name;
    std::filesystem::remove(path);
  }
}

TEST(QtViewEnvironment, OnlyAPersonsScreenOrTheHostsRequestBringsTheViewUp) {
  struct Case {
    // The values given to the environment for one round; a null pointer means the variable is not
    // set.
    const char *view, *qpa, *display, *shot;
    bool installed;
  };
  // The rows fix the order of precedence. A display brings the view up unless Qt is told to draw
  // offscreen, and a screenshot request brings it up even then. ERP_VIEW decides over all of
  // these: "none" keeps the view away although the rest ask for it, and "qt" brings it up
  // offscreen.
  for (const Case& c : std::vector<Case>{{nullptr, "offscreen", nullptr, nullptr, false},
                                          {nullptr, "offscreen", ":0", nullptr, false},
                                          {nullptr, nullptr, nullptr, nullptr, false},
                                          {nullptr, nullptr, ":0", nullptr, true},
                                          {nullptr, "offscreen", nullptr, "/tmp/x.png", true},
                                          {"none", nullptr, ":0", "/tmp/x.png", false},
                                          {"qt", "offscreen", nullptr, nullptr, true}}) {
    // A null value removes the variable, and each round goes through all six, so nothing from the
    // round before or from the developer's own session decides the outcome.
    auto set = [](const char* name, const char* v) { v ? ::setenv(name, v, 1) : ::unsetenv(name); };
    set("ERP_VIEW", c.view);
    set("QT_QPA_PLATFORM", c.qpa);
    set("DISPLAY", c.display);
    set("WAYLAND_DISPLAY", nullptr);
    set("ERP_VIEW_SCREENSHOT", c.shot);
    set("ERP_VIEW_DUMP_TEXT", nullptr);
    EXPECT_EQ(InstallFromEnvironment(), c.installed) << (c.view ? c.view : "-") << " " << (c.qpa ? c.qpa : "-")
                                                     << " " << (c.display ? c.display : "-");
    EXPECT_EQ(Installed(), c.installed);
    // The application's modal runner must be there exactly when the view is, since modal forms run
    // through it.
    EXPECT_EQ(Application().ModalRunner() != nullptr, c.installed);
    // Called after each round, whether or not the view came up, so that the next one starts
    // without it.
    Uninstall();
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("ERP_VIEW_SCREENSHOT");
  ::unsetenv("ERP_VIEW");
}

}  // namespace
}  // namespace ui_qt
