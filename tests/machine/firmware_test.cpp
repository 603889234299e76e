// The machine running Debian's free Spectrum firmware headless, end to end:
// processor, hooks, interrupts, keyboard and display together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_test_support.h"

namespace {

constexpr uint16_t CharacterSet = 0x3D00;  // glyphs of characters 20h-7Fh, 8 bytes each
constexpr int TextRows = 24;
constexpr int TextColumns = 32;
constexpr char NoCharacter = '?';  // a cell that shows no character, such as the cursor block

// The character in one 8x8 cell of ScreenBuffer, found by matching the cell's
// ink pixels against the ROM's own character set.
char CellCharacter(int row, int column) {
  const uint8_t attribute = MachineMemory[0x5800 + TextColumns * row + column];
  const uint8_t ink = uint8_t((attribute & 7) + (attribute & 0x40 ? 8 : 0));
  uint8_t glyph[8];
  for (int line = 0; line < 8; ++line) {
    glyph[line] = 0;
    for (int x = 0; x < 8; ++x) {
      if (ScreenBuffer[8 * row + line][8 * column + x] == ink) glyph[line] |= uint8_t(0x80 >> x);
    }
  }
  for (int code = 0x20; code <= 0x7F; ++code) {
    if (std::equal(glyph, glyph + 8, MachineMemory + CharacterSet + 8 * (code - 0x20))) return char(code);
  }
  return NoCharacter;
}

// The screen as text, redrawn first as the window's timer would.
std::vector<std::string> ReadScreen() {
  RenderScreen();
  std::vector<std::string> lines(TextRows);
  for (int row = 0; row < TextRows; ++row) {
    for (int column = 0; column < TextColumns; ++column) lines[row] += CellCharacter(row, column);
  }
  return lines;
}

// A screen with the given lines and every other cell blank.
std::vector<std::string> Screen(const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<std::string> screen(TextRows, std::string(TextColumns, ' '));
  for (const auto& [row, text] : lines) screen[row].replace(0, text.size(), text);
  return screen;
}

std::string Printable(const std::vector<std::string>& screen) {
  std::string text;
  for (const std::string& line : screen) text += "|" + line + "|\n";
  return text;
}

// The host keys that type one character of a BASIC line.
std::vector<uint8_t> KeysFor(char character) {
  using namespace VirtualKey;
  switch (character) {
    case ' ':
      return {Space};
    case '*':
      return {Shift, 'B'};
    case '-':
      return {Shift, 'J'};
    case '/':
      return {Shift, 'V'};
    case '+':
      return {Shift, 'K'};
    case ',':
      return {Shift, 'N'};
    default:
      return {uint8_t(std::toupper(static_cast<unsigned char>(character)))};
  }
}

// Types like a person: each key held down for a few frames, then let go for a
// few, so that the firmware sees every press and every release.
class TTypist {
 public:
  explicit TTypist(THeadlessPlatform& host) : Host(host) {}

  void Type(const std::string& text) {
    for (char character : text) Strokes.push_back(KeysFor(character));
  }
  void PressEnter() { Strokes.push_back({VirtualKey::Return}); }
  bool Busy() const { return !Strokes.empty(); }

  // One frame of typing.
  void Frame() {
    if (Phase == 0) {
      for (uint8_t key : Strokes.front()) Host.HoldKey(key);
    }
    if (Phase == HoldFrames) Host.ReleaseAllKeys();
    if (++Phase == HoldFrames + ReleaseFrames) {
      Phase = 0;
      Strokes.pop_front();
    }
  }

 private:
  static constexpr int HoldFrames = 4;
  static constexpr int ReleaseFrames = 4;
  THeadlessPlatform& Host;
  std::deque<std::vector<uint8_t>> Strokes;
  int Phase = 0;
};

class Firmware : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(SPECTRUM_FIRMWARE, RomFileName);
    SetPlatform(&Host);
  }
  void TearDown() override { SetPlatform(nullptr); }

  // Runs the machine until the script, called at every message processing,
  // returns true, or until the frame limit; returns the number of frames run.
  int Run(const std::function<bool()>& script) {
    int frames = 0;
    Host.SetMessageHandler([&] {
      if (script() || ++frames == FrameLimit) QuitRequested = true;
    });
    StartMachine();
    return frames;
  }

  static constexpr int FrameLimit = 2000;
  TTemporaryWorkingDirectory Directory;
  THeadlessPlatform Host;
  TTypist Typist{Host};
};

// Whether the firmware has put up text: something written, and every cell a
// character (before the firmware sets the attributes, ink and paper coincide).
bool ShowsText(const std::vector<std::string>& screen) {
  bool written = false;
  for (const std::string& line : screen) {
    if (line.find(NoCharacter) != std::string::npos) return false;
    written |= line.find_first_not_of(' ') != std::string::npos;
  }
  return written;
}

// Watches the screen frame by frame until it shows text that stays the same
// for a while: the firmware has finished printing and waits for a key.
class TSettledScreen {
 public:
  bool Frame() {
    std::vector<std::string> screen = ReadScreen();
    Unchanged = screen == Last && ShowsText(screen) ? Unchanged + 1 : 0;
    Last = std::move(screen);
    return Unchanged == SettleFrames;
  }
  const std::vector<std::string>& Text() const { return Last; }

