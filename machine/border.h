// The border colour the machine keeps: set by every OUT to an even port, as
// the ULA takes it, and by a loaded snapshot. Nothing draws a border yet; the
// runner reports it and the snapshot writer saves it.
#pragma once

#include <cstdint>

// 0 to 7; 0 in a fresh machine.
uint8_t BorderColour();
// Keeps the colour's low three bits.
void SetBorderColour(uint8_t colour);
