#include "io_error.h"

#include <gtest/gtest.h>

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

struct TErrnoCase {
  int HostError;
  int Code;
  std::string Message;
};

TEST(InOutError, TranslatesHostErrors) {
  const TErrnoCase cases[] = {
      {ENOENT, 2, "File not found"},
      {ENOTDIR, 2, "File not found"},
      {ENAMETOOLONG, 3, "Invalid filename"},
      {EINVAL, 3, "Invalid filename"},
      {EMFILE, 4, "Too many open files"},
      {ENFILE, 4, "Too many open files"},
      {EACCES, 5, "File access denied"},
      {EPERM, 5, "File access denied"},
      {EISDIR, 5, "File access denied"},
      {ENOMEM, 8, "Out of memory"},
      // Host errors without a code of their own keep their number, also where
      // it happens to equal one of the codes with a message.
      {EIO, EIO, "I/O error " + std::to_string(EIO)},
      {EINTR, EINTR, "I/O error " + std::to_string(EINTR)},
      {ENOSPC, ENOSPC, "I/O error " + std::to_string(ENOSPC)},
  };
  for (const TErrnoCase& c : cases) {
    const EInOutError error = EInOutError::FromErrno(c.HostError);
    EXPECT_EQ(error.ErrorCode(), c.Code) << "errno " << c.HostError;
    EXPECT_EQ(error.what(), c.Message) << "errno " << c.HostError;
  }
}

class BinaryFile : public ::testing::Test {
 protected:
  TTemporaryWorkingDirectory Directory;
};

int ErrorCodeOfReading(const std::string& path, std::size_t size) {
  try {
    std::vector<uint8_t> buffer(size);
    TBinaryFile file(path);
    file.ReadExactly(buffer.data(), size);
    file.Close();
  } catch (const EInOutError& error) {
    return error.ErrorCode();
  }
  return 0;
}

TEST_F(BinaryFile, ReportsEachWayOfFailing) {
  WriteFile("ten", std::vector<uint8_t>(10, 0x11));
  std::filesystem::create_directory("folder");
  EXPECT_EQ(ErrorCodeOfReading("missing", 1), IoErrorCode::FileNotFound);
  EXPECT_EQ(ErrorCodeOfReading("missing/inside", 1), IoErrorCode::FileNotFound);
  EXPECT_EQ(ErrorCodeOfReading(std::string(300, 'n'), 1), IoErrorCode::InvalidFilename);
  EXPECT_EQ(ErrorCodeOfReading("folder", 1), IoErrorCode::AccessDenied);
  EXPECT_EQ(ErrorCodeOfReading("ten", 11), IoErrorCode::ReadBeyondEnd);
  EXPECT_EQ(ErrorCodeOfReading("ten", 10), 0);
}

TEST_F(BinaryFile, ReadsTheFirstBytesOfALongerFile) {
  std::vector<uint8_t> contents(70000);
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = uint8_t(i * 31 + (i >> 9));
  WriteFile("long", contents);
  std::vector<uint8_t> buffer(65000, 0);
  TBinaryFile file("long");
  EXPECT_EQ(file.ReadBlock(buffer.data(), buffer.size()), buffer.size());
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), contents.begin()));
  std::vector<uint8_t> rest(10000, 0);
  EXPECT_EQ(file.ReadBlock(rest.data(), rest.size()), contents.size() - buffer.size());
  file.Close();
}

TEST_F(BinaryFile, IsClosedOnEveryPath) {
  WriteFile("ten", std::vector<uint8_t>(10, 0x22));
  std::filesystem::create_directory("folder");
  const std::size_t before = OpenFileCount();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ErrorCodeOfReading("ten", 10), 0);
    EXPECT_EQ(ErrorCodeOfReading("ten", 20), IoErrorCode::ReadBeyondEnd);
    EXPECT_EQ(ErrorCodeOfReading("folder", 1), IoErrorCode::AccessDenied);
    {
      TBinaryFile unclosed("ten");
    }
  }
  EXPECT_EQ(OpenFileCount(), before);
}

}  // namespace
