#pragma once
// A list of text lines, as the SQL text of a query and the parameter list of a database hold them.
// Every change runs OnChange (once per BeginUpdate/EndUpdate bracket).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}
  // Copies the lines, never the OnChange handler.
  TStringList(const TStringList& other) : lines_(other.lines_) {}
  TStringList& operator=(const TStringList& other);

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const;
  const std::string& Strings(int index) const { return (*this)[index]; }
  void Set(int index, std::string line);
  void Add(std::string line);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear();
  void Assign(const TStringList& other);
  void Assign(const std::vector<std::string>& lines);
  const std::vector<std::string>& Lines() const { return lines_; }

  // The lines joined with "\n"; setting splits on "\n" (a "\r" before it is dropped).
  std::string Text() const;
  void SetText(std::string_view text);

  int IndexOf(std::string_view line) const;  // exact match, -1 when absent

  // NAME=VALUE lines. Names compare without letter case; Values of a missing name is "".
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  int IndexOfName(std::string_view name) const;
  std::string Values(std::string_view name) const;
  void SetValue(std::string_view name, std::string_view value);  // "" removes the line

  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  std::function<void()> OnChange;

  bool operator==(const TStringList& other) const { return lines_ == other.lines_; }

 private:
  void Changed();
  std::vector<std::string> lines_;
  int updating_ = 0;
  bool pending_ = false;
};

}  // namespace db
