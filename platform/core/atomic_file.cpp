/*
 * Collects bytes in a temporary file beside the target and puts it in the target's place by a
 * rename. AtomicFile creates the file in its constructor, fills it through Write and hands it to
 * MoveIntoPlace from Commit, which does the syncing and renaming. An empty temp_ marks a file
 * already given up, and the destructor removes what was not committed.
 */
#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/exceptions.h"

namespace core {

namespace {

// Reads errno, so it must be called before anything else can change it.
std::string Cause() { return std::strerror(errno); }

[[noreturn]] void Refuse(const std::string& target, const std::string& cause) {
  throw Exception("Não foi possível gravar o arquivo " + target + " (" + cause + ")");
}

// A bare name such as "pedido.txt" has no parent path and gives ".", the current folder.
std::string FolderOf(const std::string& path) {
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// Syncs the file or folder at `path`; false with errno set when it cannot.
bool Sync(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  // Closing can overwrite errno, so the result of the sync is saved and restored for the caller's
  // Cause().
  const int err = errno;
  ::close(fd);
  errno = err;
  return synced;
}

}  // namespace

bool MoveIntoPlace(const std::string& temp, const std::string& target, bool replace) {
  if (!Sync(temp, O_RDONLY | O_NOFOLLOW)) Refuse(target, Cause());
  if (replace) {
    if (::rename(temp.c_str(), target.c_str()) != 0) Refuse(target, Cause());
  } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    // With `replace` false an existing target is an expected answer and not an error, and the
    // kernel makes that test and the rename in one step.
    if (errno == EEXIST) return false;
    Refuse(target, Cause());
  }
  // The rename itself is on the disk only with its folder.
  if (!Sync(FolderOf(target), O_RDONLY | O_DIRECTORY)) Refuse(target, Cause());
  return true;
}

AtomicFile::AtomicFile(std::string target, mode_t mode) : target_(std::move(target)) {
  const std::filesystem::path path(target_);
  // For "/dados/a.txt" the pattern is "/dados/.a.txt.XXXXXX". Staying in the same folder keeps the
  // rename within one file system, which rename requires.
  const std::string pattern = (std::filesystem::path(FolderOf(target_)) / ("." + path.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp opens a name of its own with O_EXCL: nothing prepared in the folder is written through.
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) Refuse(target_, Cause());
  temp_ = name.data();
  // The umask can be read only by setting it, hence the two calls. mkostemp creates the file as
  // 0600, so the rights are set afterwards: 0666 under a umask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd_, mode & ~mask) != 0) Fail(Cause());
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::Fail(const std::string& cause) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  temp_.clear();
  Refuse(target_, cause);
}

void AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) Refuse(target_, "arquivo já encerrado");
  // write may accept fewer bytes than asked, so the loop goes on with the rest; a call interrupted
  // by a signal is repeated.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(Cause());
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void AtomicFile::Truncate() {
  if (fd_ < 0) Refuse(target_, "arquivo já encerrado");
  // Cutting the file does not move the write position. Without the seek, the next Write would
  // leave a gap of zeros at the start.
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) Fail(Cause());
}

bool AtomicFile::Commit(bool replace) {
  if (temp_.empty()) Refuse(target_, "arquivo já encerrado");
  if (fd_ >= 0) {
    const int fd = fd_;
    // Cleared before closing, so that neither Fail nor the destructor closes the same descriptor
    // twice.
    fd_ = -1;
    if (::close(fd) != 0) Fail(Cause());
  }
  bool moved = false;
  try {
    moved = MoveIntoPlace(temp_, target_, replace);
  } catch (...) {
    ::unlink(temp_.c_str());
    temp_.clear();
    throw;
  }
  if (!moved) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  committed_ = true;
  return true;
}

void WriteFileAtomically(const std::string& target, std::string_view bytes, mode_t mode) {
  AtomicFile file(target, mode);
  file.Write(bytes);
  file.Commit();
}

}  // namespace core
