// The host-key map, sampled by the frame hook and read back through the ports.
#include "keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine.h"
#include "machine_clock.h"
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

// Clears one address line and bit 0: row 3 gives 0xFFFE without 0x0800, which is 0xF7FE.
uint16_t HalfRowPort(int row) { return uint16_t(0xFFFE & ~(0x100 << row)); }

class Keyboard : public TMachineTest {
 protected:
  // Replaces whatever was held before, so each sample stands for exactly the given keys.
  void Sample(std::initializer_list<uint8_t> keys) {
    Host.ReleaseAllKeys();
    for (uint8_t key : keys) Host.HoldKey(key);
    ScanKeyboard();
  }
  // The two states have opposite senses: a pressed matrix key clears its bit, while a joystick
  // direction sets one.
  bool NothingPressed() const {
    return std::all_of(KeyRows.begin(), KeyRows.end(), [](uint8_t row) { return row == 0xFF; }) && JoystickState == 0;
  }
};

// A matrix key as a failure names it: the host key, and the Spectrum key where
// that has another name.
std::string MatrixKeyName(uint8_t key) {
  switch (key) {
    case Control: return "Ctrl: CAPS SHIFT";
    case Shift: return "Shift: SYMBOL SHIFT";
    case Return: return "Return: ENTER";
    case Space: return "Space";
    // Letters and digits have their ASCII codes as host key codes, so the code itself is the name.
    // The keys without a printable code are handled above.
    default: return std::string(1, char(key));
  }
}

// What one host key drives: matrix bits as (KeyRows byte, bit), joystick bits.
struct TKeyEffect {
  std::string Name;
  uint8_t HostKey;
  std::vector<std::pair<int, int>> MatrixBits;
  uint8_t JoystickBits;
};

// Every host key of the key table: the 40 matrix keys, Backspace, the arrows
// and Insert.
std::vector<TKeyEffect> KeyTable() {
  std::vector<TKeyEffect> table;
  for (int row = 0; row < 8; ++row)
    for (int bit = 0; bit < 5; ++bit) table.push_back({MatrixKeyName(HalfRows[row][bit]), HalfRows[row][bit], {{row, bit}}, 0});
  // The one host key that presses two matrix keys, on different half-rows.
  table.push_back({"Backspace: CAPS SHIFT and 0", Back, {{0, 0}, {4, 0}}, 0});
  table.push_back({"Right", Right, {}, 0x01});
  table.push_back({"Left", Left, {}, 0x02});
  table.push_back({"Down", Down, {}, 0x04});
  table.push_back({"Up", Up, {}, 0x08});
  table.push_back({"Insert: fire", Insert, {}, 0x10});
  return table;
}

// Each key is checked twice, in the sampled state and through the ports. Comparing all eight rows
// also catches a key that presses something extra.
TEST_F(Keyboard, EveryHostKeyDrivesItsOwnBitsAndNothingElse) {
  for (const TKeyEffect& key : KeyTable()) {
    SCOPED_TRACE(::testing::Message() << key.Name << ", host key " << std::hex << int(key.HostKey));
    Sample({key.HostKey});
    std::array<uint8_t, 8> rows;
    rows.fill(0xFF);
    // 'D' is bit 2 of half-row 1, so that row becomes 0xFB and the others stay 0xFF.
    for (auto [row, bit] : key.MatrixBits) rows[row] &= uint8_t(~(1 << bit));
    EXPECT_EQ(KeyRows, rows);
    EXPECT_EQ(JoystickState, key.JoystickBits);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(SpectrumPortIn(HalfRowPort(row)), rows[row]) << "half-row " << row;
    // The high byte FFh selects no half-row, so the joystick is read without any keyboard bits
    // mixed in.
    EXPECT_EQ(SpectrumPortIn(0xFF1F), key.JoystickBits);
  }
}

struct TKeyCase {
  const char* Name;
  std::vector<uint8_t> Keys;
  uint16_t Port;
  uint8_t Expected;
};

