// The machine's frames run on its own bus (the core compiled for SpectrumRead
// and SpectrumWrite) while its memory hooks are in place, and on the general
// core otherwise; both give the same machine, frame for frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "context_fields.h"
#include "display.h"
#include "headless_platform.h"
#include "key_schedule.h"
#include "machine.h"
#include "machine_clock.h"
#include "screen_text.h"
#include "spectrum_bus.h"
#include "spectrum_session.h"

namespace {

struct TRun {
  std::vector<uint8_t> Memory;
  TZ80Context Processor;
  std::string TopLine;
};

// A read hook that does what SpectrumRead does but is not it: the machine then
// runs the general core.
uint8_t ReadThroughAnotherHook(uint16_t address) { return MachineMemory[address]; }

// The firmware booted, a line of BASIC typed and run.
TRun RunFirmware(bool manualTiming, bool onSpectrumBus) {
  THeadlessPlatform host;
  TSpectrumSession session(host, SPECTRUM_FIRMWARE);
  SetManualTiming(manualTiming);
  if (!onSpectrumBus) SpectrumProcessor().ReadHook = ReadThroughAnotherHook;
  EXPECT_EQ(RunsOnSpectrumBus(SpectrumProcessor()), onSpectrumBus);
  const TKeySchedule typing("10 PRINT 17*23: BEEP 0.1,12\nRUN\n", {100, 4, 5, 50});
  for (int64_t frame = 0; frame < typing.TypingEnd() + 100; ++frame) {
    host.HoldKeys(typing.KeysDownIn(frame));
    RunSpectrumFrame();
  }
  SetManualTiming(false);
  RenderScreen();
  return {std::vector<uint8_t>(MachineMemory, MachineMemory + MachineMemorySize), SpectrumProcessor(),
          ScreenText()[0]};
}

TEST(SpectrumBus, IsUsedOnlyWhileTheMachinesMemoryHooksAreInPlace) {
  THeadlessPlatform host;
  TSpectrumSession session(host);
  TZ80Context& c = SpectrumProcessor();
  EXPECT_TRUE(RunsOnSpectrumBus(c));
  c.DirectReadLimit = 0x3FFF;
  EXPECT_FALSE(RunsOnSpectrumBus(c)) << "direct reads";
  c.DirectReadLimit = 0xFFFF;
  c.WriteFloor = 0x4000;
  EXPECT_FALSE(RunsOnSpectrumBus(c)) << "a write floor";
  c.WriteFloor = 0;
  c.WriteHook = [](uint8_t, uint16_t) {};
  EXPECT_FALSE(RunsOnSpectrumBus(c)) << "another write hook";
}

TEST(SpectrumBus, FirmwareRunsAlikeOnTheMachinesBusAndOnTheGeneralCore) {
  for (bool manualTiming : {false, true}) {
    SCOPED_TRACE(manualTiming ? "manual timing" : "the machine's timing");
    const TRun onBus = RunFirmware(manualTiming, true);
    const TRun onHooks = RunFirmware(manualTiming, false);
    // Everything but the read hook, which tells the two paths apart.
    EXPECT_TRUE(SameContext(onBus.Processor, onHooks.Processor, ContextPart::All & ~ContextPart::Bus));
    EXPECT_EQ(onBus.Processor.ManualTiming != 0, manualTiming);
    EXPECT_EQ(onHooks.Processor.ManualTiming != 0, manualTiming);
    EXPECT_TRUE(onBus.Memory == onHooks.Memory);
    EXPECT_EQ(onBus.TopLine, "391" + std::string(TextColumns - 3, ' ')) << "the program ran";
  }
}

}  // namespace
