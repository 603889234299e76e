// A real Z80 program, assembled at build time, run frame by frame over a plain
// 64 KiB array; its results are checked against values worked out by hand.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "z80_fixture.h"

namespace {

std::vector<uint8_t> ReadProgram(const char* name) {
  std::ifstream file(std::string(Z80_PROGRAM_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class Program : public Z80Fixture {
 protected:
  uint16_t Word(uint16_t address) { return uint16_t(Memory[address] | Memory[address + 1] << 8); }

  // Runs whole frames until the program halts; false if it never does.
  bool RunUntilHalted(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      Z80RunFrame(1);
      if (c.Halted) return true;
    }
    return false;
  }
};

TEST_F(Program, WorkoutLeavesTheExpectedResults) {
  const std::vector<uint8_t> program = ReadProgram("workout.bin");
  ASSERT_GT(program.size(), 100u);
  std::copy(program.begin(), program.end(), Memory.begin());
  Recording = false;
  c.IFF1 = c.IFF2 = 1;  // the program's own DI must keep interrupts out
  c.IntMode = IntMode1;
  ASSERT_TRUE(RunUntilHalted(10));

  EXPECT_EQ(Word(0x9000), 20100);  // 1 + ... + 200
  EXPECT_EQ(Word(0x9002), 5535);   // 123 * 45
  EXPECT_EQ(Word(0x9004), 7);      // "HELLO, Z80 WORLD"
  EXPECT_EQ(Memory[0x9006], 0x12);  // BCD 1234 + 5678 = 6912
  EXPECT_EQ(Memory[0x9007], 0x69);

  std::vector<uint8_t> table = {0x5A, 0x03, 0xF0, 0x3C, 0x81, 0x00, 0x7E, 0x42, 0x99, 0x18};
  std::sort(table.begin(), table.end());
  uint8_t checksum = 0;
  for (uint8_t byte : table) checksum = uint8_t((checksum << 1 | checksum >> 7) ^ byte);
  EXPECT_EQ(Memory[0x9008], checksum);
  const auto sorted = std::search(Memory.begin(), Memory.begin() + program.size(), table.begin(), table.end());
  EXPECT_NE(sorted, Memory.begin() + program.size()) << "the table is sorted in place";

  EXPECT_EQ(Memory[0x9009], 0x08);  // SET 0, 2, 7, RES 0, then RL: 0x84 -> 0x08
  EXPECT_EQ(Memory[0x900A], 1);     // the carry out of that RL
  EXPECT_EQ(Memory[0x900B], 0xFB);  // NEG 5
  EXPECT_EQ(Memory[0x900C], 0x42);  // RLD with (HL) = 0x34, A = 0x12
  EXPECT_EQ(Memory[0x900D], 0x13);
  EXPECT_EQ(Word(0x900E), 0x8001);  // ADC HL: 0x7FFF + 1 + carry
  EXPECT_EQ(Word(0x9010), 0x2222);  // HL' through EXX
  EXPECT_EQ(Word(0x9012), 0x0300);  // 3 * 0x0100
  EXPECT_EQ(Word(0x9014), 0xF000);  // the stack is balanced
  EXPECT_EQ(Memory[0x9016], 5);     // set bits of 0xB5
  EXPECT_EQ(std::string(Memory.begin() + 0xA000, Memory.begin() + 0xA010), "HELLO, Z80 WORLD");
  EXPECT_EQ(c.IntAccepted, 0);
}

}  // namespace
