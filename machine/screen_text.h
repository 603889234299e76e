// The screen as text: each 8x8 cell of the picture matched against the
// character set of the ROM in the machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The ROM's character set: the glyphs of characters 0x20-0x7F, 8 bytes each.
inline constexpr uint16_t CharacterSetAddress = 0x3D00;
inline constexpr int TextRows = 24;
inline constexpr int TextColumns = 32;

// Reads ScreenBuffer, which the caller has rendered. A cell shows a character
// when its ink pixels, or else its paper pixels, draw that character's glyph
// or one of the block graphics 0x80-0x8F; a cell that shows none reads "?",
// and one whose ink and paper are the same colour a space. Characters the
// Spectrum's set has in place of ASCII's (the up arrow, the pound and
// copyright signs) and the block graphics (as the Unicode quadrants, U+2580
// to U+259F) come in UTF-8.
std::vector<std::string> ScreenText();
