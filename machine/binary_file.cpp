#include "binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io_error.h"

namespace {

constexpr int Closed = -1;

bool IsRegularFile(const struct stat& status) { return S_ISREG(status.st_mode); }

}  // namespace

TBinaryFile::TBinaryFile(const std::string& path) : Path(path), Descriptor(Closed) {
  // Opening a pipe waits for its writer, a device may act on being opened, and
  // either can then be read without end or without answer: such a name is
  // refused before it is opened. The open itself does not wait (O_NONBLOCK)
  // and takes no terminal as the controlling one, in case the name has come
  // to mean something else in between, which the check of the open file then
  // refuses.
  struct stat status;
  if (stat(path.c_str(), &status) != 0) FailWithErrno();
  if (!IsRegularFile(status)) Fail(IoErrorCode::AccessDenied);
  Descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Descriptor == Closed) FailWithErrno();
  if (fstat(Descriptor, &status) != 0) FailWithErrno();
  if (!IsRegularFile(status)) Fail(IoErrorCode::AccessDenied);
  // Reads of a regular file never wait, but they are made exactly as without
  // the flag.
  const int flags = fcntl(Descriptor, F_GETFL);
  if (flags == -1 || fcntl(Descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) FailWithErrno();
}

TBinaryFile::~TBinaryFile() {
  // Only reached with the file still open when an error from elsewhere is
  // unwinding, which already reports the failure that matters.
  if (Descriptor != Closed) close(Descriptor);
}

std::size_t TBinaryFile::ReadBlock(uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = read(Descriptor, buffer + done, size - done);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      FailWithErrno();
    }
    done += std::size_t(count);
  }
  return done;
}

void TBinaryFile::ReadExactly(uint8_t* buffer, std::size_t size) {
  if (ReadBlock(buffer, size) != size) Fail(IoErrorCode::ReadBeyondEnd);
}

void TBinaryFile::Close() {
  const int descriptor = Descriptor;
  Descriptor = Closed;
  if (close(descriptor) != 0) FailWithErrno();
}

void TBinaryFile::Fail(int errorCode) { Refuse(EInOutError(errorCode)); }

void TBinaryFile::FailWithErrno() { Refuse(EInOutError::FromErrno(errno)); }

void TBinaryFile::Refuse(const EInOutError& error) {
  if (Descriptor != Closed) close(Descriptor);
  Descriptor = Closed;
  throw error.OnFile(Path);
}
