// What the program writes to the ULA's port (any even port) in time: the border
// colour (bits 0-2), the MIC output (bit 3) and the loudspeaker (bit 4). Each
// frame's writes are kept with their T-state, so that the loudspeaker's sound
// and the border's stripes can be made from them after the frame.
#pragma once

#include <cstdint>
#include <span>

// The bits of a port write that the ULA uses.
inline constexpr uint8_t BorderBits = 0x07;
inline constexpr uint8_t MicBit = 0x08;
inline constexpr uint8_t SpeakerBit = 0x10;
inline constexpr uint8_t OutputBits = BorderBits | MicBit | SpeakerBit;

// A write that changed the output: from its T-state of the frame on, the
// output holds Level (the byte written, OutputBits only).
struct TPortWrite {
  uint32_t Time;
  uint8_t Level;
  bool operator==(const TPortWrite&) const = default;
};

// One frame of output: the level the frame started with and its changes in
// time order, each at a later T-state than the one before and each to another
// level. A write on or after the frame's last T-state counts at its end.
struct TFrameOutput {
  uint8_t StartLevel;
  std::span<const TPortWrite> Writes;
};

// Records a write of the running frame at the processor's Cycles. A write that
// changes nothing is dropped, and of two at the same T-state the later counts,
// so a frame holds at most one write per T-state whatever the program does.
void RecordPortWrite(uint8_t value);

// Ends the frame's record: it becomes the last frame's output, and the next
// frame starts from the level the program left. Called after every frame.
void EndOutputFrame();

// The frame that ended last (an empty one, at the current level, before any).
TFrameOutput LastFrameOutput();

// The level now: the last write, or what a snapshot set.
uint8_t OutputLevel();

// Sets the level between frames (a snapshot load): the next frame starts from
// it, and the last frame's output becomes that level throughout.
void SetOutputLevel(uint8_t level);
