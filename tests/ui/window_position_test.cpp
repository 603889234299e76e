// The main window on a screen too small for its first position: a 1024x768
// screen at a display scale of 2 (512x384 to the window), the window tests'
// own offscreen screen.
#include <QScreen>
#include <gtest/gtest.h>

#include "machine_session.h"

namespace {

TEST(WindowPosition, MovesJustEnoughToBeEntirelyOnItsScreen) {
  TMachineSession session;
  TForm1& form = session.Form;
  session.WhenFirmwareReady("check the position", [&] {
    const QRect screen = form.screen()->availableGeometry();
    const QRect frame = form.frameGeometry();
    ASSERT_FALSE(screen.contains(QRect(QPoint(501, 261), frame.size())))
        << "the window fits at its first position on this screen";
    EXPECT_TRUE(screen.contains(frame));
    // No further than needed: the window meets the right and bottom edges.
    EXPECT_EQ(frame.right(), screen.right());
    EXPECT_EQ(frame.bottom(), screen.bottom());
    form.Exit1Click();
  });
  session.Run();
}

}  // namespace
