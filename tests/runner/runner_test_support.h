// Fixtures shared by the runner's tests: a scratch directory, small snapshots
// with programs of their own, and PNG files read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "machine_test_support.h"
#include "png_image.h"
#include "run_process.h"
#include "snapshot_builder.h"

// A snapshot that runs a program at 0x8000 with interrupts off, the screen
// clear (white paper, black ink) and the stack at 0x8F00.
inline TSnapshot ProgramSnapshot(std::initializer_list<uint8_t> program) {
  TSnapshot s;
  std::fill(s.Ram.begin(), s.Ram.end(), 0x00);
  std::fill(&s.At(0x5800), &s.At(0x5800) + 768, 0x38);
  std::copy(program.begin(), program.end(), &s.At(0x8000));
  s.SP = 0x8F00;
  s.At(0x8F00) = 0x00;
  s.At(0x8F01) = 0x80;
  s.Interrupt = 0x00;
  s.Mode = 1;
  s.Border = 2;
  return s;
}

inline TRgbImage ReadPng(const std::filesystem::path& path, int width = 256, int height = 192) {
  const std::string text = FileText(path);
  return DecodePng(std::vector<uint8_t>(text.begin(), text.end()), width, height);
}

inline std::set<std::string> DirectoryEntries(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

class RunnerTest : public ::testing::Test {
 protected:
  TTemporaryWorkingDirectory Directory;
  const std::string Rom = OPENSE_ROM_PATH;
};
