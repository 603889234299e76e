// The main window with the machine running inside it: layout, menu, reset,
// About box and the ways the program ends.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QWindow>
#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>
#include <vector>

#include "display.h"
#include "expected_screen.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_session.h"

namespace {

// Drives the real main window through scripted steps and checks what the user would see and what
// the machine did. A test first queues its steps on a TMachineSession; they act only inside Run,
// one after another. Values that one step records and a later one compares are therefore locals of
// the test, captured by reference, and must live until Run returns. Each script has to close the
// window at its end, or Run waits for the watchdog. Processor snapshots are compared here byte by
// byte, so a change in a single register counts as the processor having run.
bool SameProcessor(const TZ80Context& a, const TZ80Context& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(MainWindow, ShowsTheFirmwarePictureUnscaledInAFixedWindow) {
  TMachineSession session;
  TForm1& form = session.Form;
  session.WhenFirmwareReady("check the window", [&] {
    EXPECT_EQ(form.windowTitle(), "ZX Spectrum emulator");
    EXPECT_EQ(form.pos(), QPoint(501, 261));
    // Qt fixes a window's size by making the minimum equal to the maximum, so equality is enough
    // and no size needs naming here.
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the window can be resized";
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);

    // The client area below the menu bar: the picture, then the status bar.
    const int top = form.MainMenu1->geometry().bottom() + 1;
    // QRect's bottom() is the last row inside the rectangle, so the + 1 gives the first row below
    // the menu bar. Measuring from there keeps the test independent of the menu bar's height,
    // which the style decides.
    EXPECT_EQ(form.Picture->geometry(), QRect(0, top, 256, 192));
    EXPECT_EQ(form.StatusBar1->geometry(), QRect(0, top + 192, 256, 19));
    // 192 rows of picture and 19 of status bar make 211, so no gap is left below the status bar.
    EXPECT_EQ(form.height() - top, 211);
    EXPECT_EQ(form.width(), 256);
    EXPECT_EQ(form.StatusBar1->findChildren<QLabel*>().size(), 1);
    EXPECT_FALSE(form.StatusPanel->text().isEmpty());
    // The size hint is the width the whole text needs; a longer notice would fail here before a
    // user saw it cut.
    EXPECT_LE(form.StatusPanel->sizeHint().width(), form.StatusPanel->width()) << "the notice is cut off";
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 100);

    // The keys go to the picture, in the active window.
    EXPECT_TRUE(form.isActiveWindow());
    // The tests below send keys to the focus widget, so they rely on the picture having the focus
    // from the start.
    EXPECT_EQ(QApplication::focusWidget(), form.Picture);

    // What the window shows is the firmware's start-up screen, pixel for pixel.
    form.Timer1Timer();
    // The direct call above draws the memory as it is now; without it the picture could be up to
    // one timer interval, 100 ms, old.
    const QImage shown = form.Picture->grab().toImage();
    EXPECT_EQ(DifferingPixels(shown, 0, 0, ExpectedScreen(FirmwarePath, StartupScreenText())), 0);
    form.Exit1Click();
  });
  session.Run();
}

