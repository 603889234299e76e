// A host file read as a file of bytes, with every operation checked: failures
// raise EInOutError, naming the file. Only a regular file (or a link to one)
// is read: a pipe, a socket, a device or a directory is refused as "File
// access denied" without waiting on it. The file is closed on every path out
// of its scope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io_error.h"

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
  // Each closes the file if it is open and raises the error, naming the file.
  [[noreturn]] void Fail(int errorCode);
  [[noreturn]] void FailWithErrno();
  [[noreturn]] void Refuse(const EInOutError& error);

  std::string Path;
  int Descriptor;
};
