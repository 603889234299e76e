#include "spectrum_tape.h"

#include <algorithm>
#include <memory>

#include "machine.h"
#include "machine_clock.h"
#include "tape_fast_load.h"

namespace {

constexpr uint8_t ReturnOpcode = 0xC9;

TTapeDeck Deck;
bool FastLoadingOn = true;
uint16_t DirectReadLimitBefore = 0;  // the processor's, while the tape's hook is in

// The EAR level as the sound hears it, change by change; a change after the
// frame's end (the frame's last instruction runs past it) counts at its end.
TFrameRecorder Ear;
uint64_t EarFrameStart = 0;

void RecordEar(uint64_t time) {
  const bool level = Deck.LevelAt(time);
  const bool high = level && Deck.State() == TTapeState::Playing;
  const uint64_t offset = time > EarFrameStart ? time - EarFrameStart : 0;
  Ear.Record(uint32_t(std::min<uint64_t>(offset, SpectrumFrameLength)), high ? EarBit : 0);
}

// Plays the deck on to time span by span, so that each change of the level is
// recorded at its own time, however seldom the deck is asked.
void PlayTo(uint64_t time) {
  while (Deck.State() == TTapeState::Playing && Deck.SpanEndTime() <= time) RecordEar(Deck.SpanEndTime());
  Deck.LevelAt(time);
}

// Runs a change of the deck's state at the machine's time, the deck played on
// to it first and the level it leaves recorded.
template <typename F>
void ChangeDeck(F change) {
  const uint64_t now = MachineTime();
  PlayTo(now);
  change(now);
  PlayTo(now);
  RecordEar(now);
  AttachTapeHooks();
}

// Sees every opcode fetch while a tape plays: the fetch of the loader's first
// byte (PC already past it) is where a fast load takes over. After the load the
// processor executes a RET in place of the routine, back to its caller.
uint8_t TapeRead(uint16_t address) {
  if (address == FirmwareLoaderEntry && SpectrumProcessor().PC == FirmwareLoaderEntry + 1) {
    const uint64_t now = MachineTime();
    if (RomHasFirmwareLoader(MachineMemory)) {
      PlayTo(now);
      if (const TPulseBlock* block = Deck.StandardBlockAhead(now)) {
        LoadLikeFirmware(SpectrumProcessor(), block->Data.Bytes);
        Deck.SkipStandardBlock(now);
        return ReturnOpcode;
      }
    }
    if (Deck.State() != TTapeState::Playing) AttachTapeHooks();
  }
  return MachineMemory[address];
}

}  // namespace

TTapeDeck& SpectrumTape() { return Deck; }

TTapeState TapeState() {
  PlayTo(MachineTime());
  AttachTapeHooks();
  return Deck.State();
}

void InsertTapeFile(const std::string& path) { InsertTape(ReadTapeFile(path)); }

void InsertTape(TTape tape) {
  auto shared = std::make_shared<const TTape>(std::move(tape));
  ChangeDeck([&](uint64_t now) {
    Deck.Insert(std::move(shared), now);
  });
}

void EjectTape() {
  ChangeDeck([](uint64_t) { Deck.Eject(); });
}

void PlayTape() {
  ChangeDeck([](uint64_t now) { Deck.Play(now); });
}

void StopTape() {
  ChangeDeck([](uint64_t now) { Deck.Stop(now); });
}

void RewindTape() {
  ChangeDeck([](uint64_t now) { Deck.Rewind(now); });
}

void SetFastLoading(bool on) {
  FastLoadingOn = on;
  AttachTapeHooks();
}

bool FastLoading() { return FastLoadingOn; }

uint8_t WithTapeEarBit(uint16_t port, uint8_t value) {
  if ((port & 1) != 0 || Deck.State() != TTapeState::Playing) return value;
  PlayTo(MachineTime());
  return Deck.LevelAt(MachineTime()) ? value : uint8_t(value & ~EarBit);
}

TFrameOutput LastTapeEarFrame() { return Ear.LastFrame(); }

void EndTapeFrame() {
  // Between frames the clock reads the next frame's start, the end of this one.
  const uint64_t end = MachineTime();
  if (Deck.State() == TTapeState::Playing) PlayTo(end);
  Ear.EndFrame();
  EarFrameStart = end;
}

void AttachTapeHooks() {
  constexpr uint16_t EveryReadThroughTheHook = 0xFFFF;
  TZ80Context& c = SpectrumProcessor();
  const bool wanted = FastLoadingOn && Deck.State() == TTapeState::Playing;
  if (wanted && c.ReadHook != TapeRead) {
    // The loader's entry is in the ROM, which must not be read past the hook.
    DirectReadLimitBefore = c.DirectReadLimit;
    c.ReadHook = TapeRead;
    c.DirectReadLimit = EveryReadThroughTheHook;
  } else if (!wanted && c.ReadHook == TapeRead) {
    c.ReadHook = SpectrumRead;
    c.DirectReadLimit = DirectReadLimitBefore;
  }
}