TEST(MainWindow, MenuHasItsCaptionsAcceleratorsAndTheResetShortcut) {
  TMachineSession session;
  TForm1& form = session.Form;
  session.WhenFirmwareReady("check the menu", [&] {
    const QList<QAction*> bar = form.MainMenu1->actions();
    // ASSERT returns from this lambda only and keeps the indexing below within the list. The step
    // then ends before Exit1Click, so the watchdog has to end the session.
    ASSERT_EQ(bar.size(), 5);
    EXPECT_EQ(bar[0]->text(), "&File");
    EXPECT_EQ(bar[1]->text(), "&Tape");
    EXPECT_EQ(bar[2]->text(), "&Edit");
    EXPECT_EQ(bar[3]->text(), "&Hardware");
    EXPECT_EQ(bar[4]->text(), "Help");
    // Writes a separator as "-", so that one list comparison checks the captions, their order and
    // their grouping together.
    const auto captions = [](QMenu* menu) {
      QStringList texts;
      for (const QAction* action : menu->actions()) texts.append(action->isSeparator() ? "-" : action->text());
      return texts;
    };
    EXPECT_EQ(captions(form.File1), QStringList({"Load *.sna", "Load tape...", "Save snapshot...", "Recent", "Exit"}));
    // Index 3 is "Recent". Its caption alone would not show that it opens a submenu, nor which
    // one.
    EXPECT_EQ(form.File1->actions()[3]->menu(), form.Recent1);
    EXPECT_EQ(form.Savesnapshot1->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(captions(form.Tape1), QStringList({"Play", "Stop", "Rewind", "-", "Fast loading"}));
    EXPECT_TRUE(form.TapeMenu->Fastloading1->isCheckable());
    EXPECT_TRUE(form.TapeMenu->Fastloading1->isChecked());
    EXPECT_EQ(captions(form.Edit1), QStringList({"Paste"}));
    // Ctrl and Shift are the Spectrum's shifts: Paste has a key of no Spectrum key's.
    EXPECT_EQ(form.Paste1->shortcut(), QKeySequence(Qt::Key_F5));
    // Then, behind a separator, the machine's sound and the picture's border
    // and size.
    EXPECT_EQ(captions(form.Hardware1),
              QStringList({"Reset", "Pause", "Z80 manual timing", "-", "Sound", "Show border", "Size"}));
    // Separators count as actions: Reset is 0, Pause 1, Z80 manual timing 2, the separator 3,
    // Sound 4, Show border 5 and Size 6. An item added above Size moves this index.
    EXPECT_EQ(form.Hardware1->actions()[6]->menu(), form.Size1);
    EXPECT_EQ(form.Reset1->shortcut(), QKeySequence(Qt::Key_F12));
    // The Pause key drives no Spectrum key.
    EXPECT_EQ(form.Pause1->shortcut(), QKeySequence(Qt::Key_Pause));
    EXPECT_TRUE(form.Pause1->isCheckable());
    ASSERT_EQ(form.Help1->actions().size(), 1);
    EXPECT_EQ(form.Help1->actions()[0]->text(), "About");

    // Alt+F, Alt+T, Alt+E and Alt+H open their menus (Alt is X key 64, F 41, T 28, E 26, H 43).
    struct TAccelerator {
      // Qt's code for the letter. It is paired with the X key code of the same physical key, such
      // as Key_F with 41, because SendKey puts both into the event.
      int Key;
      uint32_t ScanCode;
      QMenu* Menu;
    };
    for (const TAccelerator& accelerator :
         {TAccelerator{Qt::Key_F, 41, form.File1}, TAccelerator{Qt::Key_T, 28, form.Tape1},
          TAccelerator{Qt::Key_E, 26, form.Edit1},
                                            TAccelerator{Qt::Key_H, 43, form.Hardware1}}) {
      // The event goes to the picture, which has the focus, so this also shows that the picture
      // does not keep Alt combinations from the menu bar.
      SendKey(QApplication::focusWidget(), QEvent::KeyPress, accelerator.Key, accelerator.ScanCode, Qt::AltModifier);
      EXPECT_TRUE(accelerator.Menu->isVisible()) << accelerator.Menu->title().toStdString();
      // An open popup would take the next key itself, so each accelerator has to start with no
      // menu open.
      accelerator.Menu->hide();
    }
    form.Exit1Click();
  });
  session.Run();
}

// "Z80 manual timing" is a check item, off at start, that chooses the
// processor's timing for the frames after it.
TEST(MainWindow, ManualTimingItemChoosesTheTimingOfTheNextFrames) {
  TMachineSession session;
  TForm1& form = session.Form;
  session.WhenFirmwareReady("turn manual timing on", [&] {
    EXPECT_TRUE(form.Z80ManualTiming1->isCheckable());
    EXPECT_FALSE(form.Z80ManualTiming1->isChecked());
    EXPECT_EQ(SpectrumProcessor().ManualTiming, 0);
    // trigger() on a checkable action flips its check mark and runs its command, as a click does.
    form.Z80ManualTiming1->trigger();
  });
  // Two frames pass before the flag is read, because the choice is for the frames that follow; the
  // test does not ask for it to change within the click.
  session.AfterFrames("turn it off again", 2, [&] {
    EXPECT_NE(SpectrumProcessor().ManualTiming, 0);
    form.Z80ManualTiming1->trigger();
  });
  session.AfterFrames("close", 2, [&] {
    EXPECT_EQ(SpectrumProcessor().ManualTiming, 0);
    form.Exit1Click();
  });
  session.Run();
}

TEST(MainWindow, F12ResetsTheRunningMachineAndKeepsTheMemory) {
  TMachineSession session;
  uint32_t framesBeforeReset = 0;
  session.WhenFirmwareReady("press F12", [&] {
    // Serves as the mark for the restart: the firmware counts from zero again, so a later value
    // below this one shows that it started afresh. If the reset did nothing, the counter would go
    // on growing and the wait would end with the watchdog.
    framesBeforeReset = SpectrumFrames();
    // A marker in RAM that the reset has to leave alone. It is read back within this same step,
    // before the restarted firmware can run and touch memory.
    MachineMemory[0x8000] = 0xA5;
    // Set to something other than the mode expected after the reset, so that finding IntMode0
    // below can only be the reset's work.
    SpectrumProcessor().IntMode = IntMode1;
    SendKey(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_F12, 96);
    // Reset at once, between two frames, with no menu opened.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    const TZ80Context& processor = SpectrumProcessor();
    // A Z80 begins at address 0 after a reset, which is where the firmware's start-up code lies.
    EXPECT_EQ(processor.PC, 0x0000);
    EXPECT_EQ(processor.SP, 0xFF00);
    EXPECT_EQ(processor.IFF1, 1);
    EXPECT_EQ(processor.IntMode, IntMode0);
    EXPECT_EQ(MachineMemory[0x8000], 0xA5);
    SendKey(QApplication::focusWidget(), QEvent::KeyRelease, Qt::Key_F12, 96);
  });
  // The firmware starts afresh: it clears its frame counter and counts again.
  session.Then("the firmware restarts", [&] { return SpectrumFrames() < framesBeforeReset; }, [] {});
  // The firmware was also ready before the reset, so this step has to come after the wait for the
  // counter to drop.
  session.WhenFirmwareReady("exit", [&] { session.Form.Exit1Click(); });
  session.Run();
}

TEST(MainWindow, AboutBoxIsModalStopsTheFramesAndDoesNotRestartTheMachine) {
  TMachineSession session;
  TAboutBox& about = session.About;
  // The address of the memory identifies the machine: if it is unchanged after the box closes, no
  // new memory was allocated in its place.
  const uint8_t* memory = nullptr;
  uint32_t framesWhileOpen = 0;
  TZ80Context processorWhileOpen{};
  session.WhenFirmwareReady("choose About", [&] {
    memory = MachineMemory;
    session.Form.About1->trigger();
    // The command must return before the box appears. A box run inside trigger() would hold this
    // step in its modal loop, so opening is left for later and the next step waits for it.
    EXPECT_FALSE(about.isVisible());
  });
  session.Then("the About box is open", [&] { return QApplication::activeModalWidget() == &about; }, [&] {
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(298, 213));
    EXPECT_EQ(about.ProductName->text(), "ZX Spectrum emulator");
    EXPECT_EQ(about.Version->text(), "Version 0.001");
    EXPECT_EQ(about.OKButton->text(), "OK");
    EXPECT_TRUE(about.OKButton->isDefault());
    EXPECT_EQ(about.ProgramIcon->geometry(), QRect(8, 8, 65, 57));
    EXPECT_FALSE(about.Copyright->text().isEmpty());
    EXPECT_FALSE(about.Comments->text().isEmpty());
    // Every text shows whole inside the panel; the comment in at most three lines.
    for (QLabel* label : {about.ProductName, about.Version, about.Copyright}) {
      // A label narrower than its size hint cuts its text, and one reaching past the panel's
      // contents is cut by the panel; both are checked, since either can happen alone.
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      EXPECT_LE(label->geometry().right(), about.Panel1->contentsRect().right()) << label->text().toStdString();
    }
    EXPECT_EQ(about.Comments->geometry(), QRect(8, 104, 243, 39));
    // At 13 pixels a line, three lines fill the 39 pixels of the label's height.
    EXPECT_LE(about.Comments->heightForWidth(243), 39) << "the comment needs more than three lines";
    framesWhileOpen = SpectrumFrames();
    processorWhileOpen = SpectrumProcessor();
  });
  // 300 ms is time for about 15 frames of a 50 Hz machine, so a frame loop that was still running
  // would show in the counter.
  session.After("the About box has been open a while", std::chrono::milliseconds(300), [&] {
    EXPECT_EQ(SpectrumFrames(), framesWhileOpen) << "frames ran while the About box was open";
    EXPECT_TRUE(SameProcessor(SpectrumProcessor(), processorWhileOpen));
    // Enter presses the default button, which closes the box.
    SendKey(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_Return, 36);
    EXPECT_FALSE(about.isVisible());
  });
  session.AfterFrames("the machine runs on", 10, [&] {
    // Closing the box activates the main window again, and the first activation is what starts the
    // machine; a later one must not start another.
    EXPECT_EQ(MachineMemory, memory) << "a second machine was started";
    // A restarted firmware would count from zero, and ten frames later could still be below the
    // recorded value; a greater one means that it carried on.
    EXPECT_GT(SpectrumFrames(), framesWhileOpen) << "the firmware was restarted";
    EXPECT_TRUE(session.Form.isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), session.Form.Picture);
    session.Form.Exit1Click();
  });
  session.Run();
}

