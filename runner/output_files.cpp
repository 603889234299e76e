/*
 * Collects the run's inputs and outputs, refuses an output that is the same file as an earlier
 * entry, and puts the outputs in place together. The calls go in order: AddInput, AddOutput, Open,
 * one Write per output, then Commit. The kind chosen by AddOutput decides the path: a Replaced
 * output goes to a temporary file at Write and is renamed at Commit, while bytes written through
 * wait in memory until Commit. Files holds the shared state, and Descriptor and Temporary in its
 * entries tell the destructor what is left to close and remove.
 */
#include "output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "ending_signals.h"
#include "run_error.h"

namespace {

constexpr int Closed = -1;
constexpr int LargestLinkChain = 40;  // as the kernel's own limit
constexpr int StandardStreams[] = {STDOUT_FILENO, STDERR_FILENO};

std::string Reason(int error) { return std::string("cannot be written: ") + std::strerror(error); }

// The permissions a new file gets from the process's umask.
mode_t NewFileMode() {
  // The umask can be read only by setting it, so it is set to 0 and put back at once. A mask of
  // 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// "dir/" of "dir/name", "" of "name".
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) { return path.substr(DirectoryOf(path).size()); }

// The path a chain of symbolic links ends at, which need not exist.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  // Each step resolves one link, a relative target counting from the link's own directory:
  // out/a.png linked to b.png gives out/b.png. The bound turns a loop of links into ELOOP.
  for (int step = 0; step < LargestLinkChain; ++step) {
    struct stat status;
    if (lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
    char target[PATH_MAX];
    const ssize_t length = readlink(at.c_str(), target, sizeof target - 1);
    if (length < 0) return at;
    const std::string link(target, std::size_t(length));
    at = link[0] == '/' ? link : DirectoryOf(at) + link;
  }
  throw OutputFailure(path, Reason(ELOOP));
}

// The full path of a file that does not exist yet: its directory's real path
// and its name.
std::string FullPathOf(const std::string& path) {
  // Resolving just the directory makes x/../a.png and a.png equal when x is a real directory in
  // the current one. When the directory cannot be resolved, the path is returned as given.
  const std::string directory = DirectoryOf(path);
  char real[PATH_MAX];
  if (!realpath(directory.empty() ? "." : directory.c_str(), real)) return path;
  return std::string(real) + "/" + NameOf(path);
}

TOutputFiles::TIdentity IdentityOf(const std::string& path) {
  struct stat status;
  // stat follows links, so a link and its target, or two hard links to one file, get the same
  // identity.
  if (stat(path.c_str(), &status) == 0) return {true, status.st_dev, status.st_ino, ""};
  return {false, 0, 0, FullPathOf(FollowLinks(path))};
}

void WriteAll(int descriptor, const std::vector<uint8_t>& bytes, const std::string& path) {
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from done: 60 of 100 taken leaves
  // 40. A count of 0 is reported as a full disk instead of being tried for ever.
  while (done < bytes.size()) {
    const ssize_t count = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) throw OutputFailure(path, Reason(count < 0 ? errno : ENOSPC));
    done += std::size_t(count);
  }
}

void CloseChecked(int& descriptor, const std::string& path) {
  const int closing = descriptor;
  // Cleared before the close, so that neither the destructor nor a catch block closes the same
  // number again when close fails.
  descriptor = Closed;
  if (close(closing) != 0) throw OutputFailure(path, Reason(errno));
}

