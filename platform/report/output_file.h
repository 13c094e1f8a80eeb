#pragma once
// A file written whole or not at all: a writer writes into a temporary file beside the target,
// and Commit moves it over the target only once it is safely on the disk. A full disk or a
// failed step leaves the target as it was.
#include <string>

namespace report {

class OutputFile {
 public:
  // Creates the temporary file; a failure shows in Path() being empty and in Error().
  explicit OutputFile(std::string target);
  ~OutputFile();  // removes the temporary file unless it was committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& Target() const { return target_; }
  // Where the writer writes; empty when the temporary file could not be created.
  const std::string& Path() const { return temp_; }

  // Flushes the written file to the disk and moves it into place. False, with Error() telling
  // why, when any step fails or the file is empty.
  bool Commit();
  // "Não foi possível gravar o arquivo <target> (<cause>)".
  const std::string& Error() const { return error_; }
  // Records a failure that the writer found itself (the file is then never moved into place).
  bool Fail(const std::string& cause);

 private:
  std::string target_, temp_, error_;
  bool committed_ = false;
};

}  // namespace report
