// Text into Spectrum key strokes, strokes into frames, and the command line's
// two ways of giving a value.
#include "typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "key_schedule.h"
#include "platform.h"

namespace {

using namespace VirtualKey;
constexpr uint8_t Caps = Control;
constexpr uint8_t Symbol = Shift;

struct TStrokeCase {
  const char* Text;
  std::vector<TKeyStroke> Strokes;
};

TEST(Typing, EachCharacterIsTheStrokesThatTypeIt) {
  const TStrokeCase cases[] = {
      {"a", {{'A'}}},
      {"A", {{Caps, 'A'}}},
      {"7", {{'7'}}},
      {" ", {{Space}}},
      {"\n", {{Return}}},
      {"\\n", {{Return}}},
      {"\"", {{Symbol, 'P'}}},
      {"=", {{Symbol, 'L'}}},
      {"`", {{Symbol, 'X'}}},  // the pound sign's code
      {"^", {{Symbol, 'H'}}},
      {"_", {{Symbol, '0'}}},
      {"\\\\", {{Caps, Symbol}, {Symbol, 'D'}}},  // a backslash, in the extended mode
      {"{", {{Caps, Symbol}, {Symbol, 'F'}}},
      {"p1", {{'P'}, {'1'}}},
  };
  for (const TStrokeCase& c : cases) EXPECT_EQ(StrokesForText(c.Text), c.Strokes) << c.Text;
}

TEST(Typing, KeyNamesInAnyCase) {
  EXPECT_EQ(KeyByName("a"), 'A');
  EXPECT_EQ(KeyByName("0"), '0');
  EXPECT_EQ(KeyByName("enter"), Return);
  EXPECT_EQ(KeyByName("Caps"), Caps);
  EXPECT_EQ(KeyByName("SYMBOL"), Symbol);
  EXPECT_EQ(KeyByName("k-fire"), Insert);
  EXPECT_EQ(KeyByName("K-LEFT"), Left);
}

// "a\nb" from frame 10, keys held 2 frames, 3 up between, 7 after ENTER.
TEST(Typing, StrokesFollowOneAnotherWithTheLongerGapAfterEnter) {
  const TKeySchedule schedule(StrokesForText("a\nb"), {10, 2, 3, 7}, {{24, Insert, 3}});
  EXPECT_EQ(schedule.TypingEnd(), 29);
  std::vector<std::string> downs;
  for (int frame = 9; frame <= 29; ++frame) {
    const std::bitset<256> down = schedule.KeysDownIn(frame);
    std::string keys;
    if (down.test('A')) keys += "A";
    if (down.test(Return)) keys += "ENTER";
    if (down.test('B')) keys += "B";
    if (down.test(Insert)) keys += "FIRE";
    downs.push_back(keys);
  }
  const std::vector<std::string> expected = {
      "",  "A", "A", "", "", "", "ENTER", "ENTER", "", "", "", "", "", "", "", "BFIRE", "BFIRE", "FIRE", "", "", "",
  };
  EXPECT_EQ(downs, expected);
}

TEST(Typing, CommandLineTakesValuesAfterAnEqualsSignOrAsTheNextWord) {
  const TRunOptions o = ParseCommandLine({"--frames=5", "--type", "x", "--key=3:K-UP:2", "--", "-odd.Z80"});
  EXPECT_EQ(o.Frames, 5);
  ASSERT_TRUE(o.Typing);
  EXPECT_EQ(o.Typing->size(), 1u);
  ASSERT_EQ(o.Keys.size(), 1u);
  EXPECT_EQ(o.Keys[0].From, 3);
  EXPECT_EQ(o.Keys[0].Key, Up);
  EXPECT_EQ(o.Keys[0].Frames, 2);
  EXPECT_EQ(o.Snapshot, "-odd.Z80");
  EXPECT_EQ(o.SnapshotFormat, TSnapshotFormat::Z80);
}

}  // namespace
