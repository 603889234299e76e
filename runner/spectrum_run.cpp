#include "spectrum_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "border.h"
#include "bordered_screen.h"
#include "display.h"
#include "input_files.h"
#include "io_error.h"
#include "key_schedule.h"
#include "keyboard.h"
#include "machine.h"
#include "machine_clock.h"
#include "output_files.h"
#include "picture.h"
#include "port_output.h"
#include "progress.h"
#include "run_report.h"
#include "run_error.h"
#include "run_tape.h"
#include "runner_platform.h"
#include "screen_text.h"
#include "snapshot.h"
#include "snapshot_state.h"
#include "snapshot_writer.h"
#include "sound.h"
#include "spectrum_session.h"
#include "spectrum_tape.h"
#include "wav_file.h"
#include "z80_snapshot.h"

namespace {

constexpr uint64_t LargestReferenceFile = 64 << 20;

// What the runner's hooks keep track of while the machine runs.
struct TRunWatch {
  std::optional<uint8_t> ExitPort;  // armed once the program to run is in place
  std::optional<uint8_t> ExitByte;
};
TRunWatch Watch;

void RunnerPortOut(uint8_t value, uint16_t port) {
  if (Watch.ExitPort && !Watch.ExitByte && (port & 0xFF) == *Watch.ExitPort) {
    Watch.ExitByte = value;
    // The run ends with the state this OUT leaves: it is the frame's last
    // instruction, and no interrupt is taken after it.
    TZ80Context& c = SpectrumProcessor();
    c.Cycles = c.FrameLength;
    c.IntAccepted = 1;
  }
  SpectrumPortOut(value, port);
}

// After the exit OUT the frame ends with neither a keyboard sample nor an
// interrupt, which would change the state the run ends with.
void RunnerFrameHook() {
  if (!Watch.ExitByte) ScanKeyboard();
}

// On top of the machine's own hooks, which the two hooks above call on to.
// Installed after the reset; a snapshot load keeps the hooks in place.
void InstallWatch() {
  TZ80Context& c = SpectrumProcessor();
  c.PortOutHook = RunnerPortOut;
  c.FrameHook = RunnerFrameHook;
}

void CheckRom(const std::string& path) {
  uint64_t size = 0;
  try {
    size = CheckInputFile(path);
  } catch (const ERunError&) {
    if (path == RomFileName && access(path.c_str(), F_OK) != 0) {
      throw BadInput(path, std::string("no such file in the current directory; copy a 48K ROM there under that name, "
                                       "or give one with --rom FILE (the free one: --rom ") +
                               FIRMWARE_PATH + ")");
    }
    throw;
  }
  if (size < RomSize) {
    throw BadInput(path, "too short for a 48K ROM image: " + std::to_string(size) + " bytes, it needs " +
                             std::to_string(RomSize));
  }
}

// The snapshot to run, read and decoded whole before the machine starts.
TSnapshotState ReadRunSnapshot(const std::string& path, TSnapshotFormat format) {
  const uint64_t size = CheckInputFile(path);
  if (format == TSnapshotFormat::Sna && size < SnapshotFileSize) {
    throw BadInput(path, "too short for a 48K .sna snapshot: " + std::to_string(size) + " bytes, it needs " +
                             std::to_string(SnapshotFileSize));
  }
  try {
    return ReadSnapshotFile(path, format);
  } catch (const ESnapshotError& error) {
    throw BadInput(path, error.what());
  } catch (const EInOutError& error) {
    throw BadInput(path, std::string("cannot be read: ") + error.what());
  }
}

void WriteStandardOutput(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw OutputFailure("standard output", std::string("cannot be written: ") + std::strerror(errno));
  }
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A key held from a frame the run never reaches would never be pressed.
void CheckKeysWithinRun(const std::vector<TKeyHold>& keys, int64_t totalFrames) {
  for (const TKeyHold& key : keys) {
    if (key.From < totalFrames) continue;
    const std::string end = totalFrames == 0 ? "the end of a run of no frames"
                                             : "the run's last frame, " + std::to_string(totalFrames - 1);
    throw BadInput("--key", "frame " + std::to_string(key.From) + " is past " + end + "; the key would never be pressed");
  }
}

void ApplyPokes(const std::vector<TPoke>& pokes) {
  for (const TPoke& poke : pokes) {
    std::copy(poke.Bytes.begin(), poke.Bytes.end(), MachineMemory + poke.Address);
  }
}

// The note on standard error that says why the run ended before its frames.
std::string StopNote(const TRunSummary& summary, const TZ80Context& processor, uint8_t exitPort) {
  char note[160];
  const long long frame = static_cast<long long>(summary.Frame.value_or(0));
  switch (summary.End) {
    case TRunEnd::Frames:
      return "";
    case TRunEnd::Halt:
      std::snprintf(note, sizeof note, "frame %lld: HALT at 0x%04X with interrupts disabled can never continue; the run ends here",
                    frame, processor.PC);
      break;
    case TRunEnd::ExitPort:
      std::snprintf(note, sizeof note, "frame %lld: OUT 0x%02X,%d ended the run with status %d", frame, exitPort,
                    *summary.ExitByte, *summary.ExitByte);
      if (summary.Status != *summary.ExitByte) {
        return std::string(note) + "; the differing pixels make the status " + std::to_string(summary.Status);
      }
      break;
    case TRunEnd::UntilPc:
      std::snprintf(note, sizeof note, "frame %lld: PC reached 0x%04X; the run ends here", frame, processor.PC);
      break;
  }
  return note;
}

}  // namespace

