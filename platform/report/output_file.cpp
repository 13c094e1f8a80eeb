#include "platform/report/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace report {

namespace {

// mkstemp makes the file private; the finished file gets the rights a new file normally has.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string Cause(int err) { return std::strerror(err); }

}  // namespace

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
  const std::filesystem::path path(target_);
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string pattern = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    Fail(Cause(errno));
    return;
  }
  ::fchmod(fd, NewFileMode());
  ::close(fd);
  temp_ = name.data();
}

OutputFile::~OutputFile() {
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool OutputFile::Fail(const std::string& cause) {
  if (error_.empty()) error_ = "Não foi possível gravar o arquivo " + target_ + " (" + cause + ")";
  return false;
}

bool OutputFile::Commit() {
  if (!error_.empty() || temp_.empty()) return false;
  const int fd = ::open(temp_.c_str(), O_RDONLY);
  if (fd < 0) return Fail(Cause(errno));
  struct stat st {};
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
  ::close(fd);
  if (!synced) return Fail(Cause(syncError));
  if (!sized) return Fail("arquivo vazio");
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(Cause(errno));
  committed_ = true;
  return true;
}

}  // namespace report
