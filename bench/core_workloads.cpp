// Our core on the programs and on the dispatch floor.
#include <stdexcept>

#include "array_bus.h"
#include "workloads.h"

namespace {

// A runaway program (a fault in the core) stops the counting pass here.
constexpr uint64_t MaxCountedInstructions = 100'000'000;
constexpr uint32_t FloorFrameLength = 69888;
constexpr uint32_t NopTStates = 4;

TProgramRegisters Registers(const TZ80Context& c) {
  return {c.A, c.BC(), c.DE(), c.HL(), c.IX, c.IY, c.SP, uint16_t(c.AltAF >> 8), c.AltBC, c.AltDE, c.AltHL};
}

// LDIR, CPIR, LDDR and CPDR: our core runs all their passes as one instruction.
bool RepeatsOverBC(uint16_t pc) {
  if (ArrayMemory[pc] != 0xED) return false;
  const uint8_t op = ArrayMemory[uint16_t(pc + 1)];
  return op == 0xB0 || op == 0xB1 || op == 0xB8 || op == 0xB9;
}

// How many passes such an instruction made: how far it counted BC down, 0 being 65536.
uint64_t BlockPasses(uint16_t before, uint16_t after) {
  const uint16_t passes = uint16_t(before - after);
  return passes == 0 ? 65536 : passes;
}

TProgramFacts CountProgram(TBenchProgram program) {
  LoadProgram(program, ArrayMemory.data());
  TZ80Context& c = PrepareArrayContext(0);  // frame length 0: one instruction per frame
  TProgramFacts facts{};
  while (c.Halted == 0) {
    if (facts.Instructions > MaxCountedInstructions) throw std::runtime_error("the program does not halt");
    const bool repeats = RepeatsOverBC(c.PC);
    const uint16_t counter = c.BC();
    Z80RunFrame(1);
    facts.TStates += c.Cycles;
    facts.Instructions += repeats ? BlockPasses(counter, c.BC()) : 1;
  }
  facts.Registers = Registers(c);
  facts.Fingerprint = ProgramFingerprint(ArrayMemory.data(), facts.Registers);
  return facts;
}

}  // namespace

const TProgramFacts& ProgramFacts(TBenchProgram program) {
  static const TProgramFacts mix = CountProgram(TBenchProgram::Mix);
  static const TProgramFacts exerciser = CountProgram(TBenchProgram::Exerciser);
  return program == TBenchProgram::Mix ? mix : exerciser;
}

void ProgramOnOurCore(benchmark::State& state, TBenchProgram program, TCorePath path) {
  const TProgramFacts& facts = ProgramFacts(program);
  TZ80Context* c = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    LoadProgram(program, ArrayMemory.data());
    c = &PrepareArrayContext(facts.TStates);
    state.ResumeTiming();
    if (path == TCorePath::Bus) RunArrayFrame();
    else Z80RunFrame(1);
  }
  if (c->Halted != 1 || ProgramFingerprint(ArrayMemory.data(), Registers(*c)) != facts.Fingerprint)
    state.SkipWithError("the program ended in another state when run as one frame");
  state.counters[InstructionsCounter] = double(facts.Instructions);
}

void DispatchFloor(benchmark::State& state) {
  ArrayMemory.fill(0x00);  // NOP everywhere; PC wraps round the address space
  PrepareArrayContext(FloorFrameLength);
  for (auto _ : state) RunArrayFrame();
  state.counters[InstructionsCounter] = double(FloorFrameLength / NopTStates);
}
