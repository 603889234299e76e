// The window tests run on Qt's offscreen platform: real widgets, no display.
// WINDOW_TEST_PLATFORM names the platform with its options (its screens).
// The user's settings (File, Recent) are kept in a directory of the run's own.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", WINDOW_TEST_PLATFORM);
  const QTemporaryDir home;
  if (!home.isValid()) return 1;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
