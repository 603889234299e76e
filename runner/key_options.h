// Spectrum keys for the runner's command line: by name (--key), and the text
// of --type with its escapes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "typing.h"

// The key a --key name stands for (A, 7, ENTER, CAPS, SYMBOL, SPACE, K-UP,
// K-DOWN, K-LEFT, K-RIGHT, K-FIRE; any case); raises ERunError for others.
uint8_t KeyByName(const std::string& name);

// The strokes that type the text of --type, after its escapes (\n is ENTER,
// \\ a backslash); raises ERunError naming the first character that has no
// key.
std::vector<TKeyStroke> StrokesForTypeOption(const std::string& text);
