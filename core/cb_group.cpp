// The CB table: rotates, shifts, BIT, RES and SET on B, C, D, E, H, L, (HL)
// and A, one handler per opcode.
#include "bit_ops.h"
#include "unprefixed_ops.h"

namespace {

template <unsigned Op>
void BitInstruction(TZ80Context& c) {
  constexpr unsigned operand = BitOperandField(Op);
  if constexpr (operand == 6) {
    OperateOnMemory<Op>(c, c.HL());
  } else if constexpr (BitQuarter(Op) == QuarterBit) {
    TestBit<BitSelector(Op)>(c, ReadRegister<TIndex::HL, operand>(c));
  } else {
    WriteRegister<TIndex::HL, operand>(c, ModifyByte<Op>(c, ReadRegister<TIndex::HL, operand>(c)));
  }
}

struct TCBEntries {
  template <std::size_t Op>
  static constexpr THandler Entry() {
    return &BitInstruction<Op>;
  }
};

}  // namespace

constinit const THandlerTable HandlersCB = MakeHandlerTable<TCBEntries>();

void Z80ExecuteCB(TZ80Context& c) {
  const uint8_t op = FetchByte(c);
  c.Cycles += CyclesCB[op];
  IncrementR(c);
  HandlersCB[op](c);
}
