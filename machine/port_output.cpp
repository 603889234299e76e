#include "port_output.h"

#include <algorithm>
#include <array>

#include "machine.h"

namespace {

// One write per T-state, and one more for a write at the frame's end.
constexpr std::size_t LargestFrameWrites = SpectrumFrameLength + 1;

struct TFrameRecord {
  uint8_t StartLevel = 0;
  std::size_t Count = 0;
  std::array<TPortWrite, LargestFrameWrites> Writes;
};

// The frame running and the frame that ended last; swapped at each frame's end.
TFrameRecord Records[2];
TFrameRecord* Running = &Records[0];
TFrameRecord* Ended = &Records[1];
uint8_t Level = 0;

}  // namespace

void RecordPortWrite(uint8_t value) {
  const uint8_t level = value & OutputBits;
  if (level == Level) return;
  Level = level;
  const uint32_t time = std::min(SpectrumProcessor().Cycles, SpectrumFrameLength);
  TFrameRecord& frame = *Running;
  if (frame.Count > 0 && frame.Writes[frame.Count - 1].Time == time) {
    // The earlier write of this T-state never showed; back at the level before
    // it, the two together changed nothing.
    const uint8_t before = frame.Count > 1 ? frame.Writes[frame.Count - 2].Level : frame.StartLevel;
    if (before == level) {
      --frame.Count;
    } else {
      frame.Writes[frame.Count - 1].Level = level;
    }
    return;
  }
  frame.Writes[frame.Count++] = {time, level};
}

void EndOutputFrame() {
  std::swap(Running, Ended);
  Running->StartLevel = Level;
  Running->Count = 0;
}

TFrameOutput LastFrameOutput() { return {Ended->StartLevel, {Ended->Writes.data(), Ended->Count}}; }

uint8_t OutputLevel() { return Level; }

void SetOutputLevel(uint8_t level) {
  Level = level & OutputBits;
  // What was shown before is gone: the last frame, as the picture shows it,
  // had the new level all along.
  for (TFrameRecord& frame : Records) {
    frame.StartLevel = Level;
    frame.Count = 0;
  }
}
