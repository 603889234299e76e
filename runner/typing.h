// Spectrum keys for the runner: by name on the command line, and the strokes
// that type a text on the Spectrum's keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A key is named by the virtual-key code the machine's keyboard map knows it
// by: CAPS SHIFT is Control, SYMBOL SHIFT is Shift, the Kempston directions
// are the arrow keys and fire is Insert.
using TKeyStroke = std::vector<uint8_t>;  // keys pressed together

// The key a --key name stands for (A, 7, ENTER, CAPS, SYMBOL, SPACE, K-UP,
// K-DOWN, K-LEFT, K-RIGHT, K-FIRE; any case); raises ERunError for others.
uint8_t KeyByName(const std::string& name);

// The strokes that type the text, after its escapes (\n is ENTER, \\ a
// backslash); raises ERunError naming the first character that has no key.
std::vector<TKeyStroke> StrokesForText(const std::string& text);
