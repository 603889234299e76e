// Tapes through the main window: Load tape resets the machine, types LOAD ""
// itself and plays the tape; a bad file is refused with its reason; the Tape
// menu's items drive the deck.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "machine.h"
#include "machine_session.h"
#include "spectrum_tape.h"
#include "tape_builder.h"

namespace {

// The same address stands in the program's bytes twice, as the digits 40000 and as 0x40, 0x9C, low
// byte first (0x9C40). Change all of them together.
constexpr uint16_t PokedAddress = 40000;

// The header and the data of a BASIC program that starts itself at line 10:
// POKE 40000,42.
std::vector<std::vector<uint8_t>> PokeProgramBlocks() {
  // The third byte, 0x16, counts the 22 bytes that follow the first four, up to and including the
  // closing 0x0D. It must be changed along with the line's text.
  const std::vector<uint8_t> program = {0x00, 0x0A, 0x16, 0x00, 0xF4, '4', '0', '0', '0', '0', 0x0E, 0x00, 0x00,
                                        0x40, 0x9C, 0x00, ',',  '4',  '2',  0x0E, 0x00, 0x00, 0x2A, 0x00, 0x00, 0x0D};
  std::vector<uint8_t> header = {0x00};  // a program
  // The name field is ten characters wide, so the four letters are padded with six spaces.
  for (char c : std::string("poke      ")) header.push_back(uint8_t(c));
  // The 26 bytes of the program fit in one byte. The header below writes the high bytes as zero,
  // so this holds only for programs under 256 bytes.
  const uint8_t length = uint8_t(program.size());
  // The second length is where the variables would start. Being equal to the program's length, it
  // says there are none. The header comes to 1 + 10 + 6 = 17 bytes.
  header.insert(header.end(), {length, 0x00, 0x0A, 0x00, length, 0x00});  // its length, line 10, no variables
  // The first argument is the block's flag byte: 0x00 for a header, 0xFF for data.
  return {FirmwareBlock(0x00, header), FirmwareBlock(0xFF, program)};
}

std::vector<uint8_t> PokeProgramTape() {
  const auto blocks = PokeProgramBlocks();
  return TTapeBuilder().TapBlock(blocks[0]).TapBlock(blocks[1]).Image;
}

// Returns the path, so that a test can write and name its tape in one expression. A file that
// cannot be opened fails the test without ending it.
QString WriteTape(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  return path;
}

bool TapeDialogOpen(TForm1& form) { return QApplication::activeModalWidget() == form.TapeMenu->TapeDialog1; }

TEST(TapeWindow, LoadTapeResetsTypesLoadAndRunsTheProgramWhateverKeysArePressed) {
  TMachineSession session;
  const QString tape = WriteTape(session.Directory() + "/poke.tap", PokeProgramTape());
  session.WhenFirmwareReady("choose Load tape", [&] {
    // Cleared first, so that a 42 found later can only come from the program on the tape.
    MachineMemory[PokedAddress] = 0;
    session.Form.TapeMenu->Loadtape1->trigger();
  });
  session.Then("choose the tape", [&] { return TapeDialogOpen(session.Form); },
               [&] { ChooseFile(*session.Form.TapeMenu->TapeDialog1, tape); });
  // At 50 frames a second this is 2.4 seconds in, while LOAD "" is still being typed. The Q must
  // not get into the typed line, or the program would not load.
  session.AfterFrames("press a key during the typing", 120, [&] {
    EXPECT_EQ(SpectrumTape().State(), TTapeState::Empty) << "the tape waits for the typed ENTER";
    SendKey(session.Form.Picture, QEvent::KeyPress, Qt::Key_Q, 24);
    SendKey(session.Form.Picture, QEvent::KeyRelease, Qt::Key_Q, 24);
  });
  // Waits for the effect of the POKE, which shows that the header and data were read and that the
  // program started itself.
  session.Then("the program runs", [&] { return MachineMemory[PokedAddress] == 42; }, [&] {
    EXPECT_EQ(TapeState(), TTapeState::Ended) << "both blocks loaded at once";
    session.Form.Exit1Click();
  });
  session.Run();
}

TEST(TapeWindow, TapeOpenedAsAProgramFileLoadsTheSameWay) {
  TMachineSession session;
  const auto blocks = PokeProgramBlocks();
  // The same two blocks as in the .tap, here as standard blocks of a .tzx and opened without the
  // dialog.
  const QString tape =
      WriteTape(session.Directory() + "/poke.tzx", TTapeBuilder().TzxHeader().Standard(blocks[0]).Standard(blocks[1]).Image);
  session.WhenFirmwareReady("open the tape", [&] {
    MachineMemory[PokedAddress] = 0;
    session.Form.OpenProgramFile(tape.toStdString());
  });
  session.Then("the program runs", [&] { return MachineMemory[PokedAddress] == 42; }, [&] { session.Form.Exit1Click(); });
  session.Run();
}

TEST(TapeWindow, BadTapeShowsTheReasonAndChangesNothing) {
  TMachineSession session;
  // The block has a pause of 0 and promises 9 bytes of data, but the file ends right there.
  const QString tape = WriteTape(session.Directory() + "/bad.tzx", TTapeBuilder().TzxHeader().Byte(0x10).Word(0).Word(9).Image);
  uint32_t framesBefore = 0;
  session.WhenFirmwareReady("choose Load tape", [&] { session.Form.TapeMenu->Loadtape1->trigger(); });
  session.Then("choose the bad tape", [&] { return TapeDialogOpen(session.Form); }, [&] {
    // Taken before the choice, so that the last step can tell a machine that ran on from one that
    // was reset.
    framesBefore = SpectrumFrames();
    ChooseFile(*session.Form.TapeMenu->TapeDialog1, tape);
  });
  session.Then("the error box", [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Only the end is compared, which leaves open what stands before the file's name.
    EXPECT_TRUE(box->text().endsWith("bad.tzx: block 1 (0x10): runs past the end of the file.")) << box->text().toStdString();
    box->accept();
  });
  session.AfterFrames("frames run on", 5, [&] {
    // A reset would start the count again, and it would then most likely be below the earlier
    // value.
    EXPECT_GE(SpectrumFrames(), framesBefore + 5) << "no reset: the firmware's count goes on";
    EXPECT_EQ(SpectrumTape().State(), TTapeState::Empty);
    session.Form.Exit1Click();
  });
  session.Run();
}

TEST(TapeWindow, TapeMenuPlaysStopsRewindsAndSwitchesFastLoading) {
  TMachineSession session;
  session.WhenFirmwareReady("insert a tape", [&] {
    // The tone lasts 60000 x 1000 = 60 million clock cycles, about 17 seconds at 3.5 MHz, so the
    // tape does not end by itself between the steps.
    InsertTape(DecodeTape(TTapeBuilder().TzxHeader().PureTone(60000, 1000).Image, TTapeFormat::Tzx, "tone.tzx"));
    session.Form.TapeMenu->Stop1->trigger();
    EXPECT_EQ(TapeState(), TTapeState::Stopped);
    session.Form.TapeMenu->Play1->trigger();
    EXPECT_EQ(TapeState(), TTapeState::Playing);
    // Rewinding a playing tape also stops it.
    session.Form.TapeMenu->Rewind1->trigger();
    EXPECT_EQ(TapeState(), TTapeState::Stopped);
    // Each trigger flips the setting. Fast loading is expected to be on at the start, so the first
    // one turns it off, in the menu's tick and in the deck alike.
    session.Form.TapeMenu->Fastloading1->trigger();
    EXPECT_FALSE(session.Form.TapeMenu->Fastloading1->isChecked());
    EXPECT_FALSE(FastLoading());
    // The second trigger turns it on again, which leaves the setting as the test found it.
    session.Form.TapeMenu->Fastloading1->trigger();
    EXPECT_TRUE(FastLoading());
    // The deck is reached through free functions and not through the session, so the tape is taken
    // out rather than left for a later test.
    EjectTape();
    session.Form.Exit1Click();
  });
  session.Run();
}

}  // namespace