// A port with several address lines low reads the AND of those half-rows: 0xDDFE selects rows 1
// and 5, and A and P both clear bit 0, giving 0xFE. Port 0x001F ANDs the joystick with all rows,
// so Right alone reads 0x01, but with Ctrl down it reads 0x01 & 0xFE = 0x00.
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
  std::set<uint8_t> mapped;
  for (const TKeyEffect& key : KeyTable()) mapped.insert(key.HostKey);
  // 40 matrix keys, Backspace, four arrows and Insert. A set drops duplicates, so the count also
  // proves that no host key is listed twice.
  ASSERT_EQ(mapped.size(), 46u);
  // Among them the numeric keypad 0x60-0x6F with keypad 5 at 0x65, the
  // function keys 0x70-0x87, Alt, Tab, Escape and the left/right Shift and Ctrl.
  for (int key = 0; key < 256; ++key) {
    if (mapped.count(uint8_t(key))) continue;
    Sample({uint8_t(key)});
    EXPECT_TRUE(NothingPressed()) << "host key " << std::hex << key;
  }
}

// Backspace drives two matrix bits and must still be asked for once. Multisets keep duplicates, so
// a key queried twice, or one left out, makes the comparison fail whatever the order of the
// queries.
TEST_F(Keyboard, AsksEachMappedKeyOncePerSample) {
  std::multiset<uint8_t> expected;
  for (const TKeyEffect& key : KeyTable()) expected.insert(key.HostKey);
  // Drops queries logged before this sample.
  Host.ForgetAskedKeys();
  ScanKeyboard();
  const std::vector<uint8_t>& asked = Host.AskedKeys();
  EXPECT_EQ(asked.size(), 46u);
  EXPECT_EQ(std::multiset<uint8_t>(asked.begin(), asked.end()), expected);
}

// Both fields start with values the scan must change. On a Z80 the bus byte FFh is the opcode of
// RST 38h in interrupt mode 0 and the low byte of the vector address in mode 2.
TEST_F(Keyboard, PresentsTheInterruptForTheFrame) {
  TZ80Context& c = SpectrumProcessor();
  c.IntBusByte = 0x00;
  c.IntAccepted = 1;
  ScanKeyboard();
  EXPECT_EQ(c.IntBusByte, 0xFF);
  EXPECT_EQ(c.IntAccepted, 0);
}

// The ports serve the stored sample and do not ask the host: after A is released and S held they
// still read 0xFE, and the next scan turns that into 0xFD. The joystick is held in the same way.
TEST_F(Keyboard, ASampleHoldsUntilTheNext) {
  Sample({'A', Insert});
  Host.ReleaseAllKeys();
  Host.HoldKey('S');
  EXPECT_EQ(SpectrumPortIn(0xFDFE), 0xFE) << "A stays down until the next sample";
  EXPECT_EQ(SpectrumPortIn(0xFF1F), 0x10);
  ScanKeyboard();
  EXPECT_EQ(SpectrumPortIn(0xFDFE), 0xFD);
  EXPECT_EQ(SpectrumPortIn(0xFF1F), 0x00);
}

// The machine's frame hook, counted.
int FrameHookCalls = 0;
// Holds the hook that CountingFrameHook replaces; it must be set before a frame runs with the
// counter in place.
TFrameHook MachineFrameHook = nullptr;
// Passes the call on, because the machine's own hook is what samples the keyboard.
void CountingFrameHook() {
  ++FrameHookCalls;
  MachineFrameHook();
}

TEST_F(Keyboard, IsSampledAtTheEndOfEveryFrame) {
  // The jump has offset -2 and lands on itself, so the processor spends the frame without changing
  // memory or using a port.
  Memory[0x0000] = 0x18;  // JR $
  Memory[0x0001] = 0xFE;
  TZ80Context& c = SpectrumProcessor();
  // Saved before the replacement below; in the other order the counting hook would call itself
  // without end.
  MachineFrameHook = c.FrameHook;
  c.FrameHook = CountingFrameHook;
  FrameHookCalls = 0;
  Host.HoldKey('G');
  RunSpectrumFrame();
  EXPECT_EQ(FrameHookCalls, 1);
  // G is bit 4 of half-row 1. It was held before the frame began, but no scan is made here by the
  // test itself, so the value comes from the frame hook.
  EXPECT_EQ(SpectrumPortIn(0xFDFE), 0xEF) << "the sample at the frame's end";
  Host.ReleaseAllKeys();
  // A second frame shows that the hook runs again and that the release is picked up.
  RunSpectrumFrame();
  EXPECT_EQ(FrameHookCalls, 2);
  EXPECT_EQ(SpectrumPortIn(0xFDFE), 0xFF);
}

}  // namespace
