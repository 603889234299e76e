// The machine's clock across frames and between them.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "machine_clock.h"
#include "machine_test_support.h"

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

}  // namespace
