// Locking a container's controls, and the check-box preferences kept per user and form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "spine/global_routines.h"
#include "tests/spine/spine_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace spine;

// A date edit of another library, known to the lock only by its class name.
class TDateEdit : public ui::TCustomEdit {
 public:
  using ui::TCustomEdit::TCustomEdit;
};

// Each row of the table pairs a control with the state the lock must leave it in, so covering
// another control class takes only a new row. The text edits stay readable and selectable under
// the lock, while most other listed controls are disabled.
TEST(HabilitaControles, LocksEditsAndDisablesTheRestAtAnyDepth) {
  ui::TForm* form = ui::CreateForm<ui::TForm>(nullptr);
  auto* panel = ui::Make<ui::TPanel>(form, "Panel1", form);
  // The box sits inside the panel and the panel on the form, so controls in the box are reached
  // only if the lock descends through nested containers.
  auto* box = ui::Make<ui::TGroupBox>(form, "GroupBox1", panel);
  struct Case {
    ui::TControl* control;
    // The two flags give three outcomes: true/true is read-only but still enabled, false/true is
    // disabled but not read-only, and false/false is left as it was. When this flag is true,
    // touched is not consulted.
    bool readOnlyWhenLocked;  // else disabled when locked
    bool touched;
  } cases[] = {
      {ui::Make<ui::TEdit>(form, "Edit1", form), true, true},
      {ui::Make<ui::TDBEdit>(form, "DBEdit1", box), true, true},
      {ui::Make<ui::TMemo>(form, "Memo1", box), false, true},
      {ui::Make<ui::TDBMemo>(form, "DBMemo1", box), false, true},
      {ui::Make<ui::TMaskEdit>(form, "MaskEdit1", panel), false, true},
      {ui::Make<TDateEdit>(form, "DateEdit1", box), false, true},
      {ui::Make<ui::TcxDateEdit>(form, "cxDateEdit1", box), false, true},
      {ui::Make<ui::TcxDBDateEdit>(form, "cxDBDateEdit1", box), false, true},
      {ui::Make<ui::TButton>(form, "Button1", panel), false, true},
      {ui::Make<ui::TBitBtn>(form, "BitBtn1", panel), false, true},
      {ui::Make<ui::TSpeedButton>(form, "SpeedButton1", box), false, true},
      {ui::Make<ui::TCheckBox>(form, "CheckBox1", box), false, true},
      {ui::Make<ui::TDBCheckBox>(form, "DBCheckBox1", box), false, true},
      {ui::Make<ui::TcxCheckBox>(form, "cxCheckBox1", box), false, true},
      {ui::Make<ui::TcxDBCheckBox>(form, "cxDBCheckBox1", box), false, true},
      {ui::Make<ui::TRadioGroup>(form, "RadioGroup1", panel), false, true},
      {ui::Make<ui::TcxRadioGroup>(form, "cxRadioGroup1", box), false, true},
      {ui::Make<ui::TcxDBRadioGroup>(form, "cxDBRadioGroup1", box), false, true},
      {ui::Make<ui::TDBLookupComboBox>(form, "DBLookupComboBox1", box), false, true},
      {ui::Make<ui::TcxGrid>(form, "cxGrid1", panel), false, true},
      {ui::Make<ui::TComboBox>(form, "ComboBox1", box), false, false},
      {ui::Make<ui::TDBComboBox>(form, "DBComboBox1", box), false, false},
      {ui::Make<ui::TDBRadioGroup>(form, "DBRadioGroup1", box), false, false},
      {ui::Make<ui::TLabel>(form, "Label1", box), false, false},
      {ui::Make<ui::TRadioButton>(form, "RadioButton1", box), false, false},
  };
  HabilitaControles(form, false);
  for (const Case& c : cases) {
    // Null for controls that are not edits. The read-only branch uses the pointer unchecked, so a
    // row may set readOnlyWhenLocked only for a class derived from TCustomEdit.
    auto* edit = dynamic_cast<ui::TCustomEdit*>(c.control);
    if (c.readOnlyWhenLocked) {
      EXPECT_TRUE(edit->ReadOnly()) << c.control->Name();
      EXPECT_TRUE(c.control->Enabled()) << c.control->Name();
    } else {
      // For Memo1 touched is true, so Enabled must be false; for Label1 it is false, so Enabled
      // must still be true.
      EXPECT_EQ(c.control->Enabled(), !c.touched) << c.control->Name();
      if (edit) {
        // A disabled edit must not have become read-only as well: the lock uses one means or the
        // other on a control.
        EXPECT_FALSE(edit->ReadOnly()) << c.control->Name();
      }
    }
  }
  // The containers themselves stay enabled; the lock acts on what they hold.
  EXPECT_TRUE(panel->Enabled());
  EXPECT_TRUE(box->Enabled());

  // Unlocking must undo both means, so one expectation fits every row, the untouched ones
  // included.
  HabilitaControles(form, true);
  for (const Case& c : cases) {
    EXPECT_TRUE(c.control->Enabled()) << c.control->Name();
    if (auto* edit = dynamic_cast<ui::TCustomEdit*>(c.control)) {
      EXPECT_FALSE(edit->ReadOnly()) << c.control->Name();
    }
  }
  // A null container has to be accepted without effect.
  HabilitaControles(nullptr, false);
  ui::TComponent::Free(form);
}

