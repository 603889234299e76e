#include "typing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>

#include "utf8.h"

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

// The Spectrum's own characters outside ASCII, by their Unicode code points.
// The copyright sign is typed as the free firmware reads it, SYMBOL SHIFT+I.
struct TSpectrumCharacter {
  char32_t CodePoint;
  uint8_t Key;
};

constexpr TSpectrumCharacter SpectrumCharacters[] = {
    {U'\u00A3', 'X'},  // pound sign
    {U'\u00A9', 'I'},  // copyright sign
};

std::string Escaped(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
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
  throw ETypingError("'" + (std::isprint(c) ? std::string(1, character) : Escaped(c)) + "' has no key on the Spectrum");
}

}  // namespace

std::vector<TKeyStroke> StrokesForText(const std::string& text) {
  std::vector<TKeyStroke> strokes;
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<TUtf8Character> character = DecodeUtf8(text, at);
    if (!character) throw ETypingError("the byte " + Escaped(static_cast<unsigned char>(text[at])) + " is not UTF-8 text");
    const std::string_view bytes = std::string_view(text).substr(at, character->Length);
    at += character->Length;
    if (character->Length == 1) {
      AddStrokesFor(bytes[0], strokes);
      continue;
    }
    const auto* spectrum = std::find_if(std::begin(SpectrumCharacters), std::end(SpectrumCharacters),
                                        [&](const TSpectrumCharacter& c) { return c.CodePoint == character->CodePoint; });
    if (spectrum == std::end(SpectrumCharacters)) throw ETypingError("'" + std::string(bytes) + "' has no key on the Spectrum");
    strokes.push_back({SymbolShift, spectrum->Key});
  }
  return strokes;
}