// A copy of the file that stands at the target, for putting it back should
// the run fail after the target was replaced: a second link to it where the
// file system has links, a copy of its bytes otherwise. "" when none stands
// there.
std::string KeepOldFile(const std::string& target, const std::string& beside, const std::string& path) {
  struct stat status;
  if (lstat(target.c_str(), &status) != 0) return "";
  const std::string kept = beside + ".old";
  // The second link keeps the old contents reachable once the rename takes the target's name from
  // them, with no bytes copied.
  if (link(target.c_str(), kept.c_str()) == 0) return kept;
  const int from = open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (from == Closed) throw OutputFailure(path, Reason(errno));
  int to = open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
  if (to == Closed) {
    const int error = errno;
    close(from);
    throw OutputFailure(path, Reason(error));
  }
  std::vector<uint8_t> block(1 << 16);
  try {
    for (ssize_t count; (count = read(from, block.data(), block.size())) != 0;) {
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) throw OutputFailure(path, Reason(errno));
      WriteAll(to, std::vector<uint8_t>(block.begin(), block.begin() + count), path);
    }
    CloseChecked(to, path);
  } catch (...) {
    close(from);
    if (to != Closed) close(to);
    unlink(kept.c_str());
    throw;
  }
  close(from);
  return kept;
}

}  // namespace

TOutputFiles::~TOutputFiles() {
  for (TFile& file : Files) {
    if (file.Descriptor != Closed) close(file.Descriptor);
    if (!file.Temporary.empty()) {
      // Held so that the handler never walks the list while the entry is being taken off it.
      TEndingSignalsHeld held;
      unlink(file.Temporary.c_str());
      KeepOnEndingSignal(file.Temporary);
    }
  }
}

// No clash is looked for here, so inputs must be added before outputs: an output added earlier is
// not compared with this one.
void TOutputFiles::AddInput(const std::string& option, const std::string& path) {
  TFile input;
  input.Option = option;
  input.Path = path;
  input.Identity = IdentityOf(path);
  Files.push_back(std::move(input));
}

void TOutputFiles::AddOutput(const std::string& option, const std::string& path) {
  if (path.empty()) throw BadInput(option, "the output path is empty");
  TFile output;
  output.Option = option;
  output.Path = path;
  output.Identity = IdentityOf(path);
  output.IsOutput = true;
  struct stat status;
  // A failed stat counts as nothing standing there, so a dangling link is Replaced too, with the
  // end of the link as its target.
  if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
    output.Kind = TKind::Replaced;
    output.Target = FollowLinks(path);
  } else if (S_ISDIR(status.st_mode)) {
    output.Kind = TKind::Directory;
  } else {
    output.Kind = TKind::WrittenThrough;
  }
  for (int stream : StandardStreams) {
    struct stat streamStatus;
    // Overrides the kind chosen above: when standard output is redirected to this same regular
    // file, a rename would leave the open stream writing to the old one.
    if (output.Identity.Exists && fstat(stream, &streamStatus) == 0 && streamStatus.st_dev == status.st_dev &&
        streamStatus.st_ino == status.st_ino) {
      output.Kind = TKind::StandardStream;
      output.Descriptor = stream;  // duplicated by Open
    }
  }
  Clash(output);
  Files.push_back(std::move(output));
}

void TOutputFiles::Clash(const TFile& output) const {
  for (const TFile& file : Files) {
    if (!(file.Identity == output.Identity)) continue;
    throw BadInput(output.Option + " " + output.Path,
                   "the same file as " + file.Option + " " + file.Path +
                       (file.IsOutput ? "; each output needs a file of its own" : ", an input; an output never replaces an input"));
  }
}

void TOutputFiles::Open() {
  for (TFile& file : Files) {
    if (file.IsOutput) OpenOne(file);
  }
}

