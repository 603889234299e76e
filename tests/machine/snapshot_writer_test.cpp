// Writing the running machine as a 48K .sna: the file loads back into the
// same state, and a machine run on from the loaded file ends where the
// original run on ends.
#include "snapshot_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_test_support.h"
#include "snapshot.h"

namespace {

constexpr uint16_t ProgramStart = 0x8000;

// IM 2 through a vector table at 0x9000 to a handler at 0x9191 that saves AF
// on the stack and counts into the attributes; the main loop keeps changing
// the bitmap, HL and BC'. With HaltAt set, the main loop ends at that screen
// address with DI; HALT.
std::vector<uint8_t> Im2Program(bool halts) {
  std::vector<uint8_t> p = {
      0xF3,              // 8000 DI
      0x31, 0x00, 0xC0,  // 8001 LD SP,0xC000
      0x3E, 0x90,        // 8004 LD A,0x90
      0xED, 0x47,        // 8006 LD I,A
      0xED, 0x5E,        // 8008 IM 2
      0x21, 0x00, 0x40,  // 800A LD HL,0x4000
      0xFB,              // 800D EI
      0x34,              // 800E loop: INC (HL)
      0x23,              // 800F INC HL
      0xD9, 0x03, 0xD9,  // 8010 EXX; INC BC; EXX
      0x7C,              // 8013 LD A,H
      0xFE, uint8_t(halts ? 0x4C : 0x58),  // 8014 CP
      0x20, 0xF6,        // 8016 JR NZ,loop
  };
  if (halts) {
    p.insert(p.end(), {0xF3, 0x76});  // 8018 DI; HALT
  } else {
    p.insert(p.end(), {0x21, 0x00, 0x40, 0x18, 0xF1});  // 8018 LD HL,0x4000; JR loop
  }
  return p;
}

constexpr uint8_t Im2Handler[] = {
    0xF5,              // PUSH AF
    0xED, 0x5F,        // LD A,R
    0x32, 0x00, 0x58,  // LD (0x5800),A
    0x3A, 0x01, 0x58,  // LD A,(0x5801)
    0x3C,              // INC A
    0x32, 0x01, 0x58,  // LD (0x5801),A
    0xF1,              // POP AF
    0xFB,              // EI
    0xED, 0x4D,        // RETI
};

struct TMachineState {
  TZ80Context Context;
  std::vector<uint8_t> Memory;
  TScreenBuffer Screen;
};

class SnapshotWriter : public TMachineTest {
 protected:
  // A machine just reset, its ROM jumping to the program in RAM.
  void Boot(const std::vector<uint8_t>& program) {
    const std::vector<uint8_t> rom = RomImage({0xC3, 0x00, 0x80});  // JP 0x8000
    std::copy(rom.begin(), rom.end(), Memory.begin());
    std::fill(Memory.begin() + RamStart, Memory.end(), 0x00);
    std::copy(program.begin(), program.end(), Memory.begin() + ProgramStart);
    std::fill(Memory.begin() + 0x9000, Memory.begin() + 0x9101, 0x91);
    std::copy(std::begin(Im2Handler), std::end(Im2Handler), Memory.begin() + 0x9191);
    ResetMachine();
  }
  static void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) RunSpectrumFrame();
  }
  TMachineState State() {
    RenderScreen();
    return {SpectrumProcessor(), Memory, ScreenBuffer};
  }
  // Loads the bytes through the .sna loader into a machine that has been
  // running something else.
  void LoadIntoAnotherMachine(const std::vector<uint8_t>& snapshot) {
    FillMemoryWithPattern();
    const std::vector<uint8_t> rom = RomImage({0xC3, 0x00, 0x80});
    std::copy(rom.begin(), rom.end(), Memory.begin());
    ResetMachine();
    RunFrames(1);
    WriteFile("saved.sna", snapshot);
    Host.QueueSnapshotAnswer("saved.sna");
    LoadSnapshot();
  }

  TTemporaryWorkingDirectory Directory;
};

