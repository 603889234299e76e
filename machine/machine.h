// The Spectrum 48K: memory, ROM, the processor's hooks, reset and the run loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform.h"
#include "z80.h"

inline constexpr uint32_t SpectrumFrameLength = 69888;
// The processor's clock: T-states a second.
inline constexpr uint32_t SpectrumClockHz = 3'500'000;
inline constexpr std::size_t MachineMemorySize = 0x10000;
inline constexpr std::size_t RomSize = 0x4000;
// The first RAM address: everything below it is ROM and write-protected.
inline constexpr uint16_t RamStart = 0x4000;

// The ROM image, read from the current working directory at start-up.
inline constexpr const char* RomFileName = "spectrum.rom";

// The Spectrum's processor is context 1 of the core; contexts 2 to 10 stay idle.
inline constexpr uint16_t SpectrumContextNumber = 1;
inline TZ80Context& SpectrumProcessor() { return Z80Contexts[SpectrumContextNumber - 1]; }

// The Zilog interrupt mode, 0, 1 or 2, in which the core serves an IntMode
// code: its low byte picks IM 0 or IM 2, and every other code is served as
// IM 1 (the undocumented code 1 included).
constexpr uint8_t ZilogInterruptMode(uint16_t intMode) {
  switch (intMode & 0xFF) {
    case IntMode0:
      return 0;
    case IntMode2:
      return 2;
    default:
      return 1;
  }
}

// The 64 KiB address space, 0x0000-0x3FFF ROM; null while no machine exists
// (before start-up and after the run loop has ended).
extern uint8_t* MachineMemory;
// Keyboard half-rows, active low, and the Kempston joystick byte, active high.
extern std::array<uint8_t, 8> KeyRows;
extern uint8_t JoystickState;
// Ends the run loop after the current message processing.
extern bool QuitRequested;

// The window system the machine talks to; set before StartMachine or
// LoadSnapshot. Returns the one it replaces.
TPlatform* SetPlatform(TPlatform* platform);
TPlatform& Platform();

// The window's whole machine: a TSpectrumSession on RomFileName and the run
// loop, then the main window closes.
void StartMachine();
// LoadRom, then the palette.
void SetupMachine(const std::string& romPath = RomFileName);
// Reads the ROM image into 0x0000-0x3FFF; the window always reads RomFileName.
void LoadRom(const std::string& path = RomFileName);
void ResetMachine();
void RunMachine();

// The memory hooks, inline so that the machine's own bus (spectrum_bus.h)
// compiles them into every instruction.
inline uint8_t SpectrumRead(uint16_t address) { return MachineMemory[address]; }
inline void SpectrumWrite(uint8_t value, uint16_t address) {
  if (address >= RamStart) MachineMemory[address] = value;
}
uint8_t SpectrumPortIn(uint16_t port);
void SpectrumPortOut(uint8_t value, uint16_t port);
