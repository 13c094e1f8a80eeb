/*
 * Switches the interface language by pushing one process-wide number into the registered string
 * tables, which rewrite the captions and hints of their owner's components. A table joins a shared
 * list on construction and leaves it on destruction, and the dispatcher walks that list. Grid
 * texts take a separate path through one replaceable callback that does not receive the language.
 */
#include "platform/ui/translation.h"

#include <algorithm>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/menus.h"

namespace ui {

namespace {
int& Language() {
  static int language = langPortuguese;
  return language;
}
std::vector<TsiLang*>& Tables() {
  static std::vector<TsiLang*> tables;
  return tables;
}
}  // namespace

int CurrentLanguage() { return Language(); }

// Any number other than 2 or 3 gives pt, even when pt is empty. The reference points into this
// object.
const std::string& Translations::In(int language) const {
  if (language == langSpanish && !es.empty()) return es;
  if (language == langEnglish && !en.empty()) return en;
  return pt;
}

TsiLang::TsiLang(TComponent* owner) : TComponent(owner), language_(Language()) { Tables().push_back(this); }

TsiLang::~TsiLang() {
  auto& t = Tables();
  t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

void TsiLang::AddString(const std::string& id, Translations texts) { strings_[id] = std::move(texts); }

std::string TsiLang::GetText(const std::string& id) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? std::string() : it->second.In(language_);
}

void TsiLang::AddCaption(const std::string& componentName, Translations captions) {
  captions_[componentName] = std::move(captions);
}

void TsiLang::AddHint(const std::string& componentName, Translations hints) { hints_[componentName] = std::move(hints); }

// Without an owner only language_ changes: GetText follows it, but no caption or hint is applied.
void TsiLang::SetActiveLanguage(int language) {
  language_ = language;
  TComponent* owner = Owner();
  if (!owner) return;
  // The owner's own name is tried first, so an entry can also caption the component that owns the
  // table.
  auto find = [owner](const std::string& name) -> TComponent* {
    if (owner->Name() == name) return owner;
    return owner->FindComponent(name);
  };
  for (auto& [name, texts] : captions_) {
    TComponent* c = find(name);
    if (auto* ctl = dynamic_cast<TControl*>(c)) ctl->SetCaption(texts.In(language));
    else if (auto* item = dynamic_cast<TMenuItem*>(c)) item->SetCaption(texts.In(language));
  }
  for (auto& [name, texts] : hints_) {
    TComponent* c = find(name);
    if (auto* ctl = dynamic_cast<TControl*>(c)) ctl->SetHint(texts.In(language));
    else if (auto* item = dynamic_cast<TMenuItem*>(c)) item->SetHint(texts.In(language));
  }
}

int TsiLangDispatcher::ActiveLanguage() const { return Language(); }

void TsiLangDispatcher::SetActiveLanguage(int language) {
  if (language != langSpanish && language != langEnglish) language = langPortuguese;
  // Stored before the loop, so a table created while captions change already starts in the new
  // language. The loop walks a copy because such a table is appended to the shared list.
  Language() = language;
  auto tables = Tables();
  for (TsiLang* t : tables) t->SetActiveLanguage(language);
}

namespace {

GridTextSource& GridTexts() {
  static GridTextSource source;
  return source;
}

}  // namespace

void SetGridTextSource(GridTextSource source) { GridTexts() = std::move(source); }

std::string GridText(std::string_view id, std::string_view builtIn) {
  return GridTexts() ? GridTexts()(id, builtIn) : std::string(builtIn);
}

}  // namespace ui
