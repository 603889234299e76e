// The error that ends a run before it succeeds, with the exit status it gives.
#pragma once

#include <stdexcept>
#include <string>

namespace ExitStatus {
inline constexpr int Success = 0;
inline constexpr int PicturesDiffer = 1;
inline constexpr int BadInput = 2;
inline constexpr int OutputFailed = 3;
}  // namespace ExitStatus

// what() is "what: why", printed after the program's name.
class ERunError : public std::runtime_error {
 public:
  ERunError(int status, const std::string& what, const std::string& why)
      : std::runtime_error(what + ": " + why), Status(status) {}
  int Status;
};

inline ERunError BadInput(const std::string& what, const std::string& why) {
  return ERunError(ExitStatus::BadInput, what, why);
}
inline ERunError OutputFailure(const std::string& what, const std::string& why) {
  return ERunError(ExitStatus::OutputFailed, what, why);
}
