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

#include "context_fields.h"
#include "headless_platform.h"
#include "machine.h"
#include "open_files.h"
#include "spectrum_session.h"
#include "temporary_working_directory.h"

// The machine's 64 KiB as a test sees it: indexed, walked, and compared with
// and copied to and from vectors of bytes.
class TMachineMemoryView {
 public:
  uint8_t& operator[](std::size_t address) const { return MachineMemory[address]; }
  uint8_t* data() const { return MachineMemory; }
  uint8_t* begin() const { return MachineMemory; }
  uint8_t* end() const { return MachineMemory + MachineMemorySize; }
  operator std::vector<uint8_t>() const { return {begin(), end()}; }
  const TMachineMemoryView& operator=(const std::vector<uint8_t>& bytes) const {
    if (bytes.size() != MachineMemorySize) throw std::logic_error("not a whole address space");
    std::copy(bytes.begin(), bytes.end(), begin());
    return *this;
  }
  friend bool operator==(const TMachineMemoryView& memory, const std::vector<uint8_t>& bytes) {
    return std::equal(memory.begin(), memory.end(), bytes.begin(), bytes.end());
  }
};

// A machine with its memory zero, no ROM loaded, the processor freshly reset,
// the headless platform in place and the keyboard sampled with no key down.
class TMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyRows.fill(0xFF);
    JoystickState = 0;
  }

  // Fills the whole address space with a pattern that differs at every address
  // within 256 bytes and between neighbouring pages.
  void FillMemoryWithPattern() {
    for (std::size_t address = 0; address < MachineMemorySize; ++address) {
      Memory[address] = uint8_t(address * 7 + (address >> 8) * 13 + 1);
    }
  }

  THeadlessPlatform Host;
  TSpectrumSession Session{Host};
  TMachineMemoryView Memory;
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
