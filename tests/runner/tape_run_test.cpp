// The runner with tapes: a program as pasmo --tapbas writes it, loaded by the
// firmware's LOAD "" with fast loading on and off; the firmware's report for
// a bad block; a headerless block beside a snapshot; stop blocks, the tape's
// end that the frames count from, and files refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runner_test_support.h"
#include "tape_builder.h"

namespace {

const std::string TapeProgram = std::string(Z80_PROGRAM_DIR) + "/tape_program.tap";

// The RAM of a .sna from an address up to another, as text.
std::string SnaRam(const std::string& sna, uint16_t from, uint16_t to) {
  constexpr std::size_t HeaderSize = 27;
  return sna.substr(HeaderSize + from - 0x4000, std::size_t(to - from));
}

std::vector<std::string> ScreenLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  return lines;
}

// The frame in "tape: ended at frame N".
long EndFrame(const std::string& err) {
  const std::string marker = "tape: ended at frame ";
  const std::size_t at = err.find(marker);
  return at == std::string::npos ? -1 : std::stol(err.substr(at + marker.size()));
}

// The blocks of a .tap file.
std::vector<std::vector<uint8_t>> TapBlocks(const std::string& tap) {
  std::vector<std::vector<uint8_t>> blocks;
  for (std::size_t at = 0; at + 2 <= tap.size();) {
    const std::size_t length = uint8_t(tap[at]) | uint8_t(tap[at + 1]) << 8;
    blocks.emplace_back(tap.begin() + std::ptrdiff_t(at + 2), tap.begin() + std::ptrdiff_t(at + 2 + length));
    at += 2 + length;
  }
  return blocks;
}

using Tape = RunnerTest;

