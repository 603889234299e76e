/*
 * Checks how failures of the host's file calls become EInOutError codes and messages, first on the
 * error class alone and then through real files that cannot be opened or read. Most file tests go
 * through OutcomeOfReading, which opens, reads and closes a file and turns a thrown error into a
 * value to compare. Each of them works in a temporary directory, so the relative names can be
 * reused from test to test. The last tests cover partial reads and the release of descriptors.
 */
#include "io_error.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "binary_file.h"
#include "machine_test_support.h"

namespace {

struct TMessageCase {
  int Code;
  const char* Message;
};

// The first six codes have a text of their own; the others fall back to "I/O error" and the
// number.
TEST(InOutError, CarriesItsCodeAndMessageWithoutFullStop) {
  const TMessageCase cases[] = {
      {2, "File not found"},           {3, "Invalid filename"},
      {4, "Too many open files"},      {5, "File access denied"},
      {8, "Out of memory"},            {100, "Read beyond end of file"},
      {1, "I/O error 1"},              {6, "I/O error 6"},
      {101, "I/O error 101"},          {32, "I/O error 32"},
  };
  for (const TMessageCase& c : cases) {
    const EInOutError error(c.Code);
    EXPECT_EQ(error.ErrorCode(), c.Code);
    EXPECT_STREQ(error.what(), c.Message) << "code " << c.Code;
  }
}

// Host errors without a code of their own keep their number, also where it
// happens to equal one of the codes with a message (EIO is 5). The errors that
// do have a code are met through real failing files below.
TEST(InOutError, OtherHostErrorsKeepTheirNumber) {
  for (int hostError : {EIO, EINTR, ENOSPC, EFBIG}) {
    // The code alone does not settle the message: constructing the error with 5 gives "File access
    // denied", while FromErrno(EIO) has the same code 5 but reads "I/O error 5".
    const EInOutError error = EInOutError::FromErrno(hostError);
    EXPECT_EQ(error.ErrorCode(), hostError) << "errno " << hostError;
    EXPECT_EQ(error.what(), "I/O error " + std::to_string(hostError)) << "errno " << hostError;
  }
}

class BinaryFile : public ::testing::Test {
 protected:
  TTemporaryWorkingDirectory Directory;
};

// What reading the file raises: the error's code and message, 0 and empty when
// the read succeeds.
struct TReadOutcome {
  int Code = 0;
  std::string Message;
};

// Opening, reading and closing share one try block, so an error from whichever step fails is
// reported alike. Exceptions of other types pass through and fail the test.
TReadOutcome OutcomeOfReading(const std::string& path, std::size_t size) {
  try {
    std::vector<uint8_t> buffer(size);
    TBinaryFile file(path);
    file.ReadExactly(buffer.data(), size);
    file.Close();
  } catch (const EInOutError& error) {
    // The message is copied into the outcome because the text behind what() need not outlive the
    // exception.
    return {error.ErrorCode(), error.what()};
  }
  return {};
}

// The link points to itself, so resolving it never reaches a file. The 300-character name exceeds
// the 255 bytes that common file systems allow for one name.
TEST_F(BinaryFile, ReportsEachWayOfFailing) {
  WriteFile("ten", std::vector<uint8_t>(10, 0x11));
  std::filesystem::create_directory("folder");
  std::filesystem::create_symlink("loop", "loop");
  struct TCase {
    const char* Cause;
    std::string Path;
    std::size_t Size;
    int Code;
    const char* Message;
  };
  const TCase cases[] = {
      {"missing file", "missing", 1, IoErrorCode::FileNotFound, "File not found"},
      {"missing folder", "missing/inside", 1, IoErrorCode::FileNotFound, "File not found"},
      {"a file as a folder", "ten/inside", 1, IoErrorCode::FileNotFound, "File not found"},
      {"name too long", std::string(300, 'n'), 1, IoErrorCode::InvalidFilename, "Invalid filename"},
      {"link to itself", "loop", 1, IoErrorCode::InvalidFilename, "Invalid filename"},
      {"a folder", "folder", 1, IoErrorCode::AccessDenied, "File access denied"},
      {"too short", "ten", 11, IoErrorCode::ReadBeyondEnd, "Read beyond end of file"},
  };
  for (const TCase& c : cases) {
    const TReadOutcome outcome = OutcomeOfReading(c.Path, c.Size);
    EXPECT_EQ(outcome.Code, c.Code) << c.Cause;
    EXPECT_EQ(outcome.Message, c.Message) << c.Cause;
  }
  // The same file read at its exact size succeeds, so the failure above comes from the one byte
  // too many.
  EXPECT_EQ(OutcomeOfReading("ten", 10).Code, 0);
}

TEST_F(BinaryFile, ReportsAFileWithoutReadPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  WriteFile("locked", std::vector<uint8_t>(10, 0x11));
  // The file can still be deleted afterwards, since on POSIX systems that depends on the
  // permissions of its directory.
  std::filesystem::permissions("locked", std::filesystem::perms::none);
  EXPECT_EQ(OutcomeOfReading("locked", 10).Message, "File access denied");
}

TEST_F(BinaryFile, ReportsTooManyOpenFiles) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' own checks need free descriptors (they read /proc/self/maps)";
#endif
  // Written before the limit drops, because creating a file needs a descriptor too.
  WriteFile("ten", std::vector<uint8_t>(10, 0x11));
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // dup returns the lowest free number, and closing it frees that number again.
  const int lowestFree = dup(0);  // a new file would get this descriptor
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  // The limit is one above the highest descriptor allowed: if 5 is the lowest free, a limit of 5
  // permits 0-4 and the next open fails. The hard limit stays, so that the soft one can be raised
  // again without privileges.
  const rlimit lowered{rlim_t(lowestFree), limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  // The message is kept and compared after the limit is restored, so that a failing check does not
  // run short of descriptors itself.
  const std::string message = OutcomeOfReading("ten", 10).Message;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_EQ(message, "Too many open files");
}

TEST_F(BinaryFile, ReadsTheFirstBytesOfALongerFile) {
  std::vector<uint8_t> contents(70000);
  // i * 31 alone repeats every 256 bytes. Adding i >> 9 makes the pattern differ from one 512-byte
  // block to the next: offset 0 holds 0, offset 512 holds 1. A block read from the wrong place
  // would therefore show.
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = uint8_t(i * 31 + (i >> 9));
  WriteFile("long", contents);
  std::vector<uint8_t> buffer(65000, 0);
  TBinaryFile file("long");
  EXPECT_EQ(file.ReadBlock(buffer.data(), buffer.size()), buffer.size());
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), contents.begin()));
  std::vector<uint8_t> rest(10000, 0);
  // The second read continues where the first stopped. It asks for 10000 bytes, gets the remaining
  // 5000 and reports that count instead of raising an error as ReadExactly does.
  EXPECT_EQ(file.ReadBlock(rest.data(), rest.size()), contents.size() - buffer.size());
  file.Close();
}

TEST_F(BinaryFile, IsClosedOnEveryPath) {
  WriteFile("ten", std::vector<uint8_t>(10, 0x22));
  std::filesystem::create_directory("folder");
  // Counted after the files are made, so that the rounds below are the one thing that could change
  // it.
  const std::size_t before = OpenFileCount();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(OutcomeOfReading("ten", 10).Code, 0);
    EXPECT_EQ(OutcomeOfReading("ten", 20).Code, IoErrorCode::ReadBeyondEnd);
    EXPECT_EQ(OutcomeOfReading("folder", 1).Code, IoErrorCode::AccessDenied);
    {
      // Leaves the scope without Close, so the destructor has to release the descriptor.
      TBinaryFile unclosed("ten");
    }
  }
  EXPECT_EQ(OpenFileCount(), before);
}

}  // namespace
