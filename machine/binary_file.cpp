#include "binary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "io_error.h"

namespace {
constexpr int Closed = -1;
}

TBinaryFile::TBinaryFile(const std::string& path) : Descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (Descriptor == Closed) throw EInOutError::FromErrno(errno);
}

TBinaryFile::~TBinaryFile() {
  // Only reached with the file still open when an error is unwinding, which
  // already reports the failure that matters.
  if (Descriptor != Closed) close(Descriptor);
}

std::size_t TBinaryFile::ReadBlock(uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = read(Descriptor, buffer + done, size - done);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      throw EInOutError::FromErrno(errno);
    }
    done += std::size_t(count);
  }
  return done;
}

void TBinaryFile::ReadExactly(uint8_t* buffer, std::size_t size) {
  if (ReadBlock(buffer, size) != size) throw EInOutError(IoErrorCode::ReadBeyondEnd);
}

void TBinaryFile::Close() {
  const int descriptor = Descriptor;
  Descriptor = Closed;
  if (close(descriptor) != 0) throw EInOutError::FromErrno(errno);
}
