#pragma once
// A file written whole or not at all (core::AtomicFile) for the report writers, which write by
// name and report a failure as a message: a full disk, a failed step or an empty file leaves the
// target as it was.
#include <optional>
#include <string>

#include "platform/core/atomic_file.h"

namespace report {

class OutputFile {
 public:
  // Creates the temporary file; a failure shows in Path() being empty and in Error().
  explicit OutputFile(std::string target);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& Target() const { return target_; }
  // Where the writer writes; empty when the temporary file could not be created.
  const std::string& Path() const;

  // Moves the written file into place once it is on the disk. False, with Error() telling why,
  // when any step fails or the file is empty.
  bool Commit();
  // "Não foi possível gravar o arquivo <target> (<cause>)".
  const std::string& Error() const { return error_; }
  // Records a failure that the writer found itself (the file is then never moved into place).
  bool Fail(const std::string& cause);

 private:
  std::string target_, error_;
  std::optional<core::AtomicFile> file_;  // removes the temporary file unless committed
};

}  // namespace report
