/*
 * Keeps configuration text in memory as a vector of sections, each holding a vector of entries, so
 * that order survives and a lookup is a linear scan. A document starts empty or comes from Parse
 * or LoadFromFile; changes stay in memory until SaveToFile is called.
 */
#pragma once
// An INI document: [sections] of NAME=VALUE lines, names compared without letter case,
// order of sections and keys kept as read or written.
#include <string>
#include <vector>

namespace core {

class IniDocument {
 public:
  IniDocument() = default;
  // Lines that are neither a header nor an entry inside a section are skipped without an error.
  static IniDocument Parse(const std::string& text);
  static IniDocument LoadFromFile(const std::string& path);  // raises Exception when unreadable
  std::string ToString() const;
  void SaveToFile(const std::string& path) const;

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def = {}) const;
  int ReadInteger(const std::string& section, const std::string& key, int def = 0) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def = false) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;  // the keys
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

 private:
  struct Entry {
    // The value is kept as text; the typed reads convert it on each call.
    std::string key, value;
  };
  struct Sec {
    std::string name;
    std::vector<Entry> entries;
  };
  const Sec* find(const std::string& section) const;
  // The reference is good until another section is added or erased.
  Sec& findOrAdd(const std::string& section);
  std::vector<Sec> sections_;
};

}  // namespace core
