#include "tape_deck.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace {

// A tape that goes round without taking any time (jumps to each other, or
// endless runs of empty pulses) would hold the machine for ever; after this
// many steps in a row without a moment of signal it is taken as ended.
constexpr uint32_t MostTimelessSteps = 1 << 22;
// How far past control and information blocks a fast load looks for its block.
constexpr int MostBlocksAhead = 256;

// The parts of a block, played in this order.
namespace Part {
constexpr uint8_t Main = 0;  // tones, samples, recorded pulses, a pilot stream
constexpr uint8_t Data = 1;
constexpr uint8_t PauseStart = 2;  // the first millisecond, at the level of the next pulse
constexpr uint8_t PauseRest = 3;   // low
constexpr uint8_t Done = 4;
}  // namespace Part

bool IsPauseOnly(const TTapeBlock& block) {
  const auto* pulses = std::get_if<TPulseBlock>(&block.Body);
  return pulses && pulses->Tones.empty() && pulses->Data.BitCount == 0;
}

}  // namespace

void TTapeDeck::Insert(std::shared_ptr<const TTape> tape, uint64_t now) {
  Loaded = std::move(tape);
  Head = {};
  Current = TTapeState::Playing;
  SpanEnd = now;
  SpanLevel = false;
  LeftOfSpan = 0;
  StateChanged = now;
  Asked = now;
  StopBlock = false;
}

void TTapeDeck::Eject() { *this = TTapeDeck{}; }

void TTapeDeck::Play(uint64_t now) {
  if (Current != TTapeState::Stopped) return;
  Current = TTapeState::Playing;
  SpanEnd = now + LeftOfSpan;
  LeftOfSpan = 0;
  StateChanged = now;
  StopBlock = false;
}

void TTapeDeck::Stop(uint64_t now) {
  LevelAt(now);
  if (Current != TTapeState::Playing) return;
  LeftOfSpan = SpanEnd > now ? SpanEnd - now : 0;
  Halt(TTapeState::Stopped, now);
}

void TTapeDeck::Rewind(uint64_t now) {
  if (Current == TTapeState::Empty) return;
  Head = {};
  LeftOfSpan = 0;
  Halt(TTapeState::Stopped, now);
}

void TTapeDeck::Halt(TTapeState state, uint64_t time) {
  Current = state;
  StateChanged = time;
  StopBlock = false;
}

bool TTapeDeck::LevelAt(uint64_t time) {
  if (time > Asked) Asked = time;
  while (Current == TTapeState::Playing && time >= SpanEnd) {
    TSpan span;
    THalt halt;
    if (!NextSpan(span, halt)) {
      Halt(halt == THalt::Stop ? TTapeState::Stopped : TTapeState::Ended, SpanEnd);
      StopBlock = halt == THalt::Stop;
      break;
    }
    SpanEnd += span.Length;
    SpanLevel = span.Level;
  }
  return Current == TTapeState::Playing ? SpanLevel : true;
}

bool TTapeDeck::NextSpan(TSpan& span, THalt& halt) {
  for (uint32_t step = 0; step < MostTimelessSteps; ++step) {
    if (Head.Flow.Block >= Loaded->Blocks.size()) {
      halt = THalt::End;
      return false;
    }
    const TTapeBlock& block = Loaded->Blocks[Head.Flow.Block];
    if (const auto* control = std::get_if<TControlBlock>(&block.Body)) {
      if (control->Kind == TTapeControl::SetLevel) Head.Next = Head.Line = control->Count != 0;
      MoveOn(Head.Flow);
      if (control->Kind == TTapeControl::Stop) {
        halt = THalt::Stop;
        return false;
      }
      continue;
    }
    const auto spanOf = [&](const auto& body) {
      if constexpr (std::is_same_v<std::decay_t<decltype(body)>, TControlBlock>) {
        return false;  // handled above
      } else {
        return SpanOf(body, span);
      }
    };
    if (std::visit(spanOf, block.Body)) {
      if (span.Length > 0) return true;
      continue;
    }
    Head.Cursor = {};
    MoveOn(Head.Flow);
  }
  halt = THalt::End;
  return false;
}

