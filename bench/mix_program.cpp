/*
 * Reads the assembled program once, copies it to the start of a zeroed 64 KiB memory, and folds
 * the memory and registers left at the halt into one 32-bit hash. Equal end states give equal
 * hashes.
 */
#include "mix_program.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

const std::vector<uint8_t>& MixProgram() {
  // Runs on the first call only; if the file cannot be opened, the variable stays uninitialised
  // and the next call tries again.
  static const std::vector<uint8_t> program = [] {
    std::ifstream file(MIX_PROGRAM_PATH, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " MIX_PROGRAM_PATH);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
  }();
  return program;
}

void LoadMixProgram(uint8_t* memory) {
  const std::vector<uint8_t>& program = MixProgram();
  std::memset(memory, 0, 65536);
  std::memcpy(memory, program.data(), program.size());
}

namespace {

constexpr uint32_t FnvOffset = 2166136261u;
constexpr uint32_t FnvPrime = 16777619u;
constexpr unsigned FingerprintedBytes = 0xF000;

uint32_t Mix(uint32_t hash, uint8_t byte) { return (hash ^ byte) * FnvPrime; }

// Splitting by shifts makes the hash independent of the host's byte order: 0xABCD goes in as 0xCD,
// then 0xAB.
uint32_t MixWord(uint32_t hash, uint16_t word) { return Mix(Mix(hash, uint8_t(word)), uint8_t(word >> 8)); }

}  // namespace

uint32_t MixFingerprint(const uint8_t* memory, const TMixRegisters& registers) {
  uint32_t hash = FnvOffset;
  for (unsigned address = 0; address < FingerprintedBytes; ++address) hash = Mix(hash, memory[address]);
  for (uint16_t word : {registers.A, registers.BC, registers.DE, registers.HL, registers.IX, registers.IY,
                        registers.SP, registers.AltA, registers.AltBC, registers.AltDE, registers.AltHL})
    hash = MixWord(hash, word);
  return hash;
}
