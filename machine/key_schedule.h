// Which Spectrum keys are down in which frame: a text typed one stroke after
// another, and keys held down for a number of frames.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "typing.h"

struct TTypingPace {
  int TypeAt;      // the first stroke's frame
  int HoldFrames;  // each stroke is held this long
  int GapFrames;   // then every key is up this long
  int EnterGapFrames;  // or this long after ENTER, while the ROM takes the line
};

// The pace a text is typed at by default: slow enough for every ROM's
// keyboard scan to see each stroke once, and for the ROM to take a line in
// after ENTER. The runner's --type and the window's Paste both type at it.
inline constexpr int TypingHoldFrames = 4;
inline constexpr int TypingGapFrames = 5;
inline constexpr int TypingEnterGapFrames = 50;
// The frame after a reset at which the free firmware waits at its prompt
// for keys.
inline constexpr int FirmwarePromptFrame = 100;

// A key held down from a frame for a number of frames.
struct TKeyHold {
  int From;
  uint8_t Key;
  int Frames;
};

class TKeySchedule {
 public:
  TKeySchedule(const std::vector<TKeyStroke>& strokes, const TTypingPace& pace, const std::vector<TKeyHold>& holds = {});
  // The text's strokes (StrokesForText); raises ETypingError.
  TKeySchedule(const std::string& text, const TTypingPace& pace);

  // The frame after the last stroke's gap; 0 with nothing to type.
  int64_t TypingEnd() const { return Starts.empty() ? 0 : Starts.back(); }
  // The frame the last stroke goes down in; 0 with nothing to type.
  int64_t LastStrokeStart() const { return Starts.empty() ? 0 : Starts[Starts.size() - 2]; }
  // The keys down in the frame, by virtual-key code; none before the first
  // stroke or hold.
  std::bitset<256> KeysDownIn(int64_t frame) const;

 private:
  std::vector<TKeyStroke> Strokes;
  std::vector<int64_t> Starts;  // each stroke's first frame, then the end of the typing
  int64_t HoldFrames;
  std::vector<TKeyHold> Holds;
};
