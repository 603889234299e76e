// Writes the snapshot of the memory check of the real window to FILE: every
// register 0 but SP 0xFF00 and IM 1, interrupts off, and RAM all zero (black
// ink on black paper) but for PC 0x8000 on the stack and a JR to itself there,
// so that the loaded program keeps the picture black until it is reset.
#include <cstdio>
#include <fstream>
#include <vector>

#include "snapshot_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: loop_snapshot FILE\n");
    return 2;
  }
  TSnapshot snapshot;
  snapshot.I = snapshot.Interrupt = snapshot.R = snapshot.F = snapshot.A = snapshot.Border = 0;
  snapshot.AltHL = snapshot.AltDE = snapshot.AltBC = snapshot.AltAF = 0;
  snapshot.HL = snapshot.DE = snapshot.BC = snapshot.IY = snapshot.IX = 0;
  snapshot.SP = 0xFF00;
  snapshot.Mode = 1;
  snapshot.Ram.assign(snapshot.Ram.size(), 0);
  snapshot.At(0xFF01) = 0x80;
  snapshot.At(0x8000) = 0x18;  // JR $
  snapshot.At(0x8001) = 0xFE;
  const std::vector<uint8_t> bytes = snapshot.Bytes();
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  file.close();
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
