// The programs on the z80ex library, through callbacks over its own 64 KiB
// array that do what our core's array hooks do.
#include <z80ex/z80ex.h>

#include <array>
#include <cstdint>

#include "workloads.h"

namespace {

std::array<uint8_t, 65536> PeerMemory;

Z80EX_BYTE PeerRead(Z80EX_CONTEXT*, Z80EX_WORD address, int, void*) { return PeerMemory[address]; }
void PeerWrite(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void*) { PeerMemory[address] = value; }
Z80EX_BYTE PeerPortIn(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void PeerPortOut(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE PeerInterruptByte(Z80EX_CONTEXT*, void*) { return 0xFF; }

TProgramRegisters Registers(Z80EX_CONTEXT* cpu) {
  auto reg = [cpu](Z80_REG_T r) { return uint16_t(z80ex_get_reg(cpu, r)); };
  return {uint16_t(reg(regAF) >> 8), reg(regBC), reg(regDE), reg(regHL), reg(regIX), reg(regIY), reg(regSP),
          uint16_t(reg(regAF_) >> 8), reg(regBC_), reg(regDE_), reg(regHL_)};
}

void Restart(Z80EX_CONTEXT* cpu, TBenchProgram program) {
  LoadProgram(program, PeerMemory.data());
  z80ex_reset(cpu);
}

// One run with a bound on its steps, so that a peer that never halts on the
// program is reported instead of hanging the benchmark.
bool HaltsWithin(Z80EX_CONTEXT* cpu, TBenchProgram program, uint64_t steps) {
  Restart(cpu, program);
  for (uint64_t step = 0; !z80ex_doing_halt(cpu); ++step) {
    if (step == steps) return false;
    z80ex_step(cpu);
  }
  return true;
}

// Why the peer's end state is not ours, or null when it is.
const char* Disagreement(Z80EX_CONTEXT* cpu, TBenchProgram program, const TProgramFacts& facts) {
  const TProgramRegisters registers = Registers(cpu);
  if (program == TBenchProgram::Exerciser && ExerciserCrc(registers) != ExerciserCrc(facts.Registers))
    return "z80ex ends the exerciser with another CRC than our core";
  if (ProgramFingerprint(PeerMemory.data(), registers) != facts.Fingerprint)
    return "z80ex ends the program in another state (memory or registers) than our core";
  return nullptr;
}

}  // namespace

void ProgramOnPeer(benchmark::State& state, TBenchProgram program) {
  const TProgramFacts& facts = ProgramFacts(program);
  Z80EX_CONTEXT* cpu = z80ex_create(PeerRead, nullptr, PeerWrite, nullptr, PeerPortIn, nullptr, PeerPortOut, nullptr,
                                    PeerInterruptByte, nullptr);
  // Every instruction takes at most four steps (two prefixes, displacement and opcode).
  if (!HaltsWithin(cpu, program, 4 * facts.Instructions)) state.SkipWithError("z80ex does not halt on the program");
  else if (const char* disagreement = Disagreement(cpu, program, facts)) state.SkipWithError(disagreement);
  for (auto _ : state) {
    state.PauseTiming();
    Restart(cpu, program);
    state.ResumeTiming();
    while (!z80ex_doing_halt(cpu)) z80ex_step(cpu);
  }
  z80ex_destroy(cpu);
  state.counters[InstructionsCounter] = double(facts.Instructions);
}
