// Loading 48K .sna snapshots into the running machine.
#include "snapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "border.h"
#include "io_error.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_test_support.h"
#include "snapshot_builder.h"
#include "snapshot_state.h"

namespace {

class Snapshot : public TMachineTest {
 protected:
  // The fields set here have no place in a .sna file. Non-zero, they show up in the context
  // comparisons if a load clears them.
  void SetUp() override {
    TMachineTest::SetUp();
    FillMemoryWithPattern();
    TZ80Context& c = SpectrumProcessor();
    c.Cycles = 1234;
    c.NmiRequest = 1;
    c.NmiVector = 0x0066;
    c.IntBusByte = 0xFF;
    c.IntAccepted = 1;
  }
  // The answer has to be queued before LoadSnapshot asks for a file; with none queued the load
  // counts as cancelled. The file is truncated on each write, so a short file keeps no tail of a
  // longer one written before it in the same test.
  void Load(const std::vector<uint8_t>& bytes) {
    WriteFile("game.sna", bytes);
    Host.QueueSnapshotAnswer("game.sna");
    LoadSnapshot();
  }
  // The error a load raises; 0 when it succeeds.
  int ErrorCodeOfLoading(const std::vector<uint8_t>& bytes) {
    // An EInOutError other than the short-file one fails the test here, and its code is still
    // returned for the caller to compare. Exceptions of other types pass through to the test.
    try {
      Load(bytes);
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), IoErrorCode::ReadBeyondEnd);
      EXPECT_STREQ(error.what(), "Read beyond end of file");
      return error.ErrorCode();
    }
    return 0;
  }

  TTemporaryWorkingDirectory Directory;
};

TEST_F(Snapshot, LoadsRegistersRamAndPoppedPc) {
  TSnapshot snapshot;
  // The header has no PC: the loader pops it from the loaded stack, low byte first. With SP 8F00h,
  // 34h there and 92h one above give PC 9234h, and SP ends at 8F02h.
  snapshot.At(0x8F00) = 0x34;
  snapshot.At(0x8F01) = 0x92;
  const TZ80Context before = SpectrumProcessor();
  const std::vector<uint8_t> rom(Memory.begin(), Memory.begin() + 0x4000);
  Load(snapshot.Bytes());

  // The header's registers and the popped PC; nothing else of the context
  // changes.
  TZ80Context expected = before;
  expected.I = 0x3F;
  expected.AltHL = 0x1122, expected.AltDE = 0x3344, expected.AltBC = 0x5566, expected.AltAF = 0x7788;
  expected.SetHL(0x99AA), expected.SetDE(0xBBCC), expected.SetBC(0xDDEE);
  expected.IY = 0x5C3A, expected.IX = 0x1357;
  // The builder's interrupt byte is 04h, whose bit 2 sets both flip-flops.
  expected.IFF1 = expected.IFF2 = 1;
  expected.R = 0xB3, expected.F = 0x45, expected.A = 0x6E;
  expected.IntMode = IntMode1;
  expected.PC = 0x9234, expected.SP = 0x8F02;
  EXPECT_TRUE(SameContext(SpectrumProcessor(), expected));

  EXPECT_TRUE(std::equal(snapshot.Ram.begin(), snapshot.Ram.end(), Memory.begin() + 0x4000)) << "the stack bytes stay too";
  EXPECT_TRUE(std::equal(rom.begin(), rom.end(), Memory.begin())) << "the ROM is never written";
}

// The SP in the file, the PC popped from there, and the SP once two bytes are off the stack.
struct TStackCase {
  uint16_t SP;
  uint16_t PC;
  uint16_t SPAfter;
};

