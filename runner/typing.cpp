/*
 * Translates text and key names into the key codes the emulated keyboard is sampled with.
 * StrokesForText resolves the escapes and passes each character to AddStrokesFor, which appends
 * one stroke of keys held together, or two for the extended symbols. KeyByName handles single
 * named keys. Whatever has no key raises BadInput naming the option.
 */
#include "typing.h"

#include <cctype>
#include <cstdio>

#include "platform.h"
#include "run_error.h"

namespace {

using namespace VirtualKey;
// The two shifts are easily confused: the PC's Control is CAPS SHIFT and its Shift is SYMBOL
// SHIFT.
constexpr uint8_t CapsShift = Control;
constexpr uint8_t SymbolShift = Shift;

struct TNamedKey {
  const char* Name;
  uint8_t Key;
};

// Names must be in capitals, as KeyByName raises its input to capitals before comparing.
constexpr TNamedKey NamedKeys[] = {
    {"ENTER", Return}, {"CAPS", CapsShift}, {"SYMBOL", SymbolShift}, {"SPACE", Space},
    {"K-UP", Up},      {"K-DOWN", Down},    {"K-LEFT", Left},        {"K-RIGHT", Right}, {"K-FIRE", Insert},
};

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

// Takes an unsigned char because isprint is undefined for negative values.
std::string Shown(unsigned char character) {
  char text[32];
  if (std::isprint(character)) {
    std::snprintf(text, sizeof text, "'%c'", character);
  } else {
    std::snprintf(text, sizeof text, "the byte 0x%02X", character);
  }
  return text;
}

// Looks at the character alone, not at the firmware's cursor mode: 'a' gives A, 'A' gives CAPS
// SHIFT with A, '+' gives SYMBOL SHIFT with K.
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
      // The mode change has to be a stroke of its own before the symbol: '[' becomes both shifts,
      // then SYMBOL SHIFT with Y.
      strokes.push_back({CapsShift, SymbolShift});
      return strokes.push_back({SymbolShift, symbol.Key});
    }
  }
  throw BadInput("--type", Shown(c) + " has no key on the Spectrum");
}

}  // namespace

uint8_t KeyByName(const std::string& name) {
  std::string upper;
  for (char c : name) upper += char(std::toupper(static_cast<unsigned char>(c)));
  // Letters and digits are their own key codes, so "a" returns 'A'. An empty name matches nothing
  // and raises the error below.
  if (upper.size() == 1 && (std::isupper(static_cast<unsigned char>(upper[0])) || std::isdigit(static_cast<unsigned char>(upper[0])))) {
    return uint8_t(upper[0]);
  }
  for (const TNamedKey& key : NamedKeys) {
    if (upper == key.Name) return key.Key;
  }
  throw BadInput("--key", "'" + name + "' is not a key: use A-Z, 0-9, ENTER, CAPS, SYMBOL, SPACE, K-UP, K-DOWN, K-LEFT, K-RIGHT or K-FIRE");
}

std::vector<TKeyStroke> StrokesForText(const std::string& text) {
  std::vector<TKeyStroke> strokes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      AddStrokesFor(text[i], strokes);
      continue;
    }
    // Checked before the index moves on, so the read of the escaped character stays inside the
    // text.
    if (i + 1 == text.size()) throw BadInput("--type", "the text ends in a lone backslash; write \\\\ for a backslash");
    const char escaped = text[++i];
    if (escaped == 'n') {
      AddStrokesFor('\n', strokes);
    } else if (escaped == '\\') {
      // The backslash is itself an extended symbol, so this adds two strokes, the second with D.
      AddStrokesFor('\\', strokes);
    } else {
      throw BadInput("--type", "\\" + std::string(1, escaped) + " is not an escape: \\n is ENTER and \\\\ a backslash");
    }
  }
  return strokes;
}
