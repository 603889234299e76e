// Loading 48K .z80 snapshots: every version, packed or not, gives the same
// machine state as the equivalent .sna, and anything else is refused whole.
#include "z80_snapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "border.h"
#include "io_error.h"
#include "machine.h"
#include "machine_test_support.h"
#include "snapshot.h"
#include "snapshot_builder.h"
#include "z80_file_builder.h"

namespace {

// Each test starts from patterned memory and keeps a copy of the processor and memory. Restart
// puts the copy back between cases, and refused loads are checked against it.
class Z80Snapshot : public TMachineTest {
 protected:
  void SetUp() override {
    TMachineTest::SetUp();
    FillMemoryWithPattern();
    Start = SpectrumProcessor();
    StartMemory = Memory;
  }
  // Puts back the processor and the memory and nothing else. Without it a case could pass on the
  // state the case before it left behind.
  void Restart() {
    SpectrumProcessor() = Start;
    Memory = StartMemory;
  }

  // The RAM of the state being saved, with runs of equal bytes, of ED bytes
  // and single ED bytes, so that packing has work to do at page edges too.
  static TSnapshot PackableSnapshot() {
    TSnapshot s;
    std::fill(&s.At(0x5000), &s.At(0x5000) + 0x300, 0x00);
    std::fill(&s.At(0x6000), &s.At(0x6000) + 7, 0xED);
    // PackZ80 writes this ED and the 0x42 after it as they are, because the byte after a single ED
    // does not start a run. The eight 0x42 left then pack as a run.
    s.At(0x6100) = 0xED;
    std::fill(&s.At(0x6101), &s.At(0x6101) + 9, 0x42);
    s.At(0x7FFF) = 0xED;  // the last byte of page 8
    // Version 1 packs the RAM in one piece and meets three ED bytes in a row here. Versions 2 and
    // 3 pack page by page, with two of them ending page 4 and the third opening page 5.
    s.At(0xBFFE) = 0xED;
    s.At(0xBFFF) = 0xED;  // a run across the end of page 4
    s.At(0xC000) = 0xED;
    std::fill(&s.At(0xE000), &s.At(0xE000) + 600, 0xE5);  // longer than one run
    s.At(0x8F00) = 0x34;
    s.At(0x8F01) = 0x92;
    s.R = 0xB3;  // bit 7 set: it travels in the flags byte
    // With bit 7 of R, the border makes the flags byte 5 << 1 | 1 = 0x0B, or 0x2B when a version 1
    // file is packed; the R byte itself holds 0x33.
    s.Border = 5;
    return s;
  }

