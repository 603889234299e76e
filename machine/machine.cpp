/*
 * Holds the machine's shared state and drives it from start to quit. StartMachine opens a session
 * on the ROM file and calls RunMachine, which alternates a frame with the platform's messages
 * until QuitRequested is set. ResetMachine connects the processor to the memory and port hooks and
 * to ScanKeyboard, which fills the KeyRows and JoystickState that SpectrumPortIn reads. A platform
 * must be set first, since Platform throws without one.
 */
#include "machine.h"

#include <stdexcept>
#include <utility>

#include "binary_file.h"
#include "display.h"
#include "keyboard.h"
#include "machine_clock.h"
#include "port_output.h"
#include "spectrum_session.h"
#include "spectrum_tape.h"

uint8_t* MachineMemory = nullptr;
std::array<uint8_t, 8> KeyRows{};
uint8_t JoystickState = 0;
bool QuitRequested = false;

namespace {

TPlatform* CurrentPlatform = nullptr;

constexpr uint16_t ResetStackPointer = 0xFF00;
constexpr uint16_t DirectReadsOff = 0xFFFF;

}  // namespace

TPlatform* SetPlatform(TPlatform* platform) { return std::exchange(CurrentPlatform, platform); }

TPlatform& Platform() {
  if (!CurrentPlatform) throw std::logic_error("the machine has no platform");
  return *CurrentPlatform;
}

void StartMachine() {
  // A machine that is already running (the main window activated again from
  // inside the run loop) is left alone.
  if (MachineMemory) return;
  {
    // The inner block ends the session before the window is told to close.
    TSpectrumSession session(Platform(), RomFileName);
    RunMachine();
  }
  Platform().CloseMainWindow();
}

void SetupMachine(const std::string& romPath) {
  LoadRom(romPath);
  SetupPalette();
}

void LoadRom(const std::string& path) {
  TBinaryFile rom(path);
  // Writes straight into memory, since SpectrumWrite drops every byte below RamStart.
  rom.ReadExactly(MachineMemory, RomSize);
  rom.Close();
}

void ResetMachine() {
  for (TZ80Context& context : Z80Contexts) context = TZ80Context{};
  TZ80Context& c = SpectrumProcessor();
  c.SP = ResetStackPointer;
  c.PC = 0x0000;
  c.IFF1 = 1;
  c.IFF2 = 1;
  c.IntMode = IntMode0;
  c.FrameLength = SpectrumFrameLength;
  c.ReadHook = SpectrumRead;
  c.WriteHook = SpectrumWrite;
  c.PortOutHook = SpectrumPortOut;
  c.PortInHook = SpectrumPortIn;
  c.FrameHook = ScanKeyboard;
  // Copies the pointer, so MachineMemory must be set before the reset.
  c.Memory = MachineMemory;
  c.WriteFloor = 0x0000;  // SpectrumWrite protects the ROM itself
  c.DirectReadLimit = DirectReadsOff;
  AttachTapeHooks();
}

void RunMachine() {
  QuitRequested = false;
  TPlatform& platform = Platform();
  do {
    RunSpectrumFrame();
    platform.ProcessMessages();
  } while (!QuitRequested);
}

uint8_t SpectrumPortIn(uint16_t port) {
  constexpr uint8_t KempstonPort = 0x1F;
  uint8_t value = (port & 0xFF) == KempstonPort ? JoystickState : 0xFF;
  for (int row = 0; row < 8; ++row) {
    // Each zero bit in the port's high byte selects a half-row, and several combine: 0xFCFE
    // selects rows 0 and 1, and a key down in either reads as 0.
    if ((port & (0x100 << row)) == 0) value &= KeyRows[row];
  }
  return WithTapeEarBit(port, value);
}

// The ULA answers every even port: the border, MIC and the loudspeaker.
void SpectrumPortOut(uint8_t value, uint16_t port) {
  if ((port & 1) == 0) RecordPortWrite(value);
}
