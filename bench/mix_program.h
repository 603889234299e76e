// The instruction-mix program (programs/mix.asm, assembled at build time) and
// the fingerprint of the state an emulator leaves when the program has halted.
#pragma once

#include <cstdint>
#include <vector>

// The assembled program, loaded at address 0x0000.
const std::vector<uint8_t>& MixProgram();

// Places the program at 0x0000 of a 64 KiB address space and clears the rest.
void LoadMixProgram(uint8_t* memory);

// The registers the program defines when it halts (F, R and PC are left out:
// emulators may differ there without having done different work).
struct TMixRegisters {
  uint16_t A, BC, DE, HL, IX, IY, SP;
  uint16_t AltA, AltBC, AltDE, AltHL;
};

// FNV-1a over memory 0x0000-0xEFFF (everything but the stack page) and the registers.
uint32_t MixFingerprint(const uint8_t* memory, const TMixRegisters& registers);
