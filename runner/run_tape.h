// The tape of a run: inserted as the typing's last key goes down, played on
// after each stop block, and its end, which the run's frames count from,
// reported on standard error. A tape without an end is taken as ended where
// it has played through once and comes round.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tape_file.h"

// Reads and decodes the file; raises ERunError (bad input) naming it.
TTape ReadRunTape(const std::string& path);

class TRunTape {
 public:
  // A tape stopped by one of its blocks plays on after this many frames.
  static constexpr int64_t StopFrames = 50;

  // Notes the tape's skipped blocks on standard error.
  TRunTape(TTape tape, int64_t startFrame, bool fastLoading);

  // Around each frame of the run, counted from 0.
  void BeforeFrame(int64_t frame);
  void AfterFrame(int64_t frame);

  // The frame the tape ended in; none while it plays on.
  std::optional<int64_t> EndFrame() const { return Ended; }
  // Says how far the tape got, for a run that ends before it does.
  void ReportUnfinished(int64_t frame) const;

 private:
  std::optional<TTape> Tape;  // until it is inserted
  int64_t StartFrame;
  std::optional<int64_t> StoppedAt;
  std::optional<int64_t> Ended;
  std::size_t BlockCount;
  // For a tape without an end: how it comes round, in words.
  std::optional<std::string> Endless;
};
