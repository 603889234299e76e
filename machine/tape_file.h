// Tape images, .tap and .tzx (revision 1.20), decoded whole into an immutable
// list of blocks before anything plays. Every duration is in T-states of the
// 3.5 MHz clock.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// A file that cannot be decoded to its end; what() names the file, the block
// (counted from 1) and the fault: "game.tzx: block 3 (0x11): runs past the end
// of the file".
class ETapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr uint32_t TStatesPerMillisecond = 3500;

// The firmware's own encoding, which .tap blocks and TZX block 0x10 use.
namespace StandardTiming {
inline constexpr uint16_t PilotPulse = 2168;
inline constexpr uint32_t HeaderPilotPulses = 8063;  // flag byte below 128
inline constexpr uint32_t DataPilotPulses = 3223;
inline constexpr uint16_t Sync1Pulse = 667;
inline constexpr uint16_t Sync2Pulse = 735;
inline constexpr uint16_t ZeroPulse = 855;
inline constexpr uint16_t OnePulse = 1710;
inline constexpr uint16_t TapPauseMs = 1000;
}  // namespace StandardTiming

// Count pulses of Length T-states each.
struct TTone {
  uint16_t Length;
  uint32_t Count;
};

// Bits sent most significant first, each as two equal pulses.
struct TDataBits {
  uint16_t ZeroPulse = 0;
  uint16_t OnePulse = 0;
  std::vector<uint8_t> Bytes;
  uint32_t BitCount = 0;  // the used bits: all of every byte but perhaps the last
};

// Blocks 0x10 to 0x14 and .tap blocks: tones (pilot, syncs, pure tones or a
// pulse sequence), data bits, then a pause; also a 0x20 pause on its own.
struct TPulseBlock {
  std::vector<TTone> Tones;
  TDataBits Data;
  uint16_t PauseMs = 0;
  // A .tap block or a 0x10: the firmware's loader can take it whole.
  bool Standard = false;
};

// 0x15: one level per sample, most significant bit of each byte first.
struct TSampleBlock {
  uint16_t SampleLength;
  std::vector<uint8_t> Samples;
  uint32_t SampleCount;
  uint16_t PauseMs;
};

// 0x18 (RLE): pulse lengths already scaled from the recording's sample rate.
struct TRecordedPulses {
  std::vector<uint32_t> Pulses;
  uint16_t PauseMs;
};

// 0x19: symbols from two alphabets, each a few pulses with a rule for the
// level of its first one (bits 0-1 of Flags).
struct TSymbol {
  uint8_t Flags;
  std::vector<uint16_t> Pulses;  // up to the first zero entry
};
struct TSymbolRun {
  uint8_t Symbol;
  uint16_t Repeats;
};
struct TGeneralisedBlock {
  uint16_t PauseMs = 0;
  std::vector<TSymbol> PilotSymbols;
  std::vector<TSymbolRun> PilotStream;
  std::vector<TSymbol> DataSymbols;
  uint32_t DataSymbolCount = 0;
  uint8_t BitsPerSymbol = 0;
  std::vector<uint8_t> DataStream;
};

// Blocks that take no time: they steer the playback or only inform.
enum class TTapeControl : uint8_t {
  Stop,        // 0x20 of 0 ms and 0x2A: the tape stops until played again
  Jump,        // 0x23: Target
  LoopStart,   // 0x24: Count repetitions
  LoopEnd,     // 0x25
  Call,        // 0x26: Targets in turn
  Return,      // 0x27
  SetLevel,    // 0x2B: Count is the level, 0 or 1
  Information  // groups, select, texts, archive info, glue, unknown blocks
};
struct TControlBlock {
  TTapeControl Kind = TTapeControl::Information;
  uint32_t Count = 0;
  std::size_t Target = 0;            // a block index
  std::vector<std::size_t> Targets;  // block indices
};

using TTapeBlockBody = std::variant<TPulseBlock, TSampleBlock, TRecordedPulses, TGeneralisedBlock, TControlBlock>;

struct TTapeBlock {
  uint8_t Id;  // the TZX block id; 0x10 for a .tap block
  TTapeBlockBody Body;
};

// Where a tape without an end comes round: after Steps moves from block to
// block, block From (an index) leads back to block To, which played before
// with its loop and call in the same state, and so on for ever. A tape that
// neither ends nor comes round within the moves looked at has no To; From is
// the block reached by then.
struct TTapeRepeat {
  uint64_t Steps;
  std::size_t From;
  std::optional<std::size_t> To;
};

struct TTape {
  std::string Name;
  std::vector<TTapeBlock> Blocks;
  // Blocks that were skipped, in words: "block 4 (0x40): a snapshot block, skipped".
  std::vector<std::string> Notes;
  // No value for a tape that ends.
  std::optional<TTapeRepeat> Repeat;
};

enum class TTapeFormat { Tap, Tzx };

// Decodes a whole file; raises ETapeError, naming the file by name.
TTape DecodeTape(const std::vector<uint8_t>& file, TTapeFormat format, const std::string& name);

// The format a file name stands for by its extension (".tap", ".tzx", any
// case); no value for any other name.
std::optional<TTapeFormat> TapeFormatOfName(const std::string& path);

// Reads and decodes a tape file: a .tzx when it starts with the .tzx
// signature or is named so, else a .tap; raises ETapeError, file errors
// included.
TTape ReadTapeFile(const std::string& path);