// The states in which no frame may run: a menu open, a modal dialog, the
// error box. Each is brought about from the running machine and held for
// several ticks of the refresh timer.
struct TNoFrameState {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* Name;
  // Queues the steps that bring the state about.
  std::function<void(TMachineSession&)> Bring;
  // Asked repeatedly while the script waits and once more after the pause, so it must only look
  // and change nothing.
  std::function<bool(TMachineSession&)> Holds;
  // Leaves the state as a user would; the machine must then run on by itself, with no further step
  // to start it.
  std::function<void(TMachineSession&)> End;
};

// GoogleTest finds this by the argument's type and prints the name in its messages, in place of
// the bytes of the struct.
void PrintTo(const TNoFrameState& state, std::ostream* out) { *out << state.Name; }

// Takes a pointer to member, since the table is built before any main window exists; each function
// applies it to the form of the session it is given.
TNoFrameState MenuOpen(const char* name, QMenu* TForm1::*menu) {
  return {name,
          [menu](TMachineSession& session) {
            // As a click on the menu's title does.
            session.WhenFirmwareReady("open the menu", [&session, menu] {
              // The step runs long after MenuOpen has returned, so menu is captured by value at
              // both levels. The session is captured by reference, as it outlives its own Run.
              session.Form.MainMenu1->setActiveAction((session.Form.*menu)->menuAction());
            });
          },
          [menu](TMachineSession& session) { return (session.Form.*menu)->isVisible(); },
          [menu](TMachineSession& session) { (session.Form.*menu)->hide(); }};
}

