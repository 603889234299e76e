// The machine running Debian's free Spectrum firmware headless, end to end:
// processor, hooks, interrupts, keyboard and display together.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display.h"
#include "key_schedule.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_test_support.h"
#include "screen_text.h"

namespace {

constexpr char NoCharacter = '?';  // a cell that shows no character, such as the cursor block

// The screen as text, redrawn first as the window's timer would.
std::vector<std::string> ReadScreen() {
  RenderScreen();
  return ScreenText();
}

// A screen with the given lines from column 0, in UTF-8, and every other cell
// blank.
std::vector<std::string> Screen(const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<std::string> screen(TextRows, std::string(TextColumns, ' '));
  for (const auto& [row, text] : lines) {
    const auto cells = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    screen[row] = text + std::string(std::size_t(TextColumns - cells), ' ');
  }
  return screen;
}

std::string Printable(const std::vector<std::string>& screen) {
  std::string text;
  for (const std::string& line : screen) text += "|" + line + "|\n";
  return text;
}

// Types like a person: each key held down for a few frames, then let go for a
// few, so that the firmware sees every press and every release.
class TTypist {
 public:
  explicit TTypist(THeadlessPlatform& host) : Host(host) {}

  void Type(const std::string& text) {
    Schedule.emplace(text, TTypingPace{0, HoldFrames, ReleaseFrames, ReleaseFrames});
    Frame = 0;
  }
  bool Busy() const { return Schedule && Frame < Schedule->TypingEnd(); }
  // The keys of the next frame of typing.
  void NextFrame() { Host.HoldKeys(Schedule->KeysDownIn(Frame++)); }

 private:
  static constexpr int HoldFrames = 4;
  static constexpr int ReleaseFrames = 4;
  THeadlessPlatform& Host;
  std::optional<TKeySchedule> Schedule;
  int64_t Frame = 0;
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
  EXPECT_EQ(screen.Text(), Screen({{23, " \xC2\xA9 1981 Nine Tiles Networks Ltd"}})) << Printable(screen.Text());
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
        Typist.NextFrame();
        return false;
      }
      if (echoed.empty()) {
        echoed = ReadScreen();
        Typist.Type("\n");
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
    bool started = false;
    const int frames = Run([&] {
      SpectrumProcessor().PortOutHook = RecordSpeaker;
      if (!started) {
        started = startUp.Frame();
        if (started) Typist.Type("beep 1,0\n");
        return false;
      }
      if (Typist.Busy()) {
        Typist.NextFrame();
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
