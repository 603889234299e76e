// The machine's life in one object: everything a program (the window, the
// runner, the benchmarks, a test) needs before the first frame, and its
// release, exactly once on every way out.
#pragma once

#include <memory>
#include <string>

#include "platform.h"

class TSpectrumSession {
 public:
  // Installs the platform, allocates MachineMemory (zero-filled, so that every
  // run starts from the same memory; "Out of memory" when it cannot be had),
  // loads the ROM image into 0x0000-0x3FFF, sets up the palette, sets the
  // border to 0 and resets the processor. Raises EInOutError; whatever was
  // set up before the failure is released again.
  TSpectrumSession(TPlatform& platform, const std::string& romPath);
  // The same with the ROM area left zero, for a caller that puts its own bytes
  // at 0x0000-0x3FFF.
  explicit TSpectrumSession(TPlatform& platform);
  // Releases the memory (MachineMemory is null again) and puts back the
  // platform that was in place before.
  ~TSpectrumSession();
  TSpectrumSession(const TSpectrumSession&) = delete;
  TSpectrumSession& operator=(const TSpectrumSession&) = delete;

 private:
  // The steps after the ROM and the palette.
  void Start();

  // Each member undoes its own step, so a failing constructor undoes the
  // steps before it.
  class TPlatformInUse {
   public:
    explicit TPlatformInUse(TPlatform& platform);
    ~TPlatformInUse();
    TPlatformInUse(const TPlatformInUse&) = delete;
    TPlatformInUse& operator=(const TPlatformInUse&) = delete;

   private:
    TPlatform* Previous;
  };
  class TMemoryInUse {
   public:
    TMemoryInUse();
    ~TMemoryInUse();
    TMemoryInUse(const TMemoryInUse&) = delete;
    TMemoryInUse& operator=(const TMemoryInUse&) = delete;

   private:
    std::unique_ptr<uint8_t[]> Block;
  };

  TPlatformInUse PlatformInUse;
  TMemoryInUse MemoryInUse;
};