// Compares with the active modal widget and does not ask for visibility, so a dialog covered by
// another modal box does not count as open.
bool ModalOpen(QWidget* widget) { return QApplication::activeModalWidget() == widget; }

// Bring only queues steps, and these trigger the same actions as the menu does. "Paused" is the
// one state with no popup or dialog: the main window stays active and the frames stop all the
// same.
const TNoFrameState NoFrameStates[] = {
    MenuOpen("FileMenu", &TForm1::File1),
    MenuOpen("TapeMenu", &TForm1::Tape1),
    MenuOpen("EditMenu", &TForm1::Edit1),
    MenuOpen("HardwareMenu", &TForm1::Hardware1),
    MenuOpen("HelpMenu", &TForm1::Help1),
    {"AboutBox",
     [](TMachineSession& session) {
       session.WhenFirmwareReady("choose About", [&session] { session.Form.About1->trigger(); });
     },
     [](TMachineSession& session) { return ModalOpen(&session.About); },
     [](TMachineSession& session) { session.About.accept(); }},
    {"Paused",
     [](TMachineSession& session) {
       session.WhenFirmwareReady("choose Pause", [&session] {
         // The same action pauses and resumes, so End below triggers it a second time.
         session.Form.Pause1->trigger();
         EXPECT_EQ(session.Form.windowTitle(), "ZX Spectrum emulator (paused)");
       });
     },
     [](TMachineSession& session) { return session.Form.Paused(); },
     [](TMachineSession& session) {
       session.Form.Pause1->trigger();
       EXPECT_EQ(session.Form.windowTitle(), "ZX Spectrum emulator");
     }},
    {"OpenFileDialog",
     [](TMachineSession& session) {
       session.WhenFirmwareReady("choose Load", [&session] { session.Form.Loadsnapshot1->trigger(); });
     },
     [](TMachineSession& session) { return ModalOpen(session.Form.OpenDialog1); },
     [](TMachineSession& session) { session.Form.OpenDialog1->reject(); }},
    {"TapeDialog",
     [](TMachineSession& session) {
       session.WhenFirmwareReady("choose Load tape", [&session] { session.Form.TapeMenu->Loadtape1->trigger(); });
     },
     [](TMachineSession& session) { return ModalOpen(session.Form.TapeMenu->TapeDialog1); },
     [](TMachineSession& session) { session.Form.TapeMenu->TapeDialog1->reject(); }},
    {"SaveDialog",
     [](TMachineSession& session) {
       session.WhenFirmwareReady("choose Save snapshot", [&session] { session.Form.Savesnapshot1->trigger(); });
     },
     [](TMachineSession& session) { return ModalOpen(session.Form.SaveDialog1); },
     [](TMachineSession& session) { session.Form.SaveDialog1->reject(); }},
    {"ErrorBox",
     [](TMachineSession& session) {
       // This part of Bring runs at once, before the script, so the file exists by the time the
       // dialog is asked for it.
       const QString path = session.Directory() + "/short.sna";
       QFile file(path);
       // A 48K .sna holds a 27-byte header and 49152 bytes of memory, 49179 in all, so 1000 bytes
       // are too few to load. The QFile closes, and so flushes, when Bring returns.
       EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(1000, '\0')) == 1000);
       session.WhenFirmwareReady("choose Load", [&session] { session.Form.Loadsnapshot1->trigger(); });
       // Two dialogs follow one another here: this step answers the file dialog, and the state
       // holds only once the message box has taken its place.
       session.Then("choose a short snapshot", [&session] { return ModalOpen(session.Form.OpenDialog1); },
                    [&session, path] { ChooseFile(*session.Form.OpenDialog1, path); });
     },
     [](TMachineSession&) { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
     [](TMachineSession&) { qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->accept(); }},
};