// Builds a form with four check boxes that differ in place or class: a_ directly in the group, b_
// one panel deeper, other_ of a different class in the group, and outside_ on the form beside the
// group. Only a_ and b_ are expected to be saved and loaded.
class Preferences : public spine::testing::SpineDb {
 protected:
  void SetUp() override {
    SpineDb::SetUp();
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/spine-pref-XXXXXX";
    scratch_ = ::mkdtemp(tmpl);
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
      // The old value is kept before the variable is removed, and an empty optional marks one that
      // was not set, so the tear-down can tell that apart from one set to empty text.
      const char* v = std::getenv(name);
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
      ::unsetenv(name);
    }
    ::setenv("TMPDIR", scratch_.c_str(), 1);

    form_ = ui::CreateForm<ui::TForm>(nullptr);
    group_ = ui::Make<ui::TGroupBox>(form_, "gbOpcoes", form_);
    auto* inner = ui::Make<ui::TPanel>(form_, "pnInterno", group_);
    a_ = ui::Make<ui::TCheckBox>(form_, "chkAgrupar", group_);
    b_ = ui::Make<ui::TCheckBox>(form_, "chkSaldo", inner);
    other_ = ui::Make<ui::TcxCheckBox>(form_, "cxchkOutro", group_);
    outside_ = ui::Make<ui::TCheckBox>(form_, "chkFora", form_);
  }
  void TearDown() override {
    ui::TComponent::Free(form_);
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    fs::remove_all(scratch_);
    SpineDb::TearDown();
  }
  // Selects by form name alone, which is enough while a test keeps no more than one row for each
  // form.
  std::string Stored(const std::string& form) {
    return Admin()
        .QueryValue("SELECT PREFERENCIA FROM VELKA.PREFERENCIA_USUARIO WHERE FORM = :1", {core::Variant(form)})
        .AsString();
  }
  void Set(bool a, bool b, bool other, bool outside) {
    a_->SetChecked(a);
    b_->SetChecked(b);
    other_->SetChecked(other);
    outside_->SetChecked(outside);
  }
  // The order is a_, b_, other_, outside_, the same as the arguments of Set, and the expected
  // vectors rely on it.
  std::vector<bool> States() const { return {a_->Checked(), b_->Checked(), other_->Checked(), outside_->Checked()}; }

  std::string scratch_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  ui::TForm* form_ = nullptr;
  ui::TGroupBox* group_ = nullptr;
  ui::TCheckBox *a_ = nullptr, *b_ = nullptr, *outside_ = nullptr;
  ui::TcxCheckBox* other_ = nullptr;
};

