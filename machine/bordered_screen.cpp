#include "bordered_screen.h"

#include <algorithm>
#include <cstring>

#include "display.h"
#include "machine.h"

static_assert(BeamTime(0, 0) < BeamTime(BorderedWidth - 1, BorderedHeight - 1), "the beam runs forward");
static_assert(BeamTime(BorderedWidth - 1, BorderedHeight - 1) < SpectrumFrameLength, "the whole picture is drawn within a frame");

namespace {

constexpr int CellWidth = 8;

}  // namespace

void RenderBorderedScreen(const TFrameOutput& frame, TBorderedScreen& screen) {
  // The beam runs forward through the frame, and so through its writes.
  std::size_t next = 0;
  uint8_t level = frame.StartLevel;
  for (int y = 0; y < BorderedHeight; ++y) {
    const bool pictureLine = y >= BorderSize && y < BorderSize + ScreenHeight;
    for (int x = 0; x < BorderedWidth; x += CellWidth) {
      if (pictureLine && x >= BorderSize && x < BorderSize + ScreenWidth) {
        std::memcpy(&screen[y][x], &ScreenBuffer[y - BorderSize][x - BorderSize], CellWidth);
        continue;
      }
      const uint32_t time = BeamTime(x, y);
      while (next < frame.Writes.size() && frame.Writes[next].Time <= time) level = frame.Writes[next++].Level;
      std::fill_n(&screen[y][x], CellWidth, uint8_t(level & BorderBits));
    }
  }
}
