#include "bordered_screen.h"

#include <algorithm>
#include <cstring>

#include "display.h"
#include "machine.h"

static_assert(BeamTime(0, 0) < BeamTime(BorderedWidth - 1, BorderedHeight - 1), "the beam runs forward");
static_assert(BeamTime(BorderedWidth - 1, BorderedHeight - 1) < SpectrumFrameLength, "the whole picture is drawn within a frame");

namespace {

constexpr int CellWidth = 8;

// The beam's walk through the frame's writes, forward only.
class TBeam {
 public:
  explicit TBeam(const TFrameOutput& frame) : Writes(frame.Writes), Level(frame.StartLevel) {}

  // Draws the cells of row y from x to end, each in the colour set when the
  // beam reached it; the cells up to the next write all share one colour.
  void Draw(uint8_t* row, int y, int x, int end) {
    while (x < end) {
      const uint32_t time = BeamTime(x, y);
      while (Next < Writes.size() && Writes[Next].Time <= time) Level = Writes[Next++].Level;
      int until = end;
      if (Next < Writes.size()) {
        // The first cell the next write shows in: its beam time reaches the
        // write's, two pixels a T-state.
        const int64_t pixels = 2 * (int64_t(Writes[Next].Time) - int64_t(time));
        until = int(std::min<int64_t>(end, x + (pixels + CellWidth - 1) / CellWidth * CellWidth));
      }
      std::fill(row + x, row + until, uint8_t(Level & BorderBits));
      x = until;
    }
  }

 private:
  std::span<const TPortWrite> Writes;
  std::size_t Next = 0;
  uint8_t Level;
};

}  // namespace

void RenderBorderedScreen(const TFrameOutput& frame, TBorderedScreen& screen) {
  TBeam beam(frame);
  for (int y = 0; y < BorderedHeight; ++y) {
    uint8_t* row = screen[y].data();
    if (y < BorderSize || y >= BorderSize + ScreenHeight) {
      beam.Draw(row, y, 0, BorderedWidth);
      continue;
    }
    beam.Draw(row, y, 0, BorderSize);
    std::memcpy(row + BorderSize, ScreenBuffer[y - BorderSize].data(), ScreenWidth);
    beam.Draw(row, y, BorderSize + ScreenWidth, BorderedWidth);
  }
}