void TTapeDeck::MoveOn(TFlow& flow) const {
  StepFlow(Loaded->Blocks, flow);
  ++flow.Steps;
}

bool TTapeDeck::Level(uint32_t length, bool level, TSpan& span) {
  span = {length, level};
  Head.Line = level;
  Head.Cursor.Played = true;
  return true;
}

bool TTapeDeck::Pulse(uint32_t length, TSpan& span) {
  Level(length, Head.Next, span);
  Head.Next = !Head.Next;
  return true;
}

bool TTapeDeck::PauseSpan(uint16_t pauseMs, TSpan& span) {
  TCursor& c = Head.Cursor;
  if (c.Part == Part::PauseStart) {
    if (pauseMs == 0) return false;
    c.Part = Part::PauseRest;
    return Level(TStatesPerMillisecond, Head.Next, span);
  }
  if (c.Part == Part::PauseRest) {
    c.Part = Part::Done;
    Head.Next = false;
    if (pauseMs > 1) return Level((pauseMs - 1) * TStatesPerMillisecond, false, span);
  }
  Head.Line = false;
  return false;
}

bool TTapeDeck::SpanOf(const TPulseBlock& block, TSpan& span) {
  TCursor& c = Head.Cursor;
  if (c.Part == Part::Main) {
    for (; c.I < block.Tones.size(); ++c.I, c.J = 0) {
      const TTone& tone = block.Tones[c.I];
      if (tone.Length == 0) {
        // Pulses of no length only flip the level.
        if ((tone.Count - c.J) % 2) Head.Next = !Head.Next;
        continue;
      }
      if (c.J < tone.Count) {
        ++c.J;
        return Pulse(tone.Length, span);
      }
    }
    c.Part = Part::Data;
    c.I = 0;
  }
  if (c.Part == Part::Data) {
    if (c.I < 2 * block.Data.BitCount) {
      const uint32_t bit = c.I++ / 2;
      const bool one = block.Data.Bytes[bit / 8] & (0x80 >> bit % 8);
      return Pulse(one ? block.Data.OnePulse : block.Data.ZeroPulse, span);
    }
    c.Part = Part::PauseStart;
  }
  return PauseSpan(block.PauseMs, span);
}

bool TTapeDeck::SpanOf(const TSampleBlock& block, TSpan& span) {
  TCursor& c = Head.Cursor;
  if (c.Part == Part::Main) {
    if (c.I < block.SampleCount) {
      const uint32_t sample = c.I++;
      const bool high = block.Samples[sample / 8] & (0x80 >> sample % 8);
      // A level, not a flip: the next pulse goes on at the last sample's level.
      Head.Next = high;
      return Level(block.SampleLength, high, span);
    }
    c.Part = Part::PauseStart;
  }
  return PauseSpan(block.PauseMs, span);
}

bool TTapeDeck::SpanOf(const TRecordedPulses& block, TSpan& span) {
  TCursor& c = Head.Cursor;
  if (c.Part == Part::Main) {
    if (c.I < block.Pulses.size()) return Pulse(block.Pulses[c.I++], span);
    // The next pulse goes on at the last level recorded.
    if (c.Played) Head.Next = Head.Line;
    c.Part = Part::PauseStart;
  }
  return PauseSpan(block.PauseMs, span);
}

bool TTapeDeck::SymbolSpan(const TSymbol& symbol, TSpan& span) {
  TCursor& c = Head.Cursor;
  if (c.K >= symbol.Pulses.size()) {
    c.K = 0;
    return false;
  }
  bool level = !Head.Line;
  if (c.K == 0) {
    constexpr uint8_t Edge = 0, NoEdge = 1, Low = 2;
    const uint8_t rule = symbol.Flags & 3;
    level = rule == Edge ? !Head.Line : rule == NoEdge ? Head.Line : rule != Low;
  }
  return Level(symbol.Pulses[c.K++], level, span);
}

