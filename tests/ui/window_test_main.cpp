// The window tests run on Qt's offscreen platform: real widgets, no display.
// WINDOW_TEST_PLATFORM names the platform with its options (its screens).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", WINDOW_TEST_PLATFORM);
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
