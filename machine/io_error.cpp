/*
 * Turns error codes and host errno values into exceptions that carry a code and a message.
 * FromErrno first looks for a matching code: a match gets its message from MessageFor, while an
 * errno without one bypasses that table. OnFile then adds the file's name to an error.
 */
#include "io_error.h"

#include <cerrno>
#include <utility>

namespace {

std::string OtherErrorMessage(int code) { return "I/O error " + std::to_string(code); }

std::string MessageFor(int code) {
  switch (code) {
    case IoErrorCode::FileNotFound:
      return "File not found";
    case IoErrorCode::InvalidFilename:
      return "Invalid filename";
    case IoErrorCode::TooManyOpenFiles:
      return "Too many open files";
    case IoErrorCode::AccessDenied:
      return "File access denied";
    case IoErrorCode::OutOfMemory:
      return "Out of memory";
    case IoErrorCode::ReadBeyondEnd:
      return "Read beyond end of file";
    default:
      return OtherErrorMessage(code);
  }
}

// The code of its own for a host error, or 0 when it has none.
int CodeForErrno(int hostError) {
  switch (hostError) {
    case ENOENT:
    case ENOTDIR:
      return IoErrorCode::FileNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return IoErrorCode::InvalidFilename;
    case EMFILE:
    case ENFILE:
      return IoErrorCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return IoErrorCode::AccessDenied;
    case ENOMEM:
      return IoErrorCode::OutOfMemory;
    default:
      return 0;
  }
}

}  // namespace

EInOutError::EInOutError(int errorCode) : EInOutError(errorCode, MessageFor(errorCode)) {}

EInOutError::EInOutError(int errorCode, const std::string& message)
    : std::runtime_error(message), Code(errorCode) {}

EInOutError EInOutError::OnFile(std::string fileName) const {
  // Works on a copy, so the error it is called on keeps its own File.
  EInOutError error = *this;
  error.File = std::move(fileName);
  return error;
}

EInOutError EInOutError::FromErrno(int hostError) {
  const int code = CodeForErrno(hostError);
  if (code != 0) return EInOutError(code);
  // MessageFor is not used here because an errno can equal a code of another meaning: 5 would read
  // "File access denied" instead of "I/O error 5".
  return EInOutError(hostError, OtherErrorMessage(hostError));
}