void TOutputFiles::OpenOne(TFile& output) {
  if (NameOf(output.Path).empty()) throw OutputFailure(output.Path, "names a directory, not a file");
  switch (output.Kind) {
    case TKind::Directory:
      throw OutputFailure(output.Path, "is a directory");
    case TKind::StandardStream: {
      // Duplicated so that CloseChecked at Commit closes the copy and leaves the run's own stream
      // open.
      const int stream = output.Descriptor;
      output.Descriptor = fcntl(stream, F_DUPFD_CLOEXEC, 0);
      if (output.Descriptor == Closed) throw OutputFailure(output.Path, Reason(errno));
      return;
    }
    case TKind::WrittenThrough:
      output.Descriptor = open(output.Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (output.Descriptor == Closed) throw OutputFailure(output.Path, Reason(errno));
      return;
    case TKind::Replaced:
      break;
  }
  const std::string& target = output.Target;
  if (NameOf(target).empty()) throw OutputFailure(output.Path, "names a directory, not a file");
  // Placed in the target's directory, since rename cannot cross file systems: out/a.png gets
  // out/.a.png. followed by six characters that mkstemp picks.
  std::string temporary = DirectoryOf(target) + "." + NameOf(target) + ".XXXXXX";
  {
    // A signal between mkstemp and the listing would leave the file behind.
    TEndingSignalsHeld held;
    output.Descriptor = mkstemp(temporary.data());
    if (output.Descriptor == Closed) throw OutputFailure(output.Path, Reason(errno));
    RemoveOnEndingSignal(temporary);
    output.Temporary = temporary;
  }
  // A file replaced keeps its permissions, as one written over in place would.
  struct stat old;
  const mode_t mode = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777 : NewFileMode();
  // mkstemp gives access to the owner alone, so the mode has to be set explicitly.
  if (fchmod(output.Descriptor, mode) != 0) throw OutputFailure(output.Path, Reason(errno));
}

TOutputFiles::TFile& TOutputFiles::Find(const std::string& path) {
  for (TFile& file : Files) {
    if (file.IsOutput && file.Path == path) return file;
  }
  throw std::logic_error(path + " was never added");
}

void TOutputFiles::Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  TFile& output = Find(path);
  output.Written = true;
  if (output.Kind != TKind::Replaced) {
    output.Bytes = bytes;
    return;
  }
  // Closed right after writing, so an error that close reports surfaces before Commit replaces
  // anything; a Replaced output can therefore be written only once.
  WriteAll(output.Descriptor, bytes, path);
  CloseChecked(output.Descriptor, path);
}

void TOutputFiles::Commit() {
  for (const TFile& file : Files) {
    if (file.IsOutput && !file.Written) throw std::logic_error(file.Path + " was never written");
  }
  // Held to the end, so a signal cannot end the process with some outputs renamed and others not.
  TEndingSignalsHeld held;
  // What is written through cannot be taken back, so it goes first: when it
  // fails, no file has been replaced yet.
  for (TFile& file : Files) {
    if (!file.IsOutput || file.Kind == TKind::Replaced) continue;
    WriteAll(file.Descriptor, file.Bytes, file.Path);
    CloseChecked(file.Descriptor, file.Path);
  }
  std::vector<std::pair<TFile*, std::string>> renamed;  // each with the old file kept, if one stood there
  for (TFile& file : Files) {
    if (!file.IsOutput || file.Kind != TKind::Replaced) continue;
    std::string kept;
    try {
      kept = KeepOldFile(file.Target, file.Temporary, file.Path);
    } catch (const ERunError&) {
      Restore(renamed);
      throw;
    }
    if (rename(file.Temporary.c_str(), file.Target.c_str()) != 0) {
      const int error = errno;
      if (!kept.empty()) unlink(kept.c_str());
      Restore(renamed);
      throw OutputFailure(file.Path, Reason(error));
    }
    KeepOnEndingSignal(file.Temporary);
    // The temporary name is gone after the rename; an empty Temporary tells the destructor there
    // is nothing to remove.
    file.Temporary.clear();
    renamed.push_back({&file, kept});
  }
  // The old files are dropped only after the last rename, as Restore may need them until then.
  for (const auto& [file, kept] : renamed) {
    if (!kept.empty()) unlink(kept.c_str());
  }
}

void TOutputFiles::Restore(std::vector<std::pair<TFile*, std::string>>& renamed) {
  for (auto it = renamed.rbegin(); it != renamed.rend(); ++it) {
    const auto& [file, kept] = *it;
    // An empty kept means nothing stood at the target, so undoing removes the new file; otherwise
    // renaming the old file back replaces the new one in a single step.
    if (kept.empty()) {
      unlink(file->Target.c_str());
    } else {
      rename(kept.c_str(), file->Target.c_str());
    }
  }
  renamed.clear();
}
