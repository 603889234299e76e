// The machine's whole life: start-up, the run loop, and what ends it.
#include <gtest/gtest.h>

#include <functional>

#include "display.h"
#include "io_error.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_test_support.h"
#include "snapshot.h"
#include "snapshot_builder.h"

namespace {

// StartMachine returns only when its run loop has ended or the start has failed, so a test that
// wants to look at the running machine does it from the message handler, and some handler call has
// to set QuitRequested or the test never finishes.
class StartMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatform(&Host);
    QuitRequested = false;
    // The clock is not taken to start at 0; FramesRun counts from this reading, so frames run by
    // earlier tests do not matter.
    ClockAtStart = FrameStartTime();
  }
  void TearDown() override { SetPlatform(nullptr); }

  // Runs the machine with a handler at every message processing; the handler
  // gets the number of the processing, from 1.
  void Run(std::function<void(int)> handler) {
    // The lambda holds its own copy of handler, because the host keeps the function after this
    // call's parameter is gone.
    Host.SetMessageHandler([this, handler] { handler(Host.ProcessMessagesCount()); });
    StartMachine();
  }
  // The frames the machine's clock has counted since the test began.
  std::size_t FramesRun() const { return std::size_t((FrameStartTime() - ClockAtStart) / SpectrumFrameLength); }

  // The error StartMachine raises; 0 when it returns normally.
  int ErrorCodeOfStarting(std::string& message) {
    // The message is written only when an EInOutError arrives; otherwise the caller's string stays
    // as it was.
    try {
      // Should the start succeed against expectation, the first message processing ends the loop,
      // and the test fails on the code 0 instead of running on.
      Run([](int) { QuitRequested = true; });
    } catch (const EInOutError& error) {
      message = error.what();
      return error.ErrorCode();
    }
    return 0;
  }

  TTemporaryWorkingDirectory Directory;
  THeadlessPlatform Host;
  uint64_t ClockAtStart = 0;
};

TEST_F(StartMachineTest, MissingRomStopsBeforeTheFirstFrame) {
  std::string message;
  EXPECT_EQ(ErrorCodeOfStarting(message), IoErrorCode::FileNotFound);
  EXPECT_EQ(message, "File not found");
  EXPECT_EQ(Host.ProcessMessagesCount(), 0);
  EXPECT_EQ(FramesRun(), 0u);
  EXPECT_EQ(Host.CloseMainWindowCount(), 0) << "the window stays open with the machine stopped";
  EXPECT_EQ(MachineMemory, nullptr);
}

TEST_F(StartMachineTest, ShortOrUnreadableRomStopsBeforeTheFirstFrame) {
  struct TCase {
    std::size_t Length;
    int Code;
    const char* Message;
  };
  // An empty file, a small one and one that lacks just its last byte: each opens, but ends before
  // RomSize bytes are read.
  const TCase cases[] = {
      {0, IoErrorCode::ReadBeyondEnd, "Read beyond end of file"},
      {100, IoErrorCode::ReadBeyondEnd, "Read beyond end of file"},
      {RomSize - 1, IoErrorCode::ReadBeyondEnd, "Read beyond end of file"},
  };
  for (const TCase& c : cases) {
    WriteFile(RomFileName, std::vector<uint8_t>(c.Length, 0x76));
    std::string message;
    EXPECT_EQ(ErrorCodeOfStarting(message), c.Code) << c.Length << " bytes";
    EXPECT_EQ(message, c.Message);
    EXPECT_EQ(Host.ProcessMessagesCount(), 0);
    EXPECT_EQ(FramesRun(), 0u);
    EXPECT_EQ(Host.CloseMainWindowCount(), 0);
    EXPECT_EQ(MachineMemory, nullptr);
  }
  // The last case left a file under this name, and a directory cannot be created until it is gone.
  // The directory then exists but cannot be read as a file, which separates access denied from
  // file not found.
  std::filesystem::remove(RomFileName);
  std::filesystem::create_directory(RomFileName);
  std::string message;
  EXPECT_EQ(ErrorCodeOfStarting(message), IoErrorCode::AccessDenied);
  EXPECT_EQ(message, "File access denied");
  EXPECT_EQ(FramesRun(), 0u);
}

TEST_F(StartMachineTest, EndsRightAfterTheMessageProcessingThatAskedToQuit) {
  WriteFile(RomFileName, RomImage({0x18, 0xFE}));  // JR $
  QuitRequested = true;  // left over from before: the loop clears it
  // Kept outside the handler, since MachineMemory is null again by the time Run returns.
  uint8_t* memoryWhileRunning = nullptr;
  Run([&](int processing) {
    memoryWhileRunning = MachineMemory;
    EXPECT_EQ(FramesRun(), std::size_t(processing)) << "one frame before each message processing";
    // Three processings and three frames at the end mean that no further frame followed the
    // request.
    if (processing == 3) QuitRequested = true;
  });
  EXPECT_EQ(Host.ProcessMessagesCount(), 3);
  EXPECT_EQ(FramesRun(), 3u);
  EXPECT_NE(memoryWhileRunning, nullptr);
  EXPECT_EQ(MachineMemory, nullptr) << "the memory is released when the loop ends";
  EXPECT_EQ(Host.CloseMainWindowCount(), 1);
}

