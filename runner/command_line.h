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
inline constexpr int TypeAt = 100;
inline constexpr int HoldFrames = 4;
inline constexpr int GapFrames = 5;
inline constexpr int EnterGapFrames = 50;
inline constexpr int Scale = 1;
// Typed for a tape run from the firmware.
inline constexpr const char* TapeCommand = "LOAD \"\"\n";
}  // namespace Defaults


struct TRunOptions {
  bool Help = false;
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
  int Scale = Defaults::Scale;
  std::optional<std::string> Compare;
  std::optional<std::string> Diff;
  std::optional<uint8_t> ExitPort;
  bool Text = false;
  bool Border = false;
  std::optional<std::string> SaveSnapshot;
};

// Raises ERunError with the bad input status for anything it cannot use.
TRunOptions ParseCommandLine(const std::vector<std::string>& arguments);

std::string HelpText();
