#pragma once
// The grid library's localiser: translations of the grids' and editors' own texts (for example the
// "no data" line of an empty grid), read from "traducaodevexpress.ini" beside the host executable.
//
// File format: an INI file with one section per language, named after the language; languages are
// counted from 0 in the order of their sections. Each key is the identifier of one built-in grid
// text and its value the translation, for example
//   [Portuguese (Brazil)]
//   cxSGridNoDataInfo=<Nenhum registro para exibir>
// The library selects language number 1 (the second section), the last one when the file holds
// fewer sections, and none when it holds none.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ini.h"

namespace spine {

class GridLocalizer {
 public:
  // Raises core::Exception when the file cannot be read.
  void LoadFromFile(const std::string& path);
  void Clear();

  const std::vector<std::string>& Languages() const { return languages_; }
  // -1 selects no language.
  void SetLanguageIndex(int index);
  int LanguageIndex() const { return languageIndex_; }
  void SetActive(bool active) { active_ = active; }
  bool Active() const { return active_; }

  // The text in the selected language when the localiser is active and has it; else builtIn.
  std::string Text(std::string_view id, std::string_view builtIn) const;

 private:
  core::IniDocument file_;
  std::vector<std::string> languages_;
  int languageIndex_ = -1;
  bool active_ = false;
};

}  // namespace spine
