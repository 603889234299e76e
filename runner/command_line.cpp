/*
 * Turns the runner's argument list into one TRunOptions, and also gives the help text and the list
 * of output files that those options ask for. ParseCommandLine walks the arguments once from left
 * to right, looks each option up in a table and lets its handler parse the value and store it in
 * the shared options object. The small parsers above it build on one another, from bare digits to
 * bounded numbers to colon-separated forms, and throw BadInput with the option's name at the first
 * bad piece. Checks that involve two options, or the snapshot's name, wait until the walk is over,
 * so the order of the arguments does not matter to them.
 */
#include "command_line.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "key_options.h"
#include "machine.h"
#include "run_error.h"
#include "tape_file.h"

namespace {

// Bounds --frames, --type-at and both numbers of --key. The sum of two such values, 2,000,000,000,
// still fits a 32-bit int, whose largest value is 2,147,483,647; a third would not.
constexpr int LargestFrameCount = 1'000'000'000;
// Bounds the hold and the two gaps of --type only; the hold of a --key may be as long as
// LargestFrameCount.
constexpr int LargestKeyFrames = 1000;
// HelpText prints this value too, so the limit and its description change together.
constexpr int LargestScale = 16;
// One past the last address, so it needs more than 16 bits. It is also the longest --dump, the
// whole memory from address 0.
constexpr uint32_t AddressSpace = 0x10000;

// The digits of a whole number in the base, nothing before or after them: no
// sign, which from_chars would take in a signed type.
std::optional<uint64_t> Digits(std::string_view text, int base) {
  // The cast matters because isxdigit is undefined for a negative char, which a byte of UTF-8 text
  // can be. The test lets A to F through in base 10 as well; from_chars then finds no digit and
  // reports the error below.
  if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  uint64_t value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Both tests are needed: the error covers a number too big for 64 bits, and the stop position
  // covers trailing text. "12x" parses as 12 but stops at the x, so it is refused and not cut down
  // to 12.
  if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return value;
}

// A count: decimal only.
int Number(const std::string& option, const std::string& text, int lowest, int highest) {
  // The comparison is made in 64 bits, before the narrowing to int. Otherwise 4294967297 could
  // wrap to 1 and pass as a valid count. The bounds must not be negative, since they are converted
  // to unsigned here.
  const std::optional<uint64_t> value = Digits(text, 10);
  if (!value || *value < uint64_t(lowest) || *value > uint64_t(highest)) {
    throw BadInput(option, "'" + text + "' is not a whole number from " + std::to_string(lowest) + " to " +
                               std::to_string(highest));
  }
  return int(*value);
}

// The digits are a minimum width, padded with zeros: Hex(1, 4) gives 0x0001. A 32-bit value takes
// at most eight hex digits, so at the widths used here the text fits the buffer with its
// terminator.
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// A port, an address, a byte or a length: decimal, or hex after 0x.
uint32_t Value(const std::string& option, const std::string& text, uint32_t lowest, uint32_t highest, const char* noun) {
  // A bare "0x" is too short to count as hex; it goes to the decimal branch, where the x stops the
  // parse and it is refused. "0x2A" passes "2A" on and gives 42. The prefix has to be cut off here
  // because from_chars does not accept one in base 16.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::optional<uint64_t> value = hex ? Digits(std::string_view(text).substr(2), 16) : Digits(text, 10);
  if (!value || *value < lowest || *value > highest) {
    // The width follows the upper bound, so both ends of the range in the message line up: a byte
    // shows 0x00 to 0xFF, an address 0x0000 to 0xFFFF, and a dump length 0x00001 to 0x10000.
    const int digits = highest > 0xFFFF ? 5 : highest > 0xFF ? 4 : 2;
    throw BadInput(option, "'" + text + "' is not " + noun + " from " + std::to_string(lowest) + " to " +
                               std::to_string(highest) + " (or " + Hex(lowest, digits) + " to " + Hex(highest, digits) + ")");
  }
  return uint32_t(*value);
}

uint16_t Address(const std::string& option, const std::string& text) {
  // The narrowing loses nothing, because Value has already refused whatever is above 0xFFFF.
  return uint16_t(Value(option, text, 0, 0xFFFF, "an address"));
}

// The fields of "A:B:REST" (count - 1 colons split off the front; the last
// field keeps any colons of its own, as a file name may).
std::optional<std::vector<std::string>> Fields(const std::string& text, std::size_t count) {
  // With a count of 3, "0x9000:16:a:b.bin" gives "0x9000", "16" and "a:b.bin".
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t colon = text.find(':', start);
    // Too few colons give no value, and the caller words the error with its own format. Empty
    // fields do pass, so "::" makes three empty strings; an empty number is then refused by
    // Digits.
    if (colon == std::string::npos) return std::nullopt;
    fields.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  fields.push_back(text.substr(start));
  return fields;
}

// FRAME:KEY:FRAMES
TKeyHold KeyHold(const std::string& text) {
  // Splitting at the first and the last colon leaves everything between them to KeyByName. In
  // "300:ENTER:4" the colons are at 3 and 9, so the name is the 5 characters from position 4. A
  // single colon makes both positions equal and is refused.
  const std::size_t first = text.find(':');
  const std::size_t last = text.rfind(':');
  if (first == std::string::npos || first == last) {
    throw BadInput("--key", "'" + text + "' is not FRAME:KEY:FRAMES, such as 300:ENTER:4");
  }
  // A braced list is evaluated from left to right, so when several fields are bad the message is
  // about the leftmost. The frame may be 0, but the hold must be at least 1.
  return {Number("--key", text.substr(0, first), 0, LargestFrameCount),
          KeyByName(text.substr(first + 1, last - first - 1)),
          Number("--key", text.substr(last + 1), 1, LargestFrameCount)};
}

// The sum is taken in 32 bits so it cannot wrap: the largest case for a dump is 0xFFFF + 0x10000 =
// 0x1FFFF. A range may end exactly at the top: 0xFFF0 with length 16 gives 0x10000 and passes,
// while length 17 is refused.
void CheckRange(const std::string& option, const std::string& text, uint32_t address, uint32_t length) {
  if (address + length > AddressSpace) throw BadInput(option, "'" + text + "' runs past 0xFFFF");
}

// ADDR:LENGTH:FILE
TDump Dump(const std::string& text) {
  const auto fields = Fields(text, 3);
  if (!fields) throw BadInput("--dump", "'" + text + "' is not ADDR:LENGTH:FILE, such as 0x9000:16:out.bin");
  // Any address is accepted, those of the ROM included, since a dump only reads. The two numbers
  // are bounded one by one here, and their sum is checked next.
  TDump dump{Address("--dump", (*fields)[0]), Value("--dump", (*fields)[1], 1, AddressSpace, "a length"), (*fields)[2]};
  CheckRange("--dump", text, dump.Address, dump.Length);
  return dump;
}

// ADDR:BYTE[,BYTE...]
TPoke Poke(const std::string& text) {
  const auto fields = Fields(text, 2);
  if (!fields) throw BadInput("--poke", "'" + text + "' is not ADDR:BYTE[,BYTE...], such as 0x9000:1,0x2A");
  TPoke poke{Address("--poke", (*fields)[0]), {}};
  const std::string& bytes = (*fields)[1];
  // The loop parses a piece before it looks for the end, so Bytes holds at least one byte on
  // return. An empty list or a trailing comma yields an empty piece, which Value refuses.
  for (std::size_t start = 0;;) {
    const std::size_t comma = bytes.find(',', start);
    // At the last byte comma is npos, and comma - start is then still larger than what remains;
    // substr cuts the count at the end of the string.
    poke.Bytes.push_back(uint8_t(Value("--poke", bytes.substr(start, comma - start), 0, 0xFF, "a byte")));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Checking the first address is enough to keep the ROM out: the bytes go upward from it, and
  // CheckRange stops them from running past the top of memory.
  if (poke.Address < RamStart) throw BadInput("--poke", "'" + text + "' writes into the ROM (0x0000-0x3FFF); only RAM can be poked");
  CheckRange("--poke", text, poke.Address, uint32_t(poke.Bytes.size()));
  return poke;
}

// The option is only the label for the message, so a positional argument can pass words such as
// "the snapshot". Only an empty path is refused here.
std::string InputPath(const std::string& option, const std::string& path) {
  if (path.empty()) throw BadInput(option, "the path is empty");
  return path;
}

// Options that may be given more than once; every other one is given once.
const std::set<std::string> Repeatable = {"--key", "--dump", "--poke"};

}  // namespace

// Works in three steps: the option tables, the walk over the arguments, and the checks that need
// the complete result. The arguments are expected without the program's own name, since the walk
// starts at index 0 and would take it for a snapshot or tape.
TRunOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  TRunOptions o;
  // Set before the walk so that --rom replaces it.
  o.Rom = RomFileName;
  using THandler = std::function<void(const std::string&)>;
  // The handlers hold a reference to the local options object, so they may be called only while
  // this function runs. A new option that takes a value needs an entry here and a place in
  // HelpText, and one in Repeatable if it may come more than once.
  const std::map<std::string, THandler> withValue = {
      {"--rom", [&](const std::string& v) { o.Rom = InputPath("--rom", v); }},
      {"--frames", [&](const std::string& v) { o.Frames = Number("--frames", v, 0, LargestFrameCount); }},
      {"--type", [&](const std::string& v) { o.Typing = StrokesForTypeOption(v); }},
      {"--type-at", [&](const std::string& v) { o.TypeAt = Number("--type-at", v, 0, LargestFrameCount); }},
      {"--type-hold", [&](const std::string& v) { o.HoldFrames = Number("--type-hold", v, 1, LargestKeyFrames); }},
      {"--type-gap", [&](const std::string& v) { o.GapFrames = Number("--type-gap", v, 1, LargestKeyFrames); }},
      {"--type-enter-gap", [&](const std::string& v) { o.EnterGapFrames = Number("--type-enter-gap", v, 1, LargestKeyFrames); }},
      {"--key", [&](const std::string& v) { o.Keys.push_back(KeyHold(v)); }},
      {"--screenshot", [&](const std::string& v) { o.Screenshot = v; }},
      {"--scale", [&](const std::string& v) { o.Scale = Number("--scale", v, 1, LargestScale); }},
      {"--compare", [&](const std::string& v) { o.Compare = InputPath("--compare", v); }},
      {"--diff", [&](const std::string& v) { o.Diff = v; }},
      {"--exit-port", [&](const std::string& v) { o.ExitPort = uint8_t(Value("--exit-port", v, 0, 0xFF, "a port number")); }},
      {"--save-snapshot", [&](const std::string& v) { o.SaveSnapshot = v; }},
      {"--text-file", [&](const std::string& v) { o.TextFile = v; }},
      {"--dump", [&](const std::string& v) { o.Dumps.push_back(Dump(v)); }},
      {"--poke", [&](const std::string& v) { o.Pokes.push_back(Poke(v)); }},
      {"--report", [&](const std::string& v) { o.Report = v; }},
      {"--until-pc", [&](const std::string& v) { o.UntilPc = Address("--until-pc", v); }},
      {"--audio", [&](const std::string& v) { o.Audio = v; }},
      {"--tape", [&](const std::string& v) {
         // A repeated --tape is already refused by the given set, so this catches a tape named
         // earlier as a plain argument. The message therefore names the second file and not the
         // option.
         if (o.Tape) throw BadInput(v, "a second tape; give one at most");
         o.Tape = InputPath("--tape", v);
       }},
  };
  // Two spellings may point at the same bool, as --help and -h do. The names must not also appear
  // in withValue, because the walk tries the flags first.
  const std::map<std::string, bool*> flags = {
      {"--help", &o.Help},     {"-h", &o.Help},         {"--version", &o.Version},          {"--text", &o.Text},
      {"--border", &o.Border}, {"--registers", &o.Registers}, {"--manual-timing", &o.ManualTiming},
      {"--tape-signal", &o.TapeSignal}, {"--screenshot-border", &o.ScreenshotBorder}};

