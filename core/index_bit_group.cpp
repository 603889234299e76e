// The DD CB and FD CB tables: the CB operations on the byte at IX+d or IY+d,
// one description instantiated per index register and opcode.
#include "bit_ops.h"
#include "unprefixed_ops.h"

namespace {

// Every opcode works on memory. Outside BIT, an operand field other than 6 also
// copies the new byte into B, C, D, E, H, L or A: the main H and L, never a half
// of the index register. BIT ignores the field.
template <TIndex X, unsigned Op>
void IndexBitInstruction(TZ80Context& c, uint16_t displacement) {
  constexpr unsigned copyTo = BitOperandField(Op);
  const uint16_t address = uint16_t(TIndexRegister<X>::Get(c) + displacement);
  const uint8_t result = OperateOnMemory<Op>(c, address);
  if constexpr (BitQuarter(Op) != QuarterBit && copyTo != 6) WriteRegister<TIndex::HL, copyTo>(c, result);
}

template <TIndex X>
struct TIndexBitEntries {
  template <std::size_t Op>
  static constexpr TIndexBitHandler Entry() {
    return &IndexBitInstruction<X, Op>;
  }
};

// The displacement comes before the opcode; both are fetched before the
// opcode is counted.
template <const TIndexBitHandlerTable& Table>
inline void ExecuteIndexBit(TZ80Context& c) {
  const uint16_t displacement = uint16_t(int8_t(FetchByte(c)));
  const uint8_t op = FetchByte(c);
  c.Cycles += CyclesIndexCB[op];
  IncrementR(c);
  Table[op](c, displacement);
}

}  // namespace

constinit const TIndexBitHandlerTable HandlersDDCB = MakeHandlerTable<TIndexBitEntries<TIndex::IX>>();
constinit const TIndexBitHandlerTable HandlersFDCB = MakeHandlerTable<TIndexBitEntries<TIndex::IY>>();

void Z80ExecuteDDCB(TZ80Context& c) { ExecuteIndexBit<HandlersDDCB>(c); }
void Z80ExecuteFDCB(TZ80Context& c) { ExecuteIndexBit<HandlersFDCB>(c); }
