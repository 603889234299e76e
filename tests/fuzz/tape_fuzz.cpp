// Decodes arbitrary bytes as a tape (a .tzx when they start with its
// signature, else a .tap) and plays what decodes for a while. A decode either
// gives blocks or fails with ETapeError naming the fault; playing reads only
// what the blocks hold and always moves on in time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_files.h"
#include "tape_deck.h"
#include "tape_file.h"

namespace {

constexpr uint64_t PlayStep = 1000;  // T-states between two looks at the level
constexpr int PlaySteps = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  const bool tzx = size >= 7 && std::equal(data, data + 7, "ZXTape!");
  std::shared_ptr<const TTape> tape;
  try {
    tape = std::make_shared<const TTape>(DecodeTape(file, tzx ? TTapeFormat::Tzx : TTapeFormat::Tap, "fuzz"));
  } catch (const ETapeError& error) {
    if (std::string(error.what()).rfind("fuzz: ", 0) != 0) Fail("a refusal that does not name the file");
    return 0;
  }
  if (tape->Blocks.empty()) Fail("a tape without blocks decoded");
  TTapeDeck deck;
  deck.Insert(tape, 0);
  for (int step = 0; step < PlaySteps && deck.State() != TTapeState::Ended; ++step) {
    const uint64_t time = step * PlayStep;
    deck.LevelAt(time);
    if (deck.State() == TTapeState::Stopped) deck.Play(time);
    if (deck.StandardBlockAhead(time) && step % 2 == 0) deck.SkipStandardBlock(time);
  }
  return 0;
}
