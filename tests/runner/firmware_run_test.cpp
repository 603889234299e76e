// The runner on the free firmware: booting, typing BASIC, reading the screen
// back, pictures, and the same outputs from the same inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display.h"
#include "headless_platform.h"
#include "machine.h"
#include "runner_test_support.h"
#include "snapshot.h"

namespace {

// Splits at each line end and drops what follows the last one, so "a\nb\n" gives two lines. A
// count of 24 therefore also proves that the last row ends its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// A screen row is 32 columns. The count is in bytes, so the text must be ASCII and at most 32
// long: a longer one makes 32 - size() wrap round to a huge length, and std::string throws.
std::string Padded(const std::string& text) { return text + std::string(32 - text.size(), ' '); }

using Firmware = RunnerTest;

TEST_F(Firmware, BootShowsTheCopyrightLine) {
  const TRunResult run = RunRunner({"--rom", Rom, "--text"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 24u) << run.Out;
  for (int row = 0; row < 23; ++row) EXPECT_EQ(lines[row], Padded("")) << "row " << row;
  // The copyright sign is two bytes in UTF-8.
  EXPECT_EQ(lines[23], " \xC2\xA9 1981 Nine Tiles Networks Ltd ");
}

TEST_F(Firmware, TypedLineOfBasicPrintsItsResultAndTheReport) {
  // The program gets a backslash and an n here, not a line end, and turns the pair into ENTER.
  const TRunResult run = RunRunner({"--rom", Rom, "--type", "PRINT 6*7\\n", "--text"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 24u) << run.Out;
  EXPECT_EQ(lines[0], Padded("42"));
  EXPECT_EQ(lines[23], Padded("OK, 0:1"));
}

TEST_F(Firmware, TypingReachesEveryKeyTheFirmwareReads) {
  // Doubled characters, SYMBOL SHIFT symbols, the extended mode's symbols, a
  // program of several lines and its run.
  const TRunResult run = RunRunner({"--rom", Rom, "--text", "--type",
                                    "10 PRINT \"LL00 <>;:?/*,.=+-$%&()!@#_'\"\n"
                                    "20 PRINT \"[]{}~|\\\\\"\n"
                                    "30 PRINT \"\u00A3\u00A9`\"\n"
                                    "run\\n"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 24u) << run.Out;
  EXPECT_EQ(lines[0], Padded("LL00 <>;:?/*,.=+-$%&()!@#_'"));
  EXPECT_EQ(lines[1], Padded("[]{}~|\\"));
  // The pound and copyright signs, typed in UTF-8, read back in UTF-8.
  EXPECT_EQ(lines[2], "\u00A3\u00A9\u00A3" + std::string(29, ' '));
  EXPECT_EQ(lines[23], Padded("OK, 30:1"));
}

// The machine's own run of the same frames, pictured by the renderer the
// window shows.
TRgbImage MachinePictureAfter(int frames, const std::string& rom) {
  // The machine finds its ROM under this fixed name. copy_file throws if the name is taken, so the
  // copy is removed again at the end.
  std::filesystem::copy_file(rom, RomFileName);
  THeadlessPlatform host;
  SetPlatform(&host);
  TRgbImage picture{256, 192, {}};
  // Called while the machine runs: it waits for the frame count asked for, draws the screen,
  // copies it out and asks the machine to stop. StartMachine returns after that, with picture
  // filled.
  host.SetMessageHandler([&] {
    if (host.ProcessMessagesCount() < frames) return;
    RenderScreen();
    for (const auto& row : ScreenBuffer) {
      for (uint8_t index : row) {
        const TRgb colour = SpectrumPalette[index];
        picture.Pixels.insert(picture.Pixels.end(), {colour.Red, colour.Green, colour.Blue});
      }
    }
    QuitRequested = true;
  });
  StartMachine();
  // host is a local, so the platform pointer to it must go before the function returns.
  SetPlatform(nullptr);
  std::filesystem::remove(RomFileName);
  return picture;
}

TEST_F(Firmware, ScreenshotIsTheWindowsPicture) {
  constexpr int Frames = 60;
  const TRunResult run = RunRunner({"--rom", Rom, "--frames", std::to_string(Frames), "--screenshot", "boot.png"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const TRgbImage expected = MachinePictureAfter(Frames, Rom);
  EXPECT_TRUE(ReadPng("boot.png").Pixels == expected.Pixels);

  const TRunResult scaled = RunRunner({"--rom", Rom, "--frames", std::to_string(Frames), "--screenshot", "boot3.png", "--scale", "3"});
  ASSERT_EQ(scaled.Status, 0) << scaled.Err;
  const TRgbImage big = ReadPng("boot3.png", 768, 576);
  for (int y = 0; y < 576; ++y) {
    for (int x = 0; x < 768; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        // At scale 3 each pixel becomes a 3x3 block: the pixel at 767,575 comes from 255,191.
        ASSERT_EQ(big.Pixels[(y * 768 + x) * 3 + channel], expected.Pixels[((y / 3) * 256 + x / 3) * 3 + channel])
            << "pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(Firmware, ScreenshotShowsEveryAttributeInThePalette) {
  // Each cell's attribute is its number (FLASH included, which shows as
  // steady); the bitmap is half ink, half paper in every byte.
  TSnapshot s = ProgramSnapshot({0x18, 0xFE});  // JR $
  // 0xF0 sets the left four pixels of each byte, which matches x % 8 < 4 below.
  std::fill(&s.At(0x4000), &s.At(0x4000) + 6144, 0xF0);
  // The cast wraps at 256, so the 768 cells show each attribute three times.
  for (int cell = 0; cell < 768; ++cell) s.At(uint16_t(0x5800 + cell)) = uint8_t(cell);
  WriteFile("colours.sna", s.Bytes());
  const TRunResult run = RunRunner({"--rom", Rom, "colours.sna", "--frames", "1", "--screenshot", "colours.png"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const TRgbImage picture = ReadPng("colours.png");
  // Reference: the attribute rules written out, with the palette as listed
  // in the README (normal colours at 207, bright ones at 255).
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < 256; ++x) {
      // For x = 20, y = 9 the cell is 1 * 32 + 2 = 34, or 0x22: ink 2, paper 4. 20 % 8 is 4, so
      // paper shows, and colour 4 at the normal level is 0, 207, 0.
      const int attribute = ((y / 8) * 32 + x / 8) & 0xFF;
      const bool ink = (x % 8) < 4;
      const int colour = ink ? attribute & 7 : (attribute >> 3) & 7;
      const int level = attribute & 0x40 ? 255 : 207;
      const uint8_t expected[3] = {uint8_t(colour & 2 ? level : 0), uint8_t(colour & 4 ? level : 0), uint8_t(colour & 1 ? level : 0)};
      for (int channel = 0; channel < 3; ++channel) {
        ASSERT_EQ(picture.Pixels[(y * 256 + x) * 3 + channel], expected[channel]) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(Firmware, CompareFindsNothingInTheSamePictureAndEveryChangedPixel) {
  ASSERT_EQ(RunRunner({"--rom", Rom, "--screenshot", "ref.png"}).Status, 0);
  // The same picture in another emulator's palette, a few levels off.
  TRgbImage otherPalette = ReadPng("ref.png");
  // 255 becomes 243, 207 becomes 195 and 0 becomes 9; the comparison has to take these for the
  // same colours.
  for (uint8_t& level : otherPalette.Pixels) level = level > 200 ? uint8_t(level - 12) : uint8_t(level + 9);
  WriteFile("other.png", EncodePng(otherPalette));
  const TRunResult same = RunRunner({"--rom", Rom, "--compare", "other.png", "--diff", "same-diff.png"});
  EXPECT_EQ(same.Status, 0) << same.Err;
  EXPECT_EQ(same.Out, "differing pixels: 0\n");
  EXPECT_TRUE(std::filesystem::exists("same-diff.png"));

  // A box of 10x3 pixels painted blue in the reference.
  TRgbImage changed = ReadPng("ref.png");
  for (int y = 40; y < 43; ++y) {
    for (int x = 100; x < 110; ++x) {
      uint8_t* p = &changed.Pixels[(y * 256 + x) * 3];
      p[0] = 0, p[1] = 0, p[2] = 200;
    }
  }
  WriteFile("changed.png", EncodePng(changed));
  const TRunResult differ = RunRunner({"--rom", Rom, "--compare", "changed.png", "--diff", "diff.png"});
  // Status 1 tells pictures that differ from a run that failed. The reported box includes both its
  // ends: 10 x 3 = 30 pixels.
  EXPECT_EQ(differ.Status, 1) << differ.Err;
  EXPECT_EQ(differ.Out, "differing pixels: 30 in x 100-109, y 40-42\n");
  const TRgbImage diff = ReadPng("diff.png");
  long red = 0;
  for (std::size_t i = 0; i < diff.Pixels.size(); i += 3) {
    // Each test adds 0 or 1; pure red marks a differing pixel, so the count must equal the number
    // reported.
    red += diff.Pixels[i] == 255 && diff.Pixels[i + 1] == 0 && diff.Pixels[i + 2] == 0;
  }
  EXPECT_EQ(red, 30);
}

TEST_F(Firmware, SameInputsGiveByteIdenticalOutputs) {
  const std::vector<std::string> arguments = {"--rom", Rom, "--type", "10 PRINT 1/7\nrun\n", "--text", "--border", "--scale", "2"};
  std::vector<std::string> first = arguments, second = arguments;
  first.insert(first.end(), {"--screenshot", "a.png", "--save-snapshot", "a.sna"});
  second.insert(second.end(), {"--screenshot", "b.png", "--save-snapshot", "b.sna"});
  const TRunResult a = RunRunner(first);
  const TRunResult b = RunRunner(second);
  ASSERT_EQ(a.Status, 0) << a.Err;
  EXPECT_EQ(a.Out, b.Out);
  EXPECT_EQ(FileText("a.png"), FileText("b.png"));
  EXPECT_EQ(FileText("a.sna"), FileText("b.sna"));
  // Equal outputs could both be empty or wrong; the printed result of 1/7 shows that the program
  // ran.
  EXPECT_NE(a.Out.find("0.14285714"), std::string::npos) << a.Out;
  EXPECT_EQ(DirectoryEntries("."), (std::set<std::string>{"a.png", "a.sna", "b.png", "b.sna"})) << "no temporary files left";
}

// The first run only types the program line and saves. The second types run and nothing else, so
// 42 can come only from a program kept in the snapshot.
TEST_F(Firmware, SavedSnapshotGoesOnWhereTheTypingStopped) {
  const TRunResult saved = RunRunner({"--rom", Rom, "--type", "10 PRINT 6*7\n", "--save-snapshot", "program.sna"});
  ASSERT_EQ(saved.Status, 0) << saved.Err;
  ASSERT_EQ(std::filesystem::file_size("program.sna"), SnapshotFileSize);
  // --type-at 0 starts typing at once, since the firmware in the snapshot has already booted.
  const TRunResult run = RunRunner({"--rom", Rom, "program.sna", "--type-at", "0", "--type", "run\n", "--text", "--border"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<std::string> lines = Lines(run.Out);
  // 24 rows of text and the line that --border adds.
  ASSERT_EQ(lines.size(), 25u) << run.Out;
  EXPECT_EQ(lines[0], Padded("42"));
  EXPECT_EQ(lines[23], Padded("OK, 10:1"));
  EXPECT_EQ(lines[24], "border 7");
}

}  // namespace
