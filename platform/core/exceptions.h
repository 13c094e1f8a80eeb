#pragma once
// The exception family the screens raise and catch, in the shape of the original platform:
// a message text, a silent abort, conversion and database errors.
#include <exception>
#include <string>

namespace core {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The silent abort: the application's error handler drops it without showing anything.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  explicit EAbort(std::string message) : Exception(std::move(message)) {}
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// What the database said, what we tried, and the native code (ORA-nnnnn as a number, 0 when none).
class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(std::string message, int nativeCode = 0, std::string statement = {})
      : Exception(std::move(message)), nativeCode_(nativeCode), statement_(std::move(statement)) {}
  // ORA-00054: the row or the file is held by another session past the wait.
  static constexpr int kResourceBusy = 54;

  int NativeCode() const noexcept { return nativeCode_; }
  const std::string& Statement() const noexcept { return statement_; }

 private:
  int nativeCode_;
  std::string statement_;
};

[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace core
