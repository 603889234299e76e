// The emulator's windows on Qt's offscreen platform with the machine started by
// the main window's first activation, on the real firmware. A test writes a
// script of steps; each waits until its condition holds and then acts, between
// two frames of the running machine or inside whatever modal loop is open. A
// watchdog fails a run that stalls and closes what is open, so that a fault
// fails the test instead of hanging it.
#pragma once

#include <QEvent>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emulator_windows.h"
#include "z80.h"

inline const char* const FirmwarePath = SPECTRUM_FIRMWARE;

class TMachineSession {
 public:
  enum class TRom { Firmware, Missing };
  // Works in a fresh directory holding the firmware as spectrum.rom, or nothing.
  explicit TMachineSession(TRom rom = TRom::Firmware);
  ~TMachineSession();

  // The next step: once ready() holds, action() runs.
  void Then(std::string name, std::function<bool()> ready, std::function<void()> action);
  void Do(std::string name, std::function<void()> action);
  // Steps that act once the firmware is up, some frames have run, or some
  // time has passed since the step before acted.
  void WhenFirmwareReady(std::string name, std::function<void()> action);
  void AfterFrames(std::string name, uint32_t frames, std::function<void()> action);
  void After(std::string name, std::chrono::milliseconds wait, std::function<void()> action);

  // Shows the main window and runs the script; returns once every step has
  // acted and the main window has closed, or when the watchdog fires.
  void Run(std::chrono::seconds limit = std::chrono::seconds(60));

  QString Directory() const { return WorkDirectory.path(); }

  TEmulatorWindows Windows;
  TForm1& Form = Windows.MainWindow;
  TAboutBox& About = Windows.About;
  TQtPlatform& Platform = Windows.Platform;

 private:
  struct TStep {
    std::string Name;
    std::function<bool()> Ready;
    std::function<void()> Action;
  };
  void Poll();
  void Abort();

  QTemporaryDir WorkDirectory;
  QString PreviousDirectory;
  std::vector<TStep> Steps;
  std::size_t NextStep = 0;
  bool Aborted = false;
  QObject PollContext;
};

// The whole machine: the processor's context and the 64 KiB of memory, for a
// test that checks that something left it as it was.
struct TMachineState {
  TZ80Context Processor;
  std::vector<uint8_t> Memory;

  static TMachineState Now();
  bool operator==(const TMachineState& other) const;
};

// The firmware's own frame counter (FRAMES, 0x5C78), advanced by its interrupt
// routine once per frame; 0 while no machine exists.
uint32_t SpectrumFrames();

// Answers the open-file dialog as a user would: types the name, then accepts.
void ChooseFile(QFileDialog& dialog, const QString& path);

// A key event with the physical key's X key code, as the X server sends it.
void SendKey(QWidget* receiver, QEvent::Type type, int key, uint32_t scanCode,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false);
