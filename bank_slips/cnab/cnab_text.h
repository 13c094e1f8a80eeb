#pragma once
// Bank files on disk: remittances are written single-byte with CR LF after every record,
// return files are read back as one record per line, single-byte.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"

namespace cobranca::cnab {

// Lines of a return file as single-byte (ISO-8859-1) text, so that a record's length counts
// characters. CR, LF and CR LF all end a line; a final line break adds no empty line. Lines that
// hold nothing but blanks or Ctrl-Z are no records and are dropped (the first line excepted), and
// a Ctrl-Z (the old end-of-file mark) that ends a line is dropped from it. A file that starts with a UTF-8 byte-order mark is taken as
// UTF-8 and brought to single-byte text. Raises core::Exception when the file cannot be read.
struct LinhasRetorno {
  std::vector<std::string> linhas;
  // Lines seen: all of them, or after a refused first line the first three at most.
  size_t contadas = 0;
  bool primeiraAceita = true;
};
// `primeira` sees the first line before the rest of the file is read; when it answers false, the
// rest is only counted, up to three lines, and no line is kept.
LinhasRetorno LoadReturnLines(const std::string& path, const std::function<bool(const std::string&)>& primeira);
std::vector<std::string> LoadReturnLines(const std::string& path);

// A remittance file while it is written: records go, single-byte (UTF-8 in memory; bank records
// are ASCII) and each followed by CR LF, to a fresh name in the same folder, which is renamed over
// `path` by Commit once it is on the disk (core::AtomicFile), so that the bank is never handed a
// short file under its name. A writing that fails or is abandoned removes its file and leaves
// whatever was at `path` as it was. Raises core::Exception.
class RemittanceFile {
 public:
  explicit RemittanceFile(std::string path);
  RemittanceFile(const RemittanceFile&) = delete;
  RemittanceFile& operator=(const RemittanceFile&) = delete;

  void Write(const std::string& record);
  // Drops every record written so far.
  void Clear();
  void Commit();

 private:
  void Open();
  void Flush();

  std::string path_;
  std::optional<core::AtomicFile> file_;  // made with the first record
  std::string buffer_;
};

}  // namespace cobranca::cnab
