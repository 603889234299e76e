// The 48K .sna snapshot loader.
#pragma once

#include <cstdint>

// Asks for a file and loads it into the running machine; raises EInOutError.
void LoadSnapshot();
uint8_t ReadSnaByte();
uint16_t ReadSnaWord();
