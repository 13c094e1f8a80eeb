/*
 * Checks that switching the dispatcher's language reaches a text table it was not handed in this
 * code, along with the captions of the controls on that table's form. Portuguese, the first text
 * of an entry, stands in where a translation is empty or the language number is unknown.
 */
#include "platform/ui/translation.h"

#include <gtest/gtest.h>

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace ui {
namespace {

TEST(Translation, TheDispatcherSwitchesEveryTableWithPortugueseAsFallback) {
  TComponent module(nullptr);
  auto* dispatcher = Make<TsiLangDispatcher>(&module, "siLangDispatcher1");
  TForm form(nullptr);
  form.SetName("F_EntryGrid5");
  auto* b = Make<TSpeedButton>(&form, "B_Sair", &form);
  auto* lang = Make<TsiLang>(&form, "siLang_F_EntryGrid5");
  lang->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
  lang->AddString("IDS_1", {"Só em português", "", ""});
  lang->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
  lang->AddCaption("F_EntryGrid5", {"Lista", "Lista", "List"});

  // The entries hold three texts, so 7 has none of its own and must read as Portuguese.
  struct Case {
    int language;
    const char* ids0;
    const char* caption;
  } cases[] = {{langEnglish, "Report", "E&xit"}, {langSpanish, "Listado", "&Salir"},
               {langPortuguese, "Listagem ", "&Sair"}, {7, "Listagem ", "&Sair"}};
  for (auto& c : cases) {
    dispatcher->SetActiveLanguage(c.language);
    EXPECT_EQ(lang->GetText("IDS_0"), c.ids0);
    EXPECT_EQ(b->Caption(), c.caption);
    EXPECT_EQ(lang->GetText("IDS_1"), "Só em português");
  }
  dispatcher->SetActiveLanguage(langEnglish);
  EXPECT_EQ(form.Caption(), "List");
  TsiLang later(nullptr);  // a table made afterwards starts in the active language
  later.AddString("IDS_0", {"Sim", "Sí", "Yes"});
  EXPECT_EQ(later.GetText("IDS_0"), "Yes");
  EXPECT_EQ(later.GetText("IDS_9"), "");
  // The active language outlives these objects, so English would carry over to tests run later in
  // the process.
  dispatcher->SetActiveLanguage(langPortuguese);
}

}  // namespace
}  // namespace ui