TEST_F(Tape, PasmoProgramLoadsByLoadAndRunsWithFastLoadingOnAndOff) {
  std::string loaded[2];
  long ends[2];
  for (bool signal : {false, true}) {
    SCOPED_TRACE(signal ? "signal" : "fast");
    std::vector<std::string> arguments = {"--rom", Rom, TapeProgram, "--frames", "20", "--text", "--save-snapshot", "end.sna"};
    if (signal) arguments.push_back("--tape-signal");
    const TRunResult run = RunRunner(arguments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    ends[signal] = EndFrame(run.Err);
    EXPECT_EQ(run.Err, "tape: ended at frame " + std::to_string(ends[signal]) + "\n");
    const std::vector<std::string> lines = ScreenLines(run.Out);
    ASSERT_EQ(lines.size(), 24u) << run.Out;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LOADED FROM TAPE"), lines.end()) << run.Out;
    EXPECT_EQ(lines[23], "OK, 40:1");
    const std::string end = FileText("end.sna");
    for (uint16_t address = 0x9000; address < 0x9400; ++address) {
      ASSERT_EQ(uint8_t(SnaRam(end, address, address + 1)[0]), uint8_t((address ^ (address >> 8)) + (0x9400 - address)))
          << std::hex << address;
    }
    // The screen, the BASIC program and the code, without the stacks below
    // the loader's RAMTOP (7FFFh) and the start-up's, whose dead bytes are
    // whatever the routines that ran there left.
    loaded[signal] = SnaRam(end, 0x4000, 0x5B00) + SnaRam(end, 0x5CCB, 0x7F00) + SnaRam(end, 0x8000, 0xFF00);
  }
  EXPECT_TRUE(loaded[0] == loaded[1]) << "fast and signal loads leave the same memory";
  EXPECT_GT(ends[0], 0);
  EXPECT_GT(ends[1], ends[0] + 500) << "a signal load takes its seconds";
}

TEST_F(Tape, BlockWithABadChecksumGivesTheFirmwaresLoadingError) {
  std::string tap = FileText(TapeProgram);
  tap.back() ^= 0x01;  // the CODE block's checksum
  WriteFile("bad.tap", std::vector<uint8_t>(tap.begin(), tap.end()));
  for (const char* mode : {"--frames=20", "--tape-signal"}) {
    SCOPED_TRACE(mode);
    const TRunResult run = RunRunner({"--rom", Rom, "bad.tap", mode, "--text"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ScreenLines(run.Out).at(23), "Loading error, 30:1") << run.Out;
  }
}

TEST_F(Tape, HeaderlessBlockBesideASnapshotIsLoadedByTheProgramsOwnCall) {
  const std::vector<uint8_t> data = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89};
  WriteFile("block.tap", TTapeBuilder().TapBlock(FirmwareBlock(0xFF, data)).Image);
  WriteFile("caller.sna", ProgramSnapshot({
                              0xDD, 0x21, 0x00, 0x90,  // LD IX,9000h
                              0x11, 0x0A, 0x00,        // LD DE,10
                              0x3E, 0xFF,              // LD A,FFh
                              0x37,                    // SCF: load
                              0xCD, 0x56, 0x05,        // CALL 0556h
                              0xF3,                    // DI
                              0x3E, 0x40,              // LD A,40h
                              0x38, 0x02,              // JR C,+2
                              0x3E, 0x41,              // LD A,41h
                              0xD3, 0x77,              // OUT (77h),A
                              0x18, 0xFE,              // JR $
                          }).Bytes());
  for (const char* mode : {"--frames=1000", "--tape-signal"}) {
    SCOPED_TRACE(mode);
    const TRunResult run =
        RunRunner({"--rom", Rom, "caller.sna", "--tape", "block.tap", mode, "--exit-port", "0x77", "--save-snapshot", "end.sna"});
    EXPECT_EQ(run.Status, 0x40) << run.Err;
    EXPECT_EQ(SnaRam(FileText("end.sna"), 0x9000, 0x900A), std::string(data.begin(), data.end()));
  }
}

TEST_F(Tape, FramesCountFromTheTapesEndEvenWhenNothingReadsIt) {
  // 300 pulses of half a frame: the tape ends with frame 149.
  WriteFile("tone.tzx", TTapeBuilder().TzxHeader().PureTone(SpectrumFrameLength / 2, 300).Image);
  // EI, then HALT in a loop: the firmware's interrupt counts the frames.
  WriteFile("wait.sna", ProgramSnapshot({0xFB, 0x76, 0x18, 0xFD}).Bytes());
  const TRunResult run = RunRunner({"--rom", Rom, "wait.sna", "--tape", "tone.tzx", "--frames", "10", "--save-snapshot", "end.sna"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "tape: ended at frame 149\n");
  const std::string frames = SnaRam(FileText("end.sna"), 0x5C78, 0x5C7A);
  // 150 frames of tape and 10 more, less the last, whose interrupt is taken
  // after the run.
  EXPECT_EQ(uint8_t(frames[0]) | uint8_t(frames[1]) << 8, 159);
}

TEST_F(Tape, TapeWithoutAnEndCountsTheFramesFromWhereItHasPlayedThroughOnce) {
  // EI, then HALT in a loop: the firmware's interrupt counts the frames.
  WriteFile("wait.sna", ProgramSnapshot({0xFB, 0x76, 0x18, 0xFD}).Bytes());
  // Tones of 300 pulses of half a frame: 150 frames each.
  const auto tone = [](TTapeBuilder& t) -> TTapeBuilder& { return t.PureTone(SpectrumFrameLength / 2, 300); };
  const struct {
    const char* Case;
    TTapeBuilder Tape;
    std::string Err;
    int Frames;  // the frames the firmware counted, the last one's interrupt not yet taken
  } cases[] = {
      {"jump back", tone(tone(TTapeBuilder().TzxHeader())).Jump(-1),
       "tape: block 3 jumps back to block 2 and plays without end; --frames count from frame 299, where it has played "
       "through once\n",
       309},
      {"call that comes round", tone(TTapeBuilder().TzxHeader()).Call({-1}),
       "tape: block 2 calls block 1 again and plays without end; --frames count from frame 299, where it has played "
       "through once\n",
       309},
      {"jumps to each other after a tone", tone(TTapeBuilder().TzxHeader()).Jump(1).Jump(-1),
       "tape: block 3 jumps back to block 2 and plays without end; --frames count from frame 149, where it has played "
       "through once\n",
       159},
      {"stop block in the round", tone(TTapeBuilder().TzxHeader()).Pause(0).Jump(-2),
       "tape: stopped by block 2 at frame 149; it plays on at frame 199\n"
       "tape: block 3 jumps back to block 1 and plays without end; --frames count from frame 199, where it has played "
       "through once\n",
       209},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    WriteFile("endless.tzx", c.Tape.Image);
    const TRunResult run = RunRunner({"--rom", Rom, "wait.sna", "--tape", "endless.tzx", "--frames", "10", "--save-snapshot", "end.sna"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, c.Err);
    const std::string frames = SnaRam(FileText("end.sna"), 0x5C78, 0x5C7A);
    EXPECT_EQ(uint8_t(frames[0]) | uint8_t(frames[1]) << 8, c.Frames);
  }
}

TEST_F(Tape, StopBlockStopsTheTapeUntilTheRunnerPlaysItOn) {
  const std::string tap = FileText(TapeProgram);
  const std::vector<std::vector<uint8_t>> blocks = TapBlocks(tap);
  ASSERT_EQ(blocks.size(), 4u);
  TTapeBuilder tzx;
  tzx.TzxHeader().Standard(blocks[0]).Standard(blocks[1]).Pause(0).Standard(blocks[2]).Standard(blocks[3]);
  tzx.Byte(0x4B).DoubleWord(1).Byte(0);  // an unknown block at the end
  WriteFile("stop.tzx", tzx.Image);
  const TRunResult run = RunRunner({"--rom", Rom, "stop.tzx", "--frames", "20", "--text"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::size_t stop = run.Err.find("tape: stopped by block 3 at frame ");
  ASSERT_NE(stop, std::string::npos) << run.Err;
  const long stopFrame = std::stol(run.Err.substr(stop + 34));
  EXPECT_NE(run.Err.find("; it plays on at frame " + std::to_string(stopFrame + 50) + "\n"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("tape: stop.tzx: block 6 (0x4B): an unknown block, skipped by its length\n"), 0u) << run.Err;
  EXPECT_GT(EndFrame(run.Err), stopFrame + 50);
  const std::vector<std::string> lines = ScreenLines(run.Out);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "LOADED FROM TAPE"), lines.end()) << run.Out;
}

TEST_F(Tape, RunThatEndsFirstSaysHowFarTheTapeGot) {
  WriteFile("halt.sna", ProgramSnapshot({0xF3, 0x76}).Bytes());  // DI; HALT
  WriteFile("two.tzx", TTapeBuilder().TzxHeader().PureTone(1000, 1000).PureTone(1000, 1000).Image);
  const TRunResult run = RunRunner({"--rom", Rom, "halt.sna", "--tape", "two.tzx"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Err.find("tape: the run ended at frame 0 with the tape at block 1 of 2\n"), std::string::npos) << run.Err;
}

TEST_F(Tape, BadTapesAndNamesAreRefusedBeforeTheRun) {
  WriteFile("bad.tzx", TTapeBuilder().TzxHeader().Byte(0x10).Word(0).Word(9).Image);
  WriteFile("prog.sna", ProgramSnapshot({0x18, 0xFE}).Bytes());
  WriteFile("one.tap", TTapeBuilder().TapBlock(FirmwareBlock(0xFF, {1})).Image);
  const struct {
    std::vector<std::string> Arguments;
    std::string Err;
  } cases[] = {
      {{"bad.tzx"}, "spectrum48k-run: bad.tzx: block 1 (0x10): runs past the end of the file\n"},
      {{"missing.tap"}, "spectrum48k-run: missing.tap: File not found\n"},
      {{"prog.sna", "--tape", "bad.tzx"}, "spectrum48k-run: bad.tzx: block 1 (0x10): runs past the end of the file\n"},
      {{"one.tap", "--tape", "one.tap"}, "spectrum48k-run: one.tap: a second tape; give one at most\n"},
      {{"game.txt"}, "spectrum48k-run: game.txt: not a snapshot's or a tape's name: it must end in .sna, .z80, .tap or .tzx\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"--rom", Rom};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    const TRunResult run = RunRunner(arguments);
    EXPECT_EQ(run.Status, 2) << c.Err;
    EXPECT_EQ(run.Err, c.Err);
  }
}

}  // namespace
