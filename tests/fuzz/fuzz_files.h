// Files for the loaders under fuzzing: a private directory per fuzzing process,
// and the input written out as the file the loader reads.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "open_files.h"

// Several fuzzing processes may run at once, each in a directory of its own.
inline std::filesystem::path MakeFuzzDirectory(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

inline void WriteWholeFile(const std::filesystem::path& path, const uint8_t* data, std::size_t size) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t count = write(file, data + done, size - done);
    if (count <= 0) std::abort();
    done += std::size_t(count);
  }
  if (close(file) != 0) std::abort();
}

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
