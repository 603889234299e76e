/*
 * Turns the raw bytes of a tape image into a TTape. ReadTapeFile gathers the file and settles the
 * format, then DecodeTape has DecodeTap or DecodeTzx walk the bytes block by block, moving on by
 * the size that the block just decoded reports. A list of block names grows in step with the
 * tape's blocks, so a fault thrown deep in a decoder as TBlockFault leaves as an ETapeError naming
 * file and block. Jump, call and loop targets are linked only after the last block is known, and
 * FindRepeat runs after that because it follows the linked targets.
 */
#include "tape_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "binary_file.h"
#include "file_name.h"
#include "tape_flow.h"

namespace {

constexpr char TzxSignature[] = "ZXTape!\x1A";
// The literal's closing zero is not part of the signature: 9 bytes of array less 1 leaves 8 to
// compare.
constexpr std::size_t TzxSignatureSize = sizeof TzxSignature - 1;
// The major and minor version bytes follow the signature, so the first block id is at offset 10.
constexpr std::size_t TzxHeaderSize = TzxSignatureSize + 2;
constexpr uint8_t TzxMajorVersion = 1;
// T-states per second: a pulse of n samples recorded at a given rate lasts n * CswClock / rate.
constexpr uint32_t CswClock = 3'500'000;

// A fault in one block; the decoder adds the file and the block.
struct TBlockFault {
  std::string What;
};

// The bytes of one block, read with every length checked against the file.
class TBlockReader {
 public:
  TBlockReader(const std::vector<uint8_t>& file, std::size_t start) : File(file), Start(start) {}

  // Reads at offset from the start of the block's body.
  uint32_t Byte(std::size_t offset) const { return At(offset, 1)[0]; }
  // Words are little-endian: the bytes 0x34 0x12 read as 0x1234.
  uint32_t Word(std::size_t offset) const {
    const uint8_t* p = At(offset, 2);
    return p[0] | p[1] << 8;
  }
  uint32_t Triple(std::size_t offset) const {
    const uint8_t* p = At(offset, 3);
    return p[0] | p[1] << 8 | p[2] << 16;
  }
  // The top byte is widened to unsigned before the shift; as a plain int, a value of 0x80 or more
  // would be shifted into the sign bit.
  uint32_t DoubleWord(std::size_t offset) const {
    const uint8_t* p = At(offset, 4);
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
  }
  // Returns a copy, so decoded blocks do not depend on the file's buffer. The range is checked
  // before the vector is allocated, so a false length fails without claiming memory.
  std::vector<uint8_t> Bytes(std::size_t offset, std::size_t count) const {
    const uint8_t* p = At(offset, count);
    return std::vector<uint8_t>(p, p + count);
  }
  // Checks that the block's body of size bytes lies inside the file.
  void Require(std::size_t size) const { At(0, size); }

 private:
  // The second comparison runs only when the first has shown the start to lie within the file, so
  // its subtraction cannot wrap. A count of 0 exactly at the end of the file passes, which lets a
  // block without a body be the last one.
  const uint8_t* At(std::size_t offset, std::size_t count) const {
    if (Start + offset > File.size() || count > File.size() - Start - offset) {
      throw TBlockFault{"runs past the end of the file"};
    }
    return File.data() + Start + offset;
  }

