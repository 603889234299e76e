// Decoding .tap and .tzx files: the blocks read, the blocks skipped with a
// note, and every file that cannot be decoded to its end refused whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "machine_test_support.h"
#include "tape_builder.h"
#include "tape_file.h"
#include "tape_flow.h"

namespace {

// Builds .tap and .tzx images byte by byte with TTapeBuilder, hands them to DecodeTape and checks
// the TTape that comes back, or the ETapeError thrown instead. The order of the builder calls is
// the order of the blocks on the tape, so a reordered call changes the indices and block numbers
// expected further down. Messages and notes count blocks from 1, while Blocks and the Repeat of a
// tape count them from 0. The tests share no state; only the last one touches the disk, through
// ReadTapeFile.
TEST(TapeFile, TapBlocksAreStandardBlocksWithTheirPilotByFlagAndASecondsPause) {
  TTapeBuilder tap;
  // The flag byte alone selects the pilot: 0x00 gives 8063 pulses, 0xFF gives 3223.
  tap.TapBlock(FirmwareBlock(0x00, {1, 2, 3})).TapBlock(FirmwareBlock(0xFF, {4}));
  const TTape tape = DecodeTape(tap.Image, TTapeFormat::Tap, "t.tap");
  ASSERT_EQ(tape.Blocks.size(), 2u);
  const auto& header = std::get<TPulseBlock>(tape.Blocks[0].Body);
  const auto& data = std::get<TPulseBlock>(tape.Blocks[1].Body);
  EXPECT_TRUE(header.Standard);
  EXPECT_EQ(header.Tones[0].Count, 8063u);
  EXPECT_EQ(data.Tones[0].Count, 3223u);
  EXPECT_EQ(data.Data.Bytes, FirmwareBlock(0xFF, {4}));
  // Three bytes of 8 bits: the flag, the single data byte and the checksum, all of them kept as
  // data.
  EXPECT_EQ(data.Data.BitCount, 24u);
  EXPECT_EQ(data.PauseMs, 1000);
}

TEST(TapeFile, TzxTurboBlockKeepsItsOwnTimingsAndUsedBits) {
  TTapeBuilder tzx;
  // The timings come as pilot, first sync, second sync, zero bit and one bit, then the pilot's
  // pulse count, the used bits of the last byte and the pause in ms. Nearly all differ, so that
  // two swapped fields would show.
  tzx.TzxHeader().Turbo({1000, 300, 310, 400, 800, 77, 3, 5}, {0xAA, 0xE0});
  const TTape tape = DecodeTape(tzx.Image, TTapeFormat::Tzx, "t.tzx");
  const auto& turbo = std::get<TPulseBlock>(tape.Blocks.at(0).Body);
  EXPECT_FALSE(turbo.Standard);
  // The pilot and the two sync pulses each become a tone, in playing order, so index 2 is the
  // second sync.
  ASSERT_EQ(turbo.Tones.size(), 3u);
  EXPECT_EQ(turbo.Tones[0].Length, 1000);
  EXPECT_EQ(turbo.Tones[0].Count, 77u);
  EXPECT_EQ(turbo.Tones[2].Length, 310);
  EXPECT_EQ(turbo.Data.ZeroPulse, 400);
  EXPECT_EQ(turbo.Data.OnePulse, 800);
  // 8 bits of the first byte and the 3 used bits of the last make 11.
  EXPECT_EQ(turbo.Data.BitCount, 11u);
  EXPECT_EQ(turbo.PauseMs, 5);
}

// Each kind of block states its size differently, and the pure tone at the end is found only if
// every skip before it was exact. Much of the filler repeats values that are block IDs themselves
// (0x34, 0x40, 0x16, 0x23), so a skip that stops short lands on something that looks like a block.
TEST(TapeFile, InformationAndUnknownBlocksAreSkippedByTheirOwnLengths) {
  TTapeBuilder tzx;
  tzx.TzxHeader();
  // The length of 5 covers the count (1), the offset (2), the text's length (1) and the text (1).
  tzx.Byte(0x28).Word(5).Byte(1).Word(1).Byte(1).Text("A");          // select, a 2-byte length
  tzx.Byte(0x30).Byte(3).Text("abc");                                 // text
  // The 5 is the display time; the length is the second byte, 2.
  tzx.Byte(0x31).Byte(5).Byte(2).Text("hi");                          // message
  tzx.Byte(0x32).Word(4).Byte(1).Byte(0).Byte(1).Text("T");           // archive info
  tzx.Byte(0x33).Byte(1).Byte(0).Byte(0).Byte(0);                     // hardware
  tzx.Byte(0x35).Text("POKEs           ").DoubleWord(2).Word(0xFFFF); // custom info
  // There is no length field: the block is always 9 bytes after its ID. Together with the ID, 0x5A
  // or "Z", it spells a TZX header again, as when two files are joined.
  tzx.Byte(0x5A).Text("XTape!").Byte(0x1A).Byte(1).Byte(20);          // glue
  tzx.Byte(0x2A).DoubleWord(0);                                       // stop if 48K
  tzx.Byte(0x2B).DoubleWord(1).Byte(1);                               // level
  tzx.Byte(0x34).Bytes(std::vector<uint8_t>(8, 0x34));                // emulation info
  tzx.Byte(0x40).Byte(1).Triple(2).Word(0x4040);                      // snapshot
  tzx.Byte(0x16).DoubleWord(3).Triple(0x161616);                      // another computer's
  tzx.Byte(0x4B).DoubleWord(2).Word(0x2323);                          // unknown
  tzx.PureTone(100, 1);
  const TTape tape = DecodeTape(tzx.Image, TTapeFormat::Tzx, "t.tzx");
  // The 13 blocks before the tone keep their places even when skipped, because jumps and calls
  // count blocks relative to their own position.
  ASSERT_EQ(tape.Blocks.size(), 14u);
  EXPECT_EQ(std::get<TPulseBlock>(tape.Blocks.back().Body).Tones[0].Length, 100);
  EXPECT_EQ(std::get<TControlBlock>(tape.Blocks[7].Body).Kind, TTapeControl::Stop);
  // Count carries the signal level of a level block.
  EXPECT_EQ(std::get<TControlBlock>(tape.Blocks[8].Body).Count, 1u);
  // Only these four kinds leave a note; the nine blocks before them are passed over silently. The
  // list is compared whole, so an extra note fails too.
  const std::vector<std::string> notes = {
      "block 10 (0x34): an emulation info block, skipped", "block 11 (0x40): a snapshot block, skipped",
      "block 12 (0x16): a block for another computer, skipped", "block 13 (0x4B): an unknown block, skipped by its length"};
  EXPECT_EQ(tape.Notes, notes);
}

TEST(TapeFile, RecordingsAndGeneralisedDataAreDecoded) {
  TTapeBuilder tzx;
  tzx.TzxHeader();
  // Two bytes with 3 used samples in the last give 8 + 3 = 11 samples.
  tzx.Byte(0x15).Word(79).Word(0).Byte(3).Triple(2).Byte(0xF0).Byte(0xA0);
  // CSW at 44100 Hz: 1 sample, a long pulse of 300 samples, 2 samples.
  tzx.Byte(0x18).DoubleWord(0x0A + 7).Word(0).Triple(44100).Byte(1).DoubleWord(3);
  // A 0 byte announces a pulse length in the next four bytes, so these three pulses take 1 + 5 + 1
  // = 7 bytes, the 7 added to the block's length above. One sample is 79.365 T-states: the first
  // pulse gives 79, the second 23809.52 plus the 0.37 left over gives 23809, the third 158.73 plus
  // 0.89 gives 159. Without the carry the last would be 158.
  tzx.Byte(1).Byte(0).DoubleWord(300).Byte(2);
  // A pilot of one symbol (2 pulses) repeated 3 times, 4 data symbols of 2 bits.
  tzx.Byte(0x19).DoubleWord(0x0E + 5 + 3 + 2 * 3 + 1).Word(0).DoubleWord(1).Byte(2).Byte(1).DoubleWord(4).Byte(1).Byte(2);
  // A symbol definition has room for the full number of pulses, and a length of 0 ends it early,
  // so only the 600 is kept. The last two values are the pilot stream: symbol 0, 3 times.
  tzx.Byte(0).Word(600).Word(0).Byte(0).Word(3);
  tzx.Byte(0).Word(100).Byte(3).Word(200).Byte(0x1B);
  const TTape tape = DecodeTape(tzx.Image, TTapeFormat::Tzx, "t.tzx");
  ASSERT_EQ(tape.Blocks.size(), 3u);
  EXPECT_EQ(std::get<TSampleBlock>(tape.Blocks[0].Body).SampleCount, 11u);
  // 1, 300 and 2 samples of 3500000 / 44100 T-states, the remainders carried.
  EXPECT_EQ(std::get<TRecordedPulses>(tape.Blocks[1].Body).Pulses, (std::vector<uint32_t>{79, 23809, 159}));
  const auto& generalised = std::get<TGeneralisedBlock>(tape.Blocks[2].Body);
  EXPECT_EQ(generalised.PilotSymbols.at(0).Pulses, (std::vector<uint16_t>{600}));
  EXPECT_EQ(generalised.PilotStream.at(0).Repeats, 3);
  // Two data symbols can be told apart by one bit, so the four of them fit in the one byte of the
  // stream.
  EXPECT_EQ(generalised.BitsPerSymbol, 1);
  EXPECT_EQ(generalised.DataSymbols.at(1).Flags, 3);
  EXPECT_EQ(generalised.DataStream, (std::vector<uint8_t>{0x1B}));
}

// One row of the table of refusals. Message is only the beginning of the expected error, so a row
// may leave out the wording that follows.
struct TMalformed {
  const char* Case;
  TTapeFormat Format;
  std::vector<uint8_t> File;
  const char* Message;
};

// Puts the valid header first, so the first block a case adds is block 1 in its message. Cases
// about the header itself build their bytes without this.
std::vector<uint8_t> TzxOf(const std::function<void(TTapeBuilder&)>& blocks) {
  TTapeBuilder tzx;
  tzx.TzxHeader();
  blocks(tzx);
  return tzx.Image;
}

TEST(TapeFile, EveryMalformedFileIsRefusedNamingTheFileTheBlockAndTheFault) {
  using enum TTapeFormat;
  // Each row is meant to break one rule, with the rest of the file valid up to that point. Where a
  // block's own length is at fault, more bytes follow it, so that the end of the file cannot be
  // what is reported: "level without its byte" has a whole pure tone after it. Jump targets are
  // tested just outside both ends: from block 2, -2 leads to block 0, and from block 1 of two, 2
  // leads to block 3.
  const std::vector<TMalformed> cases = {
      {"tap length past the end", Tap, {5, 0, 0xFF, 1}, "bad: block 1: runs past the end of the file"},
      {"tap length cut short", Tap, TTapeBuilder().TapBlock({0xFF, 0xFF}).Byte(7).Image,
       "bad: block 2: runs past the end of the file"},
      {"tap block without a flag", Tap, {0, 0}, "bad: block 1: a data block without a flag byte"},
      {"empty tap", Tap, {}, "bad: an empty tape, without a single block"},
      {"wrong signature", Tzx, {'Z', 'X', 'T', 'a', 'p', 'f', '!', 0x1A, 1, 20},
       "bad: not a TZX tape: it does not start with \"ZXTape!\" and 0x1A"},
      {"header cut short", Tzx, {'Z', 'X', 'T', 'a', 'p', 'e'}, "bad: not a TZX tape"},
      {"version 2", Tzx, TTapeBuilder().TzxHeader(2, 0).PureTone(1, 1).Image,
       "bad: TZX version 2.0 is not supported; only versions 1.x are"},
      {"no blocks", Tzx, TzxOf([](TTapeBuilder&) {}), "bad: an empty tape, without a single block"},
      {"standard data past the end", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x10).Word(1000).Word(20).Byte(0xFF); }),
       "bad: block 1 (0x10): runs past the end of the file"},
      {"turbo used bits 0", Tzx, TzxOf([](TTapeBuilder& t) { t.PureTone(1, 1).Turbo({1, 1, 1, 1, 1, 1, 0, 0}, {1}); }),
       "bad: block 2 (0x11): the used bits of the last byte are 0, not 1 to 8"},
      {"pure data used bits 9", Tzx, TzxOf([](TTapeBuilder& t) { t.PureData(1, 2, 9, 0, {1}); }),
       "bad: block 1 (0x14): the used bits of the last byte are 9, not 1 to 8"},
      {"pure tone cut short", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x12).Word(100).Byte(1); }),
       "bad: block 1 (0x12): runs past the end of the file"},
      {"pulse sequence cut short", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x13).Byte(3).Word(1).Word(2); }),
       "bad: block 1 (0x13): runs past the end of the file"},
      {"direct recording used samples 0", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x15).Word(79).Word(0).Byte(0).Triple(1).Byte(0); }),
       "bad: block 1 (0x15): the used samples of the last byte are 0, not 1 to 8"},
      {"jump to itself", Tzx, TzxOf([](TTapeBuilder& t) { t.PureTone(1, 1).Jump(0); }),
       "bad: block 2 (0x23): its target, 0 blocks away, is not another block of the tape"},
      {"jump past the end", Tzx, TzxOf([](TTapeBuilder& t) { t.Jump(2).PureTone(1, 1); }),
       "bad: block 1 (0x23): its target, 2 blocks away, is not another block of the tape"},
      {"jump before the start", Tzx, TzxOf([](TTapeBuilder& t) { t.PureTone(1, 1).Jump(-2); }),
       "bad: block 2 (0x23): its target, -2 blocks away, is not another block of the tape"},
      {"call out of range", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x26).Word(2).Word(1).Word(5).PureTone(1, 1).Byte(0x27); }),
       "bad: block 1 (0x26): its target, 5 blocks away, is not another block of the tape"},
      {"loop end without a start", Tzx, TzxOf([](TTapeBuilder& t) { t.PureTone(1, 1).LoopEnd(); }),
       "bad: block 2 (0x25): the end of a loop that was never started"},
      {"loop without an end", Tzx, TzxOf([](TTapeBuilder& t) { t.LoopStart(2).PureTone(1, 1); }),
       "bad: block 1 (0x24): a loop that never ends"},
      {"loop in a loop", Tzx, TzxOf([](TTapeBuilder& t) { t.LoopStart(2).LoopStart(2).LoopEnd().LoopEnd(); }),
       "bad: block 2 (0x24): a loop inside the loop of block 1 (0x24)"},
      {"csw z-rle", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x18).DoubleWord(0x0A).Word(0).Triple(44100).Byte(2).DoubleWord(0); }),
       "bad: block 1 (0x18): Z-RLE compressed CSW data is not supported; only RLE is"},
      {"csw unknown compression", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x18).DoubleWord(0x0A).Word(0).Triple(44100).Byte(3).DoubleWord(0); }),
       "bad: block 1 (0x18): unknown CSW compression 0x03"},
      {"csw rate 0", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x18).DoubleWord(0x0A).Word(0).Triple(0).Byte(1).DoubleWord(0); }),
       "bad: block 1 (0x18): a CSW recording with a sample rate of 0"},
      {"csw long pulse cut short", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x18).DoubleWord(0x0A + 3).Word(0).Triple(44100).Byte(1).DoubleWord(1).Byte(0).Word(1); }),
       "bad: block 1 (0x18): the CSW pulse data ends inside a long pulse"},
      {"csw length past the end", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x18).DoubleWord(0x40).Word(0).Triple(44100).Byte(1).DoubleWord(0); }),
       "bad: block 1 (0x18): runs past the end of the file"},
      {"generalised pilot names a missing symbol", Tzx,
       TzxOf([](TTapeBuilder& t) { t.Byte(0x19).DoubleWord(0x0E + 3 + 3).Word(0).DoubleWord(1).Byte(1).Byte(1).DoubleWord(0).Byte(0).Byte(2).Byte(0).Word(5).Byte(1).Word(1); }),
       "bad: block 1 (0x19): the pilot stream names symbol 1 of 1"},
      {"generalised parts past its length", Tzx,
       TzxOf([](TTapeBuilder& t) { t.Byte(0x19).DoubleWord(0x0E + 3).Word(0).DoubleWord(0).Byte(0).Byte(0).DoubleWord(64).Byte(1).Byte(2).Byte(0).Word(5).Bytes(std::vector<uint8_t>(16, 0)); }),
       "bad: block 1 (0x19): its parts run past the block's own length"},
      {"generalised symbol level rule", Tzx,
       TzxOf([](TTapeBuilder& t) { t.Byte(0x19).DoubleWord(0x0E + 3 + 3).Word(0).DoubleWord(1).Byte(1).Byte(1).DoubleWord(0).Byte(0).Byte(2).Byte(4).Word(5).Byte(0).Word(1); }),
       "bad: block 1 (0x19): symbol 0 has an unknown level rule 0x04"},
      {"select past the end", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x28).Word(9).Byte(1); }),
       "bad: block 1 (0x28): runs past the end of the file"},
      {"level without its byte", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x2B).DoubleWord(0).PureTone(1, 1); }),
       "bad: block 1 (0x2B): its length leaves no room for the level"},
      {"archive info past the end", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x32).Word(40).Byte(1); }),
       "bad: block 1 (0x32): runs past the end of the file"},
      {"custom info past the end", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x35).Text("POKEs           ").DoubleWord(9); }),
       "bad: block 1 (0x35): runs past the end of the file"},
      {"unknown block past the end", Tzx, TzxOf([](TTapeBuilder& t) { t.PureTone(1, 1).Byte(0x4B).DoubleWord(100).Byte(0); }),
       "bad: block 2 (0x4B): runs past the end of the file"},
      {"unknown block without its length", Tzx, TzxOf([](TTapeBuilder& t) { t.Byte(0x4B).Byte(1); }),
       "bad: block 1 (0x4B): runs past the end of the file"},
  };
  for (const TMalformed& c : cases) {
    SCOPED_TRACE(c.Case);
    try {
      DecodeTape(c.File, c.Format, "bad");
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "decoded";
    } catch (const ETapeError& error) {
      // substr stops at the end of a shorter error, which then compares unequal instead of
      // throwing.
      EXPECT_EQ(std::string(error.what()).substr(0, std::string(c.Message).size()), c.Message);
    }
  }
}

