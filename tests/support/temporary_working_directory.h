// A fresh directory that is the working directory while the object lives, for
// headless runs that give the machine its spectrum.rom (and other files) there.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

class TTemporaryWorkingDirectory {
 public:
  TTemporaryWorkingDirectory() {
    std::string name = (std::filesystem::temp_directory_path() / "spectrum-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot create a temporary directory");
    Path = name;
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Path);
  }
  ~TTemporaryWorkingDirectory() {
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Path);
  }
  TTemporaryWorkingDirectory(const TTemporaryWorkingDirectory&) = delete;
  TTemporaryWorkingDirectory& operator=(const TTemporaryWorkingDirectory&) = delete;

  std::filesystem::path Path;

 private:
  std::filesystem::path Previous;
};
