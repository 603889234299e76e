// Writes the .z80 (version 3, compressed) of the machine state in a 48K .sna,
// for the end-to-end test to load the same program in the other format.
// Usage: z80_from_sna IN.sna OUT.z80
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "z80_file_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: z80_from_sna IN.sna OUT.z80\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> sna{std::istreambuf_iterator<char>(in), {}};
  if (sna.size() != SnapshotFileSize) {
    std::fprintf(stderr, "%s: not a 48K .sna\n", argv[1]);
    return 1;
  }
  const auto word = [&](std::size_t at) { return uint16_t(sna[at] | sna[at + 1] << 8); };
  TSnapshot s;
  s.I = sna[0];
  s.AltHL = word(1), s.AltDE = word(3), s.AltBC = word(5), s.AltAF = word(7);
  s.HL = word(9), s.DE = word(11), s.BC = word(13), s.IY = word(15), s.IX = word(17);
  s.Interrupt = sna[19], s.R = sna[20], s.F = sna[21], s.A = sna[22];
  s.SP = word(23);
  s.Mode = sna[25], s.Border = sna[26];
  s.Ram.assign(sna.begin() + SnapshotHeaderSize, sna.end());
  const std::vector<uint8_t> z80 = Z80File(s, {.Version = 3, .Compressed = true});
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(z80.data()), std::streamsize(z80.size()));
  out.close();
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