// The load touches context 1 and RAM only: the idle contexts and the sampled
// keyboard and joystick keep every byte, whether the load succeeds or fails.
TEST_F(Snapshot, LeavesTheOtherContextsAndTheKeyboardAlone) {
  const std::vector<uint8_t> full = TSnapshot().Bytes();
  // The second length ends 100 bytes into the RAM image, so that load fails although its header is
  // complete.
  for (std::size_t length : {full.size(), std::size_t(SnapshotHeaderSize + 100)}) {
    SCOPED_TRACE(::testing::Message() << length << " bytes");
    for (int n = 2; n <= Z80ContextCount; ++n) {
      auto* bytes = reinterpret_cast<uint8_t*>(&Z80Contexts[n - 1]);
      // The pattern depends on the context as well as the offset: context 2 starts with 74,
      // context 3 with 111. One context copied over another would be noticed.
      for (std::size_t i = 0; i < sizeof(TZ80Context); ++i) bytes[i] = uint8_t(i * 11 + n * 37);
    }
    const std::vector<TZ80Context> others(Z80Contexts + 1, Z80Contexts + Z80ContextCount);
    KeyRows = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xFF, 0xE0, 0xFA};
    JoystickState = 0x15;
    const std::array<uint8_t, 8> keyRows = KeyRows;
    // The returned code is ignored on purpose: one length loads and the other fails, and the same
    // checks follow both.
    ErrorCodeOfLoading(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(length)));
    for (int n = 2; n <= Z80ContextCount; ++n)
      EXPECT_TRUE(SameContext(Z80Contexts[n - 1], others[std::size_t(n - 2)])) << "context " << n;
    EXPECT_EQ(KeyRows, keyRows);
    EXPECT_EQ(JoystickState, 0x15);
  }
}

// Each byte of the pop is read at a 16-bit address. From SP FFFFh the low byte is C3h at FFFFh and
// the high byte comes from 0000h, where the fill pattern holds 01h, so PC is 01C3h and SP wraps to
// 0001h. From 3FFFh the low byte is the ROM's 2Dh and the high byte the RAM's 65h, giving 652Dh.
TEST_F(Snapshot, PcIsPoppedWithTheStackPointerWrapping) {
  const uint8_t firstRomByte = Memory[0x0000];
  const TStackCase cases[] = {
      {0x8F00, 0x9234, 0x8F02},
      {0xFFFE, 0xC3A5, 0x0000},
      {0xFFFF, uint16_t(firstRomByte << 8 | 0xC3), 0x0001},  // the high byte is the ROM's first
      {0x3FFF, uint16_t(0x65 << 8 | Memory[0x3FFF]), 0x4001},
  };
  for (const TStackCase& c : cases) {
    TSnapshot snapshot;
    snapshot.SP = c.SP;
    // Every snapshot carries the stack bytes of all the cases, so only SP decides which pair is
    // popped.
    snapshot.At(0x8F00) = 0x34;
    snapshot.At(0x8F01) = 0x92;
    snapshot.At(0xFFFE) = 0xA5;
    snapshot.At(0xFFFF) = 0xC3;
    snapshot.At(0x4000) = 0x65;
    Load(snapshot.Bytes());
    EXPECT_EQ(SpectrumProcessor().PC, c.PC) << "SP " << std::hex << c.SP;
    EXPECT_EQ(SpectrumProcessor().SP, c.SPAfter) << "SP " << std::hex << c.SP;
  }
}

TEST_F(Snapshot, InterruptByteBitTwoEnablesBothFlipFlops) {
  // FBh has every bit but bit 2 and must disable; 06h has a neighbouring bit set as well and must
  // still enable.
  const std::pair<uint8_t, uint8_t> cases[] = {{0x04, 1}, {0x00, 0}, {0xFB, 0}, {0xFF, 1}, {0x06, 1}};
  for (const auto& [interrupt, enabled] : cases) {
    TSnapshot snapshot;
    snapshot.Interrupt = interrupt;
    // Starts from the opposite state, so a load that leaves the flip-flops alone fails.
    SpectrumProcessor().IFF1 = SpectrumProcessor().IFF2 = uint8_t(1 - enabled);
    Load(snapshot.Bytes());
    EXPECT_EQ(SpectrumProcessor().IFF1, enabled) << "byte " << std::hex << int(interrupt);
    EXPECT_EQ(SpectrumProcessor().IFF2, enabled) << "byte " << std::hex << int(interrupt);
  }
}

TEST_F(Snapshot, InterruptModeBecomesTheCoreCode) {
  // The last two cases show what happens outside modes 0 to 2: the code is the byte plus one in 16
  // bits, so 3 gives 4, and 255 gives 256 instead of wrapping to 0.
  const std::pair<uint8_t, uint16_t> cases[] = {{0, IntMode0}, {1, IntMode1}, {2, IntMode2}, {255, 256}, {3, 4}};
  for (const auto& [mode, code] : cases) {
    TSnapshot snapshot;
    snapshot.Mode = mode;
    // A value none of the cases expects, so the code must come from the load.
    SpectrumProcessor().IntMode = 0x7777;
    Load(snapshot.Bytes());
    EXPECT_EQ(SpectrumProcessor().IntMode, code) << "mode byte " << int(mode);
  }
}

