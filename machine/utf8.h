// UTF-8, as the command line and the screen text carry it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

struct TUtf8Character {
  char32_t CodePoint;
  std::size_t Length;  // bytes, 1 to 4
};

// The character that starts at the offset; no value where the bytes there are
// not well-formed UTF-8 (a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate or a code point past U+10FFFF).
inline std::optional<TUtf8Character> DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return TUtf8Character{lead, 1};
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    codePoint = codePoint << 6 | (byte(i) & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return std::nullopt;
  return TUtf8Character{codePoint, length};
}
