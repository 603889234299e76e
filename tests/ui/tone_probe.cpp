// Listens to 16-bit mono samples at 44100 Hz on standard input (as parec
// records them) for a number of seconds of audio, then prints when the first
// loud sample arrived, as the real-time clock's nanoseconds, the longest
// steady tone in what it heard, how long it heard sound in all and the
// longest quiet stretch between the first sound and the last:
// "onset NS frequency HZ seconds S heard S gap S". The onset is 0 when all
// was quiet. Usage: tone_probe SECONDS
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "tone.h"

namespace {

constexpr int SampleRate = 44100;
constexpr int LoudSample = 1000;
// Sound is heard in blocks of 10 ms, each loud when one of its samples is.
constexpr std::size_t BlockSamples = SampleRate / 100;

long long RealTimeNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tone_probe SECONDS\n");
    return 2;
  }
  const std::size_t wanted = std::size_t(std::atof(argv[1]) * SampleRate);
  std::vector<int16_t> samples;
  long long onset = 0;
  // Small reads, so that the arrival of the first loud sample is timed closely.
  int16_t block[128];
  std::size_t pendingBytes = 0;
  unsigned char pending[2];
  while (samples.size() < wanted) {
    const ssize_t count = read(STDIN_FILENO, block, sizeof block);
    if (count <= 0) break;
    const long long arrival = RealTimeNanoseconds();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(block);
    for (ssize_t i = 0; i < count; ++i) {
      pending[pendingBytes++] = bytes[i];
      if (pendingBytes < 2) continue;
      pendingBytes = 0;
      const int16_t sample = int16_t(pending[0] | pending[1] << 8);
      if (onset == 0 && std::abs(sample) >= LoudSample) onset = arrival;
      samples.push_back(sample);
    }
  }
  const TTone tone = MeasureTone(samples, SampleRate);
  int loudBlocks = 0, longestGap = 0, gap = 0;
  for (std::size_t start = 0; start < samples.size(); start += BlockSamples) {
    bool loud = false;
    for (std::size_t i = start; i < std::min(samples.size(), start + BlockSamples); ++i) {
      loud = loud || std::abs(samples[i]) >= LoudSample;
    }
    if (!loud) {
      // Quiet before the first sound does not count.
      if (loudBlocks > 0) ++gap;
      continue;
    }
    ++loudBlocks;
    longestGap = std::max(longestGap, gap);
    gap = 0;
  }
  std::printf("onset %lld frequency %.2f seconds %.3f heard %.2f gap %.2f\n", onset, tone.Frequency(), tone.Seconds(),
              loudBlocks / 100.0, longestGap / 100.0);
  return 0;
}
