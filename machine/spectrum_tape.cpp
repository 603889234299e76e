#include "spectrum_tape.h"

#include <memory>
#include <optional>

#include "machine.h"
#include "machine_clock.h"
#include "tape_fast_load.h"

namespace {

constexpr uint8_t EarBit = 0x40;
constexpr uint8_t ReturnOpcode = 0xC9;

TTapeDeck Deck;
// Copies of the deck as it was at the starts of the last two frames it played
// through, oldest first: the level at a time of those frames can still be
// told after the deck has moved on past it.
struct TMark {
  uint64_t Time;
  TTapeDeck Deck;
};
std::optional<TMark> Marks[2];
bool FastLoadingOn = true;
uint16_t DirectReadLimitBefore = 0;  // the processor's, while the tape's hook is in

// Plays the deck on to time, marking each frame start it passes.
void PlayTo(uint64_t time) {
  const uint64_t frameStart = time / SpectrumFrameLength * SpectrumFrameLength;
  if (frameStart >= Deck.Time() && (!Marks[1] || Marks[1]->Time < frameStart)) {
    Deck.LevelAt(frameStart);
    Marks[0] = std::move(Marks[1]);
    Marks[1] = TMark{frameStart, Deck};
  }
  Deck.LevelAt(time);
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
  for (auto& mark : Marks) mark.reset();
  Deck.Insert(std::make_shared<const TTape>(std::move(tape)), MachineTime());
  AttachTapeHooks();
}

void EjectTape() {
  for (auto& mark : Marks) mark.reset();
  Deck.Eject();
  AttachTapeHooks();
}

void PlayTape() {
  Deck.Play(MachineTime());
  AttachTapeHooks();
}

void StopTape() {
  Deck.Stop(MachineTime());
  AttachTapeHooks();
}

void RewindTape() {
  Deck.Rewind(MachineTime());
  AttachTapeHooks();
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

bool TapeEarLevel(uint64_t time) {
  if (time >= Deck.Time()) {
    PlayTo(time);
    return Deck.LevelAt(time);
  }
  for (int i = 1; i >= 0; --i) {
    if (Marks[i] && Marks[i]->Time <= time) {
      TTapeDeck replay = Marks[i]->Deck;
      return replay.LevelAt(time);
    }
  }
  return Deck.LevelAt(time);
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