  // Holds the names of the non-repeatable options met so far.
  std::set<std::string> given;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first "--" ends the options; a later one is treated as a file name. One that
    // follows an option still waiting for its value never gets here, because that option takes it
    // as the value.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      // The name alone decides between tape and snapshot, so the two may come in either order. A
      // name that is not a tape's is kept as the snapshot for now, and its format is checked after
      // the walk.
      if (TapeFormatOfName(argument)) {
        if (o.Tape) throw BadInput(argument, "a second tape; give one at most");
        o.Tape = argument;
        continue;
      }
      if (o.Snapshot) throw BadInput(argument, "a second snapshot; give one at most");
      o.Snapshot = InputPath("the snapshot", argument);
      continue;
    }
    // Only the first equals sign splits, so "--type=A=B" gives the name --type and the value
    // "A=B". Without one, equals is npos and substr returns the whole argument as the name.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const auto flag = flags.find(name);
    const auto option = withValue.find(name);
    if (flag == flags.end() && option == withValue.end()) throw BadInput(name, "no such option (see --help)");
    // The repeatable names are tested first and so never enter the set. Storing -h as --help makes
    // "-h --help" count as a repeat. insert reports false in second when the name was there
    // already.
    if (!Repeatable.contains(name) && !given.insert(name == "-h" ? "--help" : name).second) {
      throw BadInput(name, "given twice; give it once (see --help)");
    }
    if (flag != flags.end()) {
      // The sign itself is refused, even with nothing after it, as in "--text=".
      if (equals != std::string::npos) throw BadInput(name, "takes no value");
      *flag->second = true;
    } else if (equals != std::string::npos) {
      // The value may be empty here; whether that is allowed is up to the handler.
      option->second(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken as it is, even when it starts with a dash, and the increment
      // keeps the walk from reading it again as an option.
      option->second(arguments[++i]);
    } else {
      throw BadInput(name, "needs a value (see --help)");
    }
  }
  // A request for help or the version skips the checks below, so SnapshotFormat is not set in that
  // case. Errors found during the walk have already been thrown, even for arguments after --help.
  if (o.Help || o.Version) return o;

  if (o.Snapshot) {
    const std::optional<TSnapshotFormat> format = SnapshotFormatOfName(*o.Snapshot);
    if (!format) throw BadInput(*o.Snapshot, "not a snapshot's or a tape's name: it must end in .sna, .z80, .tap or .tzx");
    o.SnapshotFormat = *format;
  }
  // Tested after the walk so that --diff may come before --compare.
  if (o.Diff && !o.Compare) throw BadInput("--diff", "needs --compare, the picture to compare with");
  return o;
}

