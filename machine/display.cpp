#include "display.h"

#include "machine.h"

TScreenBuffer ScreenBuffer{};
std::array<TRgb, 16> SpectrumPalette{};

static_assert(sizeof(TScreenBuffer) == ScreenWidth * ScreenHeight, "the picture is one block of rows");

namespace {

// Index = colour number + 8 when BRIGHT; normal colours at level 207, bright
// ones at 255, and bright black is black.
constexpr std::array<TRgb, 16> SpectrumColours{{
    {0, 0, 0},
    {0, 0, 207},
    {207, 0, 0},
    {207, 0, 207},
    {0, 207, 0},
    {0, 207, 207},
    {207, 207, 0},
    {207, 207, 207},
    {0, 0, 0},
    {0, 0, 255},
    {255, 0, 0},
    {255, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

}  // namespace

void SetupPalette() { SpectrumPalette = SpectrumColours; }

void RenderScreenByte(uint16_t address) {
  // Addresses outside the bitmap have no pixels.
  if (address < BitmapStart || address > BitmapEnd) return;
  const int third = (address >> 11) & 3;
  const int characterRow = (address >> 5) & 7;
  const int pixelLine = (address >> 8) & 7;
  const int y = 64 * third + 8 * characterRow + pixelLine;
  const int column = address & 0x1F;

  const uint8_t attribute = MachineMemory[AttributeStart + 32 * (y / 8) + column];
  const uint8_t ink = InkOf(attribute);
  const uint8_t paper = PaperOf(attribute);

  const uint8_t pixels = MachineMemory[address];
  uint8_t* row = ScreenBuffer[y].data() + 8 * column;
  for (int i = 0; i < 8; ++i) row[i] = (pixels & (0x80 >> i)) ? ink : paper;
}

void RenderScreen() {
  // Before start-up and after the run loop there is no memory to draw from.
  if (!MachineMemory) return;
  for (uint32_t address = BitmapStart; address <= BitmapEnd; ++address) RenderScreenByte(uint16_t(address));
}

void PresentScreen() { Platform().ShowPicture(ScreenBuffer[0].data(), SpectrumPalette.data()); }