  // Held by reference: the file's vector must outlive the reader and keep its size and storage
  // meanwhile.
  const std::vector<uint8_t>& File;
  // Where offset 0 lies: the byte after the id in a .tzx, the length word in a .tap.
  std::size_t Start;
};

std::string Hex(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// Three bytes with 5 used bits in the last give 2 * 8 + 5 = 21 bits. With no bytes the used bits
// are neither checked nor counted, as size() - 1 would wrap.
TDataBits DataBits(uint16_t zero, uint16_t one, std::vector<uint8_t> bytes, uint32_t usedBits) {
  if (!bytes.empty() && (usedBits < 1 || usedBits > 8)) {
    throw TBlockFault{"the used bits of the last byte are " + std::to_string(usedBits) + ", not 1 to 8"};
  }
  // Counted before the bytes are moved into the result, which leaves the vector without its size.
  const uint32_t bitCount = bytes.empty() ? 0 : uint32_t(bytes.size() - 1) * 8 + usedBits;
  return {zero, one, std::move(bytes), bitCount};
}

TPulseBlock StandardBlock(std::vector<uint8_t> bytes, uint16_t pauseMs) {
  using namespace StandardTiming;
  // Also guards the read of bytes[0] below. It makes a .tap block of length 0 a fault.
  if (bytes.empty()) throw TBlockFault{"a data block without a flag byte"};
  // The flag byte has to be read before the bytes are moved away: 0x00 gives the 8063 pulses of a
  // header, 0xFF the 3223 of data.
  const uint32_t pilot = bytes[0] < 0x80 ? HeaderPilotPulses : DataPilotPulses;
  return {{{PilotPulse, pilot}, {Sync1Pulse, 1}, {Sync2Pulse, 1}},
          DataBits(ZeroPulse, OnePulse, std::move(bytes), 8),
          pauseMs,
          true};
}

// A block body and the number of bytes it takes after its id.
struct TDecodedBlock {
  TTapeBlockBody Body;
  std::size_t Size;
  // Set only for blocks worth telling the user about; DecodeTzx puts the block's name in front.
  std::optional<std::string> Note;
};

// Target stays 0 until LinkControlFlow fills it in, so the result of a jump or a loop end is not
// ready to be followed yet.
TControlBlock Control(TTapeControl kind, uint32_t count = 0) { return {kind, count, 0, {}}; }

// CSW RLE: one byte per pulse, or 0 and a 32-bit length; lengths in samples,
// scaled to T-states with the remainder carried so that no error builds up.
std::vector<uint32_t> CswPulses(const std::vector<uint8_t>& data, uint32_t rate) {
  std::vector<uint32_t> pulses;
  uint64_t remainder = 0;  // of samples x clock, below one T-state
  for (std::size_t i = 0; i < data.size();) {
    uint32_t length = data[i++];
    if (length == 0) {
      // The zero marker is already consumed, so four more bytes must remain: 00 00 01 00 00 is one
      // pulse of 256 samples.
      if (data.size() - i < 4) throw TBlockFault{"the CSW pulse data ends inside a long pulse"};
      length = data[i] | data[i + 1] << 8 | data[i + 2] << 16 | uint32_t(data[i + 3]) << 24;
      i += 4;
    }
    // At 44100 samples a second, three pulses of one sample come out as 79, 79 and 80 T-states,
    // with remainders of 16100, 32200 and 4200. The product needs 64 bits. The rate must not be 0,
    // which the caller has checked.
    const uint64_t scaled = uint64_t(length) * CswClock + remainder;
    // A long pulse at a low rate can exceed 32 bits; it is held at the largest value instead of
    // wrapping to a short one.
    pulses.push_back(uint32_t(std::min<uint64_t>(scaled / rate, UINT32_MAX)));
    remainder = scaled % rate;
  }
  return pulses;
}

// A symbol takes a slot of fixed size, one flag byte and maxPulses words, however few pulses it
// uses. With maxPulses 3 a slot is 7 bytes, so symbol 2 starts 14 bytes after offset.
std::vector<TSymbol> Alphabet(const TBlockReader& in, std::size_t offset, uint32_t symbols, uint32_t maxPulses) {
  std::vector<TSymbol> alphabet;
  for (uint32_t s = 0; s < symbols; ++s) {
    const std::size_t at = offset + s * (1 + 2 * std::size_t(maxPulses));
    TSymbol symbol{uint8_t(in.Byte(at)), {}};
    if (symbol.Flags > 3) throw TBlockFault{"symbol " + std::to_string(s) + " has an unknown level rule " + Hex(symbol.Flags)};
    for (uint32_t p = 0; p < maxPulses; ++p) {
      const uint16_t pulse = uint16_t(in.Word(at + 1 + 2 * p));
      // A zero ends the symbol early; the rest of its slot is padding and is not read.
      if (pulse == 0) break;
      symbol.Pulses.push_back(pulse);
    }
    alphabet.push_back(std::move(symbol));
  }
  return alphabet;
}

TGeneralisedBlock Generalised(const TBlockReader& in, std::size_t bodySize) {
  // Every part is read through a reader bounded by the block's own length.
  TGeneralisedBlock block;
  // Offsets count from the block's length word, so the fixed fields end at 17 and the tables begin
  // at 18. The caller has made sure that the block is at least that long.
  block.PauseMs = uint16_t(in.Word(4));
  const uint32_t pilotCount = in.DoubleWord(6);
  const uint32_t pilotPulses = in.Byte(10);
  // A count byte of 0 stands for 256, which a byte cannot hold.
  const uint32_t pilotSymbols = in.Byte(11) == 0 ? 256 : in.Byte(11);
  block.DataSymbolCount = in.DoubleWord(12);
  const uint32_t dataPulses = in.Byte(16);
  const uint32_t dataSymbols = in.Byte(17) == 0 ? 256 : in.Byte(17);
  // Called before a table is read, so a huge count is refused before vectors grow for it. Sizes
  // come in as 64 bits because three times a 32-bit count may not fit in 32.
  auto within = [&](std::size_t offset, uint64_t size) {
    if (offset + size > bodySize) throw TBlockFault{"its parts run past the block's own length"};
  };
  std::size_t offset = 18;
  if (pilotCount > 0) {
    within(offset, uint64_t(pilotSymbols) * (1 + 2 * pilotPulses) + 3 * uint64_t(pilotCount));
    block.PilotSymbols = Alphabet(in, offset, pilotSymbols, pilotPulses);
    offset += pilotSymbols * (1 + 2 * pilotPulses);
    for (uint32_t i = 0; i < pilotCount; ++i, offset += 3) {
      const TSymbolRun run{uint8_t(in.Byte(offset)), uint16_t(in.Word(offset + 1))};
      // Keeps the run's index inside PilotSymbols.
      if (run.Symbol >= pilotSymbols) throw TBlockFault{"the pilot stream names symbol " + std::to_string(run.Symbol) + " of " + std::to_string(pilotSymbols)};
      block.PilotStream.push_back(run);
    }
  }
  if (block.DataSymbolCount > 0) {
    while ((1u << block.BitsPerSymbol) < dataSymbols) ++block.BitsPerSymbol;
    // BitsPerSymbol is now the least number of bits that can number the alphabet: 1 for 2 symbols,
    // 2 for 3, 8 for 256, and 0 for a single symbol, whose stream is empty. The stream is rounded
    // up to whole bytes: 5 symbols of 2 bits are 10 bits, so 2 bytes.
    const uint64_t streamSize = (uint64_t(block.BitsPerSymbol) * block.DataSymbolCount + 7) / 8;
    within(offset, uint64_t(dataSymbols) * (1 + 2 * dataPulses) + streamSize);
    block.DataSymbols = Alphabet(in, offset, dataSymbols, dataPulses);
    offset += dataSymbols * (1 + 2 * dataPulses);
    block.DataStream = in.Bytes(offset, std::size_t(streamSize));
  }
  return block;
}

// The blocks whose length is a 32-bit word at their start, the rule for every
// id added to the format after its first versions.
std::size_t LengthPrefixedSize(const TBlockReader& in) { return 4 + std::size_t(in.DoubleWord(0)); }

// Offsets are relative to the byte after the id. Several cases only work out a size without
// touching the bytes it covers, so the caller must check the returned size against the file.
TDecodedBlock DecodeTzxBlock(uint8_t id, const TBlockReader& in) {
  switch (id) {
    case 0x10: {
      const std::size_t length = in.Word(2);
      return {StandardBlock(in.Bytes(4, length), uint16_t(in.Word(0))), 4 + length, {}};
    }
    case 0x11: {
      const std::size_t length = in.Triple(0x0F);
      TPulseBlock block{{{uint16_t(in.Word(0)), in.Word(0x0A)}, {uint16_t(in.Word(2)), 1}, {uint16_t(in.Word(4)), 1}},
                        DataBits(uint16_t(in.Word(6)), uint16_t(in.Word(8)), in.Bytes(0x12, length), in.Byte(0x0C)),
                        uint16_t(in.Word(0x0D)),
                        false};
      return {std::move(block), 0x12 + length, {}};
    }
    case 0x12:
      return {TPulseBlock{{{uint16_t(in.Word(0)), in.Word(2)}}, {}, 0, false}, 4, {}};
    case 0x13: {
      // A pulse sequence becomes tones of one pulse each, so it needs no block type of its own.
      const std::size_t count = in.Byte(0);
      TPulseBlock block;
      for (std::size_t i = 0; i < count; ++i) block.Tones.push_back({uint16_t(in.Word(1 + 2 * i)), 1});
      return {std::move(block), 1 + 2 * count, {}};
    }
    case 0x14: {
      const std::size_t length = in.Triple(7);
      TPulseBlock block{{}, DataBits(uint16_t(in.Word(0)), uint16_t(in.Word(2)), in.Bytes(0x0A, length), in.Byte(4)),
                        uint16_t(in.Word(5)), false};
      return {std::move(block), 0x0A + length, {}};
    }
    case 0x15: {
      const std::size_t length = in.Triple(5);
      const uint32_t used = in.Byte(4);
      if (length > 0 && (used < 1 || used > 8)) {
        throw TBlockFault{"the used samples of the last byte are " + std::to_string(used) + ", not 1 to 8"};
      }
      const uint32_t count = length == 0 ? 0 : uint32_t(length - 1) * 8 + used;
      return {TSampleBlock{uint16_t(in.Word(0)), in.Bytes(8, length), count, uint16_t(in.Word(2))}, 8 + length, {}};
    }
    case 0x18: {
      const std::size_t size = LengthPrefixedSize(in);
      // The size includes its own four length bytes. The minimum checked next keeps size - 0x0E
      // below from wrapping.
      in.Require(size);
      if (size < 0x0E) throw TBlockFault{"its length is too short for a CSW header"};
      const uint32_t rate = in.Triple(6);
      const uint32_t compression = in.Byte(9);
      // CswPulses divides by the rate.
      if (rate == 0) throw TBlockFault{"a CSW recording with a sample rate of 0"};
      if (compression == 2) throw TBlockFault{"Z-RLE compressed CSW data is not supported; only RLE is"};
      if (compression != 1) throw TBlockFault{"unknown CSW compression " + Hex(compression)};
      return {TRecordedPulses{CswPulses(in.Bytes(0x0E, size - 0x0E), rate), uint16_t(in.Word(4))}, size, {}};
    }
    case 0x19: {
      const std::size_t size = LengthPrefixedSize(in);
      in.Require(size);
      if (size < 0x12) throw TBlockFault{"its length is too short for a generalised data header"};
      return {Generalised(in, size), size, {}};
    }
    case 0x20: {
      const uint16_t pause = uint16_t(in.Word(0));
      // A pause of 0 does not mean no pause but a stop; other values become a pulse block with
      // neither tones nor data.
      if (pause == 0) return {Control(TTapeControl::Stop), 2, {}};
      return {TPulseBlock{{}, {}, pause, false}, 2, {}};
    }
    case 0x21:
      return {Control(TTapeControl::Information), 1 + std::size_t(in.Byte(0)), {}};
    case 0x22:
      return {Control(TTapeControl::Information), 0, {}};
    case 0x23:
      // Count carries the raw 16-bit offset, which LinkControlFlow later reads as signed.
      return {Control(TTapeControl::Jump, in.Word(0)), 2, {}};
    case 0x24:
      return {Control(TTapeControl::LoopStart, in.Word(0)), 2, {}};
    case 0x25:
      return {Control(TTapeControl::LoopEnd), 0, {}};
    case 0x26: {
      const std::size_t count = in.Word(0);
      TControlBlock call = Control(TTapeControl::Call, uint32_t(count));
      // Offsets for now; made block indices once every block is known.
      for (std::size_t i = 0; i < count; ++i) call.Targets.push_back(in.Word(2 + 2 * i));
      return {std::move(call), 2 + 2 * count, {}};
    }
    case 0x27:
      return {Control(TTapeControl::Return), 0, {}};
    case 0x28:
      return {Control(TTapeControl::Information), 2 + std::size_t(in.Word(0)), {}};
    case 0x2A:
      return {Control(TTapeControl::Stop), LengthPrefixedSize(in), {}};
    case 0x2B: {
      const std::size_t size = LengthPrefixedSize(in);
      if (size < 5) throw TBlockFault{"its length leaves no room for the level"};
      // Any nonzero byte counts as level 1.
      return {Control(TTapeControl::SetLevel, in.Byte(4) ? 1 : 0), size, {}};
    }
    case 0x30:
      return {Control(TTapeControl::Information), 1 + std::size_t(in.Byte(0)), {}};
    case 0x31:
      // The length is the second byte here; the first is a separate field, hence the 2 added.
      return {Control(TTapeControl::Information), 2 + std::size_t(in.Byte(1)), {}};
    case 0x32:
      return {Control(TTapeControl::Information), 2 + std::size_t(in.Word(0)), {}};
    case 0x33:
      return {Control(TTapeControl::Information), 1 + 3 * std::size_t(in.Byte(0)), {}};
    case 0x35:
      return {Control(TTapeControl::Information), 0x14 + std::size_t(in.DoubleWord(0x10)), {}};
    case 0x5A:
      // 0x5A is the letter Z that opens the signature. Where two tapes were joined end to end,
      // this steps over the other 9 bytes of the second header.
      return {Control(TTapeControl::Information), 9, {}};
    case 0x16:
    case 0x17:
      return {Control(TTapeControl::Information), LengthPrefixedSize(in), "a block for another computer, skipped"};
    case 0x34:
      return {Control(TTapeControl::Information), 8, "an emulation info block, skipped"};
    case 0x40:
      return {Control(TTapeControl::Information), 4 + std::size_t(in.Triple(1)), "a snapshot block, skipped"};
    default:
      // An id not listed above is trusted to start with a 32-bit length; if that leads past the
      // end of the file, DecodeTzx reports the fault.
      return {Control(TTapeControl::Information), LengthPrefixedSize(in), "an unknown block, skipped by its length"};
  }
}

std::string BlockName(std::size_t index, uint8_t id, TTapeFormat format) {
  std::string name = "block " + std::to_string(index + 1);
  if (format == TTapeFormat::Tzx) name += " (" + Hex(id) + ")";
  return name;
}

void DecodeTap(const std::vector<uint8_t>& file, TTape& tape, std::vector<std::string>& names) {
  for (std::size_t at = 0; at < file.size();) {
    // Named before decoding, so that the handler below can use names.back() for the block at
    // fault.
    names.push_back(BlockName(tape.Blocks.size(), 0x10, TTapeFormat::Tap));
    try {
      const TBlockReader in(file, at);
      const std::size_t length = in.Word(0);
      tape.Blocks.push_back({0x10, StandardBlock(in.Bytes(2, length), StandardTiming::TapPauseMs)});
      // The length word does not count itself: a block of 19 bytes moves the position on by 21.
      at += 2 + length;
    } catch (const TBlockFault& fault) {
      throw ETapeError(tape.Name + ": " + names.back() + ": " + fault.What);
    }
  }
}

void DecodeTzx(const std::vector<uint8_t>& file, TTape& tape, std::vector<std::string>& names) {
  // The size is tested first because the comparison reads the signature's bytes from the file
  // without a check of its own.
  if (file.size() < TzxHeaderSize || !std::equal(TzxSignature, TzxSignature + TzxSignatureSize, file.begin())) {
    throw ETapeError(tape.Name + ": not a TZX tape: it does not start with \"ZXTape!\" and 0x1A");
  }
  if (file[TzxSignatureSize] != TzxMajorVersion) {
    throw ETapeError(tape.Name + ": TZX version " + std::to_string(file[TzxSignatureSize]) + "." +
                     std::to_string(file[TzxSignatureSize + 1]) + " is not supported; only versions 1.x are");
  }
  for (std::size_t at = TzxHeaderSize; at < file.size();) {
    const uint8_t id = file[at];
    names.push_back(BlockName(tape.Blocks.size(), id, TTapeFormat::Tzx));
    try {
      const TBlockReader in(file, at + 1);
      TDecodedBlock block = DecodeTzxBlock(id, in);
      // Has to come before the block is kept: a skipped block cut short by the end of the file
      // shows up only here.
      in.Require(block.Size);
      if (block.Note) tape.Notes.push_back(names.back() + ": " + *block.Note);
      tape.Blocks.push_back({id, std::move(block.Body)});
      at += 1 + block.Size;
    } catch (const TBlockFault& fault) {
      throw ETapeError(tape.Name + ": " + names.back() + ": " + fault.What);
    }
  }
}

// Turns the relative targets of jumps and calls into block indices and checks
// that every loop is closed, now that every block is known.
void LinkControlFlow(TTape& tape, const std::vector<std::string>& names) {
  const auto target = [&](std::size_t from, uint32_t offset) {
    // The offset is a signed 16-bit number: 0xFFFE is -2, so from block 5 it leads to block 3. An
    // offset of 0 is refused, since a block leading to itself would never let the tape move on.
    const int64_t index = int64_t(from) + int16_t(uint16_t(offset));
    if (index == int64_t(from) || index < 0 || index >= int64_t(tape.Blocks.size())) {
      throw ETapeError(tape.Name + ": " + names[from] + ": its target, " + std::to_string(int16_t(uint16_t(offset))) +
                       " blocks away, is not another block of the tape");
    }
    return std::size_t(index);
  };
  // One index is enough because loops may not nest, which matches the single loop counter in
  // TTapeFlow. Pairing follows the order in the file, not the order of play.
  std::optional<std::size_t> openLoop;
  for (std::size_t i = 0; i < tape.Blocks.size(); ++i) {
    auto* control = std::get_if<TControlBlock>(&tape.Blocks[i].Body);
    if (!control) continue;
    switch (control->Kind) {
      case TTapeControl::Jump:
        control->Target = target(i, control->Count);
        break;
      case TTapeControl::Call:
        // Offsets are overwritten in place by indices, so linking the same tape twice would
        // misread them.
        for (std::size_t& call : control->Targets) call = target(i, uint32_t(call));
        break;
      case TTapeControl::LoopStart:
        if (openLoop) throw ETapeError(tape.Name + ": " + names[i] + ": a loop inside the loop of " + names[*openLoop]);
        openLoop = i;
        break;
      case TTapeControl::LoopEnd:
        if (!openLoop) throw ETapeError(tape.Name + ": " + names[i] + ": the end of a loop that was never started");
        // Leads to the block after the loop's start; going back to the start itself would make
        // StepFlow reload the counter, and the loop would not end.
        control->Target = *openLoop + 1;
        openLoop.reset();
        break;
      default:
        break;
    }
  }
  if (openLoop) throw ETapeError(tape.Name + ": " + names[*openLoop] + ": a loop that never ends");
}

}  // namespace

TTape DecodeTape(const std::vector<uint8_t>& file, TTapeFormat format, const std::string& name) {
  TTape tape{name, {}, {}, {}};
  std::vector<std::string> names;
  if (format == TTapeFormat::Tap) {
    DecodeTap(file, tape, names);
  } else {
    DecodeTzx(file, tape, names);
    LinkControlFlow(tape, names);
  }
  // Must precede FindRepeat, whose first step looks at block 0. An empty .tap reaches this point,
  // as does a .tzx with only its header.
  if (tape.Blocks.empty()) throw ETapeError(name + ": an empty tape, without a single block");
  tape.Repeat = FindRepeat(tape.Blocks);
  return tape;
}

std::optional<TTapeFormat> TapeFormatOfName(const std::string& path) {
  const std::string extension = LowerCaseExtension(path);
  if (extension == ".tap") return TTapeFormat::Tap;
  if (extension == ".tzx") return TTapeFormat::Tzx;
  return std::nullopt;
}

TTape ReadTapeFile(const std::string& path) {
  std::vector<uint8_t> file;
  try {
    TBinaryFile input(path);
    std::vector<uint8_t> chunk(1 << 16);
    for (std::size_t read; (read = input.ReadBlock(chunk.data(), chunk.size())) > 0;) {
      // Only the bytes just read are appended; a short read leaves older data in the rest of the
      // chunk.
      file.insert(file.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(read));
    }
    input.Close();
  } catch (const EInOutError& error) {
    throw ETapeError(path + ": " + error.what());
  }
  // The signature makes a .tzx whatever the name; a .tap has no mark of its
  // own, so a tape of another name without it is a .tap.
  const bool signature =
      file.size() >= TzxSignatureSize && std::equal(TzxSignature, TzxSignature + TzxSignatureSize, file.begin());
  // A file named .tzx without the signature still goes to DecodeTzx, which rejects it with a clear
  // message instead of having it misread as .tap lengths.
  const bool tzx = signature || TapeFormatOfName(path) == TTapeFormat::Tzx;
  return DecodeTape(file, tzx ? TTapeFormat::Tzx : TTapeFormat::Tap, path);
}
