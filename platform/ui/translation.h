#pragma once
// Translation: each form carries a string table (texts by id, and captions and hints of its
// components) in three languages; the dispatcher switches all of them at once.
// Languages: 1 Portuguese, 2 Spanish, 3 English. A missing text falls back to Portuguese.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/ui/component.h"

namespace ui {

enum TLanguage : int { langPortuguese = 1, langSpanish = 2, langEnglish = 3 };

struct Translations {
  std::string pt, es, en;
  const std::string& In(int language) const;
};

class TsiLang : public TComponent {
 public:
  explicit TsiLang(TComponent* owner);
  ~TsiLang() override;

  // Texts by id ("IDS_0").
  void AddString(const std::string& id, Translations texts);
  // The text in the active language; "" for an unknown id.
  std::string GetText(const std::string& id) const;
  // Captions (and hints) of components of the table's owner, applied on every language change.
  void AddCaption(const std::string& componentName, Translations captions);
  void AddHint(const std::string& componentName, Translations hints);

  int ActiveLanguage() const { return language_; }
  // Applies the language to the owner's components.
  void SetActiveLanguage(int language);

 private:
  std::map<std::string, Translations> strings_;
  std::map<std::string, Translations> captions_;
  std::map<std::string, Translations> hints_;
  int language_;
};

// The process-wide language switch (the data module owns one).
class TsiLangDispatcher : public TComponent {
 public:
  explicit TsiLangDispatcher(TComponent* owner) : TComponent(owner) {}
  int ActiveLanguage() const;
  // Switches every string table; an unknown language number is taken as Portuguese.
  void SetActiveLanguage(int language);
};

// The language every string table follows (also the one a new table starts with).
int CurrentLanguage();

// The grid library's own texts by their identifiers ("cxSGridNewItemRowInfoText"): what the
// installed source gives (the library's grid localiser), else the built-in text.
using GridTextSource = std::function<std::string(std::string_view id, std::string_view builtIn)>;
void SetGridTextSource(GridTextSource source);  // an empty source restores the built-in texts
std::string GridText(std::string_view id, std::string_view builtIn);

}  // namespace ui
