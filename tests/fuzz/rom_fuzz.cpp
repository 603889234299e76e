// Starts the machine on arbitrary files as "spectrum.rom". A file shorter than
// the 16 KiB ROM stops the start-up with "Read beyond end of file" before any
// frame runs; a longer one gives its first 16384 bytes as the ROM, which the
// machine then runs for one frame without ever changing it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "fuzz_files.h"
#include "headless_platform.h"
#include "io_error.h"
#include "machine.h"

namespace {

std::filesystem::path Directory;
THeadlessPlatform Host;
const uint8_t* RomFile;
int FramesSeen;

void RemoveDirectory() {
  std::filesystem::current_path(Directory.parent_path());
  std::filesystem::remove_all(Directory);
}

// Runs between frames: the ROM in memory is the file's first 16 KiB after
// every frame, and the first frame is the last.
void AfterFrame() {
  ++FramesSeen;
  if (std::memcmp(MachineMemory, RomFile, RomSize) != 0) Fail("the ROM in memory is not the file's first 16384 bytes");
  Host.ForgetAskedKeys();
  QuitRequested = true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Directory = MakeFuzzDirectory("spectrum-rom-fuzz");
  std::filesystem::current_path(Directory);
  std::atexit(RemoveDirectory);
  SetPlatform(&Host);
  Host.SetMessageHandler(AfterFrame);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WriteWholeFile(RomFileName, data, size);
  RomFile = data;
  FramesSeen = 0;
  const int windowsClosed = Host.CloseMainWindowCount();
  const std::size_t openFiles = OpenFileCount();

  bool started = true;
  try {
    StartMachine();
  } catch (const EInOutError& error) {
    started = false;
    if (error.ErrorCode() != IoErrorCode::ReadBeyondEnd) Fail("a short ROM raised another error");
  }
  if (OpenFileCount() != openFiles) Fail("the ROM file was left open");
  if (MachineMemory != nullptr) Fail("the machine's memory outlived the machine");

  if (started != (size >= RomSize)) Fail(started ? "a short ROM started the machine" : "a whole ROM failed");
  if (started) {
    if (FramesSeen != 1 || Host.CloseMainWindowCount() != windowsClosed + 1) Fail("the machine did not run and stop");
  } else {
    if (FramesSeen != 0 || Host.CloseMainWindowCount() != windowsClosed) Fail("a failed start-up ran the machine");
  }
  return 0;
}
