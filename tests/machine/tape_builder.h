// .tap and .tzx images built in the tests, block by block.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// A block as the firmware writes it: the flag byte, the data, and the XOR of
// both as the checksum.
inline std::vector<uint8_t> FirmwareBlock(uint8_t flag, const std::vector<uint8_t>& data) {
  // The flag goes in first so that the checksum loop covers it as well. Flag 0xFF with data {3}
  // gives 0xFF, 0x03, 0xFC; with no data the checksum equals the flag.
  std::vector<uint8_t> block{flag};
  block.insert(block.end(), data.begin(), data.end());
  uint8_t checksum = 0;
  for (uint8_t byte : block) checksum ^= byte;
  block.push_back(checksum);
  return block;
}

// Each call appends to Image and returns the builder, so the order of a chain is the order of the
// bytes. Values are not checked, which leaves a test free to write unusual blocks.
class TTapeBuilder {
 public:
  // Appends a .tap block (or, in a .tzx, the body of any block).
  TTapeBuilder& Word(uint32_t value) { return Byte(uint8_t(value)).Byte(uint8_t(value >> 8)); }
  TTapeBuilder& Byte(uint8_t value) {
    Image.push_back(value);
    return *this;
  }
  // Multi-byte values go low byte first, and Word drops what lies above 16 bits: 0x012345 becomes
  // 45 23 01.
  TTapeBuilder& Triple(uint32_t value) { return Word(value).Byte(uint8_t(value >> 16)); }
  TTapeBuilder& DoubleWord(uint32_t value) { return Word(value).Word(value >> 16); }
  TTapeBuilder& Bytes(const std::vector<uint8_t>& bytes) {
    Image.insert(Image.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // Writes neither a length nor a terminator; GroupStart puts the length in front itself.
  TTapeBuilder& Text(const std::string& text) { return Bytes(std::vector<uint8_t>(text.begin(), text.end())); }

  // .tap
  TTapeBuilder& TapBlock(const std::vector<uint8_t>& block) { return Word(uint32_t(block.size())).Bytes(block); }

  // .tzx: the header, then blocks.
  TTapeBuilder& TzxHeader(uint8_t major = 1, uint8_t minor = 20) { return Text("ZXTape!").Byte(0x1A).Byte(major).Byte(minor); }
  // The block must already carry its flag and checksum. FirmwareBlock(0xFF, {}) with a pause of 2
  // becomes 10 02 00 02 00 FF FF.
  TTapeBuilder& Standard(const std::vector<uint8_t>& block, uint16_t pauseMs = 1000) {
    return Byte(0x10).Word(pauseMs).Word(uint32_t(block.size())).Bytes(block);
  }
  struct TTurbo {
    uint16_t Pilot, Sync1, Sync2, Zero, One, PilotPulses;
    uint8_t UsedBits;
    uint16_t PauseMs;
  };
  // The data length is not part of TTurbo; it is taken from data and written in three bytes.
  TTapeBuilder& Turbo(const TTurbo& t, const std::vector<uint8_t>& data) {
    Byte(0x11).Word(t.Pilot).Word(t.Sync1).Word(t.Sync2).Word(t.Zero).Word(t.One).Word(t.PilotPulses);
    return Byte(t.UsedBits).Word(t.PauseMs).Triple(uint32_t(data.size())).Bytes(data);
  }
  TTapeBuilder& PureTone(uint16_t length, uint16_t count) { return Byte(0x12).Word(length).Word(count); }
  // The count is a single byte, so a sequence holds at most 255 pulses.
  TTapeBuilder& PulseSequence(std::initializer_list<uint16_t> pulses) {
    Byte(0x13).Byte(uint8_t(pulses.size()));
    for (uint16_t pulse : pulses) Word(pulse);
    return *this;
  }
  // usedBits applies to the last data byte, from its top bit down: {0x80} with 2 plays a 1 and
  // then a 0.
  TTapeBuilder& PureData(uint16_t zero, uint16_t one, uint8_t usedBits, uint16_t pauseMs, const std::vector<uint8_t>& data) {
    return Byte(0x14).Word(zero).Word(one).Byte(usedBits).Word(pauseMs).Triple(uint32_t(data.size())).Bytes(data);
  }
  // A length of 0 is no pause but stops the tape until it is played again.
  TTapeBuilder& Pause(uint16_t ms) { return Byte(0x20).Word(ms); }
  TTapeBuilder& GroupStart(const std::string& name) { return Byte(0x21).Byte(uint8_t(name.size())).Text(name); }
  TTapeBuilder& GroupEnd() { return Byte(0x22); }
  // The offset counts blocks from the jump itself: 2 passes over one block, and -1, stored as FF
  // FF, goes back to the block before.
  TTapeBuilder& Jump(int16_t offset) { return Byte(0x23).Word(uint16_t(offset)); }
  TTapeBuilder& LoopStart(uint16_t repetitions) { return Byte(0x24).Word(repetitions); }
  TTapeBuilder& LoopEnd() { return Byte(0x25); }
  TTapeBuilder& Call(std::initializer_list<int16_t> offsets) {
    Byte(0x26).Word(uint32_t(offsets.size()));
    for (int16_t offset : offsets) Word(uint16_t(offset));
    return *this;
  }
  TTapeBuilder& Return() { return Byte(0x27); }

  std::vector<uint8_t> Image;
};
