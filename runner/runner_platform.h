// The machine's platform for the runner: no window system at all. Keys come
// from the schedule, the snapshot dialog is answered with the snapshot given
// on the command line, and nothing is shown.
#pragma once

#include <bitset>
#include <optional>
#include <string>

#include "key_schedule.h"
#include "platform.h"

class TRunnerPlatform final : public TPlatform {
 public:
  TRunnerPlatform(const TKeySchedule& schedule, std::optional<std::string> snapshot)
      : Schedule(schedule), Snapshot(std::move(snapshot)) {}

  // The keyboard sample taken at the end of a frame is what the program sees
  // in the next one: the runner names that frame before running each frame.
  void SampleKeysFor(int64_t frame) { Down = Schedule.KeysDownIn(frame); }

  void ProcessMessages() override {}
  bool IsKeyDown(uint8_t virtualKey) override { return Down.test(virtualKey); }
  std::optional<std::string> AskSnapshotFile() override { return Snapshot; }
  void ShowPicture(const uint8_t*, const TRgb*) override {}
  void CloseMainWindow() override {}

 private:
  const TKeySchedule& Schedule;
  std::optional<std::string> Snapshot;
  std::bitset<256> Down;
};
