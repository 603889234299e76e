// The host-key map, sampled by the frame hook and read back through the ports.
#include "keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "machine.h"
#include "machine_test_support.h"

namespace {

using namespace VirtualKey;

// The Spectrum's half-rows as host keys, bit 0 first; the port that reads
// half-row i alone has address line A(8+i) low.
const std::vector<std::vector<uint8_t>> HalfRows = {
    {Control, 'Z', 'X', 'C', 'V'}, {'A', 'S', 'D', 'F', 'G'}, {'Q', 'W', 'E', 'R', 'T'},
    {'1', '2', '3', '4', '5'},     {'0', '9', '8', '7', '6'}, {'P', 'O', 'I', 'U', 'Y'},
    {Return, 'L', 'K', 'J', 'H'},  {Space, Shift, 'M', 'N', 'B'},
};

uint16_t HalfRowPort(int row) { return uint16_t(0xFFFE & ~(0x100 << row)); }

class Keyboard : public TMachineTest {
 protected:
  void Sample(std::initializer_list<uint8_t> keys) {
    Host.ReleaseAllKeys();
    for (uint8_t key : keys) Host.HoldKey(key);
    ScanKeyboard();
  }
  bool NothingPressed() const {
    return std::all_of(KeyRows.begin(), KeyRows.end(), [](uint8_t row) { return row == 0xFF; }) && JoystickState == 0;
  }
};

TEST_F(Keyboard, EveryMatrixKeyPressesItsOwnBit) {
  for (int row = 0; row < 8; ++row) {
    for (int bit = 0; bit < 5; ++bit) {
      Sample({HalfRows[row][bit]});
      for (int other = 0; other < 8; ++other) {
        const uint8_t expected = other == row ? uint8_t(0xFF & ~(1 << bit)) : 0xFF;
        EXPECT_EQ(SpectrumPortIn(HalfRowPort(other)), expected)
            << "key " << std::hex << int(HalfRows[row][bit]) << " port " << HalfRowPort(other);
      }
      EXPECT_EQ(JoystickState, 0);
    }
  }
}

struct TKeyCase {
  const char* Name;
  std::vector<uint8_t> Keys;
  uint16_t Port;
  uint8_t Expected;
};

TEST_F(Keyboard, CombinationsReadOnThePorts) {
  const TKeyCase cases[] = {
      {"nothing", {}, 0x00FE, 0xFF},
      {"nothing", {}, 0x0001, 0xFF},
      {"Ctrl", {Control}, 0xFEFE, 0xFE},
      {"Space", {Space}, 0x7FFE, 0xFE},
      {"Ctrl and Z", {Control, 'Z'}, 0xFEFE, 0xFC},
      {"Backspace", {Back}, 0xFEFE, 0xFE},
      {"Backspace", {Back}, 0xEFFE, 0xFE},
      {"Backspace", {Back}, 0xFDFE, 0xFF},
      {"Backspace and Ctrl", {Back, Control}, 0xFEFE, 0xFE},
      {"Backspace and 9", {Back, '9'}, 0xEFFE, 0xFC},
      {"Shift and P", {Shift, 'P'}, 0x7FFE, 0xFD},
      {"Shift and P", {Shift, 'P'}, 0xDFFE, 0xFE},
      {"A and P on two half-rows", {'A', 'P'}, 0xDDFE, 0xFE},
      {"everything", {Control, 'A', 'Q', '1', '0', 'P', Return, Space}, 0xFFFE, 0xFF},
      {"Insert and Up", {Insert, Up}, 0xFF1F, 0x18},
      {"Up and Down", {Up, Down}, 0xFF1F, 0x0C},
      {"Left", {Left}, 0xFF1F, 0x02},
      {"Right", {Right}, 0xFF1F, 0x01},
      {"Right", {Right}, 0x001F, 0x01},
      {"Right and Ctrl", {Right, Control}, 0x001F, 0x00},
      {"Right", {Right}, 0xFEFE, 0xFF},
  };
  for (const TKeyCase& c : cases) {
    Host.ReleaseAllKeys();
    for (uint8_t key : c.Keys) Host.HoldKey(key);
    ScanKeyboard();
    EXPECT_EQ(SpectrumPortIn(c.Port), c.Expected) << c.Name << ", port " << std::hex << c.Port;
  }
}

TEST_F(Keyboard, OtherHostKeysPressNothing) {
  std::set<uint8_t> mapped = {Back, Left, Up, Right, Down, Insert};
  for (const auto& row : HalfRows) mapped.insert(row.begin(), row.end());
  ASSERT_EQ(mapped.size(), 46u);
  // Among them the numeric keypad 0x60-0x6F with keypad 5 at 0x65, the
  // function keys 0x70-0x87, Alt, Tab, Escape and the left/right Shift and Ctrl.
  for (int key = 0; key < 256; ++key) {
    if (mapped.count(uint8_t(key))) continue;
    Sample({uint8_t(key)});
    EXPECT_TRUE(NothingPressed()) << "host key " << std::hex << key;
  }
}

TEST_F(Keyboard, AsksEachMappedKeyOncePerSample) {
  std::multiset<uint8_t> expected = {Back, Left, Up, Right, Down, Insert};
  for (const auto& row : HalfRows) expected.insert(row.begin(), row.end());
  Host.ForgetAskedKeys();
  ScanKeyboard();
  const std::vector<uint8_t>& asked = Host.AskedKeys();
  EXPECT_EQ(asked.size(), 46u);
  EXPECT_EQ(std::multiset<uint8_t>(asked.begin(), asked.end()), expected);
}

TEST_F(Keyboard, PresentsTheInterruptForTheFrame) {
  TZ80Context& c = SpectrumProcessor();
  c.IntBusByte = 0x00;
  c.IntAccepted = 1;
  ScanKeyboard();
  EXPECT_EQ(c.IntBusByte, 0xFF);
  EXPECT_EQ(c.IntAccepted, 0);
}

TEST_F(Keyboard, ASampleHoldsUntilTheNext) {
  Sample({'A', Insert});
  Host.ReleaseAllKeys();
  Host.HoldKey('S');
  EXPECT_EQ(SpectrumPortIn(0xFDFE), 0xFE) << "A stays down until the next sample";
  EXPECT_EQ(SpectrumPortIn(0xFF1F), 0x10);
  ScanKeyboard();
  EXPECT_EQ(SpectrumPortIn(0xFDFE), 0xFD);
  EXPECT_EQ(SpectrumPortIn(0xFF1F), 0x00);
  // Pressed and let go between two samples: never seen.
  Host.ReleaseAllKeys();
  Host.HoldKey('Q');
  Host.ReleaseKey('Q');
  ScanKeyboard();
  EXPECT_TRUE(NothingPressed());
}

TEST_F(Keyboard, IsSampledAtTheEndOfEveryFrame) {
  Memory[0x0000] = 0x18;  // JR $
  Memory[0x0001] = 0xFE;
  Host.HoldKey('G');
  Host.ForgetAskedKeys();
  Z80RunFrame(SpectrumContextNumber);
  Z80RunFrame(SpectrumContextNumber);
  EXPECT_EQ(Host.AskedKeys().size(), 2 * 46u);
  EXPECT_EQ(SpectrumPortIn(0xFDFE), 0xEF);
}

}  // namespace
