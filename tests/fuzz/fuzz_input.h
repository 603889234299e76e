// Reads a fuzzer's input as a stream of fields; past its end every field is 0.
#pragma once

#include <cstddef>
#include <cstdint>

class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* data, std::size_t size) : Data(data), Size(size) {}

  uint8_t Byte() { return Position < Size ? Data[Position++] : 0; }
  uint16_t Word() {
    const uint8_t low = Byte();
    return uint16_t(Byte() << 8 | low);
  }
  uint32_t Long() {
    const uint16_t low = Word();
    return uint32_t(Word()) << 16 | low;
  }

  // What is left after the fields taken so far.
  const uint8_t* Rest() const { return Data + Position; }
  std::size_t RestSize() const { return Size - Position; }

 private:
  const uint8_t* Data;
  std::size_t Size;
  std::size_t Position = 0;
};
