// A tone measured in samples by its rising zero crossings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

struct TTone {
  int Crossings = 0;
  double FirstCrossing = 0;  // seconds from the first sample
  double LastCrossing = 0;
  // Periods a second between the first and the last crossing; 0 with fewer
  // than two crossings.
  double Frequency() const { return Crossings < 2 ? 0 : (Crossings - 1) / (LastCrossing - FirstCrossing); }
  double Seconds() const { return LastCrossing - FirstCrossing; }
};

// Crossings from below -threshold to at least 0, each timed where the line
// between its two samples meets 0; the threshold keeps noise around silence
// from counting.
inline TTone MeasureTone(const std::vector<int16_t>& samples, int sampleRate, int threshold = 64) {
  TTone tone;
  bool below = false;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < -threshold) below = true;
    if (!below || samples[i - 1] >= 0 || samples[i] < 0) continue;
    below = false;
    const double fraction = double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
    const double time = (double(i - 1) + fraction) / sampleRate;
    if (tone.Crossings == 0) tone.FirstCrossing = time;
    tone.LastCrossing = time;
    ++tone.Crossings;
  }
  return tone;
}
