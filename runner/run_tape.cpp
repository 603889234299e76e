#include "run_tape.h"

#include <cstdio>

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
    throw BadInput(path, message.starts_with(prefix) ? message.substr(prefix.size()) : message);
  }
}

TRunTape::TRunTape(TTape tape, int64_t startFrame, bool fastLoading)
    : Tape(std::move(tape)), StartFrame(startFrame), BlockCount(Tape->Blocks.size()) {
  for (const std::string& note : Tape->Notes) std::fprintf(stderr, "tape: %s: %s\n", Tape->Name.c_str(), note.c_str());
  SetFastLoading(fastLoading);
}

void TRunTape::BeforeFrame(int64_t frame) {
  if (Tape && frame == StartFrame) {
    InsertTape(std::move(*Tape));
    Tape.reset();
  }
  if (StoppedAt && frame == *StoppedAt + StopFrames) {
    StoppedAt.reset();
    PlayTape();
  }
}

void TRunTape::AfterFrame(int64_t frame) {
  if (Tape || Ended) return;
  const TTapeState state = TapeState();
  if (state == TTapeState::Ended) {
    Ended = frame;
    std::fprintf(stderr, "tape: ended at frame %lld\n", static_cast<long long>(frame));
  } else if (state == TTapeState::Stopped && !StoppedAt) {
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