 private:
  static constexpr int SettleFrames = 10;
  std::vector<std::string> Last;
  int Unchanged = 0;
};

TEST_F(Firmware, ShowsItsStartUpMessage) {
  TSettledScreen screen;
  ASSERT_LT(Run([&] { return screen.Frame(); }), FrameLimit) << "no text appeared";
  EXPECT_EQ(screen.Text(), Screen({{23, " \x7F 1981 Nine Tiles Networks Ltd"}})) << Printable(screen.Text());
}

struct TLineCase {
  const char* Line;
  const char* Result;
};

TEST_F(Firmware, RunsATypedLineOfBasic) {
  const TLineCase cases[] = {
      {"print 17*23", "391"},
      {"print 1000-58", "942"},
      {"print 7/8", "0.875"},
  };
  for (const TLineCase& c : cases) {
    std::vector<std::string> echoed;
    TSettledScreen startUp;
    TSettledScreen result;
    bool started = false;
    const int frames = Run([&] {
      if (!started) {
        started = startUp.Frame();
        if (started) Typist.Type(c.Line);
        return false;
      }
      if (Typist.Busy()) {
        Typist.Frame();
        return false;
      }
      if (echoed.empty()) {
        echoed = ReadScreen();
        Typist.PressEnter();
        return false;
      }
      return result.Frame();
    });
    ASSERT_LT(frames, FrameLimit) << c.Line;
    // Typing clears the start-up message; the line is echoed at the bottom
    // with the cursor after it, and ENTER prints the result at the top with
    // the report below.
    EXPECT_EQ(echoed, Screen({{23, std::string(c.Line) + NoCharacter}})) << Printable(echoed);
    EXPECT_EQ(result.Text(), Screen({{0, c.Result}, {23, "OK, 0:1"}})) << Printable(result.Text());
  }
}

// The loudspeaker is bit 4 of every OUT to an even port; the times at which it
// changes, on the machine's clock.
std::vector<uint64_t> SpeakerEdges;
uint8_t SpeakerLevel = 0;

void RecordSpeaker(uint8_t value, uint16_t port) {
  constexpr uint8_t SpeakerBit = 0x10;
  if ((port & 1) == 0 && (value & SpeakerBit) != SpeakerLevel) {
    SpeakerLevel = value & SpeakerBit;
    SpeakerEdges.push_back(MachineTime());
  }
  SpectrumPortOut(value, port);
}

// The note in the edges: the longest run of edges spaced by one of the half
// periods, less the T-states dropped at a frame end (at most one
// instruction's) where the spacing spans one.
int NoteEdges(const std::vector<uint64_t>& edges, const std::vector<uint64_t>& halfPeriods) {
  constexpr uint64_t LongestInstruction = 23;
  const auto fits = [&](uint64_t from, uint64_t to) {
    const bool spansFrameEnd = from / SpectrumFrameLength != to / SpectrumFrameLength;
    for (uint64_t h : halfPeriods) {
      if (to - from == h || (spansFrameEnd && to - from < h && to - from + LongestInstruction >= h)) return true;
    }
    return false;
  };
  int longest = 0, run = 0;
  for (std::size_t i = 1; i < edges.size(); ++i) {
    run = fits(edges[i - 1], edges[i]) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest + 1;
}

// BEEP 1,0 plays middle C for a second: on the manual's timing the firmware's
// tone loop toggles the loudspeaker every 6690 T-states, 524 edges, 261.58 Hz
// for 1.00 s of the 3.5 MHz clock, as on a real Spectrum. On the machine's own
// timing the same 524 edges come every 4690 and 4700 T-states in turn: 372.7 Hz
// for 0.70 s.
TEST_F(Firmware, BeepPlaysItsNoteInEachTiming) {
  struct TCase {
    bool Manual;
    std::vector<uint64_t> HalfPeriods;
  };
  for (const TCase& t : {TCase{true, {6690}}, TCase{false, {4690, 4700}}}) {
    SCOPED_TRACE(t.Manual ? "manual timing" : "the machine's timing");
    SetManualTiming(t.Manual);
    SpeakerEdges.clear();
    TSettledScreen startUp;
    TSettledScreen result;
    bool started = false, entered = false;
    const int frames = Run([&] {
      SpectrumProcessor().PortOutHook = RecordSpeaker;
      if (!started) {
        started = startUp.Frame();
        if (started) Typist.Type("beep 1,0");
        return false;
      }
      if (Typist.Busy()) {
        Typist.Frame();
        return false;
      }
      if (!entered) {
        entered = true;
        Typist.PressEnter();
        return false;
      }
      return result.Frame();
    });
    SetManualTiming(false);
    ASSERT_LT(frames, FrameLimit);
    EXPECT_EQ(result.Text(), Screen({{23, "OK, 0:1"}})) << Printable(result.Text());
    EXPECT_EQ(NoteEdges(SpeakerEdges, t.HalfPeriods), 524);
  }
}

}  // namespace
