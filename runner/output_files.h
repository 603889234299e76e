// The run's output files, every one under the same rules:
// - A regular file, or a name where nothing stands yet, is written under a
//   temporary name in its own directory and renamed over the path once every
//   output of the run has been written: it appears whole or not at all. A
//   symbolic link is followed and its target replaced, so the link stays.
// - Anything else that stands at the path (a device, a FIFO, the run's own
//   standard output or standard error) is written through, as a shell
//   redirection would, once the run has succeeded; a FIFO is opened before
//   the run, which waits there for its reader.
// - A directory is refused.
// - No output is the same file as another output or as an input, however
//   the two are spelt: files are told apart by device and inode, or by the
//   full path with links followed where the output does not exist yet.
// - A run that fails leaves every file as it found it: an output already
//   renamed into place gets its old file back. The signals that end the
//   process remove the temporaries (ending_signals.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class TOutputFiles {
 public:
  TOutputFiles() = default;
  ~TOutputFiles();  // closes and removes every temporary file not yet renamed
  TOutputFiles(const TOutputFiles&) = delete;
  TOutputFiles& operator=(const TOutputFiles&) = delete;

  // An input of the run, named by its option (such as "--rom") and known to
  // exist; no output may be the same file.
  void AddInput(const std::string& option, const std::string& path);
  // An output, named by its option; raises ERunError (bad input) for an empty
  // path and for one that is the same file as an input or an output before.
  void AddOutput(const std::string& option, const std::string& path);
  // Creates the temporary files and opens the outputs written through, so
  // that an output that cannot be written is known before the run; raises
  // ERunError (output failed).
  void Open();
  // The contents of an output added before; raises ERunError.
  void Write(const std::string& path, const std::vector<uint8_t>& bytes);
  // Writes the outputs written through, then renames the others into place;
  // raises ERunError, with every file as it was before the run.
  void Commit();

  // A file told apart from every other: by device and inode where it exists,
  // otherwise by its full path.
  struct TIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string FullPath;
    bool operator==(const TIdentity&) const = default;
  };

 private:
  enum class TKind { Replaced, WrittenThrough, StandardStream, Directory };
  struct TFile {
    std::string Option;
    std::string Path;
    TIdentity Identity;
    bool IsOutput = false;
    TKind Kind = TKind::Replaced;
    std::string Target;     // Replaced: the file renamed over, links followed
    std::string Temporary;  // Replaced: the temporary file, until renamed
    int Descriptor = -1;
    std::vector<uint8_t> Bytes;  // written through at Commit
    bool Written = false;
  };
  void Clash(const TFile& output) const;
  void OpenOne(TFile& output);
  void Restore(std::vector<std::pair<TFile*, std::string>>& renamed);
  TFile& Find(const std::string& path);
  std::vector<TFile> Files;
};