// The order is fixed: the single outputs as listed in the array, then the dumps in the order they
// were given. A new option that writes a file must be added here as well, or callers of this list
// will not see it.
std::vector<TOutputRequest> OutputFilesOf(const TRunOptions& o) {
  std::vector<TOutputRequest> outputs;
  // The pairs point into the caller's options and are used only within this call; the paths are
  // copied into the requests.
  const std::pair<const char*, const std::optional<std::string>*> single[] = {
      {"--screenshot", &o.Screenshot}, {"--diff", &o.Diff},     {"--save-snapshot", &o.SaveSnapshot},
      {"--text-file", &o.TextFile},     {"--report", &o.Report},          {"--audio", &o.Audio},
  };
  for (const auto& [option, path] : single) {
    // The first star reaches the optional and tests whether the option was given; the second reads
    // its path. An option given with an empty path is therefore still listed.
    if (*path) outputs.push_back({option, **path});
  }
  for (const TDump& dump : o.Dumps) outputs.push_back({"--dump", dump.Path});
  return outputs;
}

// The text is made of raw string literals with values spliced in between, so a \n inside it is
// printed as a backslash and an n. A closing parenthesis directly followed by a double quote ends
// a literal and must not occur in the text itself.
std::string HelpText() {
  const std::string frames = std::to_string(Defaults::Frames);
  // The leading std::string is needed because two plain character pointers cannot be added. The
  // spliced defaults and the scale limit follow their constants, while figures written out in the
  // text, such as the default scale of 1, have to be changed by hand.
  return std::string("Usage: ") + ProgramName + R"( [OPTION]... [SNAPSHOT] [TAPE]

Runs the ZX Spectrum 48K headless and unpaced: the ROM, or a snapshot loaded
on top of it after the ROM's first frame, for a number of frames (emulated
frames of 1/50 s), then reports what the program did. No window is opened.

