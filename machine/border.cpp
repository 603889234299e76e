#include "border.h"

#include "port_output.h"

// The colour is the border's part of the port's output level, which the
// port's writes and a loaded snapshot set.
uint8_t BorderColour() { return OutputLevel() & BorderBits; }

void SetBorderColour(uint8_t colour) {
  SetOutputLevel(uint8_t((OutputLevel() & ~BorderBits) | (colour & BorderBits)));
}
