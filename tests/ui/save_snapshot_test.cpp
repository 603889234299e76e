// File, Save snapshot: the machine between two frames written as a .sna that
// loads back as the same machine, and the error box when it cannot be written.
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "border.h"
#include "context_fields.h"
#include "machine.h"
#include "machine_session.h"
#include "snapshot.h"

namespace {

QMessageBox* MessageBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// What a .sna holds of the machine: the registers, IFF2 for both flip-flops,
// the border and the RAM but for the two bytes below SP, where the file keeps PC.
struct TSavedState {
  TZ80Context Processor;
  uint8_t Border;
  std::vector<uint8_t> Ram;

  static TSavedState Now() {
    TSavedState state{SpectrumProcessor(), BorderColour(), {MachineMemory + RamStart, MachineMemory + MachineMemorySize}};
    for (const uint16_t address : {uint16_t(state.Processor.SP - 2), uint16_t(state.Processor.SP - 1)}) {
      if (address >= RamStart) state.Ram[address - RamStart] = 0;
    }
    return state;
  }
};

// The .sna keeps IFF2 for both flip-flops, and a load leaves no HALT behind.
void ExpectSameMachine(const TSavedState& loaded, const TSavedState& saved) {
  TZ80Context expected = saved.Processor;
  expected.IFF1 = expected.IFF2;
  expected.Halted = 0;
  EXPECT_TRUE(SameContext(loaded.Processor, expected, ContextPart::Registers | ContextPart::InterruptState));
  EXPECT_EQ(loaded.Border, saved.Border);
  EXPECT_TRUE(loaded.Ram == saved.Ram) << "the RAM differs";
}

TEST(SaveSnapshot, WhatIsSavedBetweenTwoFramesLoadsBackAsTheSameMachine) {
  TMachineSession session;
  TForm1& form = session.Form;
  const QString path = session.Directory() + "/saved.sna";
  TSavedState saved{};
  session.WhenFirmwareReady("choose Save snapshot", [&] {
    SetBorderColour(5);
    form.Savesnapshot1->trigger();
  });
  session.Then("the dialog is open", [&] { return QApplication::activeModalWidget() == form.SaveDialog1; }, [&] {
    // No frame runs while the dialog is open: this is the state it saves.
    saved = TSavedState::Now();
    ChooseFile(*form.SaveDialog1, path);
  });
  session.AfterFrames("the firmware runs on, then the snapshot is loaded", 20, [&] {
    EXPECT_EQ(QFileInfo(path).size(), qint64(SnapshotFileSize));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().at(26), 5) << "the border byte";
    SetBorderColour(0);
    form.OpenProgramFile(path.toStdString());
    ExpectSameMachine(TSavedState::Now(), saved);
    EXPECT_EQ(form.OpenDialog1->directory().absolutePath(), session.Directory());
  });
  session.AfterFrames("and it runs", 10, [&] { form.Exit1Click(); });
  session.Run();
}

TEST(SaveSnapshot, OverAFifoTheBoxNamesTheFileAndTheReasonAndTheMachineRunsOn) {
  TMachineSession session;
  TForm1& form = session.Form;
  const QString path = session.Directory() + "/pipe.sna";
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  uint32_t frames = 0;
  session.WhenFirmwareReady("choose Save snapshot", [&] { form.Savesnapshot1->trigger(); });
  session.Then("the dialog is open", [&] { return QApplication::activeModalWidget() == form.SaveDialog1; }, [&] {
    frames = SpectrumFrames();
    ChooseFile(*form.SaveDialog1, path);
  });
  // The dialog asks first whether to replace what is there, as for any file.
  session.Then("the question", [] { return MessageBox() && MessageBox()->icon() == QMessageBox::Warning; },
               [] { MessageBox()->button(QMessageBox::Yes)->click(); });
  session.Then("the error box", [] { return MessageBox() && MessageBox()->icon() == QMessageBox::Critical; }, [&] {
    EXPECT_EQ(MessageBox()->text(), "pipe.sna: is not a regular file, which a snapshot never replaces.");
    EXPECT_EQ(SpectrumFrames(), frames) << "frames ran while the dialog or the box was open";
    MessageBox()->button(QMessageBox::Ok)->click();
  });
  session.AfterFrames("the machine runs on", 5, [&] {
    struct stat status;
    EXPECT_TRUE(stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode))
        << "the FIFO was replaced";
    form.Exit1Click();
  });
  session.Run();
}

}  // namespace
