#include "bank_slips/cnab/cnab_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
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

std::string ErrnoText() { return std::strerror(errno); }

constexpr size_t kChunk = 1 << 20;

void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw core::Exception("Erro ao gravar o arquivo " + path + ": " + ErrnoText());
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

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

RemittanceFile::~RemittanceFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.c_str());
}

// The file is made with the first record: a remittance refused before it leaves nothing to remove.
void RemittanceFile::Open() {
  static std::atomic<unsigned> counter{0};
  temp_ = path_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  // O_EXCL|O_NOFOLLOW: never write through a name someone else prepared.
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) throw core::Exception("Erro ao criar o arquivo " + path_ + ": " + ErrnoText());
  buffer_.reserve(kChunk + 512);
}

void RemittanceFile::Flush() {
  WriteAll(fd_, buffer_.data(), buffer_.size(), path_);
  buffer_.clear();
}

void RemittanceFile::Write(const std::string& record) {
  if (fd_ < 0) Open();
  if (IsAscii(record))
    buffer_ += record;
  else
    buffer_ += core::Utf8ToLatin1(record);
  buffer_ += "\r\n";
  if (buffer_.size() >= kChunk) Flush();
}

void RemittanceFile::Clear() {
  buffer_.clear();
  if (fd_ < 0) return;
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
    throw core::Exception("Erro ao gravar o arquivo " + path_ + ": " + ErrnoText());
}

void RemittanceFile::Commit() {
  if (fd_ < 0) Open();
  Flush();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    const std::string erro = ErrnoText();
    ::unlink(temp_.c_str());
    throw core::Exception("Erro ao gravar o arquivo " + path_ + ": " + erro);
  }
}

}  // namespace cobranca::cnab
