// Decodes arbitrary bytes as a .z80 file. A decode either gives a 48K snapshot
// (the whole RAM, an interrupt mode the core has, a border colour) or fails
// with EZ80SnapshotError saying why; nothing else may happen, whatever the file
// holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_files.h"
#include "machine.h"
#include "z80_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  try {
    const TSnapshotState s = DecodeZ80Snapshot(file);
    if (s.Ram.size() != MachineMemorySize - RamStart) Fail("a decoded snapshot without the whole 48K of RAM");
    if (!s.PC) Fail("a decoded .z80 snapshot without PC");
    if (s.IntMode != IntMode0 && s.IntMode != IntMode1 && s.IntMode != IntMode2) Fail("an interrupt mode the core has no code for");
    if (s.Border > 7) Fail("a border colour above 7");
  } catch (const EZ80SnapshotError& error) {
    if (error.what()[0] == '\0') Fail("a refusal that gives no reason");
  }
  return 0;
}
