// The runner on small programs of the test's own: how a program ends the
// run, saved states that run on, the border, held keys frame by frame, and
// .z80 files turned into .sna.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "runner_test_support.h"
#include "z80_file_builder.h"

namespace {

constexpr std::size_t RamOffset = 27;  // of a .sna: the header comes first

uint8_t SnaByteAt(const std::string& sna, uint16_t address) { return uint8_t(sna.at(RamOffset + address - 0x4000)); }

// The PC a .sna holds: the word on top of its stack.
uint16_t SnaPc(const std::string& sna) {
  const uint16_t sp = uint16_t(uint8_t(sna[23]) | uint8_t(sna[24]) << 8);
  return uint16_t(SnaByteAt(sna, sp) | SnaByteAt(sna, uint16_t(sp + 1)) << 8);
}

using Program = RunnerTest;

TSnapshot Im2Snapshot();

// A routine under test: adds the words at 0x9000 and 0x9002 into 0x9004.
constexpr uint16_t RoutineReturn = 0x800B;
TSnapshot AdderSnapshot() {
  return ProgramSnapshot({
      0x2A, 0x00, 0x90,        // 8000 LD HL,(0x9000)
      0xED, 0x5B, 0x02, 0x90,  // 8003 LD DE,(0x9002)
      0x19,                    // 8007 ADD HL,DE
      0x22, 0x04, 0x90,        // 8008 LD (0x9004),HL
      0xC9,                    // 800B RET
  });
}

// The --registers line a saved .sna's header gives, written out field by field.
std::string RegistersOfSna(const std::string& sna) {
  auto byte = [&](std::size_t offset) { return unsigned(uint8_t(sna.at(offset))); };
  auto word = [&](std::size_t offset) { return byte(offset) | byte(offset + 1) << 8; };
  const unsigned iff = byte(19) >> 2 & 1;
  char line[200];
  std::snprintf(line, sizeof line,
                "PC=%04X SP=%04X AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X AF'=%04X BC'=%04X DE'=%04X HL'=%04X "
                "I=%02X R=%02X IFF1=%u IFF2=%u IM=%u HALT=0",
                SnaPc(sna), (word(23) + 2) & 0xFFFF, byte(22) << 8 | byte(21), word(13), word(11), word(9), word(17),
                word(15), word(7), word(5), word(3), word(1), byte(0), byte(20), iff, iff, byte(25));
  return line;
}

TEST_F(Program, PokedInputRunUntilTheReturnGivesTheDumpedResultAndRegisters) {
  WriteFile("adder.sna", AdderSnapshot().Bytes());
  const TRunResult run = RunRunner({"--rom", Rom, "adder.sna", "--poke", "0x9000:0x34,0x12", "--poke", "36866:0x78,0x56",
                                    "--until-pc", "0x800B", "--dump", "0x9004:2:sum.bin", "--dump", "0x8EFE:4:stack.bin",
                                    "--registers", "--report", "report.json", "--save-snapshot", "end.sna"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "spectrum48k-run: frame 0: PC reached 0x800B; the run ends here\n");
  EXPECT_EQ(FileText("sum.bin"), "\xAC\x68") << "0x1234 + 0x5678";
  // The stack as loaded: the return address 0x8000 was popped as PC.
  EXPECT_EQ(FileText("stack.bin"), std::string("\x00\x00\x00\x80", 4));
  const std::string end = FileText("end.sna");
  EXPECT_EQ(run.Out, RegistersOfSna(end) + "\n");
  EXPECT_EQ(run.Out.substr(0, 19), "PC=800B SP=8F02 AF=") << run.Out;
  EXPECT_NE(run.Out.find(" DE=5678 HL=68AC "), std::string::npos) << run.Out;
  const std::string report = FileText("report.json");
  EXPECT_EQ(report.substr(0, report.find("\"registers\"")),
            "{\"end\": \"until-pc\", \"frame\": 0, \"status\": 0, \"exit_byte\": null, \"border\": 2, ");
  EXPECT_NE(report.find("\"PC\": 32779, \"SP\": 36610, "), std::string::npos) << report;
  EXPECT_NE(report.find("\"DE\": 22136, \"HL\": 26796, "), std::string::npos) << report;
}

TEST_F(Program, UntilPcStopsBeforeTheInstructionInTheFrameThatReachesIt) {
  WriteFile("adder.sna", AdderSnapshot().Bytes());
  WriteFile("im2.sna", Im2Snapshot().Bytes());
  struct TCase {
    const char* Snapshot;
    const char* Address;
    int Status;
    const char* Err;
  };
  const TCase cases[] = {
      {"adder.sna", "0x8000", 0, "spectrum48k-run: frame 0: PC reached 0x8000; the run ends here\n"},
      {"adder.sna", "0x8007", 0, "spectrum48k-run: frame 0: PC reached 0x8007; the run ends here\n"},
      // The handler runs first after the interrupt at the end of frame 0.
      {"im2.sna", "0x9191", 0, "spectrum48k-run: frame 1: PC reached 0x9191; the run ends here\n"},
      {"im2.sna", "0x8001", 0, ""},  // inside an instruction: never an instruction's address
  };
  for (const TCase& c : cases) {
    const TRunResult run = RunRunner({"--rom", Rom, c.Snapshot, "--frames", "5", "--until-pc", c.Address, "--report", "r.json"});
    EXPECT_EQ(run.Status, c.Status) << c.Address;
    EXPECT_EQ(run.Err, c.Err) << c.Address;
    const bool reached = *c.Err != 0;
    EXPECT_NE(FileText("r.json").find(reached ? "\"end\": \"until-pc\"" : "\"end\": \"frames\", \"frame\": 4,"),
              std::string::npos)
        << c.Address;
    std::filesystem::remove("r.json");
  }
}

TEST_F(Program, OutToTheExitPortEndsTheRunAtOnceWithTheByteAsStatus) {
  WriteFile("exit.sna", ProgramSnapshot({
                            0x3E, 0x07,        // 8000 LD A,7
                            0xD3, 0x7E,        // 8002 OUT (0x7E),A: another port
                            0x3E, 0x2A,        // 8004 LD A,42
                            0xD3, 0x7F,        // 8006 OUT (0x7F),A
                            0x32, 0x00, 0x40,  // 8008 LD (0x4000),A: never runs
                            0x18, 0xFE,        // 800B JR $
                        }).Bytes());
  const TRunResult run = RunRunner({"--rom", Rom, "exit.sna", "--exit-port", "0x7F", "--save-snapshot", "end.sna"});
  EXPECT_EQ(run.Status, 42) << run.Err;
  EXPECT_EQ(run.Err, "spectrum48k-run: frame 0: OUT 0x7F,42 ended the run with status 42\n");
  const std::string end = FileText("end.sna");
  EXPECT_EQ(SnaPc(end), 0x8008) << "the state is the one the OUT left";
  EXPECT_EQ(SnaByteAt(end, 0x4000), 0x00);
  EXPECT_EQ(uint8_t(end[22]), 42) << "A";

  const TRunResult unarmed = RunRunner({"--rom", Rom, "exit.sna", "--frames", "3"});
  EXPECT_EQ(unarmed.Status, 0) << "without --exit-port an OUT is only an OUT";

  // Differing pixels come first, and the note says so.
  WriteFile("black.png", EncodePng(TRgbImage{256, 192, std::vector<uint8_t>(256 * 192 * 3, 0)}));  // the screen is white
  const TRunResult compared = RunRunner({"--rom", Rom, "exit.sna", "--exit-port", "0x7F", "--compare", "black.png"});
  EXPECT_EQ(compared.Status, 1);
  EXPECT_EQ(compared.Err,
            "spectrum48k-run: frame 0: OUT 0x7F,42 ended the run with status 42; the differing pixels make the status 1\n");
}

TEST_F(Program, HaltWithInterruptsOffEndsTheRunWithANote) {
  WriteFile("halt.sna", ProgramSnapshot({0xF3, 0x76}).Bytes());  // DI; HALT
  const TRunResult run = RunRunner({"--rom", Rom, "halt.sna", "--frames", "100000", "--save-snapshot", "end.sna"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "spectrum48k-run: frame 0: HALT at 0x8001 with interrupts disabled can never continue; the run ends here\n");
  EXPECT_EQ(SnaPc(FileText("end.sna")), 0x8001) << "PC stays on the HALT";

  // Loaded, the saved state halts again at once and saves as the same file.
  const TRunResult again = RunRunner({"--rom", Rom, "end.sna", "--save-snapshot", "again.sna"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Err, run.Err);
  EXPECT_TRUE(FileText("again.sna") == FileText("end.sna"));

  // The core takes a maskable interrupt while either flip-flop is set, so a
  // HALT with IFF1 clear and IFF2 set (a .z80 keeps the two apart) goes on at
  // the frame's interrupt: no note, and the run ends with PC on the handler.
  std::vector<uint8_t> z80 = Z80File(ProgramSnapshot({0x76}), {1, false, 0, 0});  // HALT
  z80.at(27) = 0, z80.at(28) = 1;                                                // IFF1, IFF2
  WriteFile("iff2.z80", z80);
  const TRunResult iff2 = RunRunner({"--rom", Rom, "iff2.z80", "--frames", "1", "--registers"});
  EXPECT_EQ(iff2.Status, 0);
  EXPECT_EQ(iff2.Err, "");
  EXPECT_EQ(iff2.Out.substr(0, 8), "PC=0038 ") << iff2.Out;
  EXPECT_NE(iff2.Out.find(" IFF1=0 IFF2=0 IM=1 HALT=0\n"), std::string::npos) << iff2.Out;
}

// IM 2 through a table at 0x9000 to a handler at 0x9191 that counts the
// interrupts into an attribute and the border, while the main loop keeps
// changing the bitmap.
TSnapshot Im2Snapshot() {
  TSnapshot s = ProgramSnapshot({
      0x21, 0x00, 0x40,  // 8000 LD HL,0x4000
      0x34,              // 8003 loop: INC (HL)
      0x23,              // 8004 INC HL
      0x7C,              // 8005 LD A,H
      0xFE, 0x58,        // 8006 CP 0x58
      0x20, 0xF9,        // 8008 JR NZ,loop
      0x18, 0xF4,        // 800A JR 8000
  });
  std::fill(&s.At(0x9000), &s.At(0x9101), 0x91);
  const uint8_t handler[] = {
      0xF5,              // PUSH AF
      0x3A, 0x01, 0x58,  // LD A,(0x5801)
      0x3C,              // INC A
      0x32, 0x01, 0x58,  // LD (0x5801),A
      0xE6, 0x07,        // AND 7
      0xD3, 0xFE,        // OUT (0xFE),A
      0xF1,              // POP AF
      0xFB,              // EI
      0xED, 0x4D,        // RETI
  };
  std::copy(std::begin(handler), std::end(handler), &s.At(0x9191));
  s.I = 0x90;
  s.Mode = 2;
  s.Interrupt = 0x04;  // interrupts on
  return s;
}

TEST_F(Program, SavedSnapshotRunsOnAsTheRunWithoutASave) {
  WriteFile("im2.sna", Im2Snapshot().Bytes());
  const std::vector<std::string> outputs = {"--border", "--save-snapshot", "end.sna", "--screenshot", "end.png"};
  std::vector<std::string> whole = {"--rom", Rom, "im2.sna", "--frames", "12"};
  whole.insert(whole.end(), outputs.begin(), outputs.end());
  const TRunResult unsaved = RunRunner(whole);
  ASSERT_EQ(unsaved.Status, 0) << unsaved.Err;
  const std::string unsavedSna = FileText("end.sna"), unsavedPng = FileText("end.png");

  const TRunResult first = RunRunner({"--rom", Rom, "im2.sna", "--frames", "7", "--save-snapshot", "middle.sna"});
  ASSERT_EQ(first.Status, 0) << first.Err;
  std::vector<std::string> rest = {"--rom", Rom, "middle.sna", "--frames", "5"};
  rest.insert(rest.end(), outputs.begin(), outputs.end());
  const TRunResult resumed = RunRunner(rest);
  ASSERT_EQ(resumed.Status, 0) << resumed.Err;
  EXPECT_EQ(resumed.Out, unsaved.Out) << "the border";
  EXPECT_NE(FileText("middle.sna"), unsavedSna) << "the program changes the state between the two";
  EXPECT_TRUE(FileText("end.sna") == unsavedSna) << "memory and registers";
  EXPECT_TRUE(FileText("end.png") == unsavedPng) << "the picture";
}

TEST_F(Program, BorderIsTheLastColourWrittenToAnEvenPort) {
  struct TCase {
    const char* Name;
    std::initializer_list<uint8_t> Code;
    const char* Printed;
    uint8_t SavedByte;
  };
  const TCase cases[] = {
      {"nothing written: the snapshot's", {0x18, 0xFE}, "border 2\n", 2},
      {"OUT (0xFE)", {0x3E, 0xFD, 0xD3, 0xFE, 0x18, 0xFE}, "border 5\n", 5},
      {"an odd port is not the ULA", {0x3E, 0x03, 0xD3, 0xFF, 0x18, 0xFE}, "border 2\n", 2},
  };
  for (const TCase& c : cases) {
    WriteFile("border.sna", ProgramSnapshot(c.Code).Bytes());
    const TRunResult run = RunRunner({"--rom", Rom, "border.sna", "--frames", "2", "--border", "--save-snapshot", "end.sna"});
    EXPECT_EQ(run.Status, 0) << c.Name << ": " << run.Err;
    EXPECT_EQ(run.Out, c.Printed) << c.Name;
    EXPECT_EQ(uint8_t(FileText("end.sna").at(26)), c.SavedByte) << c.Name;
  }
}

// --manual-timing counts the Zilog manual's T-states: a loop of INC HL (6) and
// JR (7, the manual's 12) makes fewer passes in the 69888 T-states of a frame.
// After LD HL,0 (10), pass k's INC ends at 13k + 3 (the manual: 18k - 2), and
// the frame ends after the first one at or past 69888.
TEST_F(Program, ManualTimingCountsTheManualFigures) {
  WriteFile("loop.sna", ProgramSnapshot({
                            0x21, 0x00, 0x00,  // 8000 LD HL,0
                            0x23,              // 8003 INC HL
                            0x18, 0xFD,        // 8004 JR 8003
                        }).Bytes());
  struct TCase {
    std::vector<std::string> Option;
    uint16_t Passes;
  };
  const TCase cases[] = {{{}, 5376}, {{"--manual-timing"}, 3883}};
  for (const TCase& c : cases) {
    std::vector<std::string> arguments = {"--rom", Rom, "loop.sna", "--frames", "1", "--save-snapshot", "end.sna"};
    arguments.insert(arguments.end(), c.Option.begin(), c.Option.end());
    const TRunResult run = RunRunner(arguments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string end = FileText("end.sna");
    EXPECT_EQ(uint16_t(uint8_t(end[9]) | uint8_t(end[10]) << 8), c.Passes) << "HL";
  }
}

// A key held from frame F for N frames is what the program reads in frames
// F to F+N-1, frame 0 being the first after loading. The program reads the
// joystick and ENTER's half-row at the start of every frame, after the
// frame's interrupt, into a table from 0xA000: two bytes a frame, from frame 1.
TEST_F(Program, HeldKeyIsReadInItsFramesOnly) {
  TSnapshot s = ProgramSnapshot({
      0x21, 0x00, 0xA0,  // 8000 LD HL,0xA000
      0xFB,              // 8003 EI
      0x76,              // 8004 HALT: until the frame's interrupt
      0xDB, 0x1F,        // 8005 IN A,(0x1F): the Kempston joystick
      0x77,              // 8007 LD (HL),A
      0x23,              // 8008 INC HL
      0x3E, 0xBF,        // 8009 LD A,0xBF
      0xDB, 0xFE,        // 800B IN A,(0xFE): ENTER's half-row
      0x77,              // 800D LD (HL),A
      0x23,              // 800E INC HL
      0x18, 0xF3,        // 800F JR 8004
  });
  std::fill(&s.At(0x9000), &s.At(0x9101), 0x91);  // IM 2 table: the handler at 0x9191
  const uint8_t handler[] = {0xFB, 0xED, 0x4D};   // EI; RETI
  std::copy(std::begin(handler), std::end(handler), &s.At(0x9191));
  s.I = 0x90;
  s.Mode = 2;
  WriteFile("keys.sna", s.Bytes());
  const TRunResult run = RunRunner({"--rom", Rom, "keys.sna", "--key", "3:K-UP:2", "--key", "4:enter:2", "--frames", "7",
                                    "--save-snapshot", "end.sna"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string end = FileText("end.sna");
  // Frames 1 to 6 (the last one run), then nothing.
  const std::pair<uint8_t, uint8_t> expected[] = {{0x00, 0xFF}, {0x00, 0xFF}, {0x08, 0xFF}, {0x08, 0xFE},
                                                  {0x00, 0xFE}, {0x00, 0xFF}, {0x00, 0x00}};
  for (int frame = 1; frame <= 7; ++frame) {
    const uint16_t entry = uint16_t(0xA000 + 2 * (frame - 1));
    EXPECT_EQ(SnaByteAt(end, entry), expected[frame - 1].first) << "frame " << frame << ": the joystick";
    EXPECT_EQ(SnaByteAt(end, uint16_t(entry + 1)), expected[frame - 1].second) << "frame " << frame << ": ENTER";
  }
}

// Cells drawn straight into the display file: the sixteen block graphics on
// row 0, as the ROM draws them (bit 0 the upper right quadrant, bit 1 the
// upper left, bit 2 the lower right, bit 3 the lower left), and on row 1 the
// same drawn in inverse, an A, an inverse A and a cell whose ink is its paper.
TEST_F(Program, TextReadsBlockGraphicsAsTheQuadrantsTheyLookLike) {
  TSnapshot s = ProgramSnapshot({0x18, 0xFE});
  auto draw = [&](int row, int column, const std::array<uint8_t, 8>& glyph) {
    for (int line = 0; line < 8; ++line) s.At(uint16_t(0x4000 + line * 256 + row * 32 + column)) = glyph[std::size_t(line)];
  };
  for (int code = 0; code < 16; ++code) {
    const uint8_t upper = uint8_t((code & 2 ? 0xF0 : 0) | (code & 1 ? 0x0F : 0));
    const uint8_t lower = uint8_t((code & 8 ? 0xF0 : 0) | (code & 4 ? 0x0F : 0));
    const std::array<uint8_t, 8> block = {upper, upper, upper, upper, lower, lower, lower, lower};
    draw(0, code, block);
    std::array<uint8_t, 8> inverse;
    std::transform(block.begin(), block.end(), inverse.begin(), [](uint8_t b) { return uint8_t(~b); });
    draw(1, code, inverse);
  }
  std::array<uint8_t, 8> a;
  const std::string rom = FileText(Rom);
  std::copy_n(rom.begin() + 0x3D00 + 8 * ('A' - 0x20), 8, a.begin());
  draw(1, 16, a);
  std::array<uint8_t, 8> inverseA;
  std::transform(a.begin(), a.end(), inverseA.begin(), [](uint8_t b) { return uint8_t(~b); });
  draw(1, 17, inverseA);
  draw(1, 18, a);
  s.At(0x5800 + 32 + 18) = 0x3F;  // white ink on white paper
  WriteFile("blocks.sna", s.Bytes());
  const TRunResult run = RunRunner({"--rom", Rom, "blocks.sna", "--frames", "1", "--text"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string quadrants = " \u259D\u2598\u2580\u2597\u2590\u259A\u259C\u2596\u259E\u258C\u259B\u2584\u259F\u2599\u2588";
  // An inverse block is the block of the other quadrants: an inverse space is
  // a full block.
  const std::string inverse = "\u2588\u2599\u259F\u2584\u259B\u258C\u259E\u2596\u259C\u259A\u2590\u2597\u2580\u2598\u259D ";
  const std::string expected = quadrants + std::string(16, ' ') + "\n" + inverse + "AA" + std::string(14, ' ') + "\n";
  EXPECT_EQ(run.Out.substr(0, expected.size()), expected);
}

TEST_F(Program, Z80FileBecomesTheSnaOfTheSameState) {
  const TSnapshot state;
  for (const TZ80FileOptions& options : {TZ80FileOptions{1, true, 0, 0}, TZ80FileOptions{3, false, 54, 0}}) {
    WriteFile("game.z80", Z80File(state, options));
    const TRunResult run = RunRunner({"--rom", Rom, "game.z80", "--frames", "0", "--save-snapshot", "game.sna"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<uint8_t> expected = state.Bytes();
    EXPECT_TRUE(FileText("game.sna") == std::string(expected.begin(), expected.end())) << "version " << options.Version;
  }
}

}  // namespace
