// Tapes read by programs on the machine: the firmware's loader taking a block
// at once (fast loading) or edge by edge from the EAR bit with the same
// outcome, and a loader of the tests' own reading a turbo block.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "machine_clock.h"
#include "machine_test_support.h"
#include "spectrum_tape.h"
#include "tape_builder.h"
#include "tape_fast_load.h"

namespace {

constexpr uint16_t ReturnAddress = 0x8000;
constexpr uint16_t Results = 0x7000;
constexpr uint16_t LoadAddress = 0x9000;
constexpr int BootFrames = 100;
constexpr int MostFrames = 600;

// At the loader's return: saves IX, DE, HL, F, A and, through LD A,I, IFF2 at
// Results, then halts with the interrupts off.
const std::vector<uint8_t> SaveRegisters = {
    0xDD, 0x22, 0x00, 0x70,  // LD (7000h),IX
    0xED, 0x53, 0x02, 0x70,  // LD (7002h),DE
    0x22, 0x04, 0x70,        // LD (7004h),HL
    0xF5, 0xC1,              // PUSH AF, POP BC
    0xED, 0x43, 0x06, 0x70,  // LD (7006h),BC: F then A
    0xED, 0x57,              // LD A,I: P/V is IFF2
    0xF5, 0xC1, 0x79,        // PUSH AF, POP BC, LD A,C
    0x32, 0x08, 0x70,        // LD (7008h),A
    0xF3, 0x76,              // DI, HALT
};

std::shared_ptr<const TTape> Tap(const std::vector<std::vector<uint8_t>>& blocks) {
  TTapeBuilder tap;
  for (const auto& block : blocks) tap.TapBlock(block);
  return std::make_shared<const TTape>(DecodeTape(tap.Image, TTapeFormat::Tap, "test.tap"));
}

std::vector<uint8_t> Pattern(std::size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 37 + seed + (i >> 3));
  return bytes;
}

class TapeLoad : public TMachineTest {
 protected:
  void SetUp() override {
    TMachineTest::SetUp();
    LoadRom(SPECTRUM_FIRMWARE);
    ResetMachine();
    for (int frame = 0; frame < BootFrames; ++frame) RunSpectrumFrame();
  }
  void TearDown() override {
    EjectTape();
    SetFastLoading(true);
    SetManualTiming(false);
    TMachineTest::TearDown();
  }

  // Calls the firmware's loader as a program would, with the tape inserted
  // at that moment, and runs until the program halts; false if it never does.
  bool CallLoader(std::shared_ptr<const TTape> tape, uint8_t flag, bool load, uint16_t length) {
    TZ80Context& c = SpectrumProcessor();
    std::copy(SaveRegisters.begin(), SaveRegisters.end(), Memory.begin() + ReturnAddress);
    c.SP = uint16_t(c.SP - 2);
    Memory[c.SP] = uint8_t(ReturnAddress);
    Memory[c.SP + 1] = uint8_t(ReturnAddress >> 8);
    c.A = flag;
    c.F = load ? 0x01 : 0x00;
    c.SetDE(length);
    c.IX = LoadAddress;
    c.PC = FirmwareLoaderEntry;
    SpectrumTape().Insert(std::move(tape), MachineTime());
    AttachTapeHooks();
    return RunUntilHalted();
  }
  bool RunUntilHalted() {
    for (int frame = 0; frame < MostFrames; ++frame) {
      RunSpectrumFrame();
      if (SpectrumProcessor().Halted) return true;
    }
    return false;
  }
  uint16_t Saved(uint16_t offset) const { return uint16_t(Memory[Results + offset] | Memory[Results + offset + 1] << 8); }
};

// What the loader left, as the program after it saw it.
struct TLoaderExit {
  uint16_t IX, DE, HL;
  uint8_t A, F;
  bool Iff2;
  std::vector<uint8_t> Loaded;
};

struct TLoaderCase {
  const char* Case;
  std::vector<uint8_t> Block;
  uint8_t Flag;
  bool Load;
  uint16_t Length;
  std::vector<uint8_t> MemoryBefore;  // at LoadAddress
  bool Carry;                         // the routine's success
  uint16_t IX;                        // where it stopped
  bool SignalSetsL;                   // L and the flags are the signal's own
};

