// The deck's signal: every pulse, pause and control block in T-state time.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "tape_builder.h"
#include "tape_deck.h"

namespace {

// One stretch of the signal at one level.
struct TRun {
  bool High;
  uint64_t Length;
  bool operator==(const TRun&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TRun& run) { return out << (run.High ? "high " : "low ") << run.Length; }

std::shared_ptr<const TTape> Tzx(const TTapeBuilder& builder) {
  return std::make_shared<const TTape>(DecodeTape(builder.Image, TTapeFormat::Tzx, "test.tzx"));
}

// The signal from time 0, asked about at every T-state, as runs of one level;
// the open run after the last change is left out.
std::vector<TRun> Runs(TTapeDeck& deck, uint64_t until) {
  std::vector<TRun> runs;
  bool level = deck.LevelAt(0);
  uint64_t start = 0;
  for (uint64_t time = 1; time < until; ++time) {
    const bool now = deck.LevelAt(time);
    if (now == level) continue;
    runs.push_back({level, time - start});
    level = now;
    start = time;
  }
  return runs;
}

// Merges neighbouring runs of the same level, as the signal shows them.
std::vector<TRun> Merged(const std::vector<TRun>& runs) {
  std::vector<TRun> merged;
  for (const TRun& run : runs) {
    if (!merged.empty() && merged.back().High == run.High) {
      merged.back().Length += run.Length;
    } else {
      merged.push_back(run);
    }
  }
  return merged;
}

constexpr bool Low = false;
constexpr bool High = true;

TEST(TapeDeck, PlaysToneSequenceDataPauseGroupLoopAndJumpInTime) {
  TTapeBuilder tzx;
  tzx.TzxHeader()
      .GroupStart("all")
      .PureTone(1000, 3)
      .PulseSequence({500, 700})
      .LoopStart(2)
      .PureData(300, 600, 2, 0, {0x80})  // two bits: 1 then 0
      .LoopEnd()
      .Jump(2)
      .PureTone(5000, 1)  // jumped over
      .GroupEnd()
      .Pause(3)
      .PureTone(200, 2);
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 0);
  const std::vector<TRun> expected = Merged({
      {Low, 1000}, {High, 1000}, {Low, 1000},                    // tone
      {High, 500}, {Low, 700},                                   // sequence
      {High, 600}, {Low, 600}, {High, 300}, {Low, 300},          // data
      {High, 600}, {Low, 600}, {High, 300}, {Low, 300},          // data again
      {High, 3500}, {Low, 7000},                                 // pause: 1 ms at the next level, then low
      {Low, 200}, {High, 200},                                   // after a pause the first pulse is low
  });
  const uint64_t length = std::accumulate(expected.begin(), expected.end(), uint64_t(0),
                                          [](uint64_t sum, const TRun& run) { return sum + run.Length; });
  // The last pulse is high, as the deck is after the end: it runs on.
  EXPECT_EQ(Runs(deck, length + 5000), std::vector<TRun>(expected.begin(), expected.end() - 1));
  EXPECT_EQ(deck.State(), TTapeState::Ended);
  EXPECT_EQ(deck.StateTime(), length);
}

TEST(TapeDeck, PlaysRecordingsLevelsAndGeneralisedSymbolsByTheirLevelRules) {
  TTapeBuilder tzx;
  tzx.TzxHeader();
  tzx.Byte(0x15).Word(100).Word(0).Byte(4).Triple(1).Byte(0xB0);  // samples 1, 0, 1, 1
  tzx.Byte(0x2B).DoubleWord(1).Byte(0);                           // low
  // CSW at 35000 Hz (100 T-states a sample): pulses of 2 and 3 samples.
  tzx.Byte(0x18).DoubleWord(0x0A + 2).Word(0).Triple(35000).Byte(1).DoubleWord(2).Byte(2).Byte(3);
  tzx.PureTone(400, 1);  // goes on at the recording's last level
  // A pilot of one edge symbol twice; data: a symbol without an edge, then one forced low.
  tzx.Byte(0x19).DoubleWord(0x0E + 13).Word(0).DoubleWord(1).Byte(1).Byte(1).DoubleWord(2).Byte(1).Byte(2);
  tzx.Byte(0).Word(500).Byte(0).Word(2);
  tzx.Byte(1).Word(100).Byte(2).Word(150).Byte(0x40);
  tzx.PureTone(250, 1);
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 0);
  const std::vector<TRun> expected = {{High, 100}, {Low, 100}, {High, 200}, {Low, 200},
                                      {High, 300 + 400}, {Low, 500}, {High, 500 + 100}, {Low, 150}};
  EXPECT_EQ(Runs(deck, 5000), expected);
  EXPECT_EQ(deck.StateTime(), 2800u);  // the last tone, high, ends the tape
}

TEST(TapeDeck, GeneralisedSymbolsWithoutPulsesArePassedAtOnce) {
  // A pilot run of 65535 and a data stream of 2^32-1 of symbols without
  // pulses, the data's a single symbol (no bits in the stream), then a tone.
  TTapeBuilder tzx;
  tzx.TzxHeader().Byte(0x19).DoubleWord(0x0E + 9).Word(0).DoubleWord(1).Byte(1).Byte(1).DoubleWord(0xFFFFFFFF).Byte(1).Byte(1);
  tzx.Byte(0).Word(0).Byte(0).Word(0xFFFF).Byte(0).Word(0);
  tzx.PureTone(100, 2);
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 0);
  EXPECT_FALSE(deck.LevelAt(0));
  EXPECT_EQ(deck.Block(), 1u);
  EXPECT_TRUE(deck.LevelAt(100));
}

