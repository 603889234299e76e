// A progress line on standard error for long runs, shown only when standard
// error is a terminal. It never changes what a run computes.
#pragma once

#include <chrono>
#include <cstdint>

class TProgress {
 public:
  explicit TProgress(int64_t totalFrames);
  ~TProgress();  // clears the line
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  // For a run whose length is known only as it goes (a tape's).
  void SetTotal(int64_t totalFrames) { Total = totalFrames; }

  void Frame(int64_t frame) {
    if (Enabled && (frame & (FramesPerCheck - 1)) == 0) Check(frame);
  }

 private:
  static constexpr int64_t FramesPerCheck = 256;
  void Check(int64_t frame);

  bool Enabled;
  bool Shown = false;
  int64_t Total;
  std::chrono::steady_clock::time_point Start;
  std::chrono::steady_clock::time_point LastShown;
};
