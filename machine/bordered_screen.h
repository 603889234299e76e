// The picture with its border, as the beam draws it: 32 pixels of border on
// each side of the 256x192 picture and 32 lines above and below it (320x256).
// Each line of 224 T-states takes the border colour that was set when the beam
// reached it, 8 pixels (4 T-states) at a time, so that stripes and border
// effects show where the program's timing puts them.
#pragma once

#include <array>
#include <cstdint>

#include "port_output.h"

inline constexpr int BorderSize = 32;
inline constexpr int BorderedWidth = 256 + 2 * BorderSize;
inline constexpr int BorderedHeight = 192 + 2 * BorderSize;

// The beam: a line of 224 T-states, two pixels a T-state, the picture's first
// pixel at T-state 14336 of the frame.
inline constexpr uint32_t LineTStates = 224;
inline constexpr uint32_t PictureStartTState = 14336;

using TBorderedScreen = std::array<std::array<uint8_t, BorderedWidth>, BorderedHeight>;

// The T-state at which the beam draws the pixel (x, y) of the bordered picture.
constexpr uint32_t BeamTime(int x, int y) {
  return uint32_t(int(PictureStartTState) + (y - BorderSize) * int(LineTStates) + (x - BorderSize) / 2);
}

// ScreenBuffer (rendered by the caller) in the middle, and the border drawn
// from the frame's output around it; palette indices as in ScreenBuffer.
void RenderBorderedScreen(const TFrameOutput& frame, TBorderedScreen& screen);
