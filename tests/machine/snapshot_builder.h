// A .sna snapshot built in the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "snapshot.h"

// A snapshot with a different value in every header field and a RAM pattern.
struct TSnapshot {
  uint8_t I = 0x3F;
  uint16_t AltHL = 0x1122, AltDE = 0x3344, AltBC = 0x5566, AltAF = 0x7788;
  uint16_t HL = 0x99AA, DE = 0xBBCC, BC = 0xDDEE, IY = 0x5C3A, IX = 0x1357;
  uint8_t Interrupt = 0x04;
  uint8_t R = 0xB3, F = 0x45, A = 0x6E;
  uint16_t SP = 0x8F00;
  uint8_t Mode = 1;
  uint8_t Border = 2;
  std::vector<uint8_t> Ram;

  TSnapshot() : Ram(SnapshotFileSize - SnapshotHeaderSize) {
    for (std::size_t i = 0; i < Ram.size(); ++i) Ram[i] = uint8_t(i * 3 + (i >> 8) + 0x21);
  }
  // The byte the snapshot puts at a RAM address.
  uint8_t& At(uint16_t address) { return Ram[address - RamStart]; }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    auto word = [&](uint16_t value) {
      bytes.push_back(uint8_t(value));
      bytes.push_back(uint8_t(value >> 8));
    };
    bytes.push_back(I);
    word(AltHL), word(AltDE), word(AltBC), word(AltAF);
    word(HL), word(DE), word(BC), word(IY), word(IX);
    bytes.push_back(Interrupt);
    bytes.push_back(R), bytes.push_back(F), bytes.push_back(A);
    word(SP);
    bytes.push_back(Mode);
    bytes.push_back(Border);
    bytes.insert(bytes.end(), Ram.begin(), Ram.end());
    return bytes;
  }
};
