// Loads arbitrary files as snapshots into a running machine. A load either
// completes, giving exactly the registers and RAM the file holds with PC popped
// off the loaded stack, or fails with "Read beyond end of file" (or, at the
// lengths of a 128K snapshot, refuses it) and leaves the machine byte for byte
// as it was. A completed load then runs for one frame.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

#include "fuzz_files.h"
#include "headless_platform.h"
#include "io_error.h"
#include "machine.h"
#include "machine_clock.h"
#include "snapshot.h"
#include "spectrum_session.h"

namespace {

// Frames of the firmware run before the first load, so that every load lands
// in a machine that is already running its program.
constexpr int StartUpFrames = 60;

// Everything of the machine that a load may touch.
struct TMachineState {
  TZ80Context Contexts[Z80ContextCount];
  std::vector<uint8_t> Memory = std::vector<uint8_t>(MachineMemorySize);
  std::array<uint8_t, 8> Rows;
  uint8_t Joystick;
};

void Capture(TMachineState& state) {
  std::memcpy(state.Contexts, Z80Contexts, sizeof Z80Contexts);
  std::memcpy(state.Memory.data(), MachineMemory, MachineMemorySize);
  state.Rows = KeyRows;
  state.Joystick = JoystickState;
}

void Restore(const TMachineState& state) {
  std::memcpy(Z80Contexts, state.Contexts, sizeof Z80Contexts);
  std::memcpy(MachineMemory, state.Memory.data(), MachineMemorySize);
  KeyRows = state.Rows;
  JoystickState = state.Joystick;
}

bool SameContexts(const TZ80Context* a, const TZ80Context* b, int count) {
  return std::memcmp(a, b, sizeof(TZ80Context) * std::size_t(count)) == 0;
}

bool Unchanged(const TMachineState& state) {
  return SameContexts(Z80Contexts, state.Contexts, Z80ContextCount) &&
         std::memcmp(MachineMemory, state.Memory.data(), MachineMemorySize) == 0 && KeyRows == state.Rows &&
         JoystickState == state.Joystick;
}

uint16_t Word(const uint8_t* bytes, std::size_t offset) { return uint16_t(bytes[offset + 1] << 8 | bytes[offset]); }

// What a complete load must give, worked out from the file on its own: the
// header fields, the RAM, PC popped off the loaded stack, Halted cleared, and
// everything else as it was.
void ExpectedAfterLoad(const TMachineState& before, const uint8_t* file, TMachineState& expected) {
  expected = before;
  std::memcpy(expected.Memory.data() + RamStart, file + SnapshotHeaderSize, MachineMemorySize - RamStart);
  TZ80Context& c = expected.Contexts[SpectrumContextNumber - 1];
  c.I = file[0];
  c.AltHL = Word(file, 1);
  c.AltDE = Word(file, 3);
  c.AltBC = Word(file, 5);
  c.AltAF = Word(file, 7);
  c.L = file[9];
  c.H = file[10];
  c.E = file[11];
  c.D = file[12];
  c.C = file[13];
  c.B = file[14];
  c.IY = Word(file, 15);
  c.IX = Word(file, 17);
  c.IFF1 = c.IFF2 = (file[19] & 0x04) ? 1 : 0;
  c.R = file[20];
  c.F = file[21];
  c.A = file[22];
  const uint16_t sp = Word(file, 23);
  c.IntMode = file[25] == 0 ? 0 : uint16_t(file[25] + 1);
  const uint8_t* memory = expected.Memory.data();
  c.PC = uint16_t(memory[uint16_t(sp + 1)] << 8 | memory[sp]);
  c.SP = uint16_t(sp + 2);
  c.Halted = 0;
}

std::filesystem::path Directory;
std::filesystem::path SnapshotPath;
THeadlessPlatform Host;
std::optional<TSpectrumSession> Session;
TMachineState Running;
TMachineState Expected;

void RemoveDirectory() { std::filesystem::remove_all(Directory); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Directory = MakeFuzzDirectory("spectrum-snapshot-fuzz");
  SnapshotPath = Directory / "input.sna";
  std::atexit(RemoveDirectory);

  try {
    Session.emplace(Host, SPECTRUM_FIRMWARE);
  } catch (const EInOutError&) {
    Fail("the firmware " SPECTRUM_FIRMWARE " cannot be read");
  }
  for (int frame = 0; frame < StartUpFrames; ++frame) RunSpectrumFrame();
  Host.ForgetAskedKeys();
  Capture(Running);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Restore(Running);
  WriteWholeFile(SnapshotPath, data, size);
  const std::size_t openFiles = OpenFileCount();

  Host.QueueSnapshotAnswer(SnapshotPath.string());
  bool loaded = true;
  bool refused128K = false;
  try {
    LoadSnapshot();
  } catch (const EInOutError& error) {
    loaded = false;
    if (error.ErrorCode() != IoErrorCode::ReadBeyondEnd) Fail("a short snapshot raised another error");
  } catch (const ESnapshotError&) {
    loaded = false;
    refused128K = true;
  }
  if (OpenFileCount() != openFiles) Fail("the snapshot file was left open");

  const bool is128K = std::find(std::begin(Snapshot128KFileSizes), std::end(Snapshot128KFileSizes), size) !=
                      std::end(Snapshot128KFileSizes);
  if (refused128K != is128K) Fail(is128K ? "a 128K snapshot loaded" : "a 48K snapshot was refused as a 128K one");
  if (loaded != (size >= SnapshotFileSize && !is128K)) Fail(loaded ? "a short snapshot loaded" : "a whole snapshot failed");
  if (!loaded) {
    if (!Unchanged(Running)) Fail("a failed load changed the machine");
    return 0;
  }

  ExpectedAfterLoad(Running, data, Expected);
  if (!Unchanged(Expected)) Fail("a load did not give the state the file holds");

  // The loaded program runs; whatever it does, the ROM stays.
  RunSpectrumFrame();
  Host.ForgetAskedKeys();
  if (std::memcmp(MachineMemory, Running.Memory.data(), RomSize) != 0) Fail("the loaded program wrote to the ROM");
  return 0;
}