class MainWindowNoFrames : public testing::TestWithParam<TNoFrameState> {};

TEST_P(MainWindowNoFrames, RunNoFrameWhileTheTimerRedrawsAndResumeWhereTheyStopped) {
  const TNoFrameState& state = GetParam();
  TMachineSession session;
  uint32_t framesAtStart = 0;
  TZ80Context processorAtStart{};
  // Comes before the other steps are queued, because steps act in the order in which they were
  // added.
  state.Bring(session);
  session.Then("the state holds", [&] { return state.Holds(session); }, [&] {
    framesAtStart = SpectrumFrames();
    processorAtStart = SpectrumProcessor();
    // The firmware's top line is blank; from now on its first eight pixels are
    // ink and the next eight paper, which only a redraw can show.
    const QImage& picture = session.Form.Picture->Picture();
    ASSERT_FALSE(picture.isNull());
    // The top bit of 0x4000 is pixel (0, 0) and the top bit of 0x4001 is pixel (8, 0). Equal
    // colours now make the difference looked for later proof of a redraw.
    EXPECT_EQ(picture.pixelIndex(0, 0), picture.pixelIndex(8, 0));
    // Written straight into memory, since the processor is stopped: 0xFF sets pixels 0 to 7 and
    // the 0x00 after it clears pixels 8 to 15.
    MachineMemory[0x4000] = 0xFF;
    MachineMemory[0x4001] = 0x00;
  });
  // The timer ticks every 100 ms, so 350 ms leaves room for three ticks and some delay.
  session.After("several ticks of the timer", std::chrono::milliseconds(350), [&] {
    // Without this, a state that had ended early would blur what the counters below say.
    EXPECT_TRUE(state.Holds(session));
    EXPECT_EQ(SpectrumFrames(), framesAtStart) << "frames ran";
    EXPECT_TRUE(SameProcessor(SpectrumProcessor(), processorAtStart)) << "the processor ran";
    const QImage& picture = session.Form.Picture->Picture();
    EXPECT_NE(picture.pixelIndex(0, 0), picture.pixelIndex(8, 0)) << "the timer did not redraw";
    state.End(session);
  });
  session.AfterFrames("the machine runs on", 5, [&] {
    // Greater, not merely different: a firmware that had restarted would count from zero.
    EXPECT_GT(SpectrumFrames(), framesAtStart);
    session.Form.Exit1Click();
  });
  session.Run();
}

