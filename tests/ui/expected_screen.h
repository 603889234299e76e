// The picture the firmware is expected to show: lines of text in the ROM's own
// character set (the glyphs of characters 0x20-0x7F at CharacterSetAddress), black ink
// on white paper, every other character cell blank.
#pragma once

#include <QImage>
#include <QString>
#include <map>
#include <string>

// Screen line (0-23) to its text from column 0; 0x7F is the copyright sign.
using TScreenText = std::map<int, std::string>;

// The 256x192 picture in RGB, read from the charset of the ROM image at romPath.
QImage ExpectedScreen(const QString& romPath, const TScreenText& text);

// How many of the picture's pixels differ from the expected ones when the
// picture's top-left corner is at (left, top) in the shot.
int DifferingPixels(const QImage& shot, int left, int top, const QImage& expected);

// opense-basic's screens: just started, after "print 6*7" with Enter, after
// print "zyaqzyaq" with Enter, and after a program whose line 30 prints 6*7
// has run.
TScreenText StartupScreenText();
TScreenText ResultScreenText();
TScreenText WordScreenText();
TScreenText ProgramScreenText();