Every option is given once, except --key, --poke and --dump, which may be
given again and again; a second --type is refused too (put the whole text in
one, with \n for ENTER). Numbers have no sign; addresses, bytes, lengths and
ports are decimal, or hex after 0x.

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
  --type TEXT          types TEXT (UTF-8) as a person would, one key at a
                       time: letters (capitals with CAPS SHIFT), digits, space,
                       newline or \n as ENTER, \\ for a backslash, and every
                       other printable ASCII character, the pound sign and the
                       copyright sign through SYMBOL SHIFT (the copyright
                       sign as the free ROM reads it, SYMBOL SHIFT+I).
                       Typing presses keys, so what appears depends on the
                       ROM: a ROM with keyword entry turns a typed P into
                       PRINT.
  --type-at FRAME      the frame the typing starts at (default: )" + std::to_string(Defaults::TypeAt) + R"(, when the
                       free ROM waits at its prompt)
  --type-hold FRAMES   how long each key is held (default: )" + std::to_string(Defaults::HoldFrames) + R"()
  --type-gap FRAMES    how long the keys are up between two (default: )" + std::to_string(Defaults::GapFrames) + R"()
  --type-enter-gap FRAMES  how long the keys are up after ENTER, while the ROM
                       takes the line in (default: )" + std::to_string(Defaults::EnterGapFrames) + R"()
  --key FRAME:KEY:FRAMES  holds KEY from FRAME for FRAMES frames (repeatable);
                       KEY is A-Z, 0-9, ENTER, CAPS, SYMBOL, SPACE, or a
                       Kempston joystick direction: K-UP, K-DOWN, K-LEFT,
                       K-RIGHT, K-FIRE. A FRAME past the run's last frame is
                       refused (without a tape, whose end decides the last
                       frame): the key would never be pressed.
  --poke ADDR:BYTE[,BYTE...]  writes the bytes into RAM from ADDR once the
                       snapshot is loaded, before the first frame (repeatable;
                       the ROM, 0x0000-0x3FFF, is refused). Without a snapshot
                       the ROM's start-up clears RAM again.
  --manual-timing      counts the Z80's T-states as the Zilog manual gives them,
                       as a real Spectrum does: sound at its pitch, tape loaders
                       at their speed (default: the emulator's own figures)

How the run ends:
  after its frames; or
  --exit-port N        at an OUT to a port whose low byte is N, at once; the
                       byte written is the exit status
  --until-pc ADDR      when the processor is about to execute the instruction
                       at ADDR, with status 0 (checked at every instruction)
  and at a HALT that can never continue (interrupts disabled: IFF1 and IFF2
  clear; the machine has no NMI), with status 0.
Frames are counted from 0, the first frame after loading. Each of these stops
is a note on standard error that names the frame, such as
  spectrum48k-run: frame 3: OUT 0x7F,1 ended the run with status 1

Output files (written only when the whole run succeeds; a regular file goes
through a temporary name and appears whole or not at all, and a file that was
there before a failed run is there afterwards; a symbolic link is followed and
its target replaced; a device, a FIFO or standard output is written through;
a directory is refused; no output may be the same file as another or as an
input, the ROM, the snapshot, the tape or the --compare picture):
  --screenshot FILE    the final picture as a PNG, 256x192 pixels in the
                       window's colours
  --screenshot-border  the pictures written and compared include the border,
                       drawn line by line as the program set it: 320x256
                       pixels, 32 of border on each side
  --scale N            pixels per Spectrum pixel in the pictures written and
                       compared (1 to )" + std::to_string(LargestScale) + R"(, default 1)
  --diff FILE          with --compare: a PNG of where the pictures differ (red)
                       on a dimmed copy of the final picture
  --save-snapshot FILE the final state as a 48K .sna; as the format requires,
                       PC goes on the program's stack, so the file holds it in
                       the two bytes below SP. With --frames 0 this converts a
                       .z80 into a .sna.
  --audio FILE         the loudspeaker's sound of the whole run as a WAV file:
                       16-bit mono PCM at 44100 Hz
  --text-file FILE     the screen text that --text prints
  --dump ADDR:LENGTH:FILE  LENGTH bytes of memory from ADDR at the end of the
                       run (repeatable; the range may not pass 0xFFFF)
  --report FILE        the end of the run as one JSON object: "end" (frames,
                       halt, exit-port or until-pc), "frame" (the frame it ended
                       in, or null when none ran), "status", "exit_byte" (or
                       null), "border" and "registers" (the names of
                       --registers, numbers in decimal)

Reports on standard output, in this order:
  --text               the screen as 24 lines of 32 characters, each cell
                       matched against the ROM's character set and the block
                       graphics, ink first (? for a cell that matches none),
                       in UTF-8: the pound, arrow and copyright signs, and
                       the block graphics as the quadrants U+2580-U+259F. An
                       inverse space has the bytes of a full block and reads
                       as one.
  --compare REF        one line "differing pixels: N", with " in x L-R, y T-B"
                       when N is not 0: the final picture against the PNG REF,
                       of the same size (times --scale), each pixel of REF
                       taken as the nearest Spectrum colour
  --border             one line "border N": the colour last written to port
                       0xFE (from the snapshot's own at the start)
  --registers          one line of the processor's registers at the end:
                       PC=8004 SP=FF4A AF=.. BC=.. DE=.. HL=.. IX=.. IY=..
                       AF'=.. BC'=.. DE'=.. HL'=.. I=.. R=.. IFF1=. IFF2=. IM=.
                       HALT=., in hex (IM is the mode 0, 1 or 2)
Notes (a stop) and errors go to standard error, as "spectrum48k-run: ...".

  --help               shows this help
  --version            shows the program's name and version

Exit status:
  0  the run ended (after its frames, at --until-pc, or at a HALT that can
     never continue)
  1  --compare found differing pixels
  2  bad input: an unknown option, a bad value, an option given twice, a file
     that is missing or not what it should be, an output that is an input or
     another output
  3  an output could not be written
  N  the byte the program wrote to the --exit-port (unless 1, 2 or 3 apply)
  128+S  the run was ended by signal S (2 SIGINT, 15 SIGTERM, 1 SIGHUP), its
     temporary files removed
)";
}