int RunSpectrum(const TRunOptions& o) {
  CheckRom(o.Rom);
  std::optional<TSnapshotState> snapshot;
  if (o.Snapshot) snapshot = ReadRunSnapshot(*o.Snapshot, o.SnapshotFormat);
  std::optional<TTape> tapeFile;
  if (o.Tape) tapeFile = ReadRunTape(*o.Tape);
  if (o.Compare) CheckInputFile(*o.Compare);
  TOutputFiles files;
  files.AddInput("--rom", o.Rom);
  if (o.Snapshot) files.AddInput("the snapshot", *o.Snapshot);
  if (o.Tape) files.AddInput("the tape", *o.Tape);
  if (o.Compare) files.AddInput("--compare", *o.Compare);
  for (const TOutputRequest& output : OutputFilesOf(o)) files.AddOutput(output.Option, output.Path);
  std::optional<TRgbImage> reference;
  if (o.Compare) {
    const std::vector<uint8_t> file = ReadInputFile(*o.Compare, LargestReferenceFile);
    const int width = o.ScreenshotBorder ? BorderedWidth : ScreenWidth;
    const int height = o.ScreenshotBorder ? BorderedHeight : ScreenHeight;
    try {
      reference = DecodePng(file, width * o.Scale, height * o.Scale);
    } catch (const std::runtime_error& error) {
      throw BadInput(*o.Compare, error.what());
    }
  }
  // A tape run from the firmware is loaded as a person would: LOAD "".
  const std::vector<TKeyStroke> typing =
      o.Typing.value_or(o.Tape && !o.Snapshot ? StrokesForText(TapeLoadCommand) : std::vector<TKeyStroke>{});
  const TKeySchedule schedule(typing, {o.TypeAt, o.HoldFrames, o.GapFrames, o.EnterGapFrames}, o.Keys);
  // The tape plays from the moment its command is entered.
  std::optional<TRunTape> tape;
  if (tapeFile) tape.emplace(std::move(*tapeFile), schedule.LastStrokeStart(), !o.TapeSignal);
  // The frame before a snapshot's load counts too; a tape's frames are known
  // only as it plays, and a WAV file's length is checked again at the end.
  const int64_t knownFrames = schedule.TypingEnd() + o.Frames + 1;
  if (o.Audio && uint64_t(knownFrames) * SpectrumFrameLength * DefaultSampleRate / SpectrumClockHz > LargestWavSamples) {
    throw BadInput("--audio", "a run of " + std::to_string(knownFrames) + " frames is longer than a WAV file holds");
  }
  // With a tape the run lasts until the tape's end, known only once it comes.
  if (!tape) CheckKeysWithinRun(o.Keys, schedule.TypingEnd() + o.Frames);
  files.Open();

  TRunnerPlatform platform(schedule);
  std::optional<TSpectrumSession> session;
  try {
    session.emplace(platform, o.Rom);
  } catch (const EInOutError& error) {
    throw BadInput(o.Rom, std::string("cannot be read: ") + error.what());
  }
  SetManualTiming(o.ManualTiming);
  Watch = TRunWatch{};
  InstallWatch();
  std::optional<TSoundSynthesizer> sound;
  if (o.Audio) sound.emplace();
  std::vector<int16_t> samples;
  const auto frameEnded = [&] {
    if (sound) sound->AddFrame(LastFrameOutput(), samples);
  };
  if (snapshot) {
    // The snapshot goes in once the machine has run, as with the window's
    // File menu: the first frame's keyboard sample is the program's first.
    platform.SampleKeysFor(0);
    RunSpectrumFrame();
    frameEnded();
    ApplySnapshot(*snapshot);
  }
  ApplyPokes(o.Pokes);
  Watch.ExitPort = o.ExitPort;

  // The frames run: with a tape, those after the typing or the tape's end,
  // whichever is later; the tape's end is known once it comes.
  const auto framesToRun = [&] {
    if (!tape) return schedule.TypingEnd() + o.Frames;
    if (!tape->EndFrame()) return std::numeric_limits<int64_t>::max();
    return std::max(schedule.TypingEnd(), *tape->EndFrame() + 1) + o.Frames;
  };
  TRunSummary summary;
  const TZ80Context& processor = SpectrumProcessor();
  {
    TProgress progress(framesToRun());
    int64_t frame = 0;
    for (; frame < framesToRun(); ++frame) {
      summary.Frame = frame;
      if (tape) tape->BeforeFrame(frame);
      platform.SampleKeysFor(frame + 1);
      // Only a run with --until-pc pays for watching every instruction; a
      // frame it stops in is not whole, and gives no sound.
      if (o.UntilPc ? RunSpectrumFrameUntil(*o.UntilPc) : (RunSpectrumFrame(), false)) {
        summary.End = TRunEnd::UntilPc;
        break;
      }
      frameEnded();
      if (Watch.ExitByte) {
        summary.End = TRunEnd::ExitPort;
        break;
      }
      // The core takes a maskable interrupt while either flip-flop is set,
      // and nothing raises an NMI.
      if (processor.Halted && !processor.IFF1 && !processor.IFF2) {
        summary.End = TRunEnd::Halt;
        break;
      }
      if (tape) {
        tape->AfterFrame(frame);
        progress.SetTotal(framesToRun());
      }
      progress.Frame(frame);
    }
    if (tape) tape->ReportUnfinished(frame);
  }

  RenderScreen();
  std::string standardOutput;
  std::string screenText;
  for (const std::string& line : ScreenText()) screenText += line + "\n";
  if (o.Text) standardOutput += screenText;
  if (o.TextFile) files.Write(*o.TextFile, Bytes(screenText));
  summary.ExitByte = Watch.ExitByte;
  summary.Status = Watch.ExitByte.value_or(ExitStatus::Success);
  if (o.Screenshot || o.Compare) {
    const TRgbImage picture = ScreenPicture(o.Scale, o.ScreenshotBorder);
    if (o.Screenshot) files.Write(*o.Screenshot, EncodePng(picture));
    if (reference) {
      const TComparison comparison = ComparePictures(picture, *reference);
      standardOutput += "differing pixels: " + std::to_string(comparison.DifferingPixels);
      if (comparison.DifferingPixels > 0) {
        standardOutput += " in x " + std::to_string(comparison.Left) + "-" + std::to_string(comparison.Right) + ", y " +
                          std::to_string(comparison.Top) + "-" + std::to_string(comparison.Bottom);
        summary.Status = ExitStatus::PicturesDiffer;
      }
      standardOutput += "\n";
      if (o.Diff) files.Write(*o.Diff, EncodePng(comparison.Difference));
    }
  }
  if (o.SaveSnapshot) {
    try {
      files.Write(*o.SaveSnapshot, SnapshotOfMachine(BorderColour()));
    } catch (const ESnapshotWriteError& error) {
      throw OutputFailure(*o.SaveSnapshot, std::string("cannot be written: ") + error.what());
    }
  }
  for (const TDump& dump : o.Dumps) {
    files.Write(dump.Path, std::vector<uint8_t>(MachineMemory + dump.Address, MachineMemory + dump.Address + dump.Length));
  }
  summary.Border = BorderColour();
  if (o.Audio) {
    if (samples.size() > LargestWavSamples) throw OutputFailure(*o.Audio, "the run is longer than a WAV file holds");
    files.Write(*o.Audio, EncodeWav(samples, sound->SampleRate()));
  }
  if (o.Border) standardOutput += "border " + std::to_string(BorderColour()) + "\n";
  if (o.Registers) standardOutput += RegistersLine(processor) + "\n";
  if (o.Report) files.Write(*o.Report, Bytes(ReportJson(summary, processor)));
  const std::string note = StopNote(summary, processor, o.ExitPort.value_or(0));
  if (!note.empty()) std::fprintf(stderr, "%s: %s\n", ProgramName, note.c_str());
  WriteStandardOutput(standardOutput);
  files.Commit();
  return summary.Status;
}
