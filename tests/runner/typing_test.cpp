// The --type text with its escapes, key names, and the command line's two
// ways of giving a value.
#include "key_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "platform.h"

namespace {

using namespace VirtualKey;
constexpr uint8_t Caps = Control;
constexpr uint8_t Symbol = Shift;

// The escapes of --type come out as the characters they stand for.
TEST(Typing, TypeOptionEscapesAreEnterAndBackslash) {
  const std::pair<const char*, std::vector<TKeyStroke>> cases[] = {
      {"\\n", {{Return}}},
      {"a\\nb", {{'A'}, {Return}, {'B'}}},
      {"\\\\", {{Caps, Symbol}, {Symbol, 'D'}}},  // a backslash, in the extended mode
      {"\n", {{Return}}},
  };
  for (const auto& [text, strokes] : cases) EXPECT_EQ(StrokesForTypeOption(text), strokes) << text;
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
