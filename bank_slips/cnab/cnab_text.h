#pragma once
// Bank files on disk: remittances are written single-byte with CR LF after every record,
// return files are read back as one record per line, single-byte.
#include <functional>
#include <string>
#include <vector>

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

// Writes the records (UTF-8 in memory; bank records are ASCII) as single-byte text, each followed
// by CR LF. The file is written under a fresh name in the same folder and then renamed over
// `path`, so a failed write never leaves a cut remittance behind. Raises core::Exception.
void SaveRemittance(const std::string& path, const std::vector<std::string>& records);

}  // namespace cobranca::cnab