// Repeat is empty when the order of blocks comes to an end. Otherwise it holds the moves made
// until a state comes round again, and the blocks that last move leaves and enters. A state is
// more than a position: in "call of the block before" the first call enters block 0 with a call
// newly pending, so only the second call, move 4, repeats an earlier state.
TEST(TapeFile, BlockOrderWithoutAnEndIsFoundWhereItComesRound) {
  const auto tzx = [](const std::function<void(TTapeBuilder&)>& blocks) {
    TTapeBuilder builder;
    // TzxHeader returns the builder itself, so the blocks are appended to the image decoded below.
    blocks(builder.TzxHeader());
    return DecodeTape(builder.Image, TTapeFormat::Tzx, "t.tzx").Repeat;
  };
  // For "jump back", blocks 0, 1 and 2 are three moves, and the third leads from block 2 to block
  // 1: {3, 2, 1}. A stop block counts as a move like the others and does not end the round.
  const struct {
    const char* Case;
    std::function<void(TTapeBuilder&)> Blocks;
    std::optional<TTapeRepeat> Repeat;
  } cases[] = {
      {"loop, call and return that end",
       [](TTapeBuilder& t) { t.LoopStart(3).PureTone(9, 1).LoopEnd().Call({2}).PureTone(9, 1).PureTone(9, 1).Return(); },
       std::nullopt},
      {"jump forward", [](TTapeBuilder& t) { t.Jump(2).PureTone(9, 1).PureTone(9, 1); }, std::nullopt},
      {"jump back", [](TTapeBuilder& t) { t.PureTone(9, 1).PureTone(9, 1).Jump(-1); }, TTapeRepeat{3, 2, 1}},
      {"call of the block before", [](TTapeBuilder& t) { t.PureTone(9, 1).Call({-1}); }, TTapeRepeat{4, 1, 0}},
      // The loop plays twice, the jump goes back into it with the loop done,
      // and the loop's end leads on to the jump again.
      {"jump back into a loop", [](TTapeBuilder& t) { t.LoopStart(2).PureTone(9, 1).LoopEnd().Jump(-2); }, TTapeRepeat{8, 2, 3}},
      {"jumps to each other", [](TTapeBuilder& t) { t.Jump(1).Jump(-1); }, TTapeRepeat{2, 1, 0}},
      {"stop block in the round", [](TTapeBuilder& t) { t.PureTone(9, 1).Pause(0).Jump(-2); }, TTapeRepeat{3, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const std::optional<TTapeRepeat> repeat = tzx(c.Blocks);
    // Has to be fatal, since the lines below read both values.
    ASSERT_EQ(repeat.has_value(), c.Repeat.has_value());
    if (!repeat) continue;
    EXPECT_EQ(repeat->Steps, c.Repeat->Steps);
    EXPECT_EQ(repeat->From, c.Repeat->From);
    EXPECT_EQ(repeat->To, c.Repeat->To);
  }
  // A block order too long to follow to its end: 65535 rounds of 257 moves.
  const std::optional<TTapeRepeat> endless = tzx([](TTapeBuilder& t) {
    // 256 group ends and the loop end make 257 moves a round, some 16.8 million in all. The loop
    // does end, but beyond the limit on moves followed.
    t.LoopStart(0xFFFF);
    for (int i = 0; i < 256; ++i) t.GroupEnd();
    t.LoopEnd();
  });
  ASSERT_TRUE(endless.has_value());
  // A set Repeat therefore does not prove an endless tape: at the limit the search gives up and
  // reports the limit as its steps, with To left empty because no return was found.
  EXPECT_EQ(endless->Steps, MostFlowSteps);
  EXPECT_FALSE(endless->To.has_value());
}

TEST(TapeFile, FileIsReadByItsSignatureOrItsNameAndItsErrorsNameIt) {
  // Must come before the first WriteFile and live to the end of the test, as the file names are
  // relative.
  const TTemporaryWorkingDirectory directory;
  // The pulse counts 2 and 3 tell the two .tzx files apart in the checks below.
  WriteFile("game.TZX", TTapeBuilder().TzxHeader().PureTone(10, 2).Image);
  WriteFile("game.tap", TTapeBuilder().TapBlock(FirmwareBlock(0xFF, {9})).Image);
  // A .tzx under a .tap's name, as downloads are sometimes named.
  WriteFile("misnamed.tap", TTapeBuilder().TzxHeader().PureTone(10, 3).Image);
  EXPECT_EQ(std::get<TPulseBlock>(ReadTapeFile("game.TZX").Blocks.at(0).Body).Tones[0].Count, 2u);
  EXPECT_TRUE(std::get<TPulseBlock>(ReadTapeFile("game.tap").Blocks.at(0).Body).Standard);
  // Decoded as .tzx although named .tap, so the signature takes precedence over the name.
  EXPECT_EQ(std::get<TPulseBlock>(ReadTapeFile("misnamed.tap").Blocks.at(0).Body).Tones[0].Count, 3u);
  // The inner catch checks the text and the macro checks the type, which needs the error thrown
  // on: without the rethrow the macro would see no exception and fail.
  EXPECT_THROW(
      {
        try {
          ReadTapeFile("missing.tap");
        } catch (const ETapeError& error) {
          EXPECT_STREQ(error.what(), "missing.tap: File not found");
          throw;
        }
      },
      ETapeError);
}

}  // namespace
