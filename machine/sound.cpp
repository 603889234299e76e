#include "sound.h"

#include <algorithm>

#include "machine.h"

namespace {

// The loudspeaker's swing; MIC, which the ULA mixes in through a larger
// resistor, is heard faintly. A square wave at full swing stays within about
// an eighth of full scale after the high-pass.
constexpr int64_t SpeakerAmplitude = 8000;
constexpr int64_t MicAmplitude = 800;

// The high-pass's pole, in 1/65536: about 35 Hz at 44100 samples a second.
constexpr int64_t PoleScale = 65536;
constexpr int64_t Pole = 65209;

int64_t Amplitude(uint8_t level) {
  return ((level & SpeakerBit) ? SpeakerAmplitude : 0) + ((level & MicBit) ? MicAmplitude : 0);
}

}  // namespace

TSoundSynthesizer::TSoundSynthesizer(int sampleRate) : Rate(sampleRate) {}

void TSoundSynthesizer::AddFrame(const TFrameOutput& frame, std::vector<int16_t>& samples) {
  uint32_t from = 0;
  uint8_t level = frame.StartLevel;
  for (const TPortWrite& write : frame.Writes) {
    AddSpan(from, write.Time, level, samples);
    from = write.Time;
    level = write.Level;
  }
  AddSpan(from, SpectrumFrameLength, level, samples);
}

void TSoundSynthesizer::AddSpan(uint32_t from, uint32_t to, uint8_t level, std::vector<int16_t>& samples) {
  const int64_t amplitude = Amplitude(level);
  uint64_t ticks = uint64_t(to - from) * uint64_t(Rate);
  if (SampleFilled > 0) {
    const uint64_t taken = std::min<uint64_t>(ticks, SpectrumClockHz - SampleFilled);
    LevelSum += amplitude * int64_t(taken);
    SampleFilled += taken;
    ticks -= taken;
    if (SampleFilled < SpectrumClockHz) return;
    AddSample(LevelSum / int64_t(SpectrumClockHz), samples);
  }
  // Whole samples at the span's level; silence that has settled stays 0.
  const uint64_t whole = ticks / SpectrumClockHz;
  if (amplitude == PreviousInput && PreviousOutput == 0) {
    samples.insert(samples.end(), whole, 0);
  } else {
    for (uint64_t i = 0; i < whole; ++i) AddSample(amplitude, samples);
  }
  SampleFilled = ticks % SpectrumClockHz;
  LevelSum = amplitude * int64_t(SampleFilled);
}

void TSoundSynthesizer::AddSample(int64_t input, std::vector<int16_t>& samples) {
  // Division truncates toward zero, so the output decays all the way to 0.
  const int64_t output = input - PreviousInput + PreviousOutput * Pole / PoleScale;
  PreviousInput = input;
  PreviousOutput = std::clamp<int64_t>(output, INT16_MIN, INT16_MAX);
  samples.push_back(int16_t(PreviousOutput));
}
