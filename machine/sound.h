// The loudspeaker's sound: the level the ULA's port drives it to, frame after
// frame, turned into 16-bit mono samples. Each sample is the average level over
// its own span of T-states (a box filter), then a DC-blocking high-pass, so
// that a level left standing, high or low, settles to silence (0). The same
// frames always give the same samples: all of it is integer arithmetic.
#pragma once

#include <cstdint>
#include <vector>

#include "port_output.h"

inline constexpr int DefaultSampleRate = 44100;

class TSoundSynthesizer {
 public:
  explicit TSoundSynthesizer(int sampleRate = DefaultSampleRate);

  int SampleRate() const { return Rate; }
  // Appends the samples that the frame's span of time completes.
  void AddFrame(const TFrameOutput& frame, std::vector<int16_t>& samples);

 private:
  // The input of the span [from, to) of the frame at one level.
  void AddSpan(uint32_t from, uint32_t to, uint8_t level, std::vector<int16_t>& samples);
  // The next sample from its input, the average level over its span.
  void AddSample(int64_t input, std::vector<int16_t>& samples);

  int Rate;
  // Time counts in ticks: a T-state is Rate ticks, a sample SpectrumClockHz
  // ticks, so both fit exactly.
  uint64_t SampleFilled = 0;  // ticks of the sample being made, so far
  int64_t LevelSum = 0;       // level times ticks over them
  int64_t PreviousInput = 0;
  int64_t PreviousOutput = 0;
};
