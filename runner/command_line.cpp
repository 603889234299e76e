#include "command_line.h"

#include <charconv>
#include <functional>
#include <map>

#include "key_options.h"
#include "machine.h"
#include "run_error.h"
#include "tape_file.h"

namespace {

constexpr int LargestFrameCount = 1'000'000'000;
constexpr int LargestKeyFrames = 1000;
constexpr int LargestScale = 16;

int Number(const std::string& option, const std::string& text, int lowest, int highest) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest) {
    throw BadInput(option, "'" + text + "' is not a whole number from " + std::to_string(lowest) + " to " +
                               std::to_string(highest));
  }
  return value;
}

uint8_t PortNumber(const std::string& option, const std::string& text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + 2, end, value, 16);
    if (error == std::errc() && stop == end && value <= 0xFF) return uint8_t(value);
    throw BadInput(option, "'" + text + "' is not a port number from 0 to 255 (or 0x00 to 0xFF)");
  }
  return uint8_t(Number(option, text, 0, 0xFF));
}

// FRAME:KEY:FRAMES
TKeyHold KeyHold(const std::string& text) {
  const std::size_t first = text.find(':');
  const std::size_t last = text.rfind(':');
  if (first == std::string::npos || first == last) {
    throw BadInput("--key", "'" + text + "' is not FRAME:KEY:FRAMES, such as 300:ENTER:4");
  }
  return {Number("--key", text.substr(0, first), 0, LargestFrameCount),
          KeyByName(text.substr(first + 1, last - first - 1)),
          Number("--key", text.substr(last + 1), 1, LargestFrameCount)};
}

}  // namespace

TRunOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  TRunOptions o;
  o.Rom = RomFileName;
  using THandler = std::function<void(const std::string&)>;
  const std::map<std::string, THandler> withValue = {
      {"--rom", [&](const std::string& v) { o.Rom = v; }},
      {"--frames", [&](const std::string& v) { o.Frames = Number("--frames", v, 0, LargestFrameCount); }},
      {"--type", [&](const std::string& v) { o.Typing = StrokesForTypeOption(v); }},
      {"--type-at", [&](const std::string& v) { o.TypeAt = Number("--type-at", v, 0, LargestFrameCount); }},
      {"--type-hold", [&](const std::string& v) { o.HoldFrames = Number("--type-hold", v, 1, LargestKeyFrames); }},
      {"--type-gap", [&](const std::string& v) { o.GapFrames = Number("--type-gap", v, 1, LargestKeyFrames); }},
      {"--type-enter-gap", [&](const std::string& v) { o.EnterGapFrames = Number("--type-enter-gap", v, 1, LargestKeyFrames); }},
      {"--key", [&](const std::string& v) { o.Keys.push_back(KeyHold(v)); }},
      {"--screenshot", [&](const std::string& v) { o.Screenshot = v; }},
      {"--scale", [&](const std::string& v) { o.Scale = Number("--scale", v, 1, LargestScale); }},
      {"--compare", [&](const std::string& v) { o.Compare = v; }},
      {"--diff", [&](const std::string& v) { o.Diff = v; }},
      {"--exit-port", [&](const std::string& v) { o.ExitPort = PortNumber("--exit-port", v); }},
      {"--save-snapshot", [&](const std::string& v) { o.SaveSnapshot = v; }},
      {"--audio", [&](const std::string& v) { o.Audio = v; }},
      {"--tape", [&](const std::string& v) {
         if (o.Tape) throw BadInput(v, "a second tape; give one at most");
         o.Tape = v;
       }},
  };
  const std::map<std::string, bool*> flags = {
      {"--help", &o.Help}, {"-h", &o.Help}, {"--text", &o.Text}, {"--border", &o.Border},
      {"--manual-timing", &o.ManualTiming}, {"--tape-signal", &o.TapeSignal},
      {"--screenshot-border", &o.ScreenshotBorder}};

  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      if (TapeFormatOfName(argument)) {
        if (o.Tape) throw BadInput(argument, "a second tape; give one at most");
        o.Tape = argument;
        continue;
      }
      if (o.Snapshot) throw BadInput(argument, "a second snapshot; give one at most");
      o.Snapshot = argument;
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (const auto flag = flags.find(name); flag != flags.end()) {
      if (equals != std::string::npos) throw BadInput(name, "takes no value");
      *flag->second = true;
      continue;
    }
    const auto option = withValue.find(name);
    if (option == withValue.end()) throw BadInput(name, "no such option (see --help)");
    if (equals != std::string::npos) {
      option->second(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      option->second(arguments[++i]);
    } else {
      throw BadInput(name, "needs a value (see --help)");
    }
  }
  if (o.Help) return o;

  if (o.Snapshot) {
    const std::optional<TSnapshotFormat> format = SnapshotFormatOfName(*o.Snapshot);
    if (!format) throw BadInput(*o.Snapshot, "not a snapshot's or a tape's name: it must end in .sna, .z80, .tap or .tzx");
    o.SnapshotFormat = *format;
  }
  if (o.Diff && !o.Compare) throw BadInput("--diff", "needs --compare, the picture to compare with");
  std::vector<std::string> outputs;
  for (const auto* output : {&o.Screenshot, &o.Diff, &o.SaveSnapshot, &o.Audio}) {
    if (!*output) continue;
    for (const std::string& other : outputs) {
      if (other == **output) throw BadInput(other, "given as two outputs; each output needs a file of its own");
    }
    outputs.push_back(**output);
  }
  return o;
}

