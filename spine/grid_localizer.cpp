/*
 * Serves grid texts from an INI file, falling back to the built-in text unless a file is loaded, a
 * language is selected and the localiser is active.
 */
#include "spine/grid_localizer.h"

namespace spine {

void GridLocalizer::LoadFromFile(const std::string& path) {
  file_ = core::IniDocument::LoadFromFile(path);
  languages_ = file_.ReadSections();
  // An old index means nothing in a new section list, so a language must be selected again after
  // each load.
  languageIndex_ = -1;
}

void GridLocalizer::Clear() {
  file_ = core::IniDocument();
  languages_.clear();
  languageIndex_ = -1;
  active_ = false;
}

void GridLocalizer::SetLanguageIndex(int index) {
  languageIndex_ = (index >= 0 && index < static_cast<int>(languages_.size())) ? index : -1;
}

std::string GridLocalizer::Text(std::string_view id, std::string_view builtIn) const {
  if (!active_ || languageIndex_ < 0) return std::string(builtIn);
  const std::string& language = languages_[static_cast<size_t>(languageIndex_)];
  std::string key(id);
  if (!file_.ValueExists(language, key)) return std::string(builtIn);
  return file_.ReadString(language, key);
}

}  // namespace spine
