// Rendering the display file into palette indices, and showing the picture.
#include "display.h"

#include <gtest/gtest.h>

#include "machine.h"
#include "machine_test_support.h"

namespace {

// The 768 attribute bytes follow the bitmap at 0x4000-0x57FF directly. Cell row r, column c has
// its byte at 0x5800 + 32 * r + c.
constexpr uint16_t AttributeStart = 0x5800;

class Display : public TMachineTest {
 protected:
  // The fill value 0xEE lies outside the palette indices 0-15, so a pixel that rendering fails to
  // touch cannot pass for a drawn one.
  void SetUp() override {
    TMachineTest::SetUp();
    for (auto& row : ScreenBuffer) row.fill(0xEE);
  }
  void SetAllAttributes(uint8_t attribute) {
    std::fill(Memory.begin() + AttributeStart, Memory.begin() + AttributeStart + 768, attribute);
  }
};

// Row and Column are in pixels; Column is the leftmost of the eight pixels that the byte covers.
struct TPlacementCase {
  uint16_t Address;
  int Row;
  int Column;
};

TEST_F(Display, EachBitmapByteLandsOnItsRowAndColumns) {
  const TPlacementCase cases[] = {
      {0x4000, 0, 0},    {0x4001, 0, 8},    {0x401F, 0, 248}, {0x4100, 1, 0},   {0x4700, 7, 0},
      {0x4020, 8, 0},    {0x40E0, 56, 0},   {0x4800, 64, 0},  {0x5000, 128, 0}, {0x4721, 15, 8},
      {0x4D4A, 85, 80},  {0x57FF, 191, 248},
  };
  SetAllAttributes(0x07);  // white ink on black paper
  for (const TPlacementCase& c : cases) {
    // Without this the byte of the previous case would still be lit.
    std::fill(Memory.begin() + 0x4000, Memory.begin() + 0x5800, 0x00);
    Memory[c.Address] = 0xFF;
    RenderScreen();
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        const bool lit = y == c.Row && x >= c.Column && x < c.Column + 8;
        // ASSERT stops at the first wrong pixel; a misplaced byte would otherwise fail over and
        // over across the whole screen.
        ASSERT_EQ(ScreenBuffer[y][x], lit ? 7 : 0) << "address " << std::hex << c.Address << std::dec << " pixel " << x << "," << y;
      }
    }
  }
}

struct TAttributeCase {
  uint8_t Attribute;
  uint8_t Ink;
  uint8_t Paper;
};

// Bits 0-2 are ink, bits 3-5 paper, and bit 6 adds 8 to both: 0x66 gives ink 6 + 8 = 14 and paper
// 4 + 8 = 12. Bit 7, flash, makes no difference, so 0xB8 looks like 0x38. Bright black keeps its
// own index, 8.
TEST_F(Display, AttributesGiveInkAndPaperWithBrightAndNoFlash) {
  const TAttributeCase cases[] = {
      {0x38, 0, 7},  {0x07, 7, 0},  {0x47, 15, 8}, {0xB8, 0, 7},   {0x0A, 2, 1},
      {0x7F, 15, 15}, {0xC1, 9, 8}, {0x00, 0, 0},  {0x66, 14, 12}, {0xFF, 15, 15},
  };
  for (const TAttributeCase& c : cases) {
    Memory[AttributeStart] = c.Attribute;
    // The pattern is not symmetrical, so drawing the bits in reverse order would show.
    Memory[0x4000] = 0xA1;  // 1010 0001, the leftmost pixel in bit 7
    RenderScreenByte(0x4000);
    const uint8_t expected[8] = {c.Ink, c.Paper, c.Ink, c.Paper, c.Paper, c.Paper, c.Paper, c.Ink};
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(ScreenBuffer[0][x], expected[x]) << "attribute " << std::hex << int(c.Attribute) << std::dec << " pixel " << x;
    }
  }
}

TEST_F(Display, OneAttributeColoursOneCharacterCell) {
  SetAllAttributes(0x38);
  Memory[0x5820] = 0x16;  // character row 1, column 0: yellow ink on red paper
  for (uint16_t address = 0x4000; address < 0x5800; ++address) Memory[address] = 0xF0;
  RenderScreen();
  // The window of 24 by 16 pixels takes in the cells above, below and to the right, where a colour
  // that spilled over would appear.
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inCell = y >= 8 && y < 16 && x < 8;
      const bool inkPixel = x % 8 < 4;
      const uint8_t expected = inCell ? (inkPixel ? 6 : 2) : (inkPixel ? 0 : 7);
      EXPECT_EQ(ScreenBuffer[y][x], expected) << "pixel " << x << "," << y;
    }
  }
}