TEST_F(TapeLoad, FirmwareLoaderLeavesTheSameStateFastAndAsASignal) {
  const std::vector<uint8_t> data = Pattern(300, 5);
  std::vector<uint8_t> badChecksum = FirmwareBlock(0xFF, data);
  badChecksum.back() ^= 0x21;
  std::vector<uint8_t> differing = data;
  differing[100] ^= 0x40;
  const std::vector<TLoaderCase> cases = {
      {"load", FirmwareBlock(0xFF, data), 0xFF, true, 300, {}, true, LoadAddress + 300, true},
      {"bad checksum", badChecksum, 0xFF, true, 300, {}, false, LoadAddress + 300, true},
      {"another flag", FirmwareBlock(0x00, data), 0xFF, true, 300, {}, false, LoadAddress, true},
      {"verify", FirmwareBlock(0xFF, data), 0xFF, false, 300, data, true, LoadAddress + 300, true},
      {"verify differs", FirmwareBlock(0xFF, data), 0xFF, false, 300, differing, false, LoadAddress + 100, true},
      {"block shorter than asked", FirmwareBlock(0xFF, data), 0xFF, true, 400, {}, false, LoadAddress + 301, false},
      {"length 0 reads the flag alone", FirmwareBlock(0x00, data), 0xFF, true, 0, {}, true, LoadAddress, true},
  };
  for (const TLoaderCase& c : cases) {
    SCOPED_TRACE(c.Case);
    std::vector<TLoaderExit> exits;
    for (bool fast : {true, false}) {
      SCOPED_TRACE(fast ? "fast" : "signal");
      SetUp();
      SetFastLoading(fast);
      std::fill(Memory.begin() + LoadAddress, Memory.begin() + LoadAddress + 512, 0xE5);
      std::copy(c.MemoryBefore.begin(), c.MemoryBefore.end(), Memory.begin() + LoadAddress);
      const uint64_t start = MachineTime();
      ASSERT_TRUE(CallLoader(Tap({c.Block}), c.Flag, c.Load, c.Length));
      // A fast load takes no time; a signal takes at least the pilot tone.
      if (fast) {
        EXPECT_LT(MachineTime() - start, 2 * SpectrumFrameLength);
      } else {
        EXPECT_GT(MachineTime() - start, uint64_t(3223) * 2168);
      }
      exits.push_back({Saved(0), Saved(2), Saved(4), Memory[Results + 7], Memory[Results + 6],
                       (Memory[Results + 8] & 0x04) != 0,
                       std::vector<uint8_t>(Memory.begin() + LoadAddress, Memory.begin() + LoadAddress + 512)});
      EXPECT_EQ(exits.back().F & 0x01, c.Carry ? 1 : 0);
      EXPECT_EQ(exits.back().IX, c.IX);
      EXPECT_TRUE(exits.back().Iff2);
      TearDown();
    }
    const TLoaderExit& fast = exits[0];
    const TLoaderExit& signal = exits[1];
    EXPECT_EQ(fast.Loaded, signal.Loaded);
    EXPECT_EQ(fast.IX, signal.IX);
    EXPECT_EQ(fast.DE, signal.DE);
    EXPECT_EQ(fast.HL >> 8, signal.HL >> 8);
    EXPECT_EQ(fast.A, signal.A);
    if (c.SignalSetsL) {
      EXPECT_EQ(fast.HL, signal.HL);
      EXPECT_EQ(fast.F, signal.F);
    }
  }
  SetUp();  // for the fixture's own TearDown
}

TEST_F(TapeLoad, FastLoadMovesTheTapePastTheBlockAndItsPause) {
  const std::vector<uint8_t> data = Pattern(20, 9);
  ASSERT_TRUE(CallLoader(Tap({FirmwareBlock(0xFF, data), FirmwareBlock(0xFF, data)}), 0xFF, true, 20));
  EXPECT_EQ(SpectrumTape().State(), TTapeState::Playing);
  EXPECT_EQ(SpectrumTape().Block(), 1u);
  EXPECT_NE(SpectrumTape().StandardBlockAhead(MachineTime()), nullptr);  // the next pilot has begun
}

