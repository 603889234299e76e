// Checks a screenshot of the emulator's window against one of the firmware's
// screens: finds the unscaled picture below the menu bar and compares every pixel.
// Usage: screen_check SHOT.png ROM startup|result
#include <QImage>
#include <cstdio>
#include <cstring>
#include <exception>

#include "expected_screen.h"

int main(int argc, char* argv[]) {
  if (argc != 4 || (std::strcmp(argv[3], "startup") != 0 && std::strcmp(argv[3], "result") != 0)) {
    std::fprintf(stderr, "usage: %s SHOT.png ROM startup|result\n", argv[0]);
    return 2;
  }
  try {
    const QImage shot(QString::fromLocal8Bit(argv[1]));
    if (shot.isNull()) {
      std::fprintf(stderr, "cannot read the screenshot %s\n", argv[1]);
      return 2;
    }
    const TScreenText text = std::strcmp(argv[3], "startup") == 0 ? StartupScreenText() : ResultScreenText();
    const QImage expected = ExpectedScreen(QString::fromLocal8Bit(argv[2]), text);
    // The picture is at the left edge of the window, right below the menu bar.
    int fewest = expected.width() * expected.height();
    int fewestTop = 0;
    for (int top = 0; top + expected.height() <= shot.height() && top <= 64; ++top) {
      const int differing = DifferingPixels(shot, 0, top, expected);
      if (differing < fewest) {
        fewest = differing;
        fewestTop = top;
      }
    }
    if (fewest != 0) {
      std::printf("%s screen not shown: %d pixels differ at best (picture top at %d)\n", argv[3], fewest, fewestTop);
      return 1;
    }
    std::printf("%s screen shown, picture top at %d\n", argv[3], fewestTop);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
}
