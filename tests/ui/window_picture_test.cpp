// The main window's picture with and without its border, at each size, and the
// sound item: what the Hardware menu's items change.
#include <QApplication>
#include <gtest/gtest.h>

#include "expected_screen.h"
#include "machine_session.h"
#include "port_output.h"

namespace {

// Size points to a member of TForm1, not to an action, so a case can name a menu item without a
// form; the test picks it with form.*c.Size.
struct TPictureCase {
  bool Border;
  QAction* TForm1::*Size;
  int Scale;
};

TEST(WindowPicture, BorderAndSizeGiveAFixedAreaOfWholePixels) {
  TMachineSession session;
  TForm1& form = session.Form;
  session.WhenFirmwareReady("show each size", [&] {
    EXPECT_FALSE(form.ShowBorder1->isChecked()) << "the border is off at first";
    EXPECT_TRUE(form.Size1x1->isChecked());
    EXPECT_TRUE(form.ShowBorder1->isCheckable());
    // The border as a snapshot would set it, between two frames.
    SetOutputLevel(2);
    // The window starts without a border at 1x. The first five cases each change only the border
    // or only the size, and the last changes both at once.
    const TPictureCase cases[] = {
        {true, &TForm1::Size1x1, 1}, {true, &TForm1::Size2x1, 2}, {false, &TForm1::Size2x1, 2},
        {false, &TForm1::Size3x1, 3}, {true, &TForm1::Size3x1, 3}, {false, &TForm1::Size1x1, 1},
    };
    for (const TPictureCase& c : cases) {
      SCOPED_TRACE(testing::Message() << (c.Border ? "border" : "no border") << " at " << c.Scale << "x");
      if (form.ShowBorder1->isChecked() != c.Border) form.ShowBorder1->trigger();
      (form.*c.Size)->trigger();
      EXPECT_EQ(form.PictureScale(), c.Scale);
      const int width = (c.Border ? 320 : 256) * c.Scale, height = (c.Border ? 256 : 192) * c.Scale;
      // QRect::bottom() is the last row inside the rectangle, so the picture starts one row below
      // it.
      const int top = form.MainMenu1->geometry().bottom() + 1;
      EXPECT_EQ(form.Picture->geometry(), QRect(0, top, width, height));
      EXPECT_EQ(form.StatusBar1->geometry(), QRect(0, top + height, width, 19));
      EXPECT_EQ(form.size(), QSize(width, top + height + 19));
      EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the window can be resized";

      // Nearest neighbour: every screen pixel is its Spectrum pixel's colour.
      const QImage shown = form.Picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QImage picture = form.Picture->Picture().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.size(), QSize(width, height));
      int differing = 0;
      for (int y = 0; y < height; ++y) {
        // The division maps a block of Scale by Scale pixels to one source pixel: at 3x, x from 0
        // to 2 reads column 0. Mismatches are counted, so a bad picture gives one failure instead
        // of thousands.
        for (int x = 0; x < width; ++x) differing += shown.pixel(x, y) != picture.pixel(x / c.Scale, y / c.Scale);
      }
      EXPECT_EQ(differing, 0);
      // The screen sits in the middle of the bordered picture: (320 - 256) / 2 = 32 columns and
      // (256 - 192) / 2 = 32 rows on each side.
      const int inset = c.Border ? 32 : 0;
      EXPECT_EQ(DifferingPixels(picture, inset, inset, ExpectedScreen(FirmwarePath, StartupScreenText())), 0);
      if (c.Border) {
        // The four corners, and a point in the last border column before the screen, which starts
        // at x = 32.
        for (const QPoint corner : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 255), QPoint(319, 255), QPoint(31, 100)}) {
          EXPECT_EQ(picture.pixel(corner), qRgb(207, 0, 0)) << corner.x() << ", " << corner.y();
        }
      }
    }
    form.Exit1Click();
  });
  session.Run();
}

TEST(WindowPicture, SoundItemSwitchesTheAudioOutput) {
  TMachineSession session;
  TForm1& form = session.Form;
  session.WhenFirmwareReady("switch the sound off and on", [&] {
    EXPECT_TRUE(form.Sound1->isCheckable());
    EXPECT_TRUE(form.Sound1->isChecked()) << "sound is on at first";
    // IsEnabled tells only how the switch stands and IsPlaying whether a sink exists, so the
    // switch can be tested without an audio device.
    EXPECT_TRUE(session.Platform.Audio.IsEnabled());
    form.Sound1->trigger();
    EXPECT_FALSE(session.Platform.Audio.IsEnabled());
    form.Sound1->trigger();
    EXPECT_TRUE(session.Platform.Audio.IsEnabled());
    // The tests have no sound server: the window runs on without sound.
    EXPECT_FALSE(session.Platform.Audio.IsPlaying());
    form.Exit1Click();
  });
  session.Run();
}

}  // namespace
