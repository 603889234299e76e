#include "output_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "run_error.h"

namespace {

constexpr int Closed = -1;

std::string Reason(int error) { return std::string("cannot be written: ") + std::strerror(error); }

// The permissions a new file gets from the process's umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TOutputFiles::~TOutputFiles() {
  for (TOutput& output : Outputs) {
    if (output.Descriptor != Closed) close(output.Descriptor);
    if (!output.Temporary.empty()) unlink(output.Temporary.c_str());
  }
}

void TOutputFiles::Reserve(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) throw OutputFailure(path, "names a directory, not a file");
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) throw OutputFailure(path, "is a directory");
  std::string temporary = directory + "." + name + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor == Closed) throw OutputFailure(path, Reason(errno));
  Outputs.push_back({path, temporary, descriptor});
  if (fchmod(descriptor, NewFileMode()) != 0) throw OutputFailure(path, Reason(errno));
}

TOutputFiles::TOutput& TOutputFiles::Find(const std::string& path) {
  for (TOutput& output : Outputs) {
    if (output.Path == path) return output;
  }
  throw std::logic_error(path + " was never reserved");
}

void TOutputFiles::Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  TOutput& output = Find(path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = write(output.Descriptor, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) throw OutputFailure(path, Reason(count < 0 ? errno : ENOSPC));
    done += std::size_t(count);
  }
  const int descriptor = output.Descriptor;
  output.Descriptor = Closed;
  if (close(descriptor) != 0) throw OutputFailure(path, Reason(errno));
}

void TOutputFiles::Commit() {
  for (TOutput& output : Outputs) {
    if (output.Descriptor != Closed) throw std::logic_error(output.Path + " was never written");
  }
  for (std::size_t i = 0; i < Outputs.size(); ++i) {
    if (rename(Outputs[i].Temporary.c_str(), Outputs[i].Path.c_str()) != 0) {
      const int error = errno;
      // The outputs renamed already go too: a failed run leaves none.
      for (std::size_t j = 0; j < i; ++j) unlink(Outputs[j].Path.c_str());
      throw OutputFailure(Outputs[i].Path, Reason(error));
    }
    Outputs[i].Temporary.clear();
  }
}
