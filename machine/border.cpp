#include "border.h"

namespace {

uint8_t Border = 0;

}  // namespace

uint8_t BorderColour() { return Border; }

void SetBorderColour(uint8_t colour) { Border = colour & 7; }
