// The machine in the window keeps to the Spectrum's own frame rate, and waits
// for the next frame instead of spinning.
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>

#include "frame_pacer.h"
#include "machine_session.h"

namespace {

TEST(WindowPacing, FramesFollowTheSpectrumRateAndTheWaitIsIdle) {
  using TClock = std::chrono::steady_clock;
  TMachineSession session;
  TClock::time_point startTime;
  std::clock_t startProcessorTime = 0;
  uint32_t startFrames = 0;
  session.WhenFirmwareReady("start measuring", [&] {
    startTime = TClock::now();
    startProcessorTime = std::clock();
    startFrames = SpectrumFrames();
  });
  session.After("a second later", std::chrono::seconds(1), [&] {
    const auto elapsed = TClock::now() - startTime;
    const double processorSeconds = double(std::clock() - startProcessorTime) / CLOCKS_PER_SEC;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const uint32_t frames = SpectrumFrames() - startFrames;
    const double scheduled = seconds / std::chrono::duration<double>(SpectrumFrameInterval).count();
    // At most the schedule and the one frame it may be behind; far fewer only
    // if frames stall.
    EXPECT_LE(frames, scheduled + 2) << "frames ran faster than 50.08 a second";
    EXPECT_GE(frames, scheduled / 3) << "frames stalled";
    EXPECT_LT(processorSeconds, seconds / 2) << "the wait for the next frame keeps the processor busy";
    session.Form.Exit1Click();
  });
  session.Run();
}

}  // namespace
