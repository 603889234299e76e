// The order in which a deck plays a tape's blocks: jumps, loops, calls and
// returns steer it from block to block, and nothing else does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tape_file.h"

// Where the playback is in that order: the block, and the loop and the call
// in progress. The next block depends on this and the blocks alone.
struct TTapeFlow {
  std::size_t Block = 0;
  uint32_t LoopLeft = 0;
  std::optional<std::size_t> Caller;
  std::size_t NextCall = 0;  // of the caller's targets; 0 while no call is in progress

  bool operator==(const TTapeFlow&) const = default;
};

// Moves the flow from its block, which must be one of the tape's, on to the
// block that plays next (one past the last at the end of the tape).
void StepFlow(const std::vector<TTapeBlock>& blocks, TTapeFlow& flow);

// How far the block order is followed in search of its end or its repeat.
inline constexpr uint64_t MostFlowSteps = uint64_t(1) << 24;

// Follows the block order from the first block: no value if it reaches the
// end of the tape; otherwise where it comes round.
std::optional<TTapeRepeat> FindRepeat(const std::vector<TTapeBlock>& blocks);
