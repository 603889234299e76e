// The schedule of frames in the window.
#include <gtest/gtest.h>

#include "frame_pacer.h"

namespace {

using TClock = TFramePacer::TClock;
using std::chrono::milliseconds;

constexpr auto Frame = SpectrumFrameInterval;

TEST(FramePacer, FrameIntervalIsTheSpectrumsFrameAtThreeAndAHalfMegahertz) {
  EXPECT_EQ(Frame, std::chrono::microseconds(19968));
}

TEST(FramePacer, FramesOnTimeKeepAFixedGrid) {
  TFramePacer pacer;
  const TClock::time_point start{};
  TClock::time_point due = pacer.NextFrameStart(start);
  EXPECT_EQ(due, start + Frame);
  for (int i = 2; i <= 100; ++i) {
    // Each frame ends a little after it was due; the grid does not drift.
    due = pacer.NextFrameStart(due + milliseconds(3));
    EXPECT_EQ(due, start + i * Frame);
  }
}

TEST(FramePacer, FrameLessThanOneIntervalLateIsMadeUpByAShorterWait) {
  TFramePacer pacer;
  const TClock::time_point start{};
  const TClock::time_point due = pacer.NextFrameStart(start);
  // Ends 15 ms after its start was due: the next start stays on the grid, and
  // so does one that ends a whole frame late.
  EXPECT_EQ(pacer.NextFrameStart(due + milliseconds(15)), start + 2 * Frame);
  EXPECT_EQ(pacer.NextFrameStart(start + 3 * Frame + Frame), start + 3 * Frame);
}

TEST(FramePacer, MachineFarBehindStartsANewGridWithoutABurst) {
  TFramePacer pacer;
  const TClock::time_point start{};
  pacer.NextFrameStart(start);
  // A modal dialog held the machine for a second; the frame that was due then
  // ran at once and has just ended.
  const TClock::time_point late = start + std::chrono::seconds(1);
  EXPECT_EQ(pacer.NextFrameStart(late), late + Frame) << "a second frame at once";
  EXPECT_EQ(pacer.NextFrameStart(late + Frame + milliseconds(1)), late + 2 * Frame) << "not on the Spectrum's rate";
}

}  // namespace
