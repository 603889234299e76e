// The border colour the machine keeps: set by every OUT to an even port, as
// the ULA takes it (port_output.h keeps it with the frame's timing), and by a
// loaded snapshot. The runner reports it and the snapshot writer saves it.
#pragma once

#include <cstdint>

// 0 to 7; 0 in a fresh machine.
uint8_t BorderColour();
// Keeps the colour's low three bits.
void SetBorderColour(uint8_t colour);