// Runs the program for saveAt + runOn frames without saving, and again with
// a save after saveAt frames, a load into another machine and runOn frames.
TEST_F(SnapshotWriter, RunningOnFromTheLoadedFileEndsWhereTheOriginalEnds) {
  struct TCase {
    const char* Name;
    bool Halts;
    int SaveAt, RunOn;
  };
  for (const TCase c : {TCase{"IM 2 in the middle of its work", false, 7, 5}, TCase{"halted with DI", true, 4, 3}}) {
    Boot(Im2Program(c.Halts));
    RunFrames(c.SaveAt + c.RunOn);
    const TMachineState unsaved = State();

    Boot(Im2Program(c.Halts));
    RunFrames(c.SaveAt);
    const TZ80Context atSave = SpectrumProcessor();
    if (c.Halts) {
      ASSERT_EQ(atSave.Halted, 1) << c.Name;
      ASSERT_EQ(atSave.PC, 0x8019) << c.Name << ": PC stays on the HALT";
    } else {
      ASSERT_EQ(atSave.IntMode, IntMode2) << c.Name;
    }
    const std::vector<uint8_t> snapshot = SnapshotOfMachine(3);
    LoadIntoAnotherMachine(snapshot);
    RunFrames(c.RunOn);
    const TMachineState reloaded = State();

    EXPECT_TRUE(SameContext(reloaded.Context, unsaved.Context)) << c.Name;
    EXPECT_TRUE(reloaded.Screen == unsaved.Screen) << c.Name;
    std::vector<uint8_t> expectedMemory = unsaved.Memory;
    if (c.Halts) {
      // Nothing runs over the two bytes below SP after a DI; HALT: there the
      // loaded machine keeps the PC that the file stores.
      expectedMemory[uint16_t(atSave.SP - 2)] = uint8_t(atSave.PC);
      expectedMemory[uint16_t(atSave.SP - 1)] = uint8_t(atSave.PC >> 8);
    }
    EXPECT_TRUE(reloaded.Memory == expectedMemory) << c.Name;
  }
}

struct TFieldCase {
  const char* Name;
  uint16_t SP;
  uint16_t IntMode;
  uint8_t Iff;
  uint16_t LoadedIntMode;  // the code that is served the same way
};

TEST_F(SnapshotWriter, WrittenFileLoadsBackEveryRegister) {
  const TFieldCase cases[] = {
      {"IM 0, interrupts off", 0x8F00, IntMode0, 0, IntMode0},
      {"IM 1", 0x8F00, IntMode1, 1, IntMode1},
      {"IM 2", 0x6000, IntMode2, 1, IntMode2},
      {"ED 4E mode, served as IM 1", 0x8F00, IntModeUndocumented, 1, IntMode1},
      {"mode 256, served as IM 0", 0x8F00, 256, 1, IntMode0},
      {"SP 0x0000: PC at 0xFFFE", 0x0000, IntMode1, 1, IntMode1},
      {"SP 0x4002: PC at 0x4000", 0x4002, IntMode1, 1, IntMode1},
  };
  for (const TFieldCase& c : cases) {
    FillMemoryWithPattern();
    ResetMachine();
    TZ80Context& p = SpectrumProcessor();
    p.SetAF(0x1234), p.SetBC(0x5678), p.SetDE(0x9ABC), p.SetHL(0xDEF0);
    p.AltAF = 0x0F1E, p.AltBC = 0x2D3C, p.AltDE = 0x4B5A, p.AltHL = 0x6978;
    p.IX = 0x8796, p.IY = 0xA5B4, p.I = 0xC3, p.R = 0xD2, p.PC = 0xE1F0;
    p.SP = c.SP, p.IntMode = c.IntMode, p.IFF1 = p.IFF2 = c.Iff;
    const TZ80Context saved = p;
    const std::vector<uint8_t> memoryAtSave = Memory;
    const std::vector<uint8_t> snapshot = SnapshotOfMachine(0xFE);
    EXPECT_EQ(Memory, memoryAtSave) << c.Name << ": writing changes nothing";
    ASSERT_EQ(snapshot.size(), SnapshotFileSize) << c.Name;
    EXPECT_EQ(snapshot[26], 6) << c.Name << ": the border, bits 0-2";

    LoadIntoAnotherMachine(snapshot);
    TZ80Context expected = saved;
    expected.IntMode = c.LoadedIntMode;
    EXPECT_TRUE(SameContext(SpectrumProcessor(), expected, ContextPart::Registers | ContextPart::InterruptState)) << c.Name;
    for (uint32_t address = RamStart; address < MachineMemorySize; ++address) {
      if (address == uint16_t(c.SP - 2) || address == uint16_t(c.SP - 1)) continue;
      ASSERT_EQ(Memory[address], memoryAtSave[address]) << c.Name << ": address " << address;
    }
  }
}

TEST_F(SnapshotWriter, StackWithoutRamBelowItIsRefused) {
  for (uint16_t sp : {0x4001, 0x4000, 0x2000, 0x0001}) {
    SpectrumProcessor().SP = sp;
    char expected[80];
    std::snprintf(expected, sizeof expected, "the stack pointer 0x%04X leaves no RAM below it to hold PC", sp);
    try {
      SnapshotOfMachine(0);
      ADD_FAILURE() << "SP " << sp << " was written";
    } catch (const ESnapshotWriteError& error) {
      EXPECT_STREQ(error.what(), expected);
    }
  }
}

}  // namespace
