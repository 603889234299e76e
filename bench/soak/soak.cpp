// The soak: the headless Spectrum on the opense-basic firmware runs a million
// frames (or as many as the first argument says) while random keys are held and
// released, redrawing the screen every fifth frame as the window's timer would.
// It prints the resident size at the start and the end and the peak, and fails
// when the resident size grew by more than a small tolerance.
// Usage: soak [FRAMES] [SEED]
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "display.h"
#include "headless_spectrum.h"
#include "process_memory.h"
#include "random_keys.h"

namespace {

constexpr long DefaultFrames = 1'000'000;
constexpr uint32_t DefaultSeed = 1;
// Frames run before the start figure, so that pages first touched by a code
// path the boot did not take (the redraw, the key scan with keys down) count
// from the start.
constexpr long WarmUpFrames = 1000;
constexpr long ReportEveryFrames = 100'000;
constexpr long RedrawEveryFrames = 5;  // the 100 ms timer at 50 frames per second
constexpr long ToleranceKiB = 256;

long Resident() { return ProcessStatusKiB("VmRSS"); }

// The resident size and, in brackets, its anonymous part (heap and stack): a
// leak grows the latter, while the first use of a code path adds file pages.
std::string ResidentReport(long resident) {
  return "VmRSS " + std::to_string(resident) + " KiB (RssAnon " + std::to_string(ProcessStatusKiB("RssAnon")) + " KiB)";
}

bool ParseCount(const char* text, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = DefaultFrames, seed = DefaultSeed;
  if (argc > 3 || (argc > 1 && !ParseCount(argv[1], frames)) || (argc > 2 && !ParseCount(argv[2], seed))) {
    std::cerr << "usage: soak [FRAMES] [SEED]\n";
    return 2;
  }
  try {
    RestoreSpectrum(SpectrumAtPrompt());
  } catch (const std::exception& error) {
    std::cerr << "soak: " << error.what() << "\n";
    return 1;
  }
  TRandomKeys keys(SpectrumHost(), uint32_t(seed));
  auto runFrame = [&keys](long frame) {
    keys.NextFrame();
    RunSpectrumFrames(1);
    if (frame % RedrawEveryFrames == 0) RenderScreen();
  };
  for (long frame = 0; frame < WarmUpFrames; ++frame) runFrame(frame);

  // The heading goes out first, so that the output buffer is part of the start figure.
  std::cout << "soak: " << frames << " frames of the opense-basic firmware with random keys (seed " << seed << ")"
            << std::endl;
  const long start = Resident();
  std::cout << "frame 0: " << ResidentReport(start) << std::endl;
  for (long frame = 1; frame <= frames; ++frame) {
    runFrame(frame);
    if (frame % ReportEveryFrames == 0 && frame != frames)
      std::cout << "frame " << frame << ": " << ResidentReport(Resident()) << std::endl;
  }
  const long end = Resident();
  const long growth = end - start;
  std::cout << "frame " << frames << ": " << ResidentReport(end) << "\n"
            << "start VmRSS " << start << " KiB, end VmRSS " << end << " KiB, growth " << growth
            << " KiB (tolerance " << ToleranceKiB << " KiB), peak VmHWM " << ProcessStatusKiB("VmHWM") << " KiB\n";
  if (start < 0 || end < 0) {
    std::cerr << "soak: cannot read /proc/self/status\n";
    return 1;
  }
  if (growth > ToleranceKiB) {
    std::cerr << "soak: resident memory grew by " << growth << " KiB\n";
    return 1;
  }
  return 0;
}
