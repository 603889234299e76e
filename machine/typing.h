// Text typed on the Spectrum's keyboard: each character becomes the keys a
// typist presses together for it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform.h"

// Keys pressed together, by the virtual-key code the machine's keyboard map
// knows them by: CAPS SHIFT is Control, SYMBOL SHIFT is Shift, the Kempston
// directions are the arrow keys and fire is Insert.
using TKeyStroke = std::vector<uint8_t>;

// The Spectrum's two shift keys by their host keys.
namespace SpectrumKey {
inline constexpr uint8_t CapsShift = VirtualKey::Control;
inline constexpr uint8_t SymbolShift = VirtualKey::Shift;
}  // namespace SpectrumKey

// A character that no key of the Spectrum types; what() names it.
class ETypingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The strokes that type the text, in UTF-8: '\n' is ENTER, capitals come with
// CAPS SHIFT, signs with SYMBOL SHIFT (the pound sign, as ` the code the
// Spectrum gives it, with X; the copyright sign with I, where the free
// firmware reads it), and [ ] ~ | \ { } in the extended mode (CAPS SHIFT and
// SYMBOL SHIFT together) first. Raises ETypingError at the first character
// without a key ("'é' has no key on the Spectrum", a control character shown
// as \x09) and at a byte that is not UTF-8 ("the byte \xC3 is not UTF-8 text").
std::vector<TKeyStroke> StrokesForText(const std::string& text);
