// A tape deck: plays a decoded tape as a signal, a level that flips at every
// pulse's end, in the machine's T-state time. It moves on only when asked
// about a later time, so its signal depends on that time alone, never on the
// host's clock or on how often it is asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tape_file.h"
#include "tape_flow.h"

enum class TTapeState : uint8_t { Empty, Playing, Stopped, Ended };

class TTapeDeck {
 public:
  // Puts the tape in and plays it from its first block at time now.
  void Insert(std::shared_ptr<const TTape> tape, uint64_t now);
  void Eject();
  // Plays on from where the tape stopped (a stop block, or Stop).
  void Play(uint64_t now);
  void Stop(uint64_t now);
  // Back to the first block, stopped.
  void Rewind(uint64_t now);

  // Plays on to time (a time before the last one asked about is taken as
  // that one) and returns the level then; true is high. A deck that is not
  // playing reads high, as the EAR input does with no tape.
  bool LevelAt(uint64_t time);

  // While playing, the time at which the level being played ends and the
  // deck moves on.
  uint64_t SpanEndTime() const { return SpanEnd; }

  TTapeState State() const { return Current; }
  // The latest time asked about.
  uint64_t Time() const { return Asked; }
  // The time of the last change of state: the stop, the end, the play.
  uint64_t StateTime() const { return StateChanged; }
  // A tape without an end (TTape::Repeat) that has played its blocks through
  // once, as far as where it comes round.
  bool PlayedThrough() const { return Loaded && Loaded->Repeat && Head.Flow.Steps >= Loaded->Repeat->Steps; }
  // Stopped by a block of the tape rather than by Stop.
  bool StoppedByTape() const { return StopBlock; }
  const TTape* Tape() const { return Loaded.get(); }
  // The block being played, counted from 0.
  std::size_t Block() const { return Head.Flow.Block; }

  // The standard block (.tap or 0x10) that plays next, when the tape is in
  // the gap before it or still in its pilot tone at time now; null otherwise.
  const TPulseBlock* StandardBlockAhead(uint64_t now);
  // Moves past the block StandardBlockAhead found, and its pause, as if both
  // had played; the tape plays on from the next block at time now.
  void SkipStandardBlock(uint64_t now);

 private:
  // Where the playback goes from block to block, and how many moves it made.
  struct TFlow : TTapeFlow {
    uint64_t Steps = 0;
  };
  // The position inside the block being played.
  struct TCursor {
    uint8_t Part = 0;
    uint32_t I = 0, J = 0, K = 0;
    bool Played = false;
  };
  struct TPlayhead {
    TFlow Flow;
    TCursor Cursor;
    bool Next = false;  // the level of the next pulse
    bool Line = false;  // the level being played
  };
  struct TSpan {
    uint32_t Length;
    bool Level;
  };
  enum class THalt : uint8_t { Stop, End };

  bool NextSpan(TSpan& span, THalt& halt);
  bool SpanOf(const TPulseBlock& block, TSpan& span);
  bool SpanOf(const TSampleBlock& block, TSpan& span);
  bool SpanOf(const TRecordedPulses& block, TSpan& span);
  bool SpanOf(const TGeneralisedBlock& block, TSpan& span);
  bool SymbolSpan(const TSymbol& symbol, TSpan& span);
  bool PauseSpan(uint16_t pauseMs, TSpan& span);
  bool Pulse(uint32_t length, TSpan& span);
  bool Level(uint32_t length, bool level, TSpan& span);
  void MoveOn(TFlow& flow) const;
  void Halt(TTapeState state, uint64_t time);

  std::shared_ptr<const TTape> Loaded;
  TTapeState Current = TTapeState::Empty;
  TPlayhead Head;
  uint64_t SpanEnd = 0;
  bool SpanLevel = true;
  uint64_t LeftOfSpan = 0;  // of the span cut by Stop
  uint64_t StateChanged = 0;
  uint64_t Asked = 0;
  bool StopBlock = false;
  TFlow Ahead;  // where StandardBlockAhead found its block
};
