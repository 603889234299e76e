#include "sound.h"

#include <algorithm>

#include "machine.h"
#include "spectrum_tape.h"

namespace {

// The loudspeaker's swing; MIC, which the ULA mixes in through a larger
// resistor, is heard faintly, and the tape's EAR signal, which reaches the
// same pin, quietly: loading can be heard, well below a program's sound. A
// square wave at full swing stays within about an eighth of full scale after
// the high-pass.
constexpr int64_t SpeakerAmplitude = 8000;
constexpr int64_t MicAmplitude = 800;
constexpr int64_t TapeEarAmplitude = 2000;

// The high-pass's pole, in 1/65536: about 35 Hz at 44100 samples a second.
constexpr int64_t PoleScale = 65536;
constexpr int64_t Pole = 65209;

int64_t Amplitude(uint8_t output, uint8_t ear) {
  return ((output & SpeakerBit) ? SpeakerAmplitude : 0) + ((output & MicBit) ? MicAmplitude : 0) +
         ((ear & EarBit) ? TapeEarAmplitude : 0);
}

}  // namespace

TFrameSound LastFrameSound() { return {LastFrameOutput(), LastTapeEarFrame()}; }

TSoundSynthesizer::TSoundSynthesizer(int sampleRate) : Rate(sampleRate) {}

void TSoundSynthesizer::AddFrame(const TFrameSound& frame, std::vector<int16_t>& samples) {
  // The two lists merged in time order: each span between two changes of
  // either at the levels of both.
  const std::span<const TPortWrite> writes = frame.Output.Writes, ear = frame.TapeEar.Writes;
  uint8_t output = frame.Output.StartLevel, earLevel = frame.TapeEar.StartLevel;
  std::size_t w = 0, e = 0;
  uint32_t from = 0;
  while (w < writes.size() || e < ear.size()) {
    const uint32_t to = std::min(w < writes.size() ? writes[w].Time : SpectrumFrameLength,
                                 e < ear.size() ? ear[e].Time : SpectrumFrameLength);
    AddSpan(from, to, Amplitude(output, earLevel), samples);
    from = to;
    if (w < writes.size() && writes[w].Time == to) output = writes[w++].Level;
    if (e < ear.size() && ear[e].Time == to) earLevel = ear[e++].Level;
  }
  AddSpan(from, SpectrumFrameLength, Amplitude(output, earLevel), samples);
}

void TSoundSynthesizer::AddSpan(uint32_t from, uint32_t to, int64_t amplitude, std::vector<int16_t>& samples) {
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
