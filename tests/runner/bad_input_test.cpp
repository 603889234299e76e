// Every bad input, and every output that cannot be written, ends the run with
// one plain message, its exit status, and no output file at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>
#include <vector>

#include "program_version.h"
#include "runner_test_support.h"
#include "z80_file_builder.h"

namespace {

// One run of the program: its arguments, the message it must print on standard error, and its exit
// status, 2 for bad input and 3 for an output that could not be written.
struct TBadCase {
  std::vector<std::string> Arguments;
  const char* Message;  // what follows "spectrum48k-run: "
  int Status;
};

// Makes the files that the cases name before each test. They are there before a case lists the
// directory, so they do not count as files left by a failed run.
class BadInput : public RunnerTest {
 protected:
  void SetUp() override {
    // One name serves as a ROM that is a directory, as an output that is a directory and, with a
    // slash at its end, as a path with no file name.
    std::filesystem::create_directory("games");
    WriteFile("short.rom", std::vector<uint8_t>(100));
    // 27 bytes is the header of a .sna alone; the whole file is 27 + 49152 = 49179.
    WriteFile("short.sna", std::vector<uint8_t>(27));
    // 0x18 0xFE is JR with offset -2, a jump to itself, so the program stays put however many
    // frames run.
    WriteFile("good.sna", ProgramSnapshot({0x18, 0xFE}).Bytes());
    TSnapshot lowStack = ProgramSnapshot({0x18, 0xFE});
    // A .sna keeps PC on the stack. From 0x4001 a push would write 0x4000 and 0x3FFF, and 0x3FFF
    // is ROM, so this state loads but cannot be saved.
    lowStack.SP = 0x3FFF;  // popping PC leaves SP at 0x4001: no RAM below it for PC
    WriteFile("low-stack.sna", lowStack.Bytes());
    // A .tap block starts with its length in two bytes. Zeros give a length of 0, so the first
    // block lacks even its flag byte.
    WriteFile("game.tap", std::vector<uint8_t>(100));
    WriteFile("128k.z80", Z80File(TSnapshot(), {3, true, 54, 4}));
    std::vector<uint8_t> sna128 = TSnapshot().Bytes();
    // The contents remain those of a 48K snapshot with zeros after them, so the length is what
    // tells that this is a 128K file.
    sna128.resize(Snapshot128KFileSizes[0]);
    WriteFile("128k.sna", sna128);
    WriteFile("junk.z80", std::vector<uint8_t>(10, 0x41));
    // No PNG signature at all, unlike cut.png below, which starts as a real PNG and ends too soon.
    WriteFile("text.png", std::vector<uint8_t>(500, 'x'));
    // A complete PNG, with 10 x 10 x 3 = 300 bytes of pixels, so its size is the only thing to
    // refuse.
    TRgbImage small{10, 10, std::vector<uint8_t>(300, 0)};
    WriteFile("small.png", EncodePng(small));
    // 256x192 is the size that --compare wants, so cutting the file in half leaves the missing
    // data as the reason for refusal.
    std::vector<uint8_t> full = EncodePng(TRgbImage{256, 192, std::vector<uint8_t>(256 * 192 * 3, 0)});
    full.resize(full.size() / 2);
    WriteFile("cut.png", full);
  }
};

TEST_F(BadInput, EachGivesItsMessageAndStatusAndWritesNothing) {
  const std::string rom = Rom;
  const std::vector<std::string> outputs = {"--screenshot", "shot.png", "--save-snapshot", "saved.sna"};
  // Some cases sit just past a limit. --poke 65535:1,2 would put its second byte at 0x10000;
  // --dump 0xFFF0:17 has room for 16 bytes, up to 0xFFFF; --poke 0x3FFF:1,2 starts on the last
  // byte of ROM although its second byte is in RAM. Others show an order of checks: --diff and
  // --screenshot with one name are refused before small.png is found to have the wrong size. The
  // low-stack.sna case fails at the snapshot with a screenshot asked for too, which must not stay
  // either.
  const TBadCase cases[] = {
      {{"--frobnicate"}, "--frobnicate: no such option (see --help)", 2},
      {{"--rom", rom, "--frames"}, "--frames: needs a value (see --help)", 2},
      {{"--rom", rom, "--frames", "ten"}, "--frames: 'ten' is not a whole number from 0 to 1000000000", 2},
      {{"--rom", rom, "--frames=-5"}, "--frames: '-5' is not a whole number from 0 to 1000000000", 2},
      {{"--rom", rom, "--frames", "1\xFF\x01"}, "--frames: '1\\xFF\\x01' is not a whole number from 0 to 1000000000", 2},
      {{"--rom", rom, "--frames", "12x"}, "--frames: '12x' is not a whole number from 0 to 1000000000", 2},
      {{"--rom", rom, "--scale", "0"}, "--scale: '0' is not a whole number from 1 to 16", 2},
      {{"--rom", rom, "--type-hold", "0"}, "--type-hold: '0' is not a whole number from 1 to 1000", 2},
      {{"--rom", rom, "--exit-port", "256"}, "--exit-port: '256' is not a port number from 0 to 255 (or 0x00 to 0xFF)", 2},
      {{"--rom", rom, "--exit-port", "0x1FF"}, "--exit-port: '0x1FF' is not a port number from 0 to 255 (or 0x00 to 0xFF)", 2},
      {{"--rom", rom, "--key", "10:Q"}, "--key: '10:Q' is not FRAME:KEY:FRAMES, such as 300:ENTER:4", 2},
      {{"--rom", rom, "--key", "10:ESC:3"},
       "--key: 'ESC' is not a key: use A-Z, 0-9, ENTER, CAPS, SYMBOL, SPACE, K-UP, K-DOWN, K-LEFT, K-RIGHT or K-FIRE", 2},
      {{"--rom", rom, "--key", "10:A:0"}, "--key: '0' is not a whole number from 1 to 1000000000", 2},
      {{"--rom", rom, "--type", "caf\xC3\xA9"}, "--type: '\xC3\xA9' has no key on the Spectrum", 2},
      {{"--rom", rom, "--type", "a\tb"}, "--type: '\\x09' has no key on the Spectrum", 2},
      {{"--rom", rom, "--type", "caf\xE9"}, "--type: the byte \\xE9 is not UTF-8 text", 2},
      {{"--rom", rom, "--type", "x\\q"}, "--type: \\q is not an escape: \\n is ENTER and \\\\ a backslash", 2},
      {{"--rom", rom, "--type", "x\\"}, "--type: the text ends in a lone backslash; write \\\\ for a backslash", 2},
      {{"--rom", rom, "--text=yes"}, "--text: takes no value", 2},
      // Every option but --key, --poke and --dump is given once.
      {{"--rom", rom, "--rom", rom}, "--rom: given twice; give it once (see --help)", 2},
      {{"--rom", rom, "--frames", "1", "--frames=2"}, "--frames: given twice; give it once (see --help)", 2},
      {{"--rom", rom, "--type", "a", "--type", "b"}, "--type: given twice; give it once (see --help)", 2},
      {{"--rom", rom, "--screenshot", "a.png", "--screenshot", "b.png"}, "--screenshot: given twice; give it once (see --help)", 2},
      {{"--rom", rom, "--text", "--text"}, "--text: given twice; give it once (see --help)", 2},
      {{"--rom", rom, "--registers", "--registers"}, "--registers: given twice; give it once (see --help)", 2},
      {{"--rom", rom, "--exit-port", "1", "--exit-port", "1"}, "--exit-port: given twice; give it once (see --help)", 2},
      // A key the run never reaches: frames 0 to 9 run.
      {{"--rom", rom, "--frames", "10", "--key", "10:A:1"},
       "--key: frame 10 is past the run's last frame, 9; the key would never be pressed", 2},
      {{"--rom", rom, "--frames", "0", "--key", "0:A:1"},
       "--key: frame 0 is past the end of a run of no frames; the key would never be pressed", 2},
      // No number takes a sign, in any base.
      {{"--rom", rom, "--exit-port", "0x-1"}, "--exit-port: '0x-1' is not a port number from 0 to 255 (or 0x00 to 0xFF)", 2},
      {{"--rom", rom, "--exit-port", "-1"}, "--exit-port: '-1' is not a port number from 0 to 255 (or 0x00 to 0xFF)", 2},
      {{"--rom", rom, "--exit-port", "+1"}, "--exit-port: '+1' is not a port number from 0 to 255 (or 0x00 to 0xFF)", 2},
      {{"--rom", rom, "--frames", "+5"}, "--frames: '+5' is not a whole number from 0 to 1000000000", 2},
      {{"--rom", rom, "--frames", "0x10"}, "--frames: '0x10' is not a whole number from 0 to 1000000000", 2},
      {{"--rom", rom, "--poke", "0x-8000:1"}, "--poke: '0x-8000' is not an address from 0 to 65535 (or 0x0000 to 0xFFFF)", 2},
      {{"--rom", rom, "--poke", "0x8000:-1"}, "--poke: '-1' is not a byte from 0 to 255 (or 0x00 to 0xFF)", 2},
      {{"--rom", rom, "--dump", "0x8000:+4:d.bin"}, "--dump: '+4' is not a length from 1 to 65536 (or 0x00001 to 0x10000)", 2},
      // --poke and --dump.
      {{"--rom", rom, "--poke", "0x8000"}, "--poke: '0x8000' is not ADDR:BYTE[,BYTE...], such as 0x9000:1,0x2A", 2},
      {{"--rom", rom, "--poke", "0x8000:1,,2"}, "--poke: '' is not a byte from 0 to 255 (or 0x00 to 0xFF)", 2},
      {{"--rom", rom, "--poke", "0x8000:256"}, "--poke: '256' is not a byte from 0 to 255 (or 0x00 to 0xFF)", 2},
      {{"--rom", rom, "--poke", "0x3FFF:1,2"},
       "--poke: '0x3FFF:1,2' writes into the ROM (0x0000-0x3FFF); only RAM can be poked", 2},
      {{"--rom", rom, "--poke", "65535:1,2"}, "--poke: '65535:1,2' runs past 0xFFFF", 2},
      {{"--rom", rom, "--dump", "0x8000:16"}, "--dump: '0x8000:16' is not ADDR:LENGTH:FILE, such as 0x9000:16:out.bin", 2},
      {{"--rom", rom, "--dump", "0x8000:0:d.bin"}, "--dump: '0' is not a length from 1 to 65536 (or 0x00001 to 0x10000)", 2},
      {{"--rom", rom, "--dump", "0xFFF0:17:d.bin"}, "--dump: '0xFFF0:17:d.bin' runs past 0xFFFF", 2},
      {{"--rom", rom, "--until-pc", "0x10000"}, "--until-pc: '0x10000' is not an address from 0 to 65535 (or 0x0000 to 0xFFFF)", 2},
      // Empty paths say so.
      {{"--rom", ""}, "--rom: the path is empty", 2},
      {{"--rom", rom, ""}, "the snapshot: the path is empty", 2},
      {{"--rom", rom, "--compare", ""}, "--compare: the path is empty", 2},
      {{"--rom", rom, "--screenshot", ""}, "--screenshot: the output path is empty", 2},
      {{"--rom", rom, "--dump", "0x4000:1:"}, "--dump: the output path is empty", 2},
      {{}, "spectrum.rom: no such file in the current directory; copy a 48K ROM there under that name, or give one with "
           "--rom FILE (the free one: --rom " OPENSE_ROM_PATH ")", 2},
      {{"--rom", "missing.rom"}, "missing.rom: no such file", 2},
      {{"--rom", "games"}, "games: is a directory, not a file", 2},
      {{"--rom", "/dev/null"}, "/dev/null: is not a regular file", 2},
      {{"--rom", "short.rom"}, "short.rom: too short for a 48K ROM image: 100 bytes, it needs 16384", 2},
      {{"--rom", rom, "game.tap"}, "game.tap: block 1: a data block without a flag byte", 2},
      {{"--rom", rom, "missing.sna"}, "missing.sna: no such file", 2},
      {{"--rom", rom, "games/"}, "games/: not a snapshot's or a tape's name: it must end in .sna, .z80, .tap or .tzx", 2},
      {{"--rom", rom, "short.sna"}, "short.sna: too short for a 48K .sna snapshot: 27 bytes, it needs 49179", 2},
      {{"--rom", rom, "good.sna", "short.sna"}, "short.sna: a second snapshot; give one at most", 2},
      {{"--rom", rom, "128k.z80"}, "128k.z80: a 128K Spectrum snapshot; only 48K snapshots load", 2},
      {{"--rom", rom, "128k.sna"}, "128k.sna: a 128K Spectrum snapshot; only 48K snapshots load", 2},
      {{"--rom", rom, "junk.z80"}, "junk.z80: too short for a .z80 snapshot: 10 bytes, the header alone is 30", 2},
      {{"--rom", rom, "--compare", "missing.png"}, "missing.png: no such file", 2},
      {{"--rom", rom, "--compare", "text.png"}, "text.png: not a PNG file", 2},
      {{"--rom", rom, "--compare", "small.png"}, "small.png: the picture is 10x10; it must be 256x192", 2},
      {{"--rom", rom, "--compare", "cut.png"}, "cut.png: not a readable PNG: the file ends early", 2},
      {{"--rom", rom, "--diff", "d.png"}, "--diff: needs --compare, the picture to compare with", 2},
      {{"--rom", rom, "--compare", "small.png", "--screenshot", "a.png", "--diff", "a.png"},
       "--diff a.png: the same file as --screenshot a.png; each output needs a file of its own", 2},
      {{"--rom", rom, "--screenshot", "missing/shot.png"}, "missing/shot.png: cannot be written: No such file or directory", 3},
      {{"--rom", rom, "--screenshot", "games"}, "games: is a directory", 3},
      {{"--rom", rom, "--screenshot", "games/"}, "games/: names a directory, not a file", 3},
      {{"--rom", rom, "low-stack.sna", "--frames", "0", "--save-snapshot", "saved.sna", "--screenshot", "shot.png"},
       "saved.sna: cannot be written: the stack pointer 0x4001 leaves no RAM below it to hold PC", 3},
  };
  for (const TBadCase& c : cases) {
    // Taken anew for each case, so that a file left by one run is charged to that run and not to
    // the next.
    const std::set<std::string> before = DirectoryEntries(".");
    std::vector<std::string> arguments = c.Arguments;
    const TRunResult run = RunRunner(arguments);
    // PrintToString quotes each argument and escapes unprintable bytes, which keeps the cases with
    // broken UTF-8 readable in a failure.
    const std::string shown = testing::PrintToString(c.Arguments);
    // The whole of standard error is compared, so a second message or a missing line end fails
    // too.
    EXPECT_EQ(run.Err, std::string("spectrum48k-run: ") + c.Message + "\n") << shown;
    EXPECT_EQ(run.Status, c.Status) << shown;
    EXPECT_EQ(run.Out, "") << shown;
    // Both sides are sets of names: a temporary file left behind shows here as well as a finished
    // output.
    EXPECT_EQ(DirectoryEntries("."), before) << shown << ": a failed run leaves no file";
  }
}

// Output can fail after the machine has run, so this checks the end of a run rather than its
// arguments. Making a device node needs privileges on Linux; without them mknod fails and the
// ASSERT ends the test there.
TEST_F(BadInput, StandardOutputThatCannotBeWrittenFailsTheRun) {
  // A device of the test's own that answers every write with ENOSPC.
  ASSERT_EQ(mknod("full", S_IFCHR | 0666, makedev(1, 7)), 0);
  // --text writes to standard output, here the device, while the screenshot goes to an ordinary
  // file. The one failure has to fail the whole run.
  const TRunResult run = RunRunner({"--rom", Rom, "--frames", "1", "--text", "--screenshot", "shot.png"}, "full");
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(run.Err, "spectrum48k-run: standard output: cannot be written: No space left on device\n");
  // The picture could have been written, yet it must not remain when another output of the same
  // run failed.
  EXPECT_FALSE(std::filesystem::exists("shot.png"));
}

// The expected text is built from ProgramVersion, so a new version number needs no change here.
TEST_F(BadInput, VersionIsTheProgramsNameAndVersion) {
  const TRunResult run = RunRunner({"--version"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, std::string("spectrum48k-run ") + ProgramVersion + "\n");
  EXPECT_EQ(run.Err, "");
}

// Looks for pieces of the help text in any order, so the wording around them can change. The
// pieces include option names, a default and the starts of the exit status lines, whose two spaces
// after the number have to stay.
TEST_F(BadInput, HelpListsEveryOptionAndExitStatus) {
  const TRunResult run = RunRunner({"--help"});
  EXPECT_EQ(run.Status, 0);
  for (const char* option : {"--rom", "--frames N", "--poke", "--dump", "--until-pc", "--registers", "--report", "--text-file",
                             "--version", "given once", "PC=8004 SP=FF4A", "standard output", "standard error",
                             "128+S", "written through", "--type TEXT", "--type-at", "--type-hold", "--type-gap", "--type-enter-gap",
                             "--key", "--exit-port", "--text", "--screenshot", "--scale", "--compare", "--diff",
                             "--save-snapshot", "--border", "--manual-timing", "two bytes below SP", "(default: 250)", "2  bad input",
                             "3  an output could not be written", "1  --compare", "keyword"}) {
    EXPECT_NE(run.Out.find(option), std::string::npos) << option;
  }
}

}  // namespace
