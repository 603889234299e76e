#include "tape_flow.h"

#include <variant>

void StepFlow(const std::vector<TTapeBlock>& blocks, TTapeFlow& flow) {
  const auto* control = std::get_if<TControlBlock>(&blocks[flow.Block].Body);
  if (control) {
    switch (control->Kind) {
      case TTapeControl::Jump:
        flow.Block = control->Target;
        return;
      case TTapeControl::LoopStart:
        flow.LoopLeft = control->Count;
        break;
      case TTapeControl::LoopEnd:
        if (flow.LoopLeft > 1) {
          --flow.LoopLeft;
          flow.Block = control->Target;
          return;
        }
        flow.LoopLeft = 0;
        break;
      case TTapeControl::Call:
        if (!control->Targets.empty()) {
          flow.Caller = flow.Block;
          flow.NextCall = 1;
          flow.Block = control->Targets[0];
          return;
        }
        break;
      case TTapeControl::Return:
        if (flow.Caller) {
          const auto& calls = std::get<TControlBlock>(blocks[*flow.Caller].Body).Targets;
          if (flow.NextCall < calls.size()) {
            flow.Block = calls[flow.NextCall++];
          } else {
            flow.Block = *flow.Caller + 1;
            flow.Caller.reset();
            flow.NextCall = 0;
          }
          return;
        }
        break;
      default:
        break;
    }
  }
  ++flow.Block;
}

// Brent's cycle search: a hare steps ahead of a tortoise that waits at powers
// of two, so the repeat is found in a few passes without keeping the states
// passed.
std::optional<TTapeRepeat> FindRepeat(const std::vector<TTapeBlock>& blocks) {
  const auto ended = [&](const TTapeFlow& flow) { return flow.Block >= blocks.size(); };
  TTapeFlow tortoise, hare;
  StepFlow(blocks, hare);
  uint64_t power = 1, cycle = 1, steps = 1;
  while (!(hare == tortoise)) {
    if (ended(hare)) return std::nullopt;
    if (steps == MostFlowSteps) return TTapeRepeat{steps, hare.Block, std::nullopt};
    if (power == cycle) {
      tortoise = hare;
      power *= 2;
      cycle = 0;
    }
    StepFlow(blocks, hare);
    ++cycle;
    ++steps;
  }
  // The first repeated state: the hare a cycle ahead of the tortoise, both
  // from the start, meet there; the hare's state before it leads back.
  tortoise = hare = TTapeFlow{};
  TTapeFlow before;
  for (uint64_t i = 0; i < cycle; ++i) {
    before = hare;
    StepFlow(blocks, hare);
  }
  uint64_t first = 0;
  for (; !(hare == tortoise); ++first) {
    StepFlow(blocks, tortoise);
    before = hare;
    StepFlow(blocks, hare);
  }
  return TTapeRepeat{first + cycle, before.Block, tortoise.Block};
}
