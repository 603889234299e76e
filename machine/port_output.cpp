#include "port_output.h"

#include <algorithm>

namespace {

TFrameRecorder Output;

}  // namespace

void TFrameRecorder::Record(uint32_t time, uint8_t level) {
  if (level == Now) return;
  Now = level;
  TFrame& frame = *Running;
  if (frame.Count > 0 && frame.Changes[frame.Count - 1].Time >= time) {
    // The earlier change of this T-state never showed; back at the level
    // before it, the two together changed nothing.
    const uint8_t before = frame.Count > 1 ? frame.Changes[frame.Count - 2].Level : frame.StartLevel;
    if (before == level) {
      --frame.Count;
    } else {
      frame.Changes[frame.Count - 1].Level = level;
    }
    return;
  }
  frame.Changes[frame.Count++] = {time, level};
}

void TFrameRecorder::EndFrame() {
  std::swap(Running, Ended);
  Running->StartLevel = Now;
  Running->Count = 0;
}

void TFrameRecorder::SetLevel(uint8_t level) {
  Now = level;
  for (TFrame& frame : Frames) {
    frame.StartLevel = Now;
    frame.Count = 0;
  }
}

void RecordPortWrite(uint8_t value) {
  Output.Record(std::min(SpectrumProcessor().Cycles, SpectrumFrameLength), value & OutputBits);
}

void EndOutputFrame() { Output.EndFrame(); }

TFrameOutput LastFrameOutput() { return Output.LastFrame(); }

uint8_t OutputLevel() { return Output.Level(); }

// What was shown before is gone: the last frame, as the picture shows it, had
// the new level all along.
void SetOutputLevel(uint8_t level) { Output.SetLevel(level & OutputBits); }
