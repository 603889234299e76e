// What holds from program start, in a process of its own: the keyboard state
// before the first sample, and a start-up whose memory cannot be allocated.
// The nothrow array allocation that the machine's memory comes from is
// replaced here, together with the rest of the array forms, so that a test
// can make it fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "headless_platform.h"
#include "io_error.h"
#include "machine.h"
#include "temporary_working_directory.h"
#include "../machine_test_support.h"

namespace {
bool RefuseMachineMemory = false;
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (RefuseMachineMemory && size == MachineMemorySize) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

// Runs before anything in this process has sampled the keyboard.
TEST(ProgramStart, KeyRowsHoldZeroUntilTheFirstSample) {
  EXPECT_TRUE(std::all_of(KeyRows.begin(), KeyRows.end(), [](uint8_t row) { return row == 0x00; }));
  EXPECT_EQ(JoystickState, 0);

  TTemporaryWorkingDirectory directory;
  // DI; XOR A; IN A,(0FEh) with every half-row selected; LD (8000h),A; HALT
  WriteFile(RomFileName, RomImage({0xF3, 0xAF, 0xDB, 0xFE, 0x32, 0x00, 0x80, 0x76}));
  THeadlessPlatform host;
  SetPlatform(&host);
  host.SetMessageHandler([] {
    EXPECT_EQ(MachineMemory[0x8000], 0x00) << "the first frame read the keyboard as all keys down";
    EXPECT_TRUE(std::all_of(KeyRows.begin(), KeyRows.end(), [](uint8_t row) { return row == 0xFF; }))
        << "the frame's end sampled the keyboard";
    QuitRequested = true;
  });
  StartMachine();
  SetPlatform(nullptr);
  EXPECT_EQ(host.ProcessMessagesCount(), 1);
}

TEST(ProgramStart, MemoryThatCannotBeHadIsReportedAsOutOfMemory) {
  TTemporaryWorkingDirectory directory;
  WriteFile(RomFileName, RomImage({0x18, 0xFE}));  // JR $
  THeadlessPlatform host;
  SetPlatform(&host);
  QuitRequested = false;
  host.SetMessageHandler([] { QuitRequested = true; });
  RefuseMachineMemory = true;
  std::string message;
  try {
    StartMachine();
  } catch (const EInOutError& error) {
    message = error.what();
  }
  RefuseMachineMemory = false;
  SetPlatform(nullptr);
  EXPECT_EQ(message, "Out of memory");
  EXPECT_EQ(host.ProcessMessagesCount(), 0) << "no frame runs";
  EXPECT_TRUE(host.AskedKeys().empty());
  EXPECT_EQ(host.CloseMainWindowCount(), 0) << "the window stays open with the machine stopped";
  EXPECT_EQ(MachineMemory, nullptr);
}

}  // namespace
