// The machine's platform for the runner: no window system at all. Keys come
// from the schedule, nothing is shown, and the snapshot dialog is never
// opened: the runner loads its snapshot itself.
#pragma once

#include <bitset>
#include <optional>
#include <string>

#include "key_schedule.h"
#include "platform.h"

class TRunnerPlatform final : public TPlatform {
 public:
  explicit TRunnerPlatform(const TKeySchedule& schedule) : Schedule(schedule) {}

  // The keyboard sample taken at the end of a frame is what the program sees
  // in the next one: the runner names that frame before running each frame.
  void SampleKeysFor(int64_t frame) { Down = Schedule.KeysDownIn(frame); }

  void ProcessMessages() override {}
  bool IsKeyDown(uint8_t virtualKey) override { return Down.test(virtualKey); }
  std::optional<std::string> AskSnapshotFile() override { return std::nullopt; }
  void ShowPicture(const uint8_t*, const TRgb*) override {}
  void CloseMainWindow() override {}

 private:
  const TKeySchedule& Schedule;
  std::bitset<256> Down;
};
