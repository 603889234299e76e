// The Spectrum's picture: the display file redrawn into palette indices.
#pragma once

#include <array>
#include <cstdint>

#include "platform.h"

using TScreenBuffer = std::array<std::array<uint8_t, ScreenWidth>, ScreenHeight>;

extern TScreenBuffer ScreenBuffer;
extern std::array<TRgb, 16> SpectrumPalette;

void SetupPalette();
void RenderScreenByte(uint16_t address);
void RenderScreen();
void PresentScreen();
