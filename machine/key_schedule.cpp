/*
 * Lays the strokes out on a line of frames once, at construction, then tells for a given frame
 * which keys are down. KeysDownIn finds the stroke by binary search in Starts and adds the holds,
 * which may overlap the typing.
 */
#include "key_schedule.h"

#include <algorithm>

#include "platform.h"

TKeySchedule::TKeySchedule(const std::vector<TKeyStroke>& strokes, const TTypingPace& pace,
                           const std::vector<TKeyHold>& holds)
    : Strokes(strokes), HoldFrames(pace.HoldFrames), Holds(holds) {
  if (Strokes.empty()) return;
  int64_t start = pace.TypeAt;
  for (const TKeyStroke& stroke : Strokes) {
    Starts.push_back(start);
    const bool enter = std::find(stroke.begin(), stroke.end(), VirtualKey::Return) != stroke.end();
    // At the default pace a stroke at frame 100 puts the next at 109, or at 154 when it holds
    // ENTER.
    start += pace.HoldFrames + (enter ? pace.EnterGapFrames : pace.GapFrames);
  }
  Starts.push_back(start);
}

TKeySchedule::TKeySchedule(const std::string& text, const TTypingPace& pace) : TKeySchedule(StrokesForText(text), pace) {}

std::bitset<256> TKeySchedule::KeysDownIn(int64_t frame) const {
  std::bitset<256> down;
  if (frame < TypingEnd()) {
    // The last stroke that starts at or before the frame.
    const auto next = std::upper_bound(Starts.begin(), Starts.end(), frame);
    if (next != Starts.begin()) {
      const std::size_t stroke = std::size_t(next - Starts.begin() - 1);
      if (frame - Starts[stroke] < HoldFrames) {
        for (uint8_t key : Strokes[stroke]) down.set(key);
      }
    }
  }
  for (const TKeyHold& hold : Holds) {
    // The sum is made in 64 bits, so a From near the int limit cannot overflow.
    if (frame >= hold.From && frame < int64_t(hold.From) + hold.Frames) down.set(hold.Key);
  }
  return down;
}
