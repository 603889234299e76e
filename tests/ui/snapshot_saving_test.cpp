// A saved snapshot lands whole or not at all, and never over anything but a
// regular file or over the ROM image the machine runs.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "program_files.h"
#include "snapshot_saving.h"
#include "temporary_working_directory.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so the callers compare with contents that
// are not empty.
std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The temporary stream closes at the end of the statement, so the contents are written out before
// the next line runs. An existing file is emptied first.
void Write(const fs::path& path, const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

// Every name in the folder: a failed or finished write leaves no temporary file.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  // The iterator gives entries in no fixed order, hence the sort below. It does not go into
  // subfolders, so the tests list those separately.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The zero and the 0xFF show that bytes are written by count and unchanged, not as text that ends
// at a zero.
const std::vector<uint8_t> Bytes = {'s', 'n', 'a', 0, 0xFF};

// Gives the error's text, or an empty string when the write succeeded, so a write that should have
// been refused fails the comparison too. Exceptions of other types pass through and fail the test.
std::string RefusalOf(const std::string& path) {
  try {
    WriteFileWhole(path, Bytes);
  } catch (const EProgramFileError& error) {
    return error.what();
  }
  return "";
}

TEST(SnapshotSaving, WritesNewFilesAndReplacesRegularOnesAndLinksTargets) {
  TTemporaryWorkingDirectory folder;
  WriteFileWhole("new.sna", Bytes);
  // Longer than the five new bytes, so an overwrite that left the old tail in place would show.
  Write("old.sna", "an older and longer snapshot");
  WriteFileWhole((folder.Path / "old.sna").string(), Bytes);
  fs::create_directory("games");
  Write("games/target.sna", "old");
  // The target is relative to the link's folder. Writing through the link must change
  // games/target.sna and keep the link itself.
  fs::create_symlink("games/target.sna", "link.sna");
  WriteFileWhole("link.sna", Bytes);

  const std::string expected(Bytes.begin(), Bytes.end());
  EXPECT_EQ(Contents("new.sna"), expected);
  EXPECT_EQ(Contents("old.sna"), expected);
  EXPECT_TRUE(fs::is_symlink("link.sna")) << "the link was replaced by a file";
  EXPECT_EQ(Contents("games/target.sna"), expected);
  // The full lists would show a temporary file left beside the link or beside its target.
  EXPECT_EQ(Names("."), (std::vector<std::string>{"games", "link.sna", "new.sna", "old.sna"}));
  EXPECT_EQ(Names("games"), std::vector<std::string>{"target.sna"});
  // A new file has the permissions of the umask, as any file the user makes.
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so the old one is put back at once.
  umask(mask);
  // With a mask of 022, for example, this is 0644.
  EXPECT_EQ(fs::status("new.sna").permissions(), fs::perms(0666 & ~mask));
}

TEST(SnapshotSaving, RefusesWhatIsNoRegularFileAndTheRunningRomAndLeavesThemAlone) {
  TTemporaryWorkingDirectory folder;
  ASSERT_EQ(mkfifo("pipe.sna", 0600), 0);
  fs::create_directory("folder.sna");
  Write("spectrum.rom", "the ROM");
  fs::create_symlink("spectrum.rom", "rom-link.sna");
  fs::create_symlink("nowhere/gone.sna", "dangling.sna");
  struct TCase {
    std::string Path;
    std::string Refusal;
  };
  // The ROM is named by its relative path, its absolute path and a link, so the refusal has to go
  // by the file and not by the spelling. Each message starts with the last part of the path as
  // given, not with a link's target.
  const TCase cases[] = {
      {"pipe.sna", "pipe.sna: is not a regular file, which a snapshot never replaces"},
      {"folder.sna", "folder.sna: is a folder, not a file"},
      {"spectrum.rom", "spectrum.rom: is the ROM image the machine runs"},
      {(folder.Path / "spectrum.rom").string(), "spectrum.rom: is the ROM image the machine runs"},
      {"rom-link.sna", "rom-link.sna: is the ROM image the machine runs"},
      {"dangling.sna", "dangling.sna: is a link to a file that cannot be reached: No such file or directory"},
      {"no-such-folder/new.sna", "new.sna: cannot be written: No such file or directory"},
  };
  for (const TCase& c : cases) EXPECT_EQ(RefusalOf(c.Path), c.Refusal) << c.Path;
  EXPECT_TRUE(fs::is_fifo("pipe.sna"));
  EXPECT_EQ(Contents("spectrum.rom"), "the ROM");
  // No refusal may leave a temporary file or create what the dangling link points to.
  EXPECT_EQ(Names("."), (std::vector<std::string>{"dangling.sna", "folder.sna", "pipe.sna", "rom-link.sna",
                                                  "spectrum.rom"}));
  EXPECT_TRUE(fs::is_empty("folder.sna"));
}

TEST(SnapshotSaving, FolderWithoutWritePermissionIsReportedWithTheReason) {
  // Permission bits do not hold the superuser back, so the write would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes in any folder";
  TTemporaryWorkingDirectory folder;
  fs::create_directory("locked");
  // The folder can still be listed and entered, so the missing write permission is the only
  // obstacle.
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(RefusalOf("locked/save.sna"), "save.sna: cannot be written: Permission denied");
  // The check above does not end the test when it fails, so the permissions are restored either
  // way.
  fs::permissions("locked", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty("locked"));
}

}  // namespace
