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
  bool ScreenshotBorder = false;
  int Scale = Defaults::Scale;
  std::optional<std::string> Compare;
  std::optional<std::string> Diff;
  std::optional<uint8_t> ExitPort;
  bool Text = false;
  bool Border = false;
  std::optional<std::string> SaveSnapshot;
  std::optional<std::string> Audio;
  bool ManualTiming = false;
};

// Raises ERunError with the bad input status for anything it cannot use.
TRunOptions ParseCommandLine(const std::vector<std::string>& arguments);

std::string HelpText();