bool TTapeDeck::SpanOf(const TGeneralisedBlock& block, TSpan& span) {
  TCursor& c = Head.Cursor;
  if (c.Part == Part::Main) {
    for (; c.I < block.PilotStream.size(); ++c.I, c.J = 0) {
      const TSymbolRun& run = block.PilotStream[c.I];
      const TSymbol& symbol = block.PilotSymbols[run.Symbol];
      // A symbol without pulses plays nothing, however often it is repeated.
      if (symbol.Pulses.empty()) continue;
      for (; c.J < run.Repeats; ++c.J) {
        if (SymbolSpan(symbol, span)) return true;
      }
    }
    c.Part = Part::Data;
    // Nor does a data stream of such symbols alone, which with a single
    // symbol can be billions long in a few bytes.
    const bool silent = std::all_of(block.DataSymbols.begin(), block.DataSymbols.end(),
                                    [](const TSymbol& symbol) { return symbol.Pulses.empty(); });
    c.I = silent ? block.DataSymbolCount : 0;
  }
  if (c.Part == Part::Data) {
    for (; c.I < block.DataSymbolCount; ++c.I) {
      uint32_t index = 0;
      const uint64_t first = uint64_t(c.I) * block.BitsPerSymbol;
      for (uint64_t bit = first; bit < first + block.BitsPerSymbol; ++bit) {
        index = index << 1 | ((block.DataStream[bit / 8] >> (7 - bit % 8)) & 1);
      }
      if (index >= block.DataSymbols.size()) continue;
      if (SymbolSpan(block.DataSymbols[index], span)) return true;
    }
    if (c.Played) Head.Next = !Head.Line;
    c.Part = Part::PauseStart;
  }
  return PauseSpan(block.PauseMs, span);
}

const TPulseBlock* TTapeDeck::StandardBlockAhead(uint64_t now) {
  LevelAt(now);
  if (Current != TTapeState::Playing || Head.Flow.Block >= Loaded->Blocks.size()) return nullptr;
  const auto standard = [&](std::size_t index) {
    const auto* block = std::get_if<TPulseBlock>(&Loaded->Blocks[index].Body);
    return block && block->Standard ? block : nullptr;
  };
  Ahead = Head.Flow;
  const TCursor& c = Head.Cursor;
  if (c.Part == Part::Main && c.I == 0) {
    // In the pilot tone, or at the start of a block not yet begun.
    if (const TPulseBlock* block = standard(Ahead.Block)) return block;
    if (c.Played) return nullptr;
  } else if (c.Part < Part::PauseStart) {
    return nullptr;
  } else {
    MoveOn(Ahead);
  }
  for (int looked = 0; looked < MostBlocksAhead && Ahead.Block < Loaded->Blocks.size(); ++looked) {
    const TTapeBlock& block = Loaded->Blocks[Ahead.Block];
    if (const TPulseBlock* found = standard(Ahead.Block)) return found;
    const auto* control = std::get_if<TControlBlock>(&block.Body);
    const bool timeless = control && control->Kind != TTapeControl::Stop && control->Kind != TTapeControl::SetLevel;
    if (!timeless && !IsPauseOnly(block)) return nullptr;
    MoveOn(Ahead);
  }
  return nullptr;
}

void TTapeDeck::SkipStandardBlock(uint64_t now) {
  const auto& block = std::get<TPulseBlock>(Loaded->Blocks[Ahead.Block].Body);
  Head.Flow = Ahead;
  MoveOn(Head.Flow);
  Head.Cursor = {};
  if (block.PauseMs > 0) {
    Head.Next = Head.Line = false;
  } else if (block.Tones[0].Count % 2) {
    // Every other part of a standard block has an even number of pulses.
    Head.Next = !Head.Next;
  }
  SpanEnd = now;
  SpanLevel = Head.Line;
}
