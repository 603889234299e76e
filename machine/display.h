// The Spectrum's picture: the display file redrawn into palette indices.
#pragma once

#include <array>
#include <cstdint>

#include "platform.h"

// The display file: the bitmap, then one attribute byte per 8x8 cell.
inline constexpr uint16_t BitmapStart = 0x4000;
inline constexpr uint16_t BitmapEnd = 0x57FF;
inline constexpr uint16_t AttributeStart = 0x5800;

// The palette indices an attribute byte draws its ink and its paper in: the
// colour number, plus 8 when BRIGHT (bit 6) is set. FLASH (bit 7) is not shown.
constexpr uint8_t InkOf(uint8_t attribute) { return uint8_t((attribute & 7) + (attribute & 0x40 ? 8 : 0)); }
constexpr uint8_t PaperOf(uint8_t attribute) { return uint8_t(((attribute >> 3) & 7) + (attribute & 0x40 ? 8 : 0)); }

using TScreenBuffer = std::array<std::array<uint8_t, ScreenWidth>, ScreenHeight>;

extern TScreenBuffer ScreenBuffer;
extern std::array<TRgb, 16> SpectrumPalette;

void SetupPalette();
void RenderScreenByte(uint16_t address);
void RenderScreen();
void PresentScreen();
