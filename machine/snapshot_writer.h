// The 48K .sna snapshot writer: the running machine's state in the layout the
// .sna loader reads back.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

// A state the .sna layout cannot hold; what() says why.
class ESnapshotWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The snapshot of context 1 and the RAM, with the given border colour. The
// format has no field for PC: it goes on the program's stack, so the file's
// copy of the two bytes below SP holds PC and its SP is two lower. The machine
// itself is not changed. Raises ESnapshotWriteError when those two bytes are
// not both RAM.
std::vector<uint8_t> SnapshotOfMachine(uint8_t border);
