// Small fixtures shared by the machine's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless_platform.h"
#include "machine.h"
#include "temporary_working_directory.h"

// A 64 KiB address space owned by the test, installed as the machine's memory,
// with the processor freshly reset and the headless platform in place.
class TMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Memory.assign(MachineMemorySize, 0);
    MachineMemory = Memory.data();
    KeyRows.fill(0xFF);
    JoystickState = 0;
    SetPlatform(&Host);
    ResetMachine();
  }
  void TearDown() override {
    MachineMemory = nullptr;
    SetPlatform(nullptr);
  }

  // Fills the whole address space with a pattern that differs at every address
  // within 256 bytes and between neighbouring pages.
  void FillMemoryWithPattern() {
    for (std::size_t address = 0; address < Memory.size(); ++address) {
      Memory[address] = uint8_t(address * 7 + (address >> 8) * 13 + 1);
    }
  }

  std::vector<uint8_t> Memory;
  THeadlessPlatform Host;
};

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A ROM image: the program at 0x0000, the rest of the 16 KiB a pattern, so
// that every ROM byte can be told from a zero.
inline std::vector<uint8_t> RomImage(std::initializer_list<uint8_t> program) {
  std::vector<uint8_t> rom(RomSize);
  for (std::size_t address = 0; address < rom.size(); ++address) rom[address] = uint8_t(address ^ (address >> 8) ^ 0x5C);
  std::copy(program.begin(), program.end(), rom.begin());
  return rom;
}

// The number of file descriptors the process has open.
inline std::size_t OpenFileCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}
