// Checks a screenshot of the emulator's window against one of the firmware's
// screens: finds the unscaled picture below the menu bar and compares every pixel.
// Usage: screen_check SHOT.png ROM startup|result|word|program
#include <QImage>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include "expected_screen.h"

int main(int argc, char* argv[]) {
  const std::map<std::string, std::function<TScreenText()>> screens = {
      {"startup", StartupScreenText}, {"result", ResultScreenText}, {"word", WordScreenText},
      {"program", ProgramScreenText}};
  if (argc != 4 || !screens.contains(argv[3])) {
    std::fprintf(stderr, "usage: %s SHOT.png ROM startup|result|word|program\n", argv[0]);
    return 2;
  }
  try {
    const QImage shot(QString::fromLocal8Bit(argv[1]));
    if (shot.isNull()) {
      std::fprintf(stderr, "cannot read the screenshot %s\n", argv[1]);
      return 2;
    }
    const TScreenText text = screens.at(argv[3])();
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