  TTemporaryWorkingDirectory Directory;
  TZ80Context Start;
  std::vector<uint8_t> StartMemory;
};

struct TVersionCase {
  const char* Name;
  TZ80FileOptions Options;
};

TEST_F(Z80Snapshot, EveryVersionLoadsTheStateOfTheSameSna) {
  const TVersionCase cases[] = {
      {"version 1", {1, false, 0, 0}},
      {"version 1 packed", {1, true, 0, 0}},
      {"version 2", {2, false, 23, 0}},
      {"version 2 packed", {2, true, 23, 0}},
      {"version 2, 48K with Interface 1", {2, true, 23, 1}},
      {"version 3", {3, false, 54, 0}},
      {"version 3 packed", {3, true, 54, 0}},
      {"version 3 of 55 bytes, 48K with M.G.T.", {3, true, 55, 3}},
  };
  const TSnapshot state = PackableSnapshot();
  WriteFile("game.sna", state.Bytes());
  Host.QueueSnapshotAnswer("game.sna");
  LoadSnapshot();
  const TZ80Context expected = SpectrumProcessor();
  const std::vector<uint8_t> expectedMemory = Memory;
  for (const TVersionCase& c : cases) {
    Restart();
    const std::vector<uint8_t> file = Z80File(state, c.Options);
    if (c.Options.Compressed) {
      // The RAM alone is 49152 bytes, so a smaller file proves that runs were packed and that the
      // load has something to unpack.
      ASSERT_LT(file.size(), 49152u) << c.Name << ": packing packed nothing";
    }
    WriteFile("game.z80", file);
    ApplySnapshot(ReadZ80File("game.z80"));
    EXPECT_EQ(BorderColour(), 5) << c.Name;
    EXPECT_TRUE(SameContext(SpectrumProcessor(), expected)) << c.Name;
    // Compared inside EXPECT_TRUE, so that a failure names the case instead of printing memory
    // bytes.
    EXPECT_TRUE(Memory == expectedMemory) << c.Name;
  }
}

// The file's header has no field for a halt, so the load itself has to clear it; a processor left
// halted would not run the loaded program.
TEST_F(Z80Snapshot, LoadClearsAHaltOfTheReplacedProgram) {
  SpectrumProcessor().Halted = 1;
  WriteFile("game.z80", Z80File(TSnapshot(), {3, true, 54, 0}));
  ApplySnapshot(ReadZ80File("game.z80"));
  EXPECT_EQ(SpectrumProcessor().Halted, 0);
}

// Message is the start of the expected text, not always all of it: some messages go on with a
// count that the table leaves out, so the test compares prefixes.
struct TRefusalCase {
  const char* Name;
  std::vector<uint8_t> File;
  const char* Message;
};

std::vector<uint8_t> Changed(std::vector<uint8_t> file, std::size_t offset, uint8_t value) {
  file.at(offset) = value;
  return file;
}
std::vector<uint8_t> Cut(std::vector<uint8_t> file, std::size_t length) {
  file.resize(length);
  return file;
}
std::vector<uint8_t> Appended(std::vector<uint8_t> file, std::size_t count, uint8_t value) {
  file.insert(file.end(), count, value);
  return file;
}
// With the end marker of a compressed version 1 file after it.
std::vector<uint8_t> Ended(std::vector<uint8_t> file) {
  // The same four bytes that Z80File writes. With them a memory cut short still ends properly, so
  // the refusal must come from the unpacked size.
  file.insert(file.end(), {0x00, 0xED, 0xED, 0x00});
  return file;
}

// A refused file leaves the running machine exactly as it was.
TEST_F(Z80Snapshot, AnythingButA48KSnapshotIsRefusedWhole) {
  const TSnapshot s;
  const std::vector<uint8_t> v1 = Z80File(s, {1, false, 0, 0});
  const std::vector<uint8_t> v1Packed = Z80File(s, {1, true, 0, 0});
  const std::vector<uint8_t> v2 = Z80File(s, {2, true, 23, 0});
  const std::vector<uint8_t> v3 = Z80File(s, {3, false, 54, 0});
  // Version 3's first block: 32 + 54 header bytes, then length, page, data.
  constexpr std::size_t FirstPage = 32 + 54 + 2;
  // Memory that ends in a run of ten zeros, ED ED 0A 00 before the end marker;
  // a count of eleven runs past the end of the memory.
  TSnapshot endsInZeros;
  std::fill(endsInZeros.Ram.end() - 10, endsInZeros.Ram.end(), 0x00);
  std::vector<uint8_t> v1Overflowing = Z80File(endsInZeros, {1, true, 0, 0});
  // From the end back there are four bytes of marker, the run's value, then its count, hence size
  // - 6. The assertion confirms that layout before the count is changed; 0x0B then makes the
  // memory one byte too long.
  ASSERT_EQ(v1Overflowing[v1Overflowing.size() - 6], 0x0A);
  v1Overflowing[v1Overflowing.size() - 6] = 0x0B;
  // Offsets count from the start of the file. In v3 the first block has its length at 86 and 87,
  // its page at 88 and its data from 89 to 16472, so FirstPage + 16387 = 16475 is the second
  // block's page number. Cutting 16384 + 1 bytes takes the last block's page number too; 16384 + 3
  // takes the whole block.
  const TRefusalCase cases[] = {
      {"empty", {}, "too short for a .z80 snapshot: 0 bytes, the header alone is 30"},
      {"header only", Cut(v1, 30), "the memory ends early: 0 bytes instead of 49152"},
      {"version 1 cut short", Cut(v1, 30000), "the memory ends early: 29970 bytes instead of 49152"},
      {"version 1 packed, cut short", Cut(v1Packed, 5000), "the compressed memory ends early: it unpacks to "},
      {"version 1 packed, cut short before its end marker", Ended(Cut(v1Packed, 5000)),
       "the compressed memory ends early: it unpacks to "},
      {"version 1 packed, overflowing", v1Overflowing, "the compressed memory unpacks to more than 49152 bytes"},
      {"version 1 with the SamRam ROM", Changed(v1, 12, 0x10), "saved with the SamRam ROM switched in"},
      {"interrupt mode 3", Changed(v1, 29, 0x03), "interrupt mode 3, which the Z80 does not have"},
      {"128K, version 2", Z80File(s, {2, true, 23, 3}), "a 128K Spectrum snapshot; only 48K snapshots load"},
      {"128K, version 3", Z80File(s, {3, true, 54, 4}), "a 128K Spectrum snapshot; only 48K snapshots load"},
      {"+3", Z80File(s, {3, true, 54, 7}), "a Spectrum +3 snapshot; only 48K snapshots load"},
      {"Pentagon", Z80File(s, {2, true, 23, 9}), "a Pentagon 128 snapshot; only 48K snapshots load"},
      {"TS2068", Z80File(s, {3, true, 55, 128}), "a Timex TS2068 snapshot; only 48K snapshots load"},
      {"unknown hardware", Z80File(s, {3, true, 54, 77}), "a snapshot of unknown hardware (type 77)"},
      {"16K", Changed(v3, 37, 0x80), "a 16K Spectrum snapshot; only 48K snapshots load"},
      {"Interface 1 ROM paged", Changed(Z80File(s, {2, true, 23, 1}), 36, 0xFF), "saved with the Interface 1 ROM paged in"},
      {"Multiface ROM paged", Changed(v3, 60, 0xFF), "saved with the Multiface ROM paged in"},
      {"RAM over the ROM", Changed(v3, 61, 0xFF), "saved with RAM in place of the ROM"},
      {"additional header of 30", Changed(v3, 30, 30), "an additional header of 30 bytes, which no .z80 version has"},
      {"header cut", Cut(v3, 50), "the file ends inside its header"},
      {"block header cut", Cut(v3, v3.size() - 16384 - 1), "the file ends inside a memory block's header"},
      {"page cut", Cut(v3, v3.size() - 1), "memory page 8 ends early"},
      {"page missing", Cut(v3, v3.size() - 16384 - 3), "memory page 8 is missing"},
      {"page twice", Changed(v3, FirstPage + 16387, 4), "memory page 4 appears twice"},
      {"128K page", Changed(v3, FirstPage, 3), "memory page 3, which a 48K Spectrum does not have"},
      {"packed page too short", Changed(Changed(v3, FirstPage - 2, 100), FirstPage - 1, 0),
       "memory page 4 ends early: it unpacks to "},
      {"9 trailing bytes", Appended(v3, 9, 0x61), "9 trailing bytes after the memory pages"},
      {"2 trailing bytes", Appended(v3, 2, 0x00), "2 trailing bytes after the memory pages"},
  };
  for (const TRefusalCase& c : cases) {
    Restart();
    WriteFile("game.z80", c.File);
    // Stays empty if nothing is thrown, and then no expected message matches, so a file that loads
    // fails its case.
    std::string message;
    try {
      ApplySnapshot(ReadZ80File("game.z80"));
    } catch (const EZ80SnapshotError& error) {
      message = error.what();
    }
    EXPECT_EQ(message.rfind(c.Message, 0), 0u) << c.Name << ": " << message;
    EXPECT_TRUE(SameContext(SpectrumProcessor(), Start)) << c.Name;
    EXPECT_TRUE(Memory == StartMemory) << c.Name;
  }
}

// A file that cannot be opened gives EInOutError with its code, apart from the EZ80SnapshotError
// of a file with bad contents.
TEST_F(Z80Snapshot, FileErrorsAreTheMachinesInputOutputErrors) {
  try {
    ApplySnapshot(ReadZ80File("missing.z80"));
    FAIL() << "a missing file loaded";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), IoErrorCode::FileNotFound);
  }
  EXPECT_TRUE(SameContext(SpectrumProcessor(), Start));
}

}  // namespace