// The border byte's colour bits go to the machine's border and nowhere else.
TEST_F(Snapshot, BorderByteSetsTheBorderOnly) {
  // Only the low three bits count: 0Ah is 1010 in binary, which leaves 010, colour 2.
  const std::pair<uint8_t, uint8_t> cases[] = {{0, 0}, {7, 7}, {0xFF, 7}, {0x0A, 2}};
  std::vector<TZ80Context> contexts;
  std::vector<std::vector<uint8_t>> memories;
  for (const auto& [border, colour] : cases) {
    TSnapshot snapshot;
    snapshot.Border = border;
    // Flipping two bits makes the starting colour differ from the expected one, for example 2
    // before a load that must give 7.
    SetBorderColour(uint8_t(colour ^ 5));
    Load(snapshot.Bytes());
    EXPECT_EQ(BorderColour(), colour) << "byte " << int(border);
    contexts.push_back(SpectrumProcessor());
    memories.push_back(Memory);
  }
  // The snapshots differ in the border byte alone, so any difference between these results would
  // mean the byte had leaked into the processor or memory.
  for (std::size_t i = 1; i < contexts.size(); ++i) {
    EXPECT_TRUE(SameContext(contexts[i], contexts[0]));
    EXPECT_EQ(memories[i], memories[0]);
  }
}

// A load is all or nothing: a file that ends early is refused whole, with the
// running machine left exactly as it was.
TEST_F(Snapshot, ShortFileChangesNothing) {
  const std::vector<uint8_t> full = TSnapshot().Bytes();
  // An empty file, a single byte, both sides of the header's end, a cut inside the RAM image, and
  // one byte short of complete.
  for (std::size_t length : {std::size_t(0), std::size_t(1), SnapshotHeaderSize - 1, SnapshotHeaderSize, std::size_t(1000), SnapshotFileSize - 1}) {
    const TZ80Context context = SpectrumProcessor();
    const std::vector<uint8_t> memory = Memory;
    EXPECT_EQ(ErrorCodeOfLoading(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(length))),
              IoErrorCode::ReadBeyondEnd)
        << length << " bytes";
    EXPECT_TRUE(SameContext(SpectrumProcessor(), context)) << length << " bytes";
    EXPECT_EQ(Memory, memory) << length << " bytes";
  }
}

TEST_F(Snapshot, LongerFileLoadsItsFirst48K) {
  const TZ80Context startContext = SpectrumProcessor();
  const std::vector<uint8_t> startMemory = Memory;
  TSnapshot snapshot;
  Load(snapshot.Bytes());
  // The result of the file of exact length is the reference for all the longer ones.
  const TZ80Context exact = SpectrumProcessor();
  const std::vector<uint8_t> exactMemory = Memory;

  SpectrumProcessor() = startContext;
  Memory = startMemory;
  // Every length but the two of the 128K format, on either side of them too.
  for (std::size_t length : {SnapshotFileSize + 5000, std::size_t(131102), std::size_t(131104), std::size_t(147486),
                             std::size_t(147488), std::size_t(200000)}) {
    // Without this restore the machine would still hold the expected result of an earlier load,
    // and a load that did nothing would pass.
    SpectrumProcessor() = startContext;
    Memory = startMemory;
    std::vector<uint8_t> longer = snapshot.Bytes();
    // The filler lies wholly beyond the 48K layout, so none of it may reach the machine.
    longer.resize(length, 0x99);
    EXPECT_EQ(ErrorCodeOfLoading(longer), 0) << length;
    EXPECT_TRUE(SameContext(SpectrumProcessor(), exact)) << length;
    EXPECT_EQ(Memory, exactMemory) << length;
  }
}

// A 128K snapshot holds the 48K layout first, then the paging state and the
// other banks: loaded as a 48K one it would run a program that is not there.
TEST_F(Snapshot, SnapshotOfThe128KIsRefusedAndChangesNothing) {
  for (std::size_t length : Snapshot128KFileSizes) {
    std::vector<uint8_t> file = TSnapshot().Bytes();
    // The contents are built just as for the longer files that do load, so the length alone has to
    // cause the refusal.
    file.resize(length, 0x99);
    const TZ80Context context = SpectrumProcessor();
    const std::vector<uint8_t> memory = Memory;
    try {
      Load(file);
      ADD_FAILURE() << length << " bytes loaded";
    } catch (const ESnapshotError& error) {
      EXPECT_STREQ(error.what(), "a 128K Spectrum snapshot; only 48K snapshots load") << length;
    }
    EXPECT_TRUE(SameContext(SpectrumProcessor(), context)) << length;
    EXPECT_EQ(Memory, memory) << length;
  }
}

