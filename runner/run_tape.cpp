/*
 * Carries a tape through a run. BeforeFrame inserts it at its start frame and restarts it after a
 * stop; AfterFrame looks at the result and records the end or the stop. Both compare frame numbers
 * for equality, so they must be called for every frame in turn. Tape holds a value only until
 * insertion, which the other methods use as the sign that playing has not begun.
 */
#include "run_tape.h"

#include <cstdio>
#include <variant>

#include "command_line.h"
#include "run_error.h"
#include "spectrum_tape.h"

TTape ReadRunTape(const std::string& path) {
  try {
    return ReadTapeFile(path);
  } catch (const ETapeError& error) {
    // The message names the file first, as the runner's errors do themselves.
    const std::string message = error.what();
    const std::string prefix = path + ": ";
    // ERunError puts the path in front again, so "a.tap: bad block" is passed on as "bad block"; a
    // message without the prefix goes through whole.
    throw BadInput(path, message.starts_with(prefix) ? message.substr(prefix.size()) : message);
  }
}

namespace {

// "block 3 jumps back to block 2 and plays without end", from blocks counted from 1.
std::string HowItRepeats(const TTape& tape) {
  // The caller must have checked that Repeat is set.
  const TTapeRepeat& repeat = *tape.Repeat;
  const std::string from = "block " + std::to_string(repeat.From + 1);
  if (!repeat.To) {
    return from + " is reached after " + std::to_string(repeat.Steps) +
           " moves from block to block without an end or a repeat, and taken as played through";
  }
  const std::string to = "block " + std::to_string(*repeat.To + 1);
  // Both indexes count from 0, and a block that leads to itself counts as back.
  const bool back = *repeat.To <= repeat.From;
  const auto* control = std::get_if<TControlBlock>(&tape.Blocks[repeat.From].Body);
  std::string how;
  // A block that is not a control block has no kind; Information sends it to the default wording.
  switch (control ? control->Kind : TTapeControl::Information) {
    case TTapeControl::Jump:
      how = back ? " jumps back to " + to : " jumps to " + to + " again";
      break;
    case TTapeControl::Call:
      how = " calls " + to + " again";
      break;
    case TTapeControl::Return:
      how = " returns to " + to + " again";
      break;
    default:
      how = back ? " leads back to " + to : " leads on to " + to + " again";
      break;
  }
  return from + how + " and plays without end";
}

}  // namespace

TRunTape::TRunTape(TTape tape, int64_t startFrame, bool fastLoading)
    : Tape(std::move(tape)), StartFrame(startFrame), BlockCount(Tape->Blocks.size()) {
  // Worded now, because the blocks it describes are moved away at insertion.
  if (Tape->Repeat) Endless = HowItRepeats(*Tape);
  for (const std::string& note : Tape->Notes) std::fprintf(stderr, "tape: %s: %s\n", Tape->Name.c_str(), note.c_str());
  SetFastLoading(fastLoading);
}

void TRunTape::BeforeFrame(int64_t frame) {
  if (Tape && frame == StartFrame) {
    InsertTape(std::move(*Tape));
    // Moving the contents out leaves the optional engaged; only the reset marks the tape as
    // inserted.
    Tape.reset();
  }
  // A tape stopped in frame 100 plays again as frame 150 begins.
  if (StoppedAt && frame == *StoppedAt + StopFrames) {
    StoppedAt.reset();
    PlayTape();
  }
}

void TRunTape::AfterFrame(int64_t frame) {
  // An endless tape is still watched after its counted end, since it plays on and a later stop
  // block must be followed by a restart.
  if (Tape || (Ended && !Endless)) return;
  const TTapeState state = TapeState();
  if (!Ended && Endless && SpectrumTape().PlayedThrough()) {
    // It plays on (and on), but the frames count from here, as from an end.
    Ended = frame;
    std::fprintf(stderr, "tape: %s; --frames count from frame %lld, where it has played through once\n",
                 Endless->c_str(), static_cast<long long>(frame));
  } else if (!Ended && state == TTapeState::Ended) {
    Ended = frame;
    std::fprintf(stderr, "tape: ended at frame %lld\n", static_cast<long long>(frame));
  } else if (state == TTapeState::Stopped && !StoppedAt) {
    // Set once per stop: setting it again in each waiting frame would push the restart ahead for
    // ever.
    StoppedAt = frame;
    std::fprintf(stderr, "tape: stopped by block %zu at frame %lld; it plays on at frame %lld\n", SpectrumTape().Block(),
                 static_cast<long long>(frame), static_cast<long long>(frame + StopFrames));
  }
}

void TRunTape::ReportUnfinished(int64_t frame) const {
  if (Ended) return;
  if (Tape) {
    std::fprintf(stderr, "tape: the run ended at frame %lld, before the tape was to start at frame %lld\n",
                 static_cast<long long>(frame), static_cast<long long>(StartFrame));
  } else {
    std::fprintf(stderr, "tape: the run ended at frame %lld with the tape at block %zu of %zu\n",
                 static_cast<long long>(frame), SpectrumTape().Block() + 1, BlockCount);
  }
}
