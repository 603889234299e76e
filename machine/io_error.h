// The input/output error raised by every failing file operation.
#pragma once

#include <stdexcept>
#include <string>

namespace IoErrorCode {
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFilename = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int OutOfMemory = 8;
inline constexpr int ReadBeyondEnd = 100;
}  // namespace IoErrorCode

// what() is the message without the final full stop: "File not found".
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int errorCode);
  int ErrorCode() const { return Code; }
  // The file the failed operation was on, as the program named it; empty for
  // an error that concerns no file ("Out of memory").
  const std::string& FileName() const { return File; }
  // The same error, naming the file it happened on.
  EInOutError OnFile(std::string fileName) const;

  // The error for a failed host file operation. Host errors without a code of
  // their own read "I/O error <errno>" and carry the errno as their code, even
  // where that number is also one of the codes above (EIO is 5).
  static EInOutError FromErrno(int hostError);

 private:
  EInOutError(int errorCode, const std::string& message);

  int Code;
  std::string File;
};
