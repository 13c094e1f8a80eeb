#pragma once
// A file written whole or not at all. It is written under a temporary name in the target's own
// folder and moved over the target only once it is on the disk: the file is synced, renamed, and
// the folder synced, so that a crash at any moment leaves either the old file or the complete new
// one under the target's name, never a short one. A failed step removes the temporary file,
// leaves the target as it was, and raises core::Exception naming the target and the cause.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace core {

class AtomicFile {
 public:
  // Creates the temporary file (a fresh name, never through a link) with the rights a new file
  // of `mode` gets under the process's umask.
  explicit AtomicFile(std::string target, mode_t mode = 0666);
  ~AtomicFile();  // removes the temporary file unless it was moved into place
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::string& Target() const { return target_; }
  // The temporary file, for a writer that writes by name.
  const std::string& Path() const { return temp_; }

  void Write(std::string_view bytes);
  // Drops everything written so far.
  void Truncate();

  // Moves the written file over the target. With `replace` false an existing target is kept as
  // it is, the temporary file removed, and false returned.
  bool Commit(bool replace = true);

 private:
  [[noreturn]] void Fail(const std::string& cause);

  std::string target_, temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// Moves the finished file `temp` over `target`, both in one folder, once it is on the disk: syncs
// it, renames it and syncs the folder. With `replace` false an existing target is kept and false
// returned (`temp` is then left to the caller). Raises core::Exception, with `temp` where it was
// unless only the folder's sync failed, after the move.
bool MoveIntoPlace(const std::string& temp, const std::string& target, bool replace = true);

// `bytes` as the whole of the file `target`.
void WriteFileAtomically(const std::string& target, std::string_view bytes, mode_t mode = 0666);

}  // namespace core
