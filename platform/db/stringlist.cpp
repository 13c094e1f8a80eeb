/*
 * Holds text as a list of lines, some of which may be read as "name=value" pairs, and tells its
 * owner through OnChange when it changes. The editing methods end in Changed, which calls OnChange
 * at once or, during a grouped update, only notes that a call is due. EndUpdate then makes one
 * call for the whole group. No comparison with the old content is made, so setting equal text also
 * notifies.
 */
#include "platform/db/stringlist.h"

#include <stdexcept>

#include "platform/core/strings.h"

namespace db {

// Copies only the lines. The target keeps its own OnChange and update state, so a query's handler
// survives an assignment.
TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) Assign(other);
  return *this;
}

const std::string& TStringList::operator[](int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds");
  return lines_[index];
}

void TStringList::Set(int index, std::string line) {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds");
  lines_[index] = std::move(line);
  Changed();
}

void TStringList::Add(std::string line) {
  lines_.push_back(std::move(line));
  Changed();
}

// An index equal to Count() is allowed and appends.
void TStringList::Insert(int index, std::string line) {
  if (index < 0 || index > Count()) throw std::out_of_range("List index out of bounds");
  lines_.insert(lines_.begin() + index, std::move(line));
  Changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds");
  lines_.erase(lines_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  lines_.clear();
  Changed();
}

void TStringList::Assign(const TStringList& other) { Assign(other.lines_); }

void TStringList::Assign(const std::vector<std::string>& lines) {
  lines_ = lines;
  Changed();
}

// Breaks stand only between lines: "a" and "bc" give "a\nbc", size 1 + 3. An empty list and a
// single empty line both give an empty text.
std::string TStringList::Text() const {
  size_t size = lines_.empty() ? 0 : lines_.size() - 1;
  for (const std::string& line : lines_) size += line.size();
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += '\n';
    out += lines_[i];
  }
  return out;
}

void TStringList::SetText(std::string_view text) {
  // The lines held are written over, so that setting the same text again allocates nothing.
  size_t count = 0;
  // "a\r\n\r\nb\n" gives "a", "" and "b". The text must not be a view into this list's own lines,
  // because they are overwritten while it is read.
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? text.size() - start : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (count < lines_.size())
      lines_[count].assign(line);
    else
      lines_.emplace_back(line);
    ++count;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
    if (start == text.size()) break;  // a trailing line break adds no empty line
  }
  // Drops the lines left over from a longer earlier text.
  lines_.resize(count);
  Changed();
}

int TStringList::IndexOf(std::string_view line) const {
  for (int i = 0; i < Count(); ++i)
    if (lines_[i] == line) return i;
  return -1;
}

// Splits at the first "=": for "a=b=c" the name is "a" and the value "b=c". A line without "=" has
// neither.
std::string TStringList::Names(int index) const {
  const std::string& l = (*this)[index];
  size_t eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& l = (*this)[index];
  size_t eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(eq + 1);
}

// The first match wins, and lines without "=" are passed over.
int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    size_t eq = lines_[i].find('=');
    if (eq != std::string::npos && core::SameText(std::string_view(lines_[i]).substr(0, eq), name))
      return i;
  }
  return -1;
}

// An absent name and an empty value look alike here; IndexOfName tells them apart.
std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

// An empty value removes the line; if the name is absent, nothing changes and OnChange is not
// called.
void TStringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(value);
  if (i >= 0)
    Set(i, std::move(line));
  else
    Add(std::move(line));
}

// Only the outermost call notifies, and an extra call does nothing. pending_ is cleared before
// OnChange, so a handler can start a grouped update of its own.
void TStringList::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0 && pending_) {
    pending_ = false;
    if (OnChange) OnChange();
  }
}

void TStringList::Changed() {
  if (updating_ > 0) {
    pending_ = true;
    return;
  }
  if (OnChange) OnChange();
}

}  // namespace db
