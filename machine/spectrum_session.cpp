/*
 * Ties the installed platform and MachineMemory to one object's lifetime: the members set them in
 * declaration order, the constructor body then prepares the machine, and destruction runs
 * backwards.
 */
#include "spectrum_session.h"

#include <new>

#include "display.h"
#include "io_error.h"
#include "machine.h"
#include "port_output.h"

TSpectrumSession::TPlatformInUse::TPlatformInUse(TPlatform& platform) : Previous(SetPlatform(&platform)) {}

TSpectrumSession::TPlatformInUse::~TPlatformInUse() { SetPlatform(Previous); }

TSpectrumSession::TMemoryInUse::TMemoryInUse() : Block(new (std::nothrow) uint8_t[MachineMemorySize]()) {
  if (!Block) throw EInOutError(IoErrorCode::OutOfMemory);
  MachineMemory = Block.get();
}

// Block frees the array only after this body, so MachineMemory never dangles.
TSpectrumSession::TMemoryInUse::~TMemoryInUse() { MachineMemory = nullptr; }

// MemoryInUse, though not listed, is built before the body, so SetupMachine finds memory
// allocated.
TSpectrumSession::TSpectrumSession(TPlatform& platform, const std::string& romPath) : PlatformInUse(platform) {
  SetupMachine(romPath);
  Start();
}

TSpectrumSession::TSpectrumSession(TPlatform& platform) : PlatformInUse(platform) {
  SetupPalette();
  Start();
}

void TSpectrumSession::Start() {
  // A fresh machine: border black, loudspeaker and MIC low.
  SetOutputLevel(0);
  ResetMachine();
}

TSpectrumSession::~TSpectrumSession() = default;