// Every one of the 768 attributes colours its own cell in all three thirds of
// the screen: two passes whose colours together tell every cell apart.
TEST_F(Display, EveryAttributeColoursItsOwnCharacterCell) {
  std::fill(Memory.begin() + 0x4000, Memory.begin() + AttributeStart, 0xF0);  // four ink, four paper pixels
  for (int pass = 0; pass < 2; ++pass) {
    // Cells 5 and 69 both get colour byte 5 in the first pass, but 0 and 1 in the second. The
    // values stay below 64, which keeps bright and flash off.
    auto colours = [pass](int cell) { return pass == 0 ? cell % 64 : cell / 64; };  // paper * 8 + ink
    for (int cell = 0; cell < 768; ++cell) Memory[AttributeStart + cell] = uint8_t(colours(cell));
    RenderScreen();
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        const int cell = y / 8 * 32 + x / 8;
        const int expected = x % 8 < 4 ? colours(cell) % 8 : colours(cell) / 8;
        ASSERT_EQ(ScreenBuffer[y][x], expected) << "pixel " << x << "," << y << ", attribute of cell " << cell << " at "
                                                << std::hex << AttributeStart + cell << ", pass " << pass;
      }
    }
  }
}

// 0x3FFF and 0x5800 are the nearest neighbours of the bitmap on either side. An attribute address
// draws nothing by itself, even though its byte has just changed.
TEST_F(Display, AddressesOutsideTheBitmapDrawNothing) {
  const auto before = ScreenBuffer;
  for (uint16_t address : {0x0000, 0x3FFF, 0x5800, 0x5AFF, 0x6000, 0xFFFF}) {
    Memory[address] = 0xFF;
    RenderScreenByte(address);
  }
  EXPECT_EQ(ScreenBuffer, before);
}

TEST_F(Display, PictureChangesOnlyAtTheNextRedraw) {
  SetAllAttributes(0x38);
  SetupPalette();
  RenderScreen();
  PresentScreen();
  Memory[0x4000] = 0x80;
  Memory[AttributeStart + 1] = 0x20;  // green paper, black ink for column 1
  // Memory has changed but nothing has been redrawn, so the buffer still shows white paper at the
  // top left.
  const auto drawn = ScreenBuffer;
  EXPECT_EQ(drawn[0][0], 7);
  RenderScreen();
  PresentScreen();
  ASSERT_EQ(Host.Pictures().size(), 2u);
  const TPresentedPicture& first = Host.Pictures()[0];
  const TPresentedPicture& second = Host.Pictures()[1];
  // Still 7 after the second redraw: the recorded picture does not follow later changes of the
  // buffer.
  EXPECT_EQ(first.Pixels[0], 7);
  EXPECT_EQ(second.Pixels[0], 0);
  EXPECT_EQ(second.Pixels[1], 7);
  // Pixel 8 starts column 1, whose bitmap byte is clear, so the new green paper shows.
  EXPECT_EQ(second.Pixels[8], 4);
  EXPECT_EQ(second.Pixels[ScreenWidth * 191 + 255], 7);
  EXPECT_TRUE(std::equal(second.Pixels.begin(), second.Pixels.end(), ScreenBuffer[0].begin()));
  EXPECT_EQ(second.Palette, SpectrumPalette);
}

TEST_F(Display, PaletteHasTheSixteenSpectrumColours) {
  SetupPalette();
  for (int index = 0; index < 16; ++index) {
    // Colour number bits: 0 blue, 1 red, 2 green; bright colours at full level.
    const uint8_t level = index >= 8 ? 255 : 207;
    // The fields are red, green and blue in that order. Index 3 has the blue and red bits, giving
    // 207, 0, 207; index 8 has no colour bit and stays black despite its full level.
    const TRgb expected{uint8_t(index & 2 ? level : 0), uint8_t(index & 4 ? level : 0), uint8_t(index & 1 ? level : 0)};
    EXPECT_EQ(SpectrumPalette[index], expected) << "index " << index;
  }
}

// A redraw may come while the machine has no memory; it must return without reading through the
// null pointer and leave the last picture as it was.
TEST_F(Display, NoMemoryNothingToDraw) {
  MachineMemory = nullptr;
  const auto before = ScreenBuffer;
  RenderScreen();
  EXPECT_EQ(ScreenBuffer, before);
}

}  // namespace
