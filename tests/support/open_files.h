// The number of file descriptors the process has open: a loader that leaks
// one on any path shows here.
#pragma once

#include <cstddef>
#include <filesystem>

inline std::size_t OpenFileCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}