TEST_F(Snapshot, CancelledOrMissingFileChangesNothing) {
  const TZ80Context context = SpectrumProcessor();
  const std::vector<uint8_t> memory = Memory;
  // No answer is queued, which stands for a cancelled question: it is asked once and the load
  // returns without an error.
  LoadSnapshot();
  EXPECT_EQ(Host.SnapshotQuestionCount(), 1);

  Host.QueueSnapshotAnswer("absent.sna");
  try {
    LoadSnapshot();
    ADD_FAILURE() << "a missing file loads";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), IoErrorCode::FileNotFound);
    EXPECT_STREQ(error.what(), "File not found");
  }
  EXPECT_TRUE(SameContext(SpectrumProcessor(), context));
  EXPECT_EQ(Memory, memory);
}

TEST_F(Snapshot, LoadEndsAHaltOfTheReplacedProgram) {
  // The file has no field for a halt, so the load itself must clear it, or the new program would
  // start out waiting.
  SpectrumProcessor().Halted = 1;
  Load(TSnapshot().Bytes());
  EXPECT_EQ(SpectrumProcessor().Halted, 0);
}

TEST_F(Snapshot, LoadedProgramRunsFromItsFirstInterrupt) {
  // The replaced program sat in a HALT with interrupts off; the loaded one
  // waits in a loop at 8000h for an IM 1 interrupt that stores 0AAh.
  TSnapshot snapshot;
  // The loader pops 8000h from 9000h and leaves SP at 9002h. The interrupt then pushes PC back
  // into the same two bytes, which is why they are checked after the first frame.
  snapshot.SP = 0x9000;
  snapshot.At(0x9000) = 0x00;
  snapshot.At(0x9001) = 0x80;
  snapshot.At(0x8000) = 0x18;  // JR $
  snapshot.At(0x8001) = 0xFE;
  const uint8_t handler[] = {0x3E, 0xAA, 0x32, 0x00, 0xA0, 0xF3, 0x76};  // LD A,0AAh; LD (0A000h),A; DI; HALT
  // The IM 1 handler goes straight into the ROM area at 0038h. It can be placed before the load
  // because a load writes RAM only.
  std::memcpy(Memory.data() + 0x38, handler, sizeof handler);
  SpectrumProcessor().Halted = 1;
  // SetUp leaves an NMI request pending, which would take the processor out of the loop.
  SpectrumProcessor().NmiRequest = 0;
  Load(snapshot.Bytes());
  RunSpectrumFrame();  // ends with the interrupt, from PC 8000h
  EXPECT_EQ(SpectrumProcessor().PC, 0x0038);
  EXPECT_EQ(Memory[0x9000], 0x00) << "the interrupted PC is 8000h, not a byte on";
  EXPECT_EQ(Memory[0x9001], 0x80);
  // The first frame ended on entry to the handler, so its store happens only in this one.
  RunSpectrumFrame();
  EXPECT_EQ(Memory[0xA000], 0xAA);
}

TEST_F(Snapshot, FileIsClosedOnEveryPath) {
  const std::vector<uint8_t> full = TSnapshot().Bytes();
  // Counted before the first load and compared after three rounds of a good and a header-only
  // file, so a file left open on either path raises the count.
  const std::size_t before = OpenFileCount();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ErrorCodeOfLoading(full), 0);
    EXPECT_EQ(ErrorCodeOfLoading(std::vector<uint8_t>(full.begin(), full.begin() + SnapshotHeaderSize)), IoErrorCode::ReadBeyondEnd);
  }
  EXPECT_EQ(OpenFileCount(), before);
}

TEST(SnapshotFormat, ComesFromTheNamesExtensionInAnyCase) {
  // Only the last extension of the last path component counts: a dot in a directory name, a
  // trailing slash, a bare "sna" or a further ".bak" gives no format.
  const std::pair<const char*, std::optional<TSnapshotFormat>> cases[] = {
      {"game.sna", TSnapshotFormat::Sna}, {"GAME.SNA", TSnapshotFormat::Sna}, {"a/b.c/game.Z80", TSnapshotFormat::Z80},
      {"game.tap", std::nullopt},         {"games.sna/", std::nullopt},       {"games.z80/file", std::nullopt},
      {"sna", std::nullopt},              {"game.sna.bak", std::nullopt},
  };
  for (const auto& [name, format] : cases) EXPECT_EQ(SnapshotFormatOfName(name), format) << name;
}

}  // namespace