// Each entry becomes a test of its own with a fresh session, named for example
// MenusAndDialogs/MainWindowNoFrames.RunNoFrameWhileTheTimerRedrawsAndResumeWhereTheyStopped/FileMenu.
INSTANTIATE_TEST_SUITE_P(MenusAndDialogs, MainWindowNoFrames, testing::ValuesIn(NoFrameStates),
                         [](const testing::TestParamInfo<TNoFrameState>& info) { return info.param.Name; });

enum class TEnding { ExitCommand, CloseButton };

class MainWindowEnding : public testing::TestWithParam<TEnding> {};

TEST_P(MainWindowEnding, EndsTheRunLoopAndReleasesTheMemory) {
  TMachineSession session;
  session.WhenFirmwareReady("end the program", [&] {
    if (GetParam() == TEnding::ExitCommand) {
      session.Form.Exit1->trigger();
    } else {
      // Closes the native window, as the window system does for the title bar's button, so the
      // request reaches the form as a close event and not through the Exit command.
      session.Form.windowHandle()->close();
    }
    // Both ways set the flag at once. The step still runs inside the machine's loop, so the
    // release of the memory is checked only after Run has returned.
    EXPECT_TRUE(QuitRequested);
  });
  session.Run();
  EXPECT_FALSE(session.Form.isVisible());
  EXPECT_FALSE(session.Form.MachineRunning());
  EXPECT_EQ(MachineMemory, nullptr);
  // The refresh timer may still tick with the memory gone: it draws nothing,
  // and the last picture stays as it was.
  const QImage lastPicture = session.Form.Picture->Picture();
  // The copy shares its pixels, and with them its cache key, with the picture in the widget.
  ASSERT_FALSE(lastPicture.isNull());
  session.Form.Timer1Timer();
  // A QImage gets a new cache key when it is replaced or its pixels are written, so an equal key
  // shows that neither happened.
  EXPECT_EQ(session.Form.Picture->Picture().cacheKey(), lastPicture.cacheKey()) << "a picture was drawn without a machine";
}

INSTANTIATE_TEST_SUITE_P(ExitAndCloseButton, MainWindowEnding,
                         testing::Values(TEnding::ExitCommand, TEnding::CloseButton),
                         [](const testing::TestParamInfo<TEnding>& info) {
                           return info.param == TEnding::ExitCommand ? "Exit" : "CloseButton";
                         });

TEST(MainWindow, MissingRomReportsFileNotFoundAndRunsNoFrame) {
  TMachineSession session(TMachineSession::TRom::Missing);
  TForm1& form = session.Form;
  // The processor's context is global and may hold what an earlier test left. A known context with
  // PC at 0x1234 makes both a reset, which would set PC to 0, and a run instruction visible.
  SpectrumProcessor() = TZ80Context{};
  SpectrumProcessor().PC = 0x1234;
  session.Then("the error box", [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    EXPECT_EQ(box->text(), "File not found.");
    EXPECT_EQ(box->windowTitle(), QGuiApplication::applicationDisplayName());
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    // Ends the box's modal loop, after which the script goes on in the main window.
    box->button(QMessageBox::Ok)->click();
  });
  session.Do("the machine stays stopped", [&] {
    EXPECT_EQ(MachineMemory, nullptr);
    EXPECT_EQ(SpectrumProcessor().PC, 0x1234) << "the processor was reset or ran";
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.MachineRunning());
    // Load and Reset do nothing and the timer draws nothing.
    EXPECT_FALSE(form.Loadsnapshot1->isEnabled());
    EXPECT_FALSE(form.Reset1->isEnabled());
    // A disabled action cannot be triggered, so the handlers are called directly; they have to
    // cope with a missing machine themselves.
    form.Reset1Click();
    form.Loadsnapshot1Click();
    EXPECT_FALSE(form.OpenDialog1->isVisible());
    form.Timer1Timer();
    // The picture is still null because no redraw has ever had a memory to draw from.
    EXPECT_TRUE(form.Picture->Picture().isNull());
    EXPECT_EQ(SpectrumProcessor().PC, 0x1234);
  });
  // With no machine to stop, Exit closes the window itself.
  session.Do("exit", [&] { form.Exit1->trigger(); });
  session.Run();
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