TEST(TapeDeck, StandardBlockHasItsPilotSyncsAndBitsMostSignificantFirst) {
  TTapeBuilder tzx;
  tzx.TzxHeader().Standard(FirmwareBlock(0xFF, {}), 2);  // a data block: 0xFF then its checksum 0xFF
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 0);
  std::vector<TRun> expected;
  for (uint32_t pulse = 0; pulse < 3223; ++pulse) expected.push_back({pulse % 2 == 1, 2168});
  expected.push_back({High, 667});
  expected.push_back({Low, 735});
  for (int bit = 0; bit < 16; ++bit) expected.insert(expected.end(), {{High, 1710}, {Low, 1710}});
  expected.push_back({High, 3500});  // the pause's first millisecond ends the last pulse
  expected.push_back({Low, 3500});
  EXPECT_EQ(Runs(deck, 3223 * 2168 + 667 + 735 + 16 * 3420 + 3500 + 3500 + 100), Merged(expected));
}

TEST(TapeDeck, HeaderBlockHasTheLongPilot) {
  TTapeBuilder tzx;
  tzx.TzxHeader().Standard(FirmwareBlock(0x00, {}), 0);
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 0);
  const std::vector<TRun> runs = Runs(deck, 8064 * 2168 + 2000);
  ASSERT_GT(runs.size(), 8065u);
  EXPECT_EQ(runs[8061], (TRun{High, 2168}));
  EXPECT_EQ(runs[8062], (TRun{Low, 2168}));  // the last of 8063 pilot pulses
  EXPECT_EQ(runs[8063], (TRun{High, 667}));
  EXPECT_EQ(runs[8064], (TRun{Low, 735}));
  EXPECT_EQ(runs[8065], (TRun{High, 855}));  // the flag byte's first 0 bit
}

TEST(TapeDeck, StopBlockStopsUntilPlayedAndStopResumesMidPulse) {
  TTapeBuilder tzx;
  tzx.TzxHeader().PureTone(1000, 2).Pause(0).PureTone(1000, 2);
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 100);
  EXPECT_FALSE(deck.LevelAt(100));
  EXPECT_TRUE(deck.LevelAt(1100));
  deck.LevelAt(5000);
  ASSERT_EQ(deck.State(), TTapeState::Stopped);
  EXPECT_TRUE(deck.StoppedByTape());
  EXPECT_EQ(deck.StateTime(), 2100u);
  EXPECT_TRUE(deck.LevelAt(9000));  // a stopped deck reads high
  deck.Play(10000);
  EXPECT_FALSE(deck.LevelAt(10000));  // the level the tape stopped at goes on
  EXPECT_FALSE(deck.LevelAt(10999));
  EXPECT_TRUE(deck.LevelAt(11000));
  deck.Stop(11400);  // 600 T-states of this pulse are left
  EXPECT_FALSE(deck.StoppedByTape());
  deck.Play(20000);
  EXPECT_TRUE(deck.LevelAt(20599));
  EXPECT_EQ(deck.State(), TTapeState::Playing);
  deck.LevelAt(20600);
  EXPECT_EQ(deck.State(), TTapeState::Ended);
  EXPECT_EQ(deck.StateTime(), 20600u);
}

TEST(TapeDeck, RewindStopsAtTheFirstBlock) {
  TTapeBuilder tzx;
  tzx.TzxHeader().PureTone(1000, 3);
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 0);
  deck.LevelAt(2500);
  deck.Rewind(2500);
  EXPECT_EQ(deck.State(), TTapeState::Stopped);
  deck.Play(5000);
  EXPECT_FALSE(deck.LevelAt(5999));
  EXPECT_TRUE(deck.LevelAt(6000));
}

TEST(TapeDeck, TapeThatGoesRoundWithoutTimeEnds) {
  TTapeBuilder tzx;
  tzx.TzxHeader().Jump(1).Jump(-1);
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 0);
  EXPECT_TRUE(deck.LevelAt(10));
  EXPECT_EQ(deck.State(), TTapeState::Ended);
}

TEST(TapeDeck, TapeWithoutAnEndIsPlayedThroughWhereItComesRoundAlsoPastAFastLoad) {
  TTapeBuilder tzx;
  tzx.TzxHeader().PureTone(1000, 10).Standard(FirmwareBlock(0xFF, {7}), 0).Jump(-2);
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 0);
  deck.LevelAt(9999);
  EXPECT_FALSE(deck.PlayedThrough());
  ASSERT_NE(deck.StandardBlockAhead(10000), nullptr);
  deck.SkipStandardBlock(10000);
  EXPECT_FALSE(deck.PlayedThrough()) << "the jump back is still to come";
  deck.LevelAt(10000);  // the jump, and the tone again
  EXPECT_TRUE(deck.PlayedThrough());
  EXPECT_EQ(deck.State(), TTapeState::Playing);
  deck.Rewind(20000);
  EXPECT_FALSE(deck.PlayedThrough());
}

TEST(TapeDeck, StandardBlockAheadInItsPilotOrAfterThePause) {
  TTapeBuilder tzx;
  tzx.TzxHeader().Standard(FirmwareBlock(0x00, {1, 2}), 100).GroupStart("x").Standard(FirmwareBlock(0xFF, {3}), 0);
  TTapeDeck deck;
  deck.Insert(Tzx(tzx), 0);
  const TPulseBlock* first = deck.StandardBlockAhead(1'000'000);  // in the pilot
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Data.Bytes, FirmwareBlock(0x00, {1, 2}));
  deck.SkipStandardBlock(1'000'000);
  const TPulseBlock* second = deck.StandardBlockAhead(1'000'000);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Data.Bytes, FirmwareBlock(0xFF, {3}));
  EXPECT_EQ(deck.StandardBlockAhead(1'000'000 + 3223 * 2168 + 100), nullptr);  // in the syncs
}

}  // namespace
