/*
 * Runs a scripted test against the main window. The test queues its steps first; Run then shows
 * the window, and a polling timer takes the steps in order, each once its condition holds and at
 * most one per poll. Run ends when the steps are used up and the window is closed, or when the
 * watchdog aborts and fails the test. For the life of the session its own folder is the working
 * directory.
 */
#include "machine_session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>

#include "machine.h"

namespace {

constexpr auto PollInterval = std::chrono::milliseconds(5);
// The firmware has cleared the memory, set itself up and taken interrupts for
// half a second: its start-up screen is up and it waits for keys.
constexpr uint32_t FirmwareReadyFrames = 25;

}  // namespace

TMachineSession::TMachineSession(TRom rom) : PreviousDirectory(QDir::currentPath()) {
  if (rom == TRom::Firmware && !QFile::copy(FirmwarePath, WorkDirectory.filePath(RomFileName))) {
    ADD_FAILURE() << "cannot copy the firmware " << FirmwarePath;
  }
  QDir::setCurrent(WorkDirectory.path());
}

TMachineSession::~TMachineSession() {
  // This runs before the members are destroyed, so the process has left WorkDirectory by the time
  // that member goes.
  QDir::setCurrent(PreviousDirectory);
}

void TMachineSession::Then(std::string name, std::function<bool()> ready, std::function<void()> action) {
  Steps.push_back({std::move(name), std::move(ready), std::move(action)});
}

void TMachineSession::Do(std::string name, std::function<void()> action) {
  Then(std::move(name), [] { return true; }, std::move(action));
}

void TMachineSession::WhenFirmwareReady(std::string name, std::function<void()> action) {
  Then(std::move(name), [] { return SpectrumFrames() >= FirmwareReadyFrames; }, std::move(action));
}

void TMachineSession::AfterFrames(std::string name, uint32_t frames, std::function<void()> action) {
  Then(
      std::move(name),
      [frames, start = std::optional<uint32_t>()]() mutable {
        // The count starts when the step is first polled, after the previous step was taken, not
        // when it was queued: first polled at frame 30 with frames 50, it is ready from frame 80.
        if (!start) start = SpectrumFrames();
        return SpectrumFrames() >= *start + frames;
      },
      std::move(action));
}

void TMachineSession::After(std::string name, std::chrono::milliseconds wait, std::function<void()> action) {
  using TClock = std::chrono::steady_clock;
  Then(
      std::move(name),
      [wait, start = std::optional<TClock::time_point>()]() mutable {
        if (!start) start = TClock::now();
        return TClock::now() - *start >= wait;
      },
      std::move(action));
}

void TMachineSession::Run(std::chrono::seconds limit) {
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &PollContext, [this] { Abort(); });
  watchdog.start(limit);
  QTimer::singleShot(PollInterval, &PollContext, [this] { Poll(); });

  Windows.Show();
  // Used-up steps alone do not end the run: a step has to close the window, or the watchdog will.
  while (!Aborted && (NextStep < Steps.size() || Form.isVisible())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

void TMachineSession::Poll() {
  if (Aborted) return;
  // A fresh single-shot timer each time: a step's action may open a modal
  // loop, inside which the polling has to go on.
  QTimer::singleShot(PollInterval, &PollContext, [this] { Poll(); });
  if (NextStep >= Steps.size() || !Steps[NextStep].Ready()) return;
  // NextStep moves on before the action runs, so polls inside a modal loop the action opens wait
  // for the following step instead of repeating this one.
  const TStep& step = Steps[NextStep++];
  SCOPED_TRACE(step.Name);
  step.Action();
}

void TMachineSession::Abort() {
  Aborted = true;
  ADD_FAILURE() << "the run stalled before step "
                << (NextStep < Steps.size() ? "\"" + Steps[NextStep].Name + "\"" : std::string("the window closed"));
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  // One dialog may lie under another, so each pass closes the active one; the limit of ten keeps a
  // dialog that refuses to close from holding the loop forever.
  for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i) QApplication::activeModalWidget()->close();
  QuitRequested = true;
  Form.close();
}

TMachineState TMachineState::Now() {
  return {SpectrumProcessor(), {MachineMemory, MachineMemory + MachineMemorySize}};
}

bool TMachineState::operator==(const TMachineState& other) const {
  return std::memcmp(&Processor, &other.Processor, sizeof Processor) == 0 && Memory == other.Memory;
}

uint32_t SpectrumFrames() {
  // Without memory the count is 0, so a wait for the firmware is just not ready yet.
  if (!MachineMemory) return 0;
  constexpr int Frames = 0x5C78;
  // Three bytes, lowest first: 0x2C, 0x01, 0x00 make 300 frames.
  return MachineMemory[Frames] | MachineMemory[Frames + 1] << 8 | MachineMemory[Frames + 2] << 16;
}

void ChooseFile(QFileDialog& dialog, const QString& path) {
  auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(path);
  // QFileDialog hides accept(); through QDialog it still reads the typed name.
  static_cast<QDialog&>(dialog).accept();
}

void SendKey(QWidget* receiver, QEvent::Type type, int key, uint32_t scanCode, Qt::KeyboardModifiers modifiers,
             bool autoRepeat) {
  // The text and the native virtual key are left empty, so the receiver can go only by key, scan
  // code and modifiers. sendEvent returns after the event is handled, which lets it live on the
  // stack.
  QKeyEvent event(type, key, modifiers, scanCode, 0, 0, QString(), autoRepeat);
  QApplication::sendEvent(receiver, &event);
}
