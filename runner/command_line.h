// The runner's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "key_schedule.h"
#include "snapshot_state.h"

inline constexpr const char* ProgramName = "spectrum48k-run";

namespace Defaults {
inline constexpr int Frames = 250;
inline constexpr int TypeAt = FirmwarePromptFrame;
inline constexpr int HoldFrames = TypingHoldFrames;
inline constexpr int GapFrames = TypingGapFrames;
inline constexpr int EnterGapFrames = TypingEnterGapFrames;
inline constexpr int Scale = 1;
}  // namespace Defaults

// One --dump: memory written to a file at the end of the run.
struct TDump {
  uint16_t Address;
  uint32_t Length;  // 1 to 65536, never past 0xFFFF
  std::string Path;
};

// One --poke: bytes written into RAM before the first frame.
struct TPoke {
  uint16_t Address;
  std::vector<uint8_t> Bytes;  // never past 0xFFFF
};

struct TRunOptions {
  bool Help = false;
  bool Version = false;
  std::string Rom;
  std::optional<std::string> Snapshot;
  TSnapshotFormat SnapshotFormat = TSnapshotFormat::Sna;
  std::optional<std::string> Tape;
  bool TapeSignal = false;  // fast loading off
  int Frames = Defaults::Frames;
  std::optional<std::vector<TKeyStroke>> Typing;
  int TypeAt = Defaults::TypeAt;
  int HoldFrames = Defaults::HoldFrames;
  int GapFrames = Defaults::GapFrames;
  int EnterGapFrames = Defaults::EnterGapFrames;
  std::vector<TKeyHold> Keys;
  std::optional<std::string> Screenshot;
  bool ScreenshotBorder = false;
  int Scale = Defaults::Scale;
  std::optional<std::string> Compare;
  std::optional<std::string> Diff;
  std::optional<uint8_t> ExitPort;
  bool Text = false;
  std::optional<std::string> TextFile;
  bool Border = false;
  std::optional<std::string> SaveSnapshot;
  std::vector<TDump> Dumps;
  std::vector<TPoke> Pokes;
  bool Registers = false;
  std::optional<std::string> Report;
  std::optional<uint16_t> UntilPc;
  std::optional<std::string> Audio;
  bool ManualTiming = false;
};

// An output file of the run: the option that asks for it and its path.
struct TOutputRequest {
  std::string Option;
  std::string Path;
};

// Every output file the options ask for, in one list, for the output rules
// that all of them follow (output_files.h).
std::vector<TOutputRequest> OutputFilesOf(const TRunOptions& options);

// Raises ERunError with the bad input status for anything it cannot use.
TRunOptions ParseCommandLine(const std::vector<std::string>& arguments);

std::string HelpText();
