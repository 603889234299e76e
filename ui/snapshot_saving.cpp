/*
 * Saves the machine by writing a temporary file beside the destination and renaming it into place.
 * SaveSnapshotFile collects the bytes before any file is touched; WriteFileWhole then resolves a
 * link, checks the target, fills the temporary and renames it. Until the rename an existing file
 * keeps its contents, and errors name the path the caller gave.
 */
#include "snapshot_saving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "border.h"
#include "machine.h"
#include "program_files.h"
#include "snapshot_writer.h"

namespace {

constexpr int NoFile = -1;

std::string CannotWrite(int error) { return std::string("cannot be written: ") + std::strerror(error); }

// The permissions a new file gets from the process's umask.
mode_t NewFileMode() {
  // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The file a write to path lands in: a link's final target.
std::string WriteTarget(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  // canonical needs an existing target, so a dangling link is refused here.
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error) throw EProgramFileError(path, "is a link to a file that cannot be reached: " + error.message());
  return target.string();
}

void CheckTarget(const std::string& path, const std::string& target) {
  struct stat status;
  if (stat(target.c_str(), &status) != 0) {
    // Nothing there yet is fine, as the rename creates the name; other failures refuse the path.
    if (errno == ENOENT) return;
    throw EProgramFileError(path, CannotWrite(errno));
  }
  if (S_ISDIR(status.st_mode)) throw EProgramFileError(path, "is a folder, not a file");
  if (!S_ISREG(status.st_mode)) throw EProgramFileError(path, "is not a regular file, which a snapshot never replaces");
  struct stat rom;
  // Device and inode identify the file itself, so a hard link to the ROM under another name is
  // caught too.
  if (stat(RomFileName, &rom) == 0 && rom.st_dev == status.st_dev && rom.st_ino == status.st_ino) {
    throw EProgramFileError(path, "is the ROM image the machine runs");
  }
}

// Fills the new temporary file, puts it on the disk and closes it; returns 0,
// or the errno of the first step that failed.
int FillTemporary(int descriptor, const std::vector<uint8_t>& bytes) {
  // mkstemp makes the file for its owner alone; this gives it an ordinary new file's mode.
  int error = fchmod(descriptor, NewFileMode()) == 0 ? 0 : errno;
  for (std::size_t done = 0; !error && done < bytes.size();) {
    // A write may take less than asked: after 4096 of 10000 bytes the next asks for 5904. An
    // interrupted one is tried again, and a count of 0 becomes an error so that the loop ends.
    const ssize_t count = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      done += std::size_t(count);
    } else if (count == 0 || errno != EINTR) {
      error = count == 0 ? ENOSPC : errno;
    }
  }
  // Flushed before the rename, so that the name does not come to stand for data still unwritten.
  if (!error && fsync(descriptor) != 0) error = errno;
  if (close(descriptor) != 0 && !error) error = errno;
  return error;
}

}  // namespace

void WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string target = WriteTarget(path);
  CheckTarget(path, target);
  const std::filesystem::path targetPath(target);
  std::string temporary =
      (targetPath.parent_path() / ("." + targetPath.filename().string() + ".XXXXXX")).string();
  // Replaces the six X's in place, so temporary then holds the real name for rename and unlink.
  const int descriptor = mkstemp(temporary.data());
  if (descriptor == NoFile) throw EProgramFileError(path, CannotWrite(errno));
  int error = FillTemporary(descriptor, bytes);
  if (!error && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    unlink(temporary.c_str());
    throw EProgramFileError(path, CannotWrite(error));
  }
}

void SaveSnapshotFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = SnapshotOfMachine(BorderColour());
  } catch (const ESnapshotWriteError& error) {
    throw EProgramFileError(path, std::string("cannot be saved: ") + error.what());
  }
  WriteFileWhole(path, bytes);
}