TEST_F(TapeLoad, FastLoadTrustsOnlyARomThatHoldsTheLoader) {
  const std::vector<uint8_t> data = Pattern(20, 9);
  // The 48K ROM's order of the loader's first instructions works as well.
  std::copy_n(std::vector<uint8_t>{0x14, 0x08, 0x15, 0xF3}.begin(), 4, Memory.begin() + FirmwareLoaderEntry);
  const uint64_t start = MachineTime();
  ASSERT_TRUE(CallLoader(Tap({FirmwareBlock(0xFF, data)}), 0xFF, true, 20));
  EXPECT_LT(MachineTime() - start, 2 * SpectrumFrameLength);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), Memory.begin() + LoadAddress));

  SetUp();
  Memory[FirmwareLoaderEntry] = 0x18;  // JR $: a ROM with something else there
  Memory[FirmwareLoaderEntry + 1] = 0xFE;
  EXPECT_FALSE(CallLoader(Tap({FirmwareBlock(0xFF, data)}), 0xFF, true, 20));
}

TEST_F(TapeLoad, EarBitFollowsTheTapeOnEvenPortsOnly) {
  TTapeBuilder tzx;
  tzx.TzxHeader().PureTone(40000, 2);
  EXPECT_EQ(SpectrumPortIn(0x7FFE), 0xFF);
  InsertTape(DecodeTape(tzx.Image, TTapeFormat::Tzx, "t.tzx"));
  EXPECT_EQ(SpectrumPortIn(0x7FFE), 0xBF);  // the first pulse is low
  EXPECT_EQ(SpectrumPortIn(0x7FFF), 0xFF);
  KeyRows[0] = 0xFE;
  EXPECT_EQ(SpectrumPortIn(0xFEFE), 0xBE);
  RunSpectrumFrame();  // 69888 T-states on: the second pulse, high
  KeyRows[0] = 0xFE;
  EXPECT_EQ(SpectrumPortIn(0xFEFE), 0xFE);
  EXPECT_EQ(TapeState(), TTapeState::Playing);
  RunSpectrumFrame();  // the tape has ended: the bit is as with no tape
  EXPECT_EQ(TapeState(), TTapeState::Ended);
  EXPECT_EQ(SpectrumPortIn(0x7FFE), 0xFF);
}

std::vector<uint8_t> Program(const std::string& name) {
  std::ifstream file(std::string(Z80_PROGRAM_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(TapeLoad, SignalIsReadUnderTheMachinesTimingAndTheManuals) {
  const std::vector<uint8_t> data = Pattern(200, 3);
  const std::vector<uint8_t> loader = Program("turbo_loader.bin");
  ASSERT_FALSE(loader.empty());
  for (bool manual : {false, true}) {
    SCOPED_TRACE(manual ? "the manual's timing" : "the machine's timing");
    SetUp();
    SetManualTiming(manual);
    SetFastLoading(false);
    ASSERT_TRUE(CallLoader(Tap({FirmwareBlock(0xFF, data)}), 0xFF, true, uint16_t(data.size())));
    EXPECT_EQ(Memory[Results + 6] & 0x01, 1) << "the firmware's loader succeeded";
    EXPECT_TRUE(std::equal(data.begin(), data.end(), Memory.begin() + LoadAddress));
    TearDown();

    // A turbo block of other timings, read by a loader of the tests' own.
    SetUp();
    SetManualTiming(manual);
    std::copy(loader.begin(), loader.end(), Memory.begin() + ReturnAddress);
    std::fill(Memory.begin() + LoadAddress, Memory.begin() + LoadAddress + data.size(), 0);
    TTapeBuilder tzx;
    tzx.TzxHeader().Turbo({1000, 300, 300, 400, 800, 400, 8, 10}, data);
    TZ80Context& c = SpectrumProcessor();
    c.IX = LoadAddress;
    c.SetDE(uint16_t(data.size()));
    c.PC = ReturnAddress;
    InsertTape(DecodeTape(tzx.Image, TTapeFormat::Tzx, "turbo.tzx"));
    ASSERT_TRUE(RunUntilHalted());
    EXPECT_EQ(Memory[Results], 1);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), Memory.begin() + LoadAddress));
    TearDown();
  }
  SetUp();
}

}  // namespace
