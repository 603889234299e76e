// Text into Spectrum key strokes, and strokes into the keys down in each frame.
#include "typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_schedule.h"
#include "platform.h"

namespace {

using namespace VirtualKey;
constexpr uint8_t Caps = SpectrumKey::CapsShift;
constexpr uint8_t Symbol = SpectrumKey::SymbolShift;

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
      {"\"", {{Symbol, 'P'}}},
      {"=", {{Symbol, 'L'}}},
      {"`", {{Symbol, 'X'}}},  // the pound sign's code
      {"^", {{Symbol, 'H'}}},
      {"_", {{Symbol, '0'}}},
      {"\\", {{Caps, Symbol}, {Symbol, 'D'}}},  // a backslash, in the extended mode
      {"{", {{Caps, Symbol}, {Symbol, 'F'}}},
      {"p1", {{'P'}, {'1'}}},
      // The Spectrum's own characters, in UTF-8, as the free firmware reads them.
      {"\u00A3", {{Symbol, 'X'}}},
      {"\u00A9", {{Symbol, 'I'}}},
      {"1\u00A3\u00A92", {{'1'}, {Symbol, 'X'}, {Symbol, 'I'}, {'2'}}},
  };
  for (const TStrokeCase& c : cases) EXPECT_EQ(StrokesForText(c.Text), c.Strokes) << c.Text;
}

TEST(Typing, ACharacterWithoutAKeyIsNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"caf\xC3\xA9", "'\xC3\xA9' has no key on the Spectrum"},  // e acute, named as itself
      {"\u20AC", "'\u20AC' has no key on the Spectrum"},
      {"a\tb", "'\\x09' has no key on the Spectrum"},
      {"\x7F", "'\\x7F' has no key on the Spectrum"},
      {"caf\xC3", "the byte \\xC3 is not UTF-8 text"},  // cut short
      {"\xA3", "the byte \\xA3 is not UTF-8 text"},     // a continuation byte alone
      {"\xC0\xA0", "the byte \\xC0 is not UTF-8 text"},  // an overlong space
      {"\xED\xA0\x80", "the byte \\xED is not UTF-8 text"},  // a surrogate
  };
  for (const auto& [text, message] : cases) {
    try {
      StrokesForText(text);
      ADD_FAILURE() << text << " was typed";
    } catch (const ETypingError& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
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

// A text's schedule is the schedule of its strokes.
TEST(Typing, TextScheduleTypesTheTextsStrokes) {
  const TTypingPace pace{3, 2, 1, 4};
  const TKeySchedule fromText("Ab\n", pace);
  const TKeySchedule fromStrokes(StrokesForText("Ab\n"), pace);
  EXPECT_EQ(fromText.TypingEnd(), fromStrokes.TypingEnd());
  for (int frame = 0; frame <= fromText.TypingEnd(); ++frame) EXPECT_EQ(fromText.KeysDownIn(frame), fromStrokes.KeysDownIn(frame)) << frame;
  EXPECT_THROW(TKeySchedule("\t", pace), ETypingError);
}

}  // namespace
