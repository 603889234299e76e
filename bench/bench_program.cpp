/*
 * Reads the assembled programs from disk, places them in an emulator's memory and hashes the state
 * they leave. The bytes are kept after the first read, so reloading a program between timed runs
 * needs no file access. Equal end states give equal fingerprints, which is how two emulators' runs
 * are compared.
 */
#include "bench_program.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

const char* ProgramPath(TBenchProgram program) {
  return program == TBenchProgram::Mix ? MIX_PROGRAM_PATH : EXERCISER_PROGRAM_PATH;
}

std::vector<uint8_t> ReadProgram(TBenchProgram program) {
  const char* path = ProgramPath(program);
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot open ") + path);
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
  // LoadProgram copies the whole file into a 64 KiB space, so a longer one would be written past
  // its end; exactly 65536 bytes still fit.
  if (bytes.size() > 65536) throw std::runtime_error(std::string(path) + " does not fit the address space");
  return bytes;
}

}  // namespace

const std::vector<uint8_t>& ProgramBytes(TBenchProgram program) {
  // Both files are read on the first call whichever program is asked for, so one unreadable file
  // makes either request throw.
  static const std::vector<uint8_t> mix = ReadProgram(TBenchProgram::Mix);
  static const std::vector<uint8_t> exerciser = ReadProgram(TBenchProgram::Exerciser);
  return program == TBenchProgram::Mix ? mix : exerciser;
}

void LoadProgram(TBenchProgram program, uint8_t* memory) {
  const std::vector<uint8_t>& bytes = ProgramBytes(program);
  std::memset(memory, 0, 65536);
  std::memcpy(memory, bytes.data(), bytes.size());
}

namespace {

constexpr uint32_t FnvOffset = 2166136261u;
constexpr uint32_t FnvPrime = 16777619u;
constexpr unsigned FingerprintedBytes = 0xF000;

uint32_t Mix(uint32_t hash, uint8_t byte) { return (hash ^ byte) * FnvPrime; }

// Low byte first: 0x1234 goes in as 0x34, then 0x12.
uint32_t MixWord(uint32_t hash, uint16_t word) { return Mix(Mix(hash, uint8_t(word)), uint8_t(word >> 8)); }

}  // namespace

uint32_t ProgramFingerprint(const uint8_t* memory, const TProgramRegisters& registers) {
  uint32_t hash = FnvOffset;
  for (unsigned address = 0; address < FingerprintedBytes; ++address) hash = Mix(hash, memory[address]);
  for (uint16_t word : {registers.A, registers.BC, registers.DE, registers.HL, registers.IX, registers.IY,
                        registers.SP, registers.AltA, registers.AltBC, registers.AltDE, registers.AltHL})
    hash = MixWord(hash, word);
  return hash;
}
