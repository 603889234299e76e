// A tone measured in samples by its rising zero crossings.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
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

// The longest run of rising zero crossings a steady period apart (each within
// a quarter of the one before), so that the step of a level left standing at
// the tone's end does not count. A crossing goes from below -threshold, which
// keeps noise around silence out, to at least 0, and is timed where the line
// between its two samples meets 0.
inline TTone MeasureTone(const std::vector<int16_t>& samples, int sampleRate, int threshold = 64) {
  std::vector<double> crossings;
  bool below = false;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < -threshold) below = true;
    if (!below || samples[i - 1] >= 0 || samples[i] < 0) continue;
    below = false;
    const double fraction = double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
    crossings.push_back((double(i - 1) + fraction) / sampleRate);
  }
  TTone longest;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= crossings.size(); ++i) {
    const bool steady = i < crossings.size() &&
                        (i - start < 2 || std::abs((crossings[i] - crossings[i - 1]) / (crossings[i - 1] - crossings[i - 2]) - 1) < 0.25);
    if (steady) continue;
    if (int(i - start) > longest.Crossings) longest = {int(i - start), crossings[start], crossings[i - 1]};
    start = i;
  }
  return longest;
}
