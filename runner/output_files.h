// Output files that appear whole or not at all: each is written under a
// temporary name in its own directory and renamed only when every output of
// the run has been written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TOutputFiles {
 public:
  TOutputFiles() = default;
  ~TOutputFiles();  // removes every temporary file not yet renamed
  TOutputFiles(const TOutputFiles&) = delete;
  TOutputFiles& operator=(const TOutputFiles&) = delete;

  // Creates the temporary file beside the path now, so that an output that
  // cannot be written is known before the run; raises ERunError.
  void Reserve(const std::string& path);
  // Writes the contents of an output reserved before; raises ERunError.
  void Write(const std::string& path, const std::vector<uint8_t>& bytes);
  // Renames every written output to its name; raises ERunError.
  void Commit();

 private:
  struct TOutput {
    std::string Path;
    std::string Temporary;
    int Descriptor;
  };
  TOutput& Find(const std::string& path);
  std::vector<TOutput> Outputs;
};