TEST_F(StartMachineTest, RunsTheLoadedRomFromAResetProcessor) {
  std::vector<uint8_t> file = RomImage({0xF3, 0x76});  // DI; HALT
  const std::vector<uint8_t> rom = file;
  // If the surplus were loaded too, its 4096 bytes of 0xC7 would lie at 0x4000 to 0x4FFF, where
  // the handler expects zeros.
  file.resize(RomSize + 4096, 0xC7);  // only the first 16 KiB are the ROM
  WriteFile(RomFileName, file);
  Run([&](int) {
    ASSERT_NE(MachineMemory, nullptr);
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), MachineMemory));
    EXPECT_TRUE(std::all_of(MachineMemory + RamStart, MachineMemory + MachineMemorySize, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(SpectrumPalette[15], (TRgb{255, 255, 255}));
    const TZ80Context& c = SpectrumProcessor();
    EXPECT_EQ(c.Memory, MachineMemory);
    // DI and HALT leave SP alone, and with interrupts off nothing is pushed, so this is still the
    // value from the reset.
    EXPECT_EQ(c.SP, 0xFF00);
    EXPECT_EQ(c.IFF1, 0) << "the ROM's DI ran";
    EXPECT_EQ(c.Halted, 1);
    QuitRequested = true;
  });
}

TEST_F(StartMachineTest, EveryStartBeginsWithClearedMemory) {
  WriteFile(RomFileName, RomImage({0xF3, 0x76}));  // DI; HALT
  Run([](int) {
    // The ROM only halts and writes nothing, so without this fill the second run could find zeros
    // even if the memory were not cleared.
    std::fill(MachineMemory + RamStart, MachineMemory + MachineMemorySize, 0xA5);
    QuitRequested = true;
  });
  Run([](int) {
    EXPECT_TRUE(std::all_of(MachineMemory + RamStart, MachineMemory + MachineMemorySize, [](uint8_t b) { return b == 0; }));
    QuitRequested = true;
  });
  EXPECT_EQ(Host.CloseMainWindowCount(), 2);
}

TEST_F(StartMachineTest, StartingAgainWhileRunningLeavesTheMachineAlone) {
  WriteFile(RomFileName, RomImage({0x18, 0xFE}));  // JR $
  Run([&](int processing) {
    if (processing == 1) {
      uint8_t* memory = MachineMemory;
      MachineMemory[0x8000] = 0x42;
      SpectrumProcessor().I = 0x77;
      StartMachine();
      EXPECT_EQ(MachineMemory, memory);
      EXPECT_EQ(MachineMemory[0x8000], 0x42);
      EXPECT_EQ(SpectrumProcessor().I, 0x77) << "no reset";
      EXPECT_EQ(Host.ProcessMessagesCount(), 1) << "no second run loop";
      EXPECT_EQ(Host.CloseMainWindowCount(), 0);
    }
    // A second processing has to come, which shows that the outer loop goes on after the nested
    // call.
    if (processing == 2) QuitRequested = true;
  });
  EXPECT_EQ(Host.CloseMainWindowCount(), 1);
}

TEST_F(StartMachineTest, SnapshotAndResetActBetweenFrames) {
  WriteFile(RomFileName, RomImage({0x18, 0xFE}));  // JR $
  TSnapshot snapshot;
  // Interrupts stay off in the loaded program; one accepted at a frame's start would push PC and
  // leave for the ROM, and PC would not be found at 0x8005.
  snapshot.Interrupt = 0x00;
  snapshot.SP = 0x9000;
  // A .sna file has no field for PC; the loader pops it from the stack. The low byte 0x00 and the
  // high byte 0x80 give 0x8000, where the program is placed.
  snapshot.At(0x9000) = 0x00;
  snapshot.At(0x9001) = 0x80;
  const uint8_t program[] = {0x3E, 0x42, 0x32, 0x00, 0xA0, 0x18, 0xFE};  // LD A,42h; LD (0A000h),A; JR $
  // Ram begins with address 0x4000, so address 0x8000 is at index 0x4000.
  std::copy(std::begin(program), std::end(program), snapshot.Ram.begin() + (0x8000 - 0x4000));
  snapshot.At(0xA000) = 0x00;
  WriteFile("game.sna", snapshot.Bytes());
  Host.QueueSnapshotAnswer("game.sna");
  Run([&](int processing) {
    // A reference, not a copy: the checks after LoadSnapshot see the registers it has just set.
    const TZ80Context& c = SpectrumProcessor();
    switch (processing) {
      case 1:
        EXPECT_LT(c.PC, RamStart);
        LoadSnapshot();
        EXPECT_EQ(c.PC, 0x8000);
        break;
      case 2:
        EXPECT_EQ(MachineMemory[0xA000], 0x42) << "the loaded program ran in the next frame";
        // The two loads take 2 and 3 bytes, so the JR that jumps to itself is at 0x8000 + 5.
        EXPECT_EQ(c.PC, 0x8005);
        ResetMachine();
        break;
      case 3:
        // The ROM ran again from 0000h, and the frame's interrupt (RST 38h,
        // IM 0) came from there.
        EXPECT_EQ(c.PC, 0x0038);
        // The interrupt pushed two bytes: 0xFF00 - 2 = 0xFEFE. They hold the return address
        // 0x0000, where the ROM's JR loops; had the loaded program been interrupted, they would be
        // 0x05 and 0x80.
        EXPECT_EQ(c.SP, 0xFEFE);
        EXPECT_EQ(MachineMemory[0xFEFE], 0x00);
        EXPECT_EQ(MachineMemory[0xFEFF], 0x00);
        EXPECT_EQ(MachineMemory[0xA000], 0x42) << "the reset keeps the RAM";
        QuitRequested = true;
        break;
    }
  });
  EXPECT_EQ(Host.ProcessMessagesCount(), 3);
}

}  // namespace
