/*
 * Vets an input path with stat and a trial open, then reads the file whole, turning file errors
 * into a BadInput that names the path.
 */
#include "input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "binary_file.h"
#include "io_error.h"
#include "run_error.h"

uint64_t CheckInputFile(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) throw BadInput(path, "no such file");
    throw BadInput(path, std::string("cannot be read: ") + std::strerror(errno));
  }
  if (S_ISDIR(status.st_mode)) throw BadInput(path, "is a directory, not a file");
  // Tested before the open, since opening a FIFO for reading would wait for a writer.
  if (!S_ISREG(status.st_mode)) throw BadInput(path, "is not a regular file");
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw BadInput(path, std::string("cannot be read: ") + std::strerror(errno));
  close(descriptor);
  return uint64_t(status.st_size);
}

std::vector<uint8_t> ReadInputFile(const std::string& path, uint64_t limit) {
  const uint64_t size = CheckInputFile(path);
  // Compared before the buffer is allocated, so an oversized file costs no memory.
  if (size > limit) throw BadInput(path, "too large: " + std::to_string(size) + " bytes");
  std::vector<uint8_t> bytes(size);
  try {
    TBinaryFile file(path);
    // Cut to the count ReadBlock returns, so a file that shrank since its size was taken leaves no
    // zero bytes at the end.
    bytes.resize(file.ReadBlock(bytes.data(), bytes.size()));
    file.Close();
  } catch (const EInOutError& error) {
    throw BadInput(path, std::string("cannot be read: ") + error.what());
  }
  return bytes;
}
