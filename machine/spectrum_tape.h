// The Spectrum's tape deck: the tape's signal read as bit 6 (EAR) of the ULA's
// port, and the firmware's loader done at once for standard blocks (fast
// loading). Nothing changes for the machine while no tape plays.
#pragma once

#include <cstdint>
#include <string>

#include "port_output.h"
#include "tape_deck.h"
#include "tape_file.h"

// The EAR bit of the ULA's port, and the tape's level in its frame record.
inline constexpr uint8_t EarBit = 0x40;

// What a person types to load a tape with the firmware: LOAD "" and ENTER.
inline constexpr const char* TapeLoadCommand = "LOAD \"\"\n";

// The deck, in machine time (MachineTime()).
TTapeDeck& SpectrumTape();

// The deck's state at the machine's time, the tape played on to it first.
TTapeState TapeState();

// Reads, decodes and inserts the tape, which starts to play. All or nothing:
// a file that cannot be read or decoded raises ETapeError, whose what() names
// the file and the fault, and leaves the deck as it was.
void InsertTapeFile(const std::string& path);
void InsertTape(TTape tape);
void EjectTape();
void PlayTape();
void StopTape();
void RewindTape();

// On by default: a standard block that the firmware's loader asks for is
// loaded at once; off, every block plays as a signal.
void SetFastLoading(bool on);
bool FastLoading();

// The EAR bit for a read of port (the ULA answers every even port): the
// tape's level while it plays, the value as it was otherwise.
uint8_t WithTapeEarBit(uint16_t port, uint8_t value);

// The tape's EAR level through the frame that ended last, its changes at
// their T-states, for the sound: EarBit while the tape plays high, 0 while it
// plays low and while no tape plays. Nothing is recorded without a tape.
TFrameOutput LastTapeEarFrame();
// Plays the tape on to the frame's end and ends its record; called after
// every frame.
void EndTapeFrame();

// Puts the tape's read hook in the processor while a tape plays with fast
// loading on, and the machine's own otherwise; a reset calls it.
void AttachTapeHooks();
