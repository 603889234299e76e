// The runner on small programs of the test's own: how a program ends the
// run, saved states that run on, the border, held keys frame by frame, and
// .z80 files turned into .sna.
#include <gtest/gtest.h>

#include <algorithm>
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
  EXPECT_EQ(run.Err, "");
  const std::string end = FileText("end.sna");
  EXPECT_EQ(SnaPc(end), 0x8008) << "the state is the one the OUT left";
  EXPECT_EQ(SnaByteAt(end, 0x4000), 0x00);
  EXPECT_EQ(uint8_t(end[22]), 42) << "A";

  const TRunResult unarmed = RunRunner({"--rom", Rom, "exit.sna", "--frames", "3"});
  EXPECT_EQ(unarmed.Status, 0) << "without --exit-port an OUT is only an OUT";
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
// F to F+N-1, frame 0 being the first after loading.
TEST_F(Program, HeldKeyIsReadInItsFramesOnly) {
  WriteFile("keys.sna", ProgramSnapshot({
                            0x21, 0x00, 0x90,  // 8000 LD HL,0x9000
                            0xDB, 0x1F,        // 8003 IN A,(0x1F): the Kempston joystick
                            0x77,              // 8005 LD (HL),A
                            0x3E, 0xBF,        // 8006 LD A,0xBF
                            0xDB, 0xFE,        // 8008 IN A,(0xFE): ENTER's half-row
                            0x23,              // 800A INC HL
                            0x77,              // 800B LD (HL),A
                            0x2B,              // 800C DEC HL
                            0x18, 0xF4,        // 800D JR 8003
                        }).Bytes());
  // The last frame run is frames - 1.
  const std::pair<int, std::pair<uint8_t, uint8_t>> cases[] = {
      {3, {0x00, 0xFF}}, {4, {0x08, 0xFF}}, {5, {0x08, 0xFE}}, {6, {0x00, 0xFE}}, {7, {0x00, 0xFF}},
  };
  for (const auto& [frames, expected] : cases) {
    const TRunResult run = RunRunner({"--rom", Rom, "keys.sna", "--key", "3:K-UP:2", "--key", "4:enter:2", "--frames",
                                      std::to_string(frames), "--save-snapshot", "end.sna"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string end = FileText("end.sna");
    EXPECT_EQ(SnaByteAt(end, 0x9000), expected.first) << frames << " frames: the joystick";
    EXPECT_EQ(SnaByteAt(end, 0x9001), expected.second) << frames << " frames: ENTER";
  }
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
