#include "bank_slips/cnab/cnab_text.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace cobranca::cnab {

namespace {

bool IsAscii(const std::string& s) {
  // Eight bytes at a time: records are long and nearly always ASCII.
  const char* p = s.data();
  size_t n = s.size(), i = 0;
  uint64_t any = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    any |= w;
  }
  for (; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
  return (any & 0x8080808080808080ULL) == 0;
}

constexpr size_t kChunk = 1 << 20;

}  // namespace

namespace {

// Blanks and Ctrl-Z (the old end-of-file mark) are what editors and transfers leave after a
// trailer; such a line holds no record.
bool SemRegistro(const std::string& line) { return line.find_first_not_of(" \x1A") == std::string::npos; }

}  // namespace

LinhasRetorno LoadReturnLines(const std::string& path, const std::function<bool(const std::string&)>& primeira) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw core::Exception("Erro ao ler o arquivo " + path);
  LinhasRetorno out;
  bool utf8 = false, inicio = true, aposCR = false, guardar = true;
  std::string line;
  // Streamed in chunks: the memory a reading takes is that of the lines it keeps.
  auto fim = [&] {
    while (!line.empty() && line.back() == '\x1A') line.pop_back();
    if (utf8) line = core::Utf8ToLatin1(line);
    if (out.contadas == 0) {
      if (primeira && !primeira(line)) {
        out.primeiraAceita = guardar = false;
      }
      ++out.contadas;
      if (guardar) out.linhas.push_back(std::move(line));
    } else if (!SemRegistro(line)) {
      ++out.contadas;
      if (guardar) out.linhas.push_back(std::move(line));
    }
    line.clear();
  };
  std::vector<char> buf(1 << 16);
  while (guardar || out.contadas < 3) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const size_t n = static_cast<size_t>(in.gcount());
    if (n == 0) break;
    size_t i = 0;
    if (inicio) {
      inicio = false;
      if (n >= 3 && std::memcmp(buf.data(), "\xEF\xBB\xBF", 3) == 0) {
        utf8 = true;
        i = 3;
      }
    }
    while (i < n) {
      const char c = buf[i];
      if (c == '\n' && aposCR) {
        aposCR = false;
        ++i;
        continue;
      }
      aposCR = c == '\r';
      if (c == '\r' || c == '\n') {
        ++i;
        fim();
        if (!guardar && out.contadas >= 3) break;
        continue;
      }
      size_t j = i;
      while (j < n && buf[j] != '\r' && buf[j] != '\n') ++j;
      line.append(buf.data() + i, j - i);
      i = j;
    }
  }
  if (in.bad()) throw core::Exception("Erro ao ler o arquivo " + path);
  if (!line.empty()) fim();
  return out;
}

std::vector<std::string> LoadReturnLines(const std::string& path) { return LoadReturnLines(path, {}).linhas; }

RemittanceFile::RemittanceFile(std::string path) : path_(std::move(path)) {}

// The file is made with the first record: a remittance refused before it leaves nothing to remove.
void RemittanceFile::Open() {
  file_.emplace(path_);
  buffer_.reserve(kChunk + 512);
}

void RemittanceFile::Flush() {
  file_->Write(buffer_);
  buffer_.clear();
}

void RemittanceFile::Write(const std::string& record) {
  if (!file_) Open();
  if (IsAscii(record))
    buffer_ += record;
  else
    buffer_ += core::Utf8ToLatin1(record);
  buffer_ += "\r\n";
  if (buffer_.size() >= kChunk) Flush();
}

void RemittanceFile::Clear() {
  buffer_.clear();
  if (file_) file_->Truncate();
}

void RemittanceFile::Commit() {
  if (!file_) Open();
  Flush();
  file_->Commit();
  file_.reset();
}

}  // namespace cobranca::cnab
