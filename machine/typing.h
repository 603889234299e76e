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

// The strokes that type the text: '\n' is ENTER, capitals come with CAPS
// SHIFT, signs with SYMBOL SHIFT, and [ ] ~ | \ { } in the extended mode
// (CAPS SHIFT and SYMBOL SHIFT together) first. Raises ETypingError ("'x' has
// no key on the Spectrum") at the first character without a key.
std::vector<TKeyStroke> StrokesForText(const std::string& text);