std::string HelpText() {
  const std::string frames = std::to_string(Defaults::Frames);
  return std::string("Usage: ") + ProgramName + R"( [OPTION]... [SNAPSHOT] [TAPE]

Runs the ZX Spectrum 48K headless and unpaced: the ROM, or a snapshot loaded
on top of it after the ROM's first frame, for a number of frames (emulated
frames of 1/50 s), then reports what the program did. No window is opened.

Input:
  --rom FILE           the 16 KiB ROM image (default: )" + std::string(RomFileName) + R"( in the
                       current directory; the free one is
                       )" + std::string(FIRMWARE_PATH) + R"()
  SNAPSHOT             a 48K snapshot: FILE.sna, or FILE.z80 (versions 1 to 3,
                       compressed or not; 128K and other machines are refused)
  TAPE                 a tape, FILE.tap or FILE.tzx. Alone, the ROM starts,
                       the runner types LOAD "" and ENTER (or the --type
                       text), and the tape plays from the moment that ENTER
                       goes down. Beside a snapshot, it plays from the start
                       (or from the last key of --type). A block that stops
                       the tape is played on after 50 frames.
  --tape FILE          the same as TAPE
  --tape-signal        turns fast loading off: every block plays as a signal
                       into the EAR bit, for as long as a real tape takes
                       (with fast loading, the ROM's loader takes each
                       standard block at once)
  --frames N           frames to run after loading, after the typing and after
                       the tape's end (default: )" + frames + R"()
  --type TEXT          types TEXT as a person would, one key at a time: letters
                       (capitals with CAPS SHIFT), digits, space, newline or \n
                       as ENTER, \\ for a backslash, and every other printable
                       character through SYMBOL SHIFT. Typing presses keys, so
                       what appears depends on the ROM: a ROM with keyword
                       entry turns a typed P into PRINT.
  --type-at FRAME      the frame the typing starts at (default: )" + std::to_string(Defaults::TypeAt) + R"(, when the
                       free ROM waits at its prompt)
  --type-hold FRAMES   how long each key is held (default: )" + std::to_string(Defaults::HoldFrames) + R"()
  --type-gap FRAMES    how long the keys are up between two (default: )" + std::to_string(Defaults::GapFrames) + R"()
  --type-enter-gap FRAMES  how long the keys are up after ENTER, while the ROM
                       takes the line in (default: )" + std::to_string(Defaults::EnterGapFrames) + R"()
  --key FRAME:KEY:FRAMES  holds KEY from FRAME for FRAMES frames (repeatable);
                       KEY is A-Z, 0-9, ENTER, CAPS, SYMBOL, SPACE, or a
                       Kempston joystick direction: K-UP, K-DOWN, K-LEFT,
                       K-RIGHT, K-FIRE
  --exit-port N        an OUT to a port whose low byte is N (0-255 or 0x00-0xFF)
                       ends the run at once; the byte written is the exit status
  --manual-timing      counts the Z80's T-states as the Zilog manual gives them,
                       as a real Spectrum does: sound at its pitch, tape loaders
                       at their speed (default: the emulator's own figures)

Frames are counted from 0, the first frame after loading. A HALT with the
interrupts disabled, which can never continue, ends the run early, with a
note on standard error.

Output (written only when the whole run succeeds; files through a temporary
name, so nothing is ever left half written):
  --text               prints the screen as 24 lines of 32 characters, each
                       cell matched against the ROM's character set (? for a
                       cell that matches none; the pound, arrow and copyright
                       signs in UTF-8)
  --screenshot FILE    writes the final picture as a PNG, 256x192 pixels in
                       the window's colours
  --screenshot-border  the pictures written and compared include the border,
                       drawn line by line as the program set it: 320x256
                       pixels, 32 of border on each side
  --scale N            pixels per Spectrum pixel in the pictures written and
                       compared (1 to )" + std::to_string(LargestScale) + R"(, default 1)
  --compare REF        compares the final picture with the PNG REF, of the same
                       size (times --scale), each pixel of REF taken as the
                       nearest Spectrum colour; prints the number of differing
                       pixels and the box around them
  --diff FILE          with --compare: writes a PNG of where the pictures
                       differ (red) on a dimmed copy of the final picture
  --save-snapshot FILE writes the final state as a 48K .sna; as the format
                       requires, PC goes on the program's stack, so the file
                       holds it in the two bytes below SP. With --frames 0
                       this converts a .z80 into a .sna.
  --audio FILE         writes the loudspeaker's sound of the whole run as a WAV
                       file: 16-bit mono PCM at 44100 Hz
  --border             prints "border N", the colour last written to port
                       0xFE (from the snapshot's own at the start)
  --help               shows this help

Exit status:
  0  the run ended (after its frames, or at a HALT that can never continue)
  1  --compare found differing pixels
  2  bad input: an unknown option, a bad value, a file that is missing or
     not what it should be
  3  an output could not be written
  N  the byte the program wrote to the --exit-port (unless 1, 2 or 3 apply)
)";
}
