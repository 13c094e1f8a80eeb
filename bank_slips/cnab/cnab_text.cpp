#include "bank_slips/cnab/cnab_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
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

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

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

std::vector<std::string> LoadReturnLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw core::Exception("Erro ao ler o arquivo " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw core::Exception("Erro ao ler o arquivo " + path);
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes = core::Utf8ToLatin1(std::string_view(bytes).substr(3));

  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes, start, i - start);
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes, start, bytes.size() - start);
  return lines;
}

void SaveRemittance(const std::string& path, const std::vector<std::string>& records) {
  static std::atomic<unsigned> counter{0};
  const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  // O_EXCL|O_NOFOLLOW: never write through a name someone else prepared.
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.get() < 0) throw core::Exception("Erro ao criar o arquivo " + path + ": " + ErrnoText());
  try {
    std::string buffer;
    constexpr size_t kChunk = 1 << 20;
    buffer.reserve(kChunk + 512);
    for (const std::string& record : records) {
      if (IsAscii(record))
        buffer += record;
      else
        buffer += core::Utf8ToLatin1(record);
      buffer += "\r\n";
      if (buffer.size() >= kChunk) {
        WriteAll(fd.get(), buffer.data(), buffer.size(), path);
        buffer.clear();
      }
    }
    WriteAll(fd.get(), buffer.data(), buffer.size(), path);
    if (::close(fd.release()) != 0) throw core::Exception("Erro ao gravar o arquivo " + path + ": " + ErrnoText());
    if (::rename(temp.c_str(), path.c_str()) != 0)
      throw core::Exception("Erro ao gravar o arquivo " + path + ": " + ErrnoText());
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
}

}  // namespace cobranca::cnab
