/*
 * Creating the temporary file, the writer's own failures and the final move share one error text:
 * the constructor stores a failed creation there instead of throwing, Fail keeps the first cause,
 * and Commit refuses once it is set.
 */
#include "platform/report/output_file.h"

#include <sys/stat.h>

#include "platform/core/exceptions.h"

namespace report {

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
  try {
    file_.emplace(target_);
  } catch (const core::Exception& e) {
    error_ = e.Message();
  }
}

const std::string& OutputFile::Path() const {
  static const std::string none;
  return file_ ? file_->Path() : none;
}

bool OutputFile::Fail(const std::string& cause) {
  if (error_.empty()) error_ = "Não foi possível gravar o arquivo " + target_ + " (" + cause + ")";
  return false;
}

bool OutputFile::Commit() {
  if (!error_.empty() || !file_) return false;
  struct stat st {};
  // The size is read from the disk by name, so the writer must have closed the file before Commit.
  if (::stat(file_->Path().c_str(), &st) != 0 || st.st_size == 0) return Fail("arquivo vazio");
  try {
    file_->Commit();
  } catch (const core::Exception& e) {
    error_ = e.Message();
    return false;
  }
  return true;
}

}  // namespace report
