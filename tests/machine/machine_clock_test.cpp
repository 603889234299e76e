// The machine's clock across frames and between them, and frames run whole or
// one watched instruction at a time: the same frames, counted the same on the
// clock, and a watch that stops before the instruction it waits for.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "context_fields.h"
#include "headless_platform.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_test_support.h"
#include "spectrum_session.h"

namespace {

using MachineClock = TMachineTest;

TEST_F(MachineClock, ReadsTheFramesCyclesInAFrameAndTheNextFramesStartBetweenFrames) {
  // IN A,(FEh) in a loop of 23 T-states: each IN notes the time it sees.
  static std::vector<uint64_t> seen;
  seen.clear();
  const uint8_t loop[] = {0xDB, 0xFE, 0x18, 0xFC};  // IN A,(FEh); JR -4
  std::copy(std::begin(loop), std::end(loop), Memory.begin());
  SpectrumProcessor().IFF1 = SpectrumProcessor().IFF2 = 0;
  SpectrumProcessor().PortInHook = [](uint16_t) -> uint8_t {
    seen.push_back(MachineTime());
    return 0xFF;
  };
  const uint64_t start = MachineTime();
  EXPECT_EQ(start, FrameStartTime());
  RunSpectrumFrame();
  EXPECT_EQ(MachineTime(), start + SpectrumFrameLength);
  RunSpectrumFrame();
  ASSERT_GT(seen.size(), 2u);
  for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_GT(seen[i], seen[i - 1]) << i;
  EXPECT_EQ(seen.front(), start + 11);  // the first IN sees its own 11 T-states
  EXPECT_GE(seen.back(), start + 2 * SpectrumFrameLength - 23);
}


constexpr int BootFrames = 120;
constexpr uint16_t NeverRun = 0xFFFF;  // the firmware runs no code at the top of RAM

struct TMachineAfter {
  TZ80Context Processor;
  std::vector<uint8_t> Memory;
  uint64_t Time;
};

TMachineAfter Boot(bool watched, bool manualTiming) {
  THeadlessPlatform host;
  TSpectrumSession session(host, SPECTRUM_FIRMWARE);
  SetManualTiming(manualTiming);
  const uint64_t start = MachineTime();
  for (int frame = 0; frame < BootFrames; ++frame) {
    if (!watched) {
      RunSpectrumFrame();
    } else if (RunSpectrumFrameUntil(NeverRun)) {
      ADD_FAILURE() << "the firmware ran 0xFFFF in frame " << frame;
    }
  }
  SetManualTiming(false);
  return {SpectrumProcessor(), std::vector<uint8_t>(MachineMemory, MachineMemory + MachineMemorySize), MachineTime() - start};
}

TEST(WatchedFrames, AreTheFramesRunWhole) {
  for (const bool manualTiming : {false, true}) {
    const TMachineAfter whole = Boot(false, manualTiming);
    const TMachineAfter watched = Boot(true, manualTiming);
    // Each session has memory of its own, so the bus fields differ.
    const unsigned state = ContextPart::Registers | ContextPart::InterruptState | ContextPart::Signals | ContextPart::Cycles;
    EXPECT_EQ(ContextDifferences(watched.Processor, whole.Processor, state), "") << "manual timing " << manualTiming;
    EXPECT_EQ(watched.Processor.ManualTiming, manualTiming);
    EXPECT_TRUE(whole.Memory == watched.Memory) << "manual timing " << manualTiming;
    EXPECT_EQ(watched.Time, whole.Time) << "manual timing " << manualTiming;
    EXPECT_GE(watched.Time, uint64_t(BootFrames) * SpectrumFrameLength);
  }
}

// JR $ at 0x8000 after a NOP at 0x7FFF: the watch for 0x8000 stops with PC
// there, in the frame, and again at once when called again; one for the NOP
// is never reached again, and the frame ends and is counted.
TEST(WatchedFrames, StopBeforeTheInstructionAndLeaveTheFrameOpen) {
  THeadlessPlatform host;
  TSpectrumSession session(host);
  TZ80Context& c = SpectrumProcessor();
  MachineMemory[0x7FFF] = 0x00;
  MachineMemory[0x8000] = 0x18, MachineMemory[0x8001] = 0xFE;
  c.PC = 0x7FFF;
  c.IFF1 = c.IFF2 = 0;
  const uint64_t start = MachineTime();
  EXPECT_TRUE(RunSpectrumFrameUntil(0x8000));
  EXPECT_EQ(c.PC, 0x8000);
  EXPECT_EQ(MachineTime() - start, 4u) << "the NOP only";
  EXPECT_TRUE(RunSpectrumFrameUntil(0x8000));
  EXPECT_EQ(MachineTime() - start, 4u);
  EXPECT_FALSE(RunSpectrumFrameUntil(0x7FFF));
  EXPECT_EQ(c.PC, 0x8000);
  EXPECT_GE(MachineTime() - start, SpectrumFrameLength);
  EXPECT_EQ(FrameStartTime() - start, SpectrumFrameLength) << "one frame counted";
}

// DD 18 FD jumps to itself and costs 0 T-states: stepped, the frame would
// never end. The watch ends it after a bounded number of steps, with the
// frame's end as ever: the frame counted, the interrupt taken.
TEST(WatchedFrames, OfALoopOfNoTStatesStillEnd) {
  THeadlessPlatform host;
  TSpectrumSession session(host);
  TZ80Context& c = SpectrumProcessor();
  MachineMemory[0x8000] = 0xDD, MachineMemory[0x8001] = 0x18, MachineMemory[0x8002] = 0xFD;
  c.PC = 0x8000;
  c.SP = 0x9000;
  c.IntMode = IntMode1;
  const uint64_t frameStart = FrameStartTime();
  EXPECT_FALSE(RunSpectrumFrameUntil(0x9000));
  EXPECT_EQ(FrameStartTime() - frameStart, SpectrumFrameLength) << "one frame counted";
  EXPECT_EQ(c.PC, 0x0038) << "the frame's interrupt was taken";
  EXPECT_EQ(c.FrameLength, SpectrumFrameLength);
}

}  // namespace
