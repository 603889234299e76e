// The Z80 programs the core and the peer run side by side (programs/*.asm,
// assembled at build time), and the fingerprint of the state an emulator
// leaves when a program has halted.
#pragma once

#include <cstdint>
#include <vector>

enum class TBenchProgram {
  Mix,        // programs/mix.asm: routines of the kind games and BASIC spend their time in
  Exerciser,  // programs/exerciser.asm: memory operands, every result folded into a CRC-32
};

// The assembled program, loaded at address 0x0000.
const std::vector<uint8_t>& ProgramBytes(TBenchProgram program);

// Places the program at 0x0000 of a 64 KiB address space and clears the rest.
void LoadProgram(TBenchProgram program, uint8_t* memory);

// The registers the programs define when they halt (F, R and PC are left out:
// emulators may differ there without having done different work).
struct TProgramRegisters {
  uint16_t A, BC, DE, HL, IX, IY, SP;
  uint16_t AltA, AltBC, AltDE, AltHL;
};

// FNV-1a over memory 0x0000-0xEFFF (everything but the stack page) and the registers.
uint32_t ProgramFingerprint(const uint8_t* memory, const TProgramRegisters& registers);

// The exerciser ends with its CRC-32 in DE:HL.
inline uint32_t ExerciserCrc(const TProgramRegisters& registers) { return uint32_t(registers.DE) << 16 | registers.HL; }
