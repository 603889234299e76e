// A host file read as a file of bytes, with every operation checked: failures
// raise EInOutError. The file is closed on every path out of its scope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TBinaryFile {
 public:
  explicit TBinaryFile(const std::string& path);
  ~TBinaryFile();
  TBinaryFile(const TBinaryFile&) = delete;
  TBinaryFile& operator=(const TBinaryFile&) = delete;

  // Reads up to size bytes and returns how many there were before the end of
  // the file.
  std::size_t ReadBlock(uint8_t* buffer, std::size_t size);
  // Reads exactly size bytes; a shorter file is "Read beyond end of file".
  void ReadExactly(uint8_t* buffer, std::size_t size);
  // Closes the file and checks the result.
  void Close();

 private:
  int Descriptor;
};
