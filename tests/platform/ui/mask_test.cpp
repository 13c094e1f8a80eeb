// Edit masks: a field's text laid out in its mask for a label and an edit, typing into a masked
// edit (literals skipped, what fits no place dropped, the caret after what was typed), and what a
// masked data-aware edit stores.
#include "platform/ui/mask.h"

#include <gtest/gtest.h>

#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/forms.h"
#include "tests/platform/ui/shown_form.h"

namespace ui {
namespace {

constexpr const char* kCnpj = "99.999.999/9999-99;0;_";
constexpr const char* kCpf = "999.999.999-99;0;_";

TEST(EditMask, AFieldsTextIsLaidOutInItsMask) {
  struct Caso {
    const char* mascara;
    const char* valor;
    const char* rotulo;  // what a label shows
    const char* edicao;  // what an edit shows
    const char* guardado;  // what the field takes back from the edit
  };
  const Caso casos[] = {
      {kCnpj, "33333333000133", "33.333.333/0001-33", "33.333.333/0001-33", "33333333000133"},
      {kCpf, "12345678909", "123.456.789-09", "123.456.789-09", "12345678909"},
      {kCpf, "123.456.789-09", "123.456.789-09", "123.456.789-09", "12345678909"},  // stored with its literals
      {kCpf, "1234", "123.4  .   -  ", "123.4__.___-__", "1234"},
      {kCpf, "", "", "___.___.___-__", ""},
      {kCpf, "12A45", "12A45", "124.5__.___-__", "1245"},  // a label never hides what is stored
      {kCpf, "123456789091", "123456789091", "123.456.789-09", "12345678909"},
      {"(99) 9999-9999;1;_", "5133334444", "(51) 3333-4444", "(51) 3333-4444", "(51) 3333-4444"},
      {"(99) 9999-9999;1;_", "51", "(51)     -    ", "(51) ____-____", "(51"},
      {">LLL-0000;0; ", "abc1234", "ABC-1234", "ABC-1234", "ABC1234"},
      {"\\A\\C-00;0;_", "12", "AC-12", "AC-12", "12"},
      {"", "sem máscara", "sem máscara", "sem máscara", "sem máscara"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.mascara) + " " + c.valor);
    const TEditMask m(c.mascara);
    EXPECT_EQ(m.FormatText(c.valor), c.rotulo);
    const std::string edicao = m.EditText(c.valor);
    EXPECT_EQ(edicao, c.edicao);
    EXPECT_EQ(m.Value(edicao), c.guardado);
  }
}

struct MaskForm : TForm {
  explicit MaskForm(TComponent* o) : TForm(o) {
    data.FieldDefs().Add("CGC", db::ftString, 20);
    data.FieldDefs().Add("NOME", db::ftString, 30);
    data.CreateDataSet();
    data.Append();
    data.FieldByName("CGC").SetAsString("33333333000133");
    data.FieldByName("NOME").SetAsString("Frigorífico");
    data.Post();
    source.SetDataSet(&data);
    Cgc = Make<TDBEdit>(this, "Cgc", this);
    Nome = Make<TDBEdit>(this, "Nome", this);
    Rotulo = Make<TDBText>(this, "Rotulo", this);
    Plain = Make<TMaskEdit>(this, "Plain", this);
    Cgc->SetDataField("CGC");
    Nome->SetDataField("NOME");
    Rotulo->SetDataField("CGC");
    for (TDBEdit* e : {Cgc, Nome}) e->SetDataSource(&source);
    Rotulo->SetDataSource(&source);
  }
  db::TClientDataSet data;
  db::TDataSource source;
  TDBEdit *Cgc, *Nome;
  TDBText* Rotulo;
  TMaskEdit* Plain;
};

using MaskedControls = uitest::ShownForm<MaskForm>;

// Typed digit by digit the literals come by themselves and the caret follows; backspace takes
// the digit before it, over a literal; letters and a second mask's characters go nowhere.
TEST_F(MaskedControls, TypingFillsThePlacesAndSkipsTheLiterals) {
  f->Plain->SetEditMask(kCpf);
  EXPECT_EQ(f->Plain->Text(), "___.___.___-__");
  EXPECT_EQ(f->Plain->DisplayText(), "") << "nothing typed shows nothing while not focused";
  ui.Focus(*f->Plain);
  f->Plain->SetSelStart(0);
  ui.Type("1234");
  EXPECT_EQ(f->Plain->Text(), "123.4__.___-__");
  EXPECT_EQ(f->Plain->SelStart(), 5);
  ui.Key(VK_BACK);
  ui.Key(VK_BACK);
  EXPECT_EQ(f->Plain->Text(), "12_.___.___-__");
  EXPECT_EQ(f->Plain->SelStart(), 2);
  ui.Type("3.4x5/6-789-09");
  EXPECT_EQ(f->Plain->Text(), "123.456.789-09");
  EXPECT_EQ(f->Plain->UnmaskedText(), "12345678909");
  ui.Type("1");
  EXPECT_EQ(f->Plain->Text(), "123.456.789-09") << "a full mask takes no more";
  f->Plain->SetEditMask("");
  EXPECT_EQ(f->Plain->Text(), "12345678909") << "without the mask, what was typed";
}

// The field's mask shows in its edit and its label, set before or after the value; typing the
// digits into the edit stores the digits, and a changed mask shows at once.
TEST_F(MaskedControls, ADataAwareEditAndLabelShowTheFieldsMaskAndStoreWhatWasTyped) {
  EXPECT_EQ(f->Cgc->Text(), "33333333000133");
  f->data.FieldByName("CGC").SetEditMask(kCnpj);
  EXPECT_EQ(f->Cgc->Text(), "33.333.333/0001-33");
  EXPECT_EQ(f->Rotulo->Caption(), "33.333.333/0001-33");
  EXPECT_EQ(f->Nome->Text(), "Frigorífico") << "another field keeps its text";

  ui.Focus(*f->Cgc);
  EXPECT_EQ(f->Cgc->Text(), "33.333.333/0001-33");
  f->Cgc->SelectAll();
  ui.Type("11222333000181");
  EXPECT_EQ(f->Cgc->Text(), "11.222.333/0001-81");
  ui.Tab();
  EXPECT_EQ(f->data.FieldByName("CGC").AsString(), "11222333000181");
  EXPECT_EQ(f->Rotulo->Caption(), "11.222.333/0001-81");
  f->data.Post();

  f->data.FieldByName("CGC").SetEditMask(kCpf);
  f->data.Edit();
  f->data.FieldByName("CGC").SetAsString("12345678909");
  EXPECT_EQ(f->Cgc->Text(), "123.456.789-09");
  EXPECT_EQ(f->Rotulo->Caption(), "123.456.789-09");
  ui.Focus(*f->Cgc);
  f->Cgc->SelectAll();
  ui.Key(VK_DELETE);
  EXPECT_EQ(f->Cgc->Text(), "___.___.___-__");
  ui.Tab();
  EXPECT_TRUE(f->data.FieldByName("CGC").IsNull()) << "an emptied mask stores nothing";
  EXPECT_EQ(f->Cgc->DisplayText(), "");
  EXPECT_EQ(f->Rotulo->Caption(), "");
}

}  // namespace
}  // namespace ui
