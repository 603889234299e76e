// The paced window's figures: the emulator's own main window, About box and
// platform, wired as the program wires them, on whatever display Qt is given.
// Once the firmware has run for the settling time it measures, over the given
// wall time, the frames the machine ran (the firmware's own frame counter,
// FRAMES, counted by its interrupt routine) and the processor time the process
// used, prints both and closes the window. It runs in a scratch directory
// that holds the firmware as spectrum.rom.
// Usage: window_figures SECONDS
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "emulator_windows.h"
#include "machine.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr std::chrono::seconds SettleTime{3};
constexpr double TargetFramesPerSecond = 50.0;
constexpr double FrameRateTolerance = 0.01;
constexpr double MaxCoreShare = 0.05;

// FRAMES, 0x5C78: three bytes, low first; 0 while no machine exists.
uint32_t FirmwareFrames() {
  if (!MachineMemory) return 0;
  constexpr int Frames = 0x5C78;
  return MachineMemory[Frames] | MachineMemory[Frames + 1] << 8 | MachineMemory[Frames + 2] << 16;
}

struct TSample {
  TClock::time_point Time;
  std::clock_t ProcessorTime;
  uint32_t Frames;
};

TSample Sample() { return {TClock::now(), std::clock(), FirmwareFrames()}; }

void Report(const TSample& start, const TSample& end) {
  const double wall = std::chrono::duration<double>(end.Time - start.Time).count();
  const double processor = double(end.ProcessorTime - start.ProcessorTime) / CLOCKS_PER_SEC;
  const double fps = (end.Frames - start.Frames) / wall;
  const bool rateMet = fps >= TargetFramesPerSecond * (1 - FrameRateTolerance) &&
                       fps <= TargetFramesPerSecond * (1 + FrameRateTolerance);
  std::printf("Paced window at the firmware prompt, %.1f s of wall time, host with %u cores\n", wall,
              std::thread::hardware_concurrency());
  std::printf("frames per second: %.2f (target 50 within 1%%: %s)\n", fps, rateMet ? "met" : "MISSED");
  std::printf("processor time: %.2f s over %.1f s = %.1f%% of one core (target < 5%%: %s)\n", processor, wall,
              100 * processor / wall, processor / wall < MaxCoreShare ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const int seconds = argc == 2 ? std::atoi(argv[1]) : 0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: window_figures SECONDS\n");
    return 2;
  }

  QTemporaryDir directory;
  if (!directory.isValid() || !QFile::copy(SPECTRUM_FIRMWARE, directory.filePath(RomFileName)) ||
      !QDir::setCurrent(directory.path())) {
    std::fprintf(stderr, "cannot set up a directory with the firmware %s\n", SPECTRUM_FIRMWARE);
    return 1;
  }

  TEmulatorWindows windows;
  TForm1& mainWindow = windows.MainWindow;

  // The timers fire in the message processing between two frames.
  TSample start{};
  QTimer::singleShot(SettleTime, Qt::PreciseTimer, &mainWindow, [&] {
    start = Sample();
    QTimer::singleShot(std::chrono::seconds(seconds), Qt::PreciseTimer, &mainWindow, [&] {
      Report(start, Sample());
      mainWindow.Exit1Click();
    });
  });

  windows.Show();
  return application.exec();
}
