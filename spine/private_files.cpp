/*
 * Finds a base directory in the environment and writes whole files with plain POSIX calls.
 * WritePrivateFile joins folder and name as they stand, so the folder must already exist and end
 * in a slash, as PrivateTempFolder returns it. Failed system calls become core::Exception through
 * Fail, which reads errno.
 */
#include "spine/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/core/private_folder.h"

namespace spine {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw core::Exception(what + " " + path + ": " + std::strerror(errno));
}

std::string BaseFolder() {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset.
    if (v && *v) return v;
  }
  return "/tmp";
}

}  // namespace

std::string PrivateTempFolder() { return core::PrivateFolder(BaseFolder(), "estoquevendas-") + "/"; }

std::string WritePrivateFile(const std::string& folder, std::string_view fileName, std::string_view bytes) {
  // The explicit length 3 keeps the NUL in the searched set; a name holding one would be cut short
  // by c_str().
  if (fileName.empty() || fileName == "." || fileName == ".." ||
      fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    throw core::Exception("Nome de arquivo inválido: " + std::string(fileName));
  std::string path = folder + std::string(fileName);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) Fail("Não foi possível criar o arquivo", path);
  size_t done = 0;
  // write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at offset 4
  // with 6 left.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, from which Fail builds its message.
      int saved = errno;
      ::close(fd);
      errno = saved;
      Fail("Não foi possível gravar o arquivo", path);
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(fd) != 0) Fail("Não foi possível gravar o arquivo", path);
  return path;
}

}  // namespace spine
