// The loudspeaker's samples: a square wave at its frequency, silence as zeros,
// and the samples keeping time with the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "machine_clock.h"
#include "machine_test_support.h"
#include "sound.h"
#include "tone.h"

namespace {

class Sound : public TMachineTest {
 protected:
  void SetUp() override {
    TMachineTest::SetUp();
    SetOutputLevel(0);
  }
  void Load(const std::vector<uint8_t>& program) { std::memcpy(Memory.data(), program.data(), program.size()); }
  std::vector<int16_t> Run(int frames, int sampleRate = DefaultSampleRate) {
    TSoundSynthesizer synthesizer(sampleRate);
    std::vector<int16_t> samples;
    for (int frame = 0; frame < frames; ++frame) {
      RunSpectrumFrame();
      synthesizer.AddFrame(LastFrameOutput(), samples);
    }
    return samples;
  }
};

// Toggles the loudspeaker every 35 + 8 x Loops T-states:
// OUT 11, XOR 7, LD B 7, DJNZ 8 per pass, JP 10.
std::vector<uint8_t> SquareWave(uint8_t loops) {
  return {
      0xF3,              // DI
      0x3E, 0x00,        // LD A,0
      0xD3, 0xFE,        // loop: OUT (FEh),A
      0xEE, 0x10,        // XOR 10h
      0x06, loops,       // LD B,loops
      0x10, 0xFE,        // DJNZ $
      0xC3, 0x03, 0x00,  // JP loop
  };
}

TEST_F(Sound, ASquareWaveSoundsAtTheFrequencyOfItsToggles) {
  // From about 4.9 kHz down to 843 Hz.
  for (const uint8_t loops : {40, 100, 255}) {
    for (const int rate : {44100, 48000}) {
      SetOutputLevel(0);
      ResetMachine();
      Load(SquareWave(loops));
      const std::vector<int16_t> samples = Run(100, rate);
      const double toggleTStates = 35 + 8 * loops;
      const double expected = SpectrumClockHz / (2 * toggleTStates);
      const TTone tone = MeasureTone(samples, rate);
      EXPECT_NEAR(tone.Frequency(), expected, expected / 100) << int(loops) << " loops at " << rate << " Hz";
      const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
      EXPECT_LT(*highest, 8000) << "well below full scale";
      EXPECT_GT(*lowest, -8000);
      EXPECT_GT(*highest - *lowest, 4000) << "but clearly heard";
    }
  }
}

TEST_F(Sound, KeepsTimeWithTheFramesToTheSample) {
  Load({0xF3, 0x76});  // DI, HALT
  for (const int rate : {44100, 48000, 22050}) {
    // 69888 T-states at 3.5 MHz, the fraction of a sample carried over.
    const std::size_t expected = std::size_t(uint64_t(50) * SpectrumFrameLength * uint64_t(rate) / SpectrumClockHz);
    EXPECT_EQ(Run(50, rate).size(), expected) << rate;
  }
}

TEST_F(Sound, ALevelLeftStandingSettlesToZeros) {
  // Every level the program can leave: loudspeaker and MIC, each on or off.
  for (const uint8_t level : {0x00, 0x10, 0x08, 0x18, 0x1F}) {
    SetOutputLevel(0);
    ResetMachine();
    Load({0xF3, 0x3E, level, 0xD3, 0xFE, 0x76});  // DI, LD A,level, OUT (FEh),A, HALT
    const std::vector<int16_t> samples = Run(100);
    // Settled after the first half second; silent from the start when the
    // level never changed.
    const auto settled = samples.begin() + (level == 0 ? 0 : DefaultSampleRate / 2);
    EXPECT_TRUE(std::all_of(settled, samples.end(), [](int16_t s) { return s == 0; })) << int(level);
    if (level != 0) {
      EXPECT_NE(samples[0], 0) << "the step itself is heard";
    }
  }
}

}  // namespace
