// The runner's sound and border: --audio's WAV file of the loudspeaker, and the
// pictures with the border the program set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runner_test_support.h"
#include "tone.h"

namespace {

uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes.at(at + i));
  return value;
}

// The samples of a 16-bit mono PCM WAV file at 44100 Hz, its header checked.
std::vector<int16_t> WavSamples(const std::string& path) {
  const std::string wav = FileText(path);
  EXPECT_GE(wav.size(), 44u);
  if (wav.size() < 44) return {};
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(Little(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Little(wav, 16, 4), 16u);
  EXPECT_EQ(Little(wav, 20, 2), 1u) << "PCM";
  EXPECT_EQ(Little(wav, 22, 2), 1u) << "mono";
  EXPECT_EQ(Little(wav, 24, 4), 44100u);
  EXPECT_EQ(Little(wav, 28, 4), 88200u) << "bytes a second";
  EXPECT_EQ(Little(wav, 32, 2), 2u) << "bytes a sample";
  EXPECT_EQ(Little(wav, 34, 2), 16u) << "bits";
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(Little(wav, 40, 4), wav.size() - 44);
  std::vector<int16_t> samples;
  for (std::size_t at = 44; at + 1 < wav.size(); at += 2) samples.push_back(int16_t(Little(wav, at, 2)));
  return samples;
}

using SoundAndBorder = RunnerTest;

struct TBeepCase {
  std::vector<std::string> Timing;
  double Frequency, Seconds;
};

TEST_F(SoundAndBorder, BeepTypedIntoTheFirmwareIsHeardInTheWavAtItsPitchAndLength) {
  // The firmware's own BEEP routine, timed by the processor's T-state tables:
  // the machine's own, and the Z80 manual's, which give a real Spectrum's
  // 261.6 Hz (6690 T-states a half period, 524 edges).
  const TBeepCase cases[] = {{{}, 372.7, 0.70}, {{"--manual-timing"}, 261.58, 1.00}};
  for (const TBeepCase& c : cases) {
    const auto beep = [&](const std::string& wav) {
      std::vector<std::string> arguments = {"--rom", Rom, "--type", "BEEP 1,0\\n", "--frames", "100", "--audio", wav};
      arguments.insert(arguments.end(), c.Timing.begin(), c.Timing.end());
      return RunRunner(arguments);
    };
    const TRunResult run = beep("beep.wav");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const TTone tone = MeasureTone(WavSamples("beep.wav"), 44100);
    EXPECT_NEAR(tone.Frequency(), c.Frequency, c.Frequency / 100) << c.Frequency;
    EXPECT_NEAR(tone.Seconds(), c.Seconds, 0.01) << c.Frequency;
    // The same run again gives the same file, byte for byte.
    ASSERT_EQ(beep("again.wav").Status, 0);
    EXPECT_TRUE(FileText("again.wav") == FileText("beep.wav"));
  }
}

TEST_F(SoundAndBorder, TheWavHoldsEveryFrameOfTheRunAndSilenceAsZeros) {
  WriteFile("quiet.sna", ProgramSnapshot({0x18, 0xFE}).Bytes());  // JR $
  const TRunResult run = RunRunner({"--rom", Rom, "quiet.sna", "--frames", "50", "--audio", "quiet.wav"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<int16_t> samples = WavSamples("quiet.wav");
  // The frame before the load and the 50 after it, at 69888 T-states of 3.5 MHz.
  EXPECT_EQ(samples.size(), 51ull * 69888 * 44100 / 3500000);
  // The firmware's start-up leaves the loudspeaker as it found it.
  for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << "sample " << i;
}

TEST_F(SoundAndBorder, BorderTypedShowsInTheBorderedScreenshotAroundThePicture) {
  const std::vector<std::string> typing = {"--rom", Rom, "--type", "BORDER 2\\n"};
  std::vector<std::string> bordered = typing, plain = typing;
  bordered.insert(bordered.end(), {"--screenshot-border", "--scale", "2", "--screenshot", "bordered.png"});
  plain.insert(plain.end(), {"--scale", "2", "--screenshot", "plain.png"});
  ASSERT_EQ(RunRunner(bordered).Status, 0);
  ASSERT_EQ(RunRunner(plain).Status, 0);
  const TRgbImage withBorder = ReadPng("bordered.png", 640, 512);
  const TRgbImage picture = ReadPng("plain.png", 512, 384);
  const auto pixel = [](const TRgbImage& image, int x, int y) {
    const uint8_t* p = &image.Pixels[3 * (std::size_t(y) * image.Width + x)];
    return TRgb{p[0], p[1], p[2]};
  };
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inPicture = x >= 64 && x < 576 && y >= 64 && y < 448;
      const TRgb expected = inPicture ? pixel(picture, x - 64, y - 64) : TRgb{207, 0, 0};
      ASSERT_EQ(pixel(withBorder, x, y), expected) << "x " << x << ", y " << y;
    }
  }
  // A reference of the bordered size compares equal; one without the border
  // is the wrong size.
  bordered = typing;
  bordered.insert(bordered.end(), {"--screenshot-border", "--scale", "2", "--compare", "bordered.png"});
  const TRunResult same = RunRunner(bordered);
  EXPECT_EQ(same.Status, 0) << same.Err;
  EXPECT_EQ(same.Out, "differing pixels: 0\n");
  bordered.back() = "plain.png";
  EXPECT_EQ(RunRunner(bordered).Status, 2);
}

TEST_F(SoundAndBorder, ASnapshotsBorderIsTheBorderedScreenshotsFromTheStart) {
  WriteFile("red.sna", ProgramSnapshot({0x18, 0xFE}).Bytes());  // JR $, border 2
  ASSERT_EQ(RunRunner({"--rom", Rom, "red.sna", "--frames", "1", "--screenshot-border", "--screenshot", "red.png"}).Status, 0);
  const TRgbImage image = ReadPng("red.png", 320, 256);
  EXPECT_EQ(image.Pixels[0], 207);
  EXPECT_EQ(image.Pixels[1], 0);
  EXPECT_EQ(image.Pixels[2], 0);
}

TEST_F(SoundAndBorder, AudioIsAnOutputLikeTheOthers) {
  EXPECT_EQ(RunRunner({"--rom", Rom, "--audio", "same", "--screenshot", "same"}).Status, 2);
  EXPECT_EQ(RunRunner({"--rom", Rom, "--frames", "1000000000", "--audio", "long.wav"}).Status, 2);
  EXPECT_EQ(RunRunner({"--rom", Rom, "--frames", "1", "--audio", "no/such/directory/a.wav"}).Status, 3);
  EXPECT_EQ(DirectoryEntries("."), std::set<std::string>{}) << "a failed run writes nothing";
}

}  // namespace
