// The schedule that holds the machine in the window to the Spectrum's own frame
// rate: 69888 T-states at 3.5 MHz, one frame every 19.968 ms (50.08 a second).
#pragma once

#include <chrono>

#include "machine.h"

inline constexpr std::chrono::nanoseconds SpectrumFrameInterval{SpectrumFrameLength * 1'000'000'000LL / SpectrumClockHz};

class TFramePacer {
 public:
  using TClock = std::chrono::steady_clock;

  // Called as each frame ends; returns the time at which the next may start.
  // Frames keep to a fixed grid, so one that ends a little late is made up by
  // a shorter wait, or none. A machine more than one frame behind (after a
  // modal dialog, on a busy host) starts a new grid from the frame that just
  // ended instead of running a burst of frames to catch up.
  TClock::time_point NextFrameStart(TClock::time_point frameEnd);

 private:
  bool Started = false;
  TClock::time_point Due;
};
