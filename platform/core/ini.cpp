/*
 * Reads INI text into an ordered list of sections and entries, answers lookups by scanning it, and
 * writes it back as text. Names are matched through SameText, so reads, writes and deletions agree
 * on what counts as the same name. The integer and boolean forms go through ReadString and
 * WriteString, which leaves one place where values are found or replaced. Comments, blank lines
 * and lines that cannot be placed are dropped by Parse and so do not come back on saving.
 */
#include "platform/core/ini.h"

#include <fstream>
#include <sstream>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"

namespace core {

IniDocument IniDocument::Parse(const std::string& text) {
  IniDocument doc;
  // Points into doc.sections_, which may move when a section is added. It stays valid because
  // sections are added here only by the header branch, which sets it again at once.
  Sec* current = nullptr;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    // A lone "[" fails the second test, so the text has at least two characters and size() - 2
    // cannot wrap.
    if (t.front() == '[' && t.back() == ']') {
      // A header seen again reopens the earlier section, so its entries join the first ones.
      current = &doc.findOrAdd(Trim(t.substr(1, t.size() - 2)));
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos || current == nullptr) continue;
    // Splits at the first '=', so "a=b=c" has the value "b=c". Spaces right after the '=' stay in
    // the value; those at the line's end went with Trim. A repeated key is stored twice, and
    // lookups return the first.
    current->entries.push_back({Trim(t.substr(0, eq)), t.substr(eq + 1)});
  }
  return doc;
}

IniDocument IniDocument::LoadFromFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw Exception("Cannot open file \"" + path + "\"");
  std::stringstream ss;
  ss << f.rdbuf();
  // An empty file gives an empty document, not an error.
  return Parse(ss.str());
}

std::string IniDocument::ToString() const {
  std::string out;
  for (const Sec& s : sections_) {
    out += "[" + s.name + "]\r\n";
    for (const Entry& e : s.entries) out += e.key + "=" + e.value + "\r\n";
    out += "\r\n";
  }
  return out;
}

void IniDocument::SaveToFile(const std::string& path) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw Exception("Cannot create file \"" + path + "\"");
  f << ToString();
  if (!f) throw Exception("Cannot write file \"" + path + "\"");
}

// The pointer holds only until sections are added or erased.
const IniDocument::Sec* IniDocument::find(const std::string& section) const {
  for (const Sec& s : sections_)
    if (SameText(s.name, section)) return &s;
  return nullptr;
}

// The one place where sections are added, so names stay unique without regard to ASCII case. The
// spelling first given is kept.
IniDocument::Sec& IniDocument::findOrAdd(const std::string& section) {
  for (Sec& s : sections_)
    if (SameText(s.name, section)) return s;
  sections_.push_back({section, {}});
  return sections_.back();
}

bool IniDocument::SectionExists(const std::string& section) const { return find(section) != nullptr; }

bool IniDocument::ValueExists(const std::string& section, const std::string& key) const {
  const Sec* s = find(section);
  if (!s) return false;
  for (const Entry& e : s->entries)
    if (SameText(e.key, key)) return true;
  return false;
}

// The default stands in for a missing section or key only: a key with nothing after its '='
// returns an empty text.
std::string IniDocument::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  const Sec* s = find(section);
  if (!s) return def;
  for (const Entry& e : s->entries)
    if (SameText(e.key, key)) return e.value;
  return def;
}

int IniDocument::ReadInteger(const std::string& section, const std::string& key, int def) const {
  // A missing key reads as an empty text, which is no number, so it takes the same way to def as a
  // malformed value.
  return StrToIntDef(ReadString(section, key), def);
}

bool IniDocument::ReadBool(const std::string& section, const std::string& key, bool def) const {
  // Only numbers count: a value such as "true" does not parse and gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// An existing entry is changed in place and keeps its position and the spelling of its key; a new
// one goes to the end of its section.
void IniDocument::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Sec& s = findOrAdd(section);
  for (Entry& e : s.entries)
    if (SameText(e.key, key)) {
      e.value = value;
      return;
    }
  s.entries.push_back({key, value});
}

void IniDocument::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniDocument::ReadSections() const {
  std::vector<std::string> r;
  for (const Sec& s : sections_) r.push_back(s.name);
  return r;
}

std::vector<std::string> IniDocument::ReadSection(const std::string& section) const {
  std::vector<std::string> r;
  if (const Sec* s = find(section))
    for (const Entry& e : s->entries) r.push_back(e.key);
  return r;
}

void IniDocument::EraseSection(const std::string& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it)
    if (SameText(it->name, section)) {
      sections_.erase(it);
      // The erase has invalidated the iterator, so the loop must not go on.
      return;
    }
}

// Removes the first match only; a second entry of the same key then becomes the one that is read.
// A section left without entries stays.
void IniDocument::DeleteKey(const std::string& section, const std::string& key) {
  for (Sec& s : sections_)
    if (SameText(s.name, section))
      for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
        if (SameText(it->key, key)) {
          s.entries.erase(it);
          return;
        }
}

}  // namespace core
