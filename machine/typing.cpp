#include "typing.h"

#include <cctype>
#include <cstdio>

namespace {

using namespace VirtualKey;
using namespace SpectrumKey;

// What SYMBOL SHIFT types with each key; the second group needs the
// extended mode (CAPS SHIFT and SYMBOL SHIFT together) first. The pound sign
// has the character code of ASCII's grave accent.
struct TSymbol {
  char Character;
  uint8_t Key;
};

constexpr TSymbol Symbols[] = {
    {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'}, {'&', '6'}, {'\'', '7'}, {'(', '8'},
    {')', '9'}, {'_', '0'}, {'<', 'R'}, {'>', 'T'}, {';', 'O'}, {'"', 'P'}, {'^', 'H'}, {'-', 'J'},
    {'+', 'K'}, {'=', 'L'}, {':', 'Z'}, {'`', 'X'}, {'?', 'C'}, {'/', 'V'}, {'*', 'B'}, {',', 'N'},
    {'.', 'M'},
};

constexpr TSymbol ExtendedSymbols[] = {
    {'[', 'Y'}, {']', 'U'}, {'~', 'A'}, {'|', 'S'}, {'\\', 'D'}, {'{', 'F'}, {'}', 'G'},
};

std::string Shown(unsigned char character) {
  char text[32];
  if (std::isprint(character)) {
    std::snprintf(text, sizeof text, "'%c'", character);
  } else {
    std::snprintf(text, sizeof text, "the byte 0x%02X", character);
  }
  return text;
}

void AddStrokesFor(char character, std::vector<TKeyStroke>& strokes) {
  const unsigned char c = static_cast<unsigned char>(character);
  if (c == '\n') return strokes.push_back({Return});
  if (c == ' ') return strokes.push_back({Space});
  if (std::isdigit(c)) return strokes.push_back({c});
  if (std::islower(c)) return strokes.push_back({uint8_t(std::toupper(c))});
  if (std::isupper(c)) return strokes.push_back({CapsShift, c});
  for (const TSymbol& symbol : Symbols) {
    if (symbol.Character == character) return strokes.push_back({SymbolShift, symbol.Key});
  }
  for (const TSymbol& symbol : ExtendedSymbols) {
    if (symbol.Character == character) {
      strokes.push_back({CapsShift, SymbolShift});
      return strokes.push_back({SymbolShift, symbol.Key});
    }
  }
  throw ETypingError(Shown(c) + " has no key on the Spectrum");
}

}  // namespace

std::vector<TKeyStroke> StrokesForText(const std::string& text) {
  std::vector<TKeyStroke> strokes;
  for (char character : text) AddStrokesFor(character, strokes);
  return strokes;
}
