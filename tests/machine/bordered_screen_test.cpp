// The border drawn line by line from the frame's writes to the ULA's port.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bordered_screen.h"
#include "display.h"
#include "machine_clock.h"
#include "machine_test_support.h"

namespace {

class Border : public TMachineTest {
 protected:
  void SetUp() override {
    TMachineTest::SetUp();
    SetOutputLevel(0);
  }
  TBorderedScreen Screen{};
};

bool InPicture(int x, int y) { return x >= 32 && x < 288 && y >= 32 && y < 224; }

TEST_F(Border, StripesShowWhereTheProgramsTStatesPutThem) {
  // A change of colour every 224 T-states, one a line, between blue and red;
  // the first OUT ends at T-state 22 of the frame.
  const uint8_t program[] = {
      0xF3,        // DI                 4
      0x3E, 0x01,  // LD A,1             7
      0xD3, 0xFE,  // loop: OUT (FEh),A 11
      0xEE, 0x03,  // XOR 3              7
      0x06, 0x18,  // LD B,24            7
      0x10, 0xFE,  // DJNZ $             8 x 24
      0x18, 0xF6,  // JR loop            7
  };
  std::memcpy(Memory.data(), program, sizeof program);
  RunSpectrumFrame();
  RenderScreen();
  RenderBorderedScreen(LastFrameOutput(), Screen);
  // Write k, at T-state 22 + 224k, sets blue for even k and red for odd.
  // Row y of the bordered picture starts 16 T-states before line y - 32 of
  // the picture, which starts at 14336: at 7152 + 224y = 224(y + 31) + 208.
  // Write 31 + y falls in the line before, and write 32 + y 38 T-states into
  // the row, at pixel 76: the cells of 8 pixels from 80 on take it.
  const auto colourOfWrite = [](int k) { return k % 2 == 0 ? 1 : 2; };
  for (int y = 0; y < BorderedHeight; ++y) {
    for (int x = 0; x < BorderedWidth; ++x) {
      if (InPicture(x, y)) continue;
      ASSERT_EQ(Screen[y][x], colourOfWrite(31 + y + (x >= 80 ? 1 : 0))) << "x " << x << ", y " << y;
    }
  }
}

struct TBorderChange {
  uint32_t Time;
  int LastOldX, LastOldY;  // the last pixel, in the beam's order, still drawn in the old colour
};

TEST_F(Border, EachCellTakesTheColourSetWhenTheBeamReachedIt) {
  const TBorderChange changes[] = {
      {7152, -1, -1},                 // the beam's very first pixel already new
      {7153, 7, 0},                   // one T-state late: the first cell old
      {14336, 31, 32},                // the picture's first pixel: the left border of its line old
      {14336 + 128, 31, 32},          // the right border of that line, the first to follow
      {14336 + 129, 295, 32},         // the cell after it old too
      {7152 + 224 * 5 + 80, 159, 5},  // half way along a top border line
      {64428, 311, 255},              // the last cell of all
      {64429, 319, 255},              // too late for this frame
  };
  RenderScreen();
  for (const TBorderChange& change : changes) {
    const TPortWrite write[] = {{change.Time, 6}};
    RenderBorderedScreen({3, write}, Screen);
    // In the beam's order, old colour up to the change, new after it.
    bool old = true;
    for (int y = 0; y < BorderedHeight; ++y) {
      for (int x = 0; x < BorderedWidth; ++x) {
        if (InPicture(x, y)) continue;
        if (y > change.LastOldY || (y == change.LastOldY && x > change.LastOldX)) old = false;
        ASSERT_EQ(Screen[y][x], old ? 3 : 6) << "change at " << change.Time << ": x " << x << ", y " << y;
      }
    }
  }
}

TEST_F(Border, ThePictureSitsInTheMiddleAndTheBorderShowsNoBright) {
  Memory[0x4000] = 0x80;  // pixel (0, 0) ink
  Memory[0x5800] = 0x47;  // bright white on black
  Memory[0x57FF] = 0x01;  // pixel (255, 191)
  Memory[0x5AFF] = 0x0A;  // red ink on blue paper
  RenderScreen();
  RenderBorderedScreen({0xFF & OutputBits, {}}, Screen);
  EXPECT_EQ(Screen[32][32], 15);
  EXPECT_EQ(Screen[32][33], 8);
  EXPECT_EQ(Screen[223][287], 2);
  EXPECT_EQ(Screen[223][286], 1);
  EXPECT_EQ(Screen[31][32], 7);
  EXPECT_EQ(Screen[224][287], 7);
  EXPECT_EQ(Screen[100][0], 7);
  EXPECT_EQ(Screen[100][319], 7);
}

}  // namespace