TEST_F(Preferences, SaveAndLoadRoundTrip) {
  // other_ and outside_ are checked here, yet neither may appear in the stored text.
  Set(true, false, true, true);
  GravaPreferenciaUsuario("F_ConsultaEstoqueVendas", group_);
  // The nested chkSaldo comes before chkAgrupar although it was created later, and each section
  // ends with a blank line. The comparison is exact, so a change of order or spacing fails here.
  EXPECT_EQ(Stored("F_ConsultaEstoqueVendas"), "[chkSaldo]\r\nChecked=False\r\n\r\n[chkAgrupar]\r\nChecked=True\r\n\r\n");
  EXPECT_EQ(Admin()
                .QueryValue("SELECT USERNAME FROM VELKA.PREFERENCIA_USUARIO WHERE FORM = 'F_ConsultaEstoqueVendas'")
                .AsString(),
            HostState().user);

  // Saved again: the one row is updated.
  Set(false, true, true, true);
  GravaPreferenciaUsuario("F_ConsultaEstoqueVendas", group_);
  EXPECT_EQ(Admin().QueryValue("SELECT COUNT(*) FROM VELKA.PREFERENCIA_USUARIO").AsInteger(), 1);
  // The same group under another form name gets a row of its own.
  GravaPreferenciaUsuario("F_Outro", group_);
  EXPECT_EQ(Admin().QueryValue("SELECT COUNT(*) FROM VELKA.PREFERENCIA_USUARIO").AsInteger(), 2);

  // Loading sets only the recorded check boxes of the group.
  Set(true, false, false, false);
  // The boxes start as the opposite of the stored False and True, so both must change. The other
  // two were checked when saving and must stay unchecked now.
  CarregaPreferenciaUsuario("F_ConsultaEstoqueVendas", group_);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false, false}));

  // Read from the row itself: a file of the form's name, as another session of the user would
  // leave it between its write and its read, is neither read nor written.
  const std::string folder = scratch_ + "/estoquevendas-" + std::to_string(::getuid());
  fs::create_directories(folder);
  const std::string file = folder + "/F_ConsultaEstoqueVendas.INI";
  // The file contradicts the row: it would leave chkAgrupar checked and chkSaldo unchecked.
  std::ofstream(file) << "[chkAgrupar]\r\nChecked=True\r\n[chkSaldo]\r\nChecked=False\r\n";
  Set(true, false, false, false);
  CarregaPreferenciaUsuario("F_ConsultaEstoqueVendas", group_);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false, false}));
  // The row's text has the same letters plus two blank lines, four bytes more, so copying it over
  // the file would change the size.
  EXPECT_EQ(fs::file_size(file), std::string("[chkAgrupar]\r\nChecked=True\r\n[chkSaldo]\r\nChecked=False\r\n").size());
}

TEST_F(Preferences, MissingOrUnreadableValuesLeaveTheBoxAlone) {
  Set(true, true, true, true);
  CarregaPreferenciaUsuario("F_SemPreferencia", group_);  // no row
  EXPECT_EQ(States(), (std::vector<bool>{true, true, true, true}));

  // Traced from the start state: "talvez" is no truth value, so a stays false while b is read as
  // False; 1 and 0 count as True and False; section, key and value match in any letter case; a
  // section without a Checked key changes nothing.
  struct Case {
    const char* stored;
    bool a, b;  // from a start of a = false, b = true
  } cases[] = {
      {"[chkAgrupar]\r\nChecked=talvez\r\n[chkSaldo]\r\nChecked=False\r\n", false, false},
      {"[chkAgrupar]\r\nChecked=1\r\n[chkSaldo]\r\nChecked=0\r\n", true, false},
      {"[CHKAGRUPAR]\r\nchecked=TRUE\r\n", true, true},
      {"[chkSaldo]\r\nOutra=False\r\n", false, true},
      {"", false, true},
  };
  for (const Case& c : cases) {
    // The insert below uses a fixed id and form name, so the row of the previous case has to go
    // first.
    Admin().Exec("DELETE FROM VELKA.PREFERENCIA_USUARIO");
    Admin().Exec("INSERT INTO VELKA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA) "
                 "VALUES (1, :1, 'F_X', :2)",
                 {core::Variant(HostState().user), core::Variant::Blob(c.stored)});
    Set(false, true, false, false);
    CarregaPreferenciaUsuario("F_X", group_);
    EXPECT_EQ(a_->Checked(), c.a) << c.stored;
    EXPECT_EQ(b_->Checked(), c.b) << c.stored;
  }

  // Another user's row is not read.
  Admin().Exec("UPDATE VELKA.PREFERENCIA_USUARIO SET USERNAME = 'OUTRO', PREFERENCIA = :1",
               {core::Variant::Blob("[chkAgrupar]\r\nChecked=True\r\n")});
  // The row now says True for chkAgrupar, so a box that stays unchecked shows that the row of the
  // other user was passed over.
  Set(false, true, false, false);
  CarregaPreferenciaUsuario("F_X", group_);
  EXPECT_FALSE(a_->Checked());
}

}  // namespace
