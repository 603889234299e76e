#include "headless_spectrum.h"

#include <algorithm>
#include <memory>
#include <string>

#include "headless_platform.h"
#include "key_schedule.h"
#include "machine.h"
#include "spectrum_session.h"

namespace {

constexpr int BootFrames = 300;
// A key is held for a few frames and released for a few, as a typist would;
// after ENTER the firmware tokenises and lists the line, which takes it a few
// seconds of emulated time, and keys pressed meanwhile would be lost.
constexpr int KeyHoldFrames = 6;
constexpr int KeyGapFrames = 6;
constexpr int EnterGapFrames = 250;
constexpr uint16_t CounterAddress = 32768;
constexpr const char* BasicLoop = "10 for i=0 to 9e9:poke 32768,i-256*int (i/256):next i\nrun\n";

THeadlessPlatform Host;
// The machine for the whole process, from the first state asked for.
std::unique_ptr<TSpectrumSession> Session;

void StartSpectrum() {
  // Between two frames the run loop returns, and the keys the frame hook asked
  // about are forgotten so that they do not pile up.
  Host.SetMessageHandler([] {
    QuitRequested = true;
    Host.ForgetAskedKeys();
  });
  Session = std::make_unique<TSpectrumSession>(Host, OPENSE_ROM_PATH);
}

void Type(const std::string& text) {
  const TKeySchedule schedule(text, {0, KeyHoldFrames, KeyGapFrames, EnterGapFrames});
  for (int64_t frame = 0; frame < schedule.TypingEnd(); ++frame) {
    Host.HoldKeys(schedule.KeysDownIn(frame));
    RunSpectrumFrames(1);
  }
}

std::unique_ptr<TSpectrumState> Capture() {
  auto state = std::make_unique<TSpectrumState>();
  std::copy(MachineMemory, MachineMemory + MachineMemorySize, state->Memory.begin());
  state->Processor = SpectrumProcessor();
  return state;
}

}  // namespace

void RunSpectrumFrames(int frames) {
  for (int frame = 0; frame < frames; ++frame) RunMachine();
}

THeadlessPlatform& SpectrumHost() { return Host; }

void RestoreSpectrum(const TSpectrumState& state) {
  std::copy(state.Memory.begin(), state.Memory.end(), MachineMemory);
  SpectrumProcessor() = state.Processor;
}

const TSpectrumState& SpectrumAtPrompt() {
  static const std::unique_ptr<TSpectrumState> state = [] {
    StartSpectrum();
    RunSpectrumFrames(BootFrames);
    return Capture();
  }();
  return *state;
}

const TSpectrumState& SpectrumRunningBasic() {
  static const std::unique_ptr<TSpectrumState> state = [] {
    RestoreSpectrum(SpectrumAtPrompt());
    Type(BasicLoop);
    return Capture();
  }();
  return *state;
}

uint8_t BasicLoopCounter() { return MachineMemory[CounterAddress]; }
