// The machine's life as one object: what it sets up, and that every way out
// gives back exactly what was there before.
#include <gtest/gtest.h>

#include <algorithm>

#include "border.h"
#include "io_error.h"
#include "machine.h"
#include "machine_test_support.h"
#include "spectrum_session.h"

namespace {

// Outer is current before each test begins, which gives a session something to put back, and Inner
// is the platform handed to it. As they are two objects, comparing addresses tells which one is
// current.
class SpectrumSession : public ::testing::Test {
 protected:
  void SetUp() override { SetPlatform(&Outer); }
  void TearDown() override { SetPlatform(nullptr); }

  TTemporaryWorkingDirectory Directory;
  THeadlessPlatform Outer;
  THeadlessPlatform Inner;
};

TEST_F(SpectrumSession, SetsUpTheMachineOnItsRomAndGivesEverythingBack) {
  const std::vector<uint8_t> rom = RomImage({0xF3, 0x76});  // DI; HALT
  WriteFile("firmware.rom", rom);
  {
    // A colour other than 0, so that the 0 read inside the block shows that setting up the session
    // changed it.
    SetBorderColour(5);
    TSpectrumSession session(Inner, "firmware.rom");
    ASSERT_NE(MachineMemory, nullptr);
    EXPECT_EQ(&Platform(), &Inner);
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), MachineMemory));
    EXPECT_EQ(SpectrumProcessor().Memory, MachineMemory) << "reset on this memory";
    EXPECT_EQ(BorderColour(), 0);
  }
  EXPECT_EQ(MachineMemory, nullptr);
  EXPECT_EQ(&Platform(), &Outer);
}

TEST_F(SpectrumSession, WithoutARomTheRomAreaIsZero) {
  TSpectrumSession session(Inner);
  ASSERT_NE(MachineMemory, nullptr);
  // The check runs over the RAM as well as the ROM area.
  EXPECT_TRUE(std::all_of(MachineMemory, MachineMemory + MachineMemorySize, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(SpectrumProcessor().ReadHook, SpectrumRead);
}

TEST_F(SpectrumSession, ARomThatCannotBeReadUndoesTheSetUp) {
  struct TCase {
    const char* Name;
    std::size_t Length;  // of the file written first; 0 writes none
    int Code;
  };
  const TCase cases[] = {
      {"missing.rom", 0, IoErrorCode::FileNotFound},
      {"short.rom", RomSize - 1, IoErrorCode::ReadBeyondEnd},
  };
  for (const TCase& c : cases) {
    if (c.Length > 0) WriteFile(c.Name, std::vector<uint8_t>(c.Length, 0x76));
    // Stays 0 when the constructor throws nothing, and the comparison after the catch then sees 0
    // instead of the case's code.
    int code = 0;
    try {
      TSpectrumSession session(Inner, c.Name);
    } catch (const EInOutError& error) {
      code = error.ErrorCode();
      EXPECT_EQ(error.FileName(), c.Name);
    }
    EXPECT_EQ(code, c.Code) << c.Name;
    // The session was never completed, so leaving the try block destroys nothing; the memory and
    // the platform must have been put back while the constructor was failing.
    EXPECT_EQ(MachineMemory, nullptr) << c.Name;
    EXPECT_EQ(&Platform(), &Outer) << c.Name;
  }
}

}  // namespace
