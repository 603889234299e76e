// The emulator's windows wired as the program runs them: the main window, the
// hidden About box and the platform through which the machine reaches them.
// While an object of this type exists, Form1, AboutBox and the machine's
// platform are its parts.
#pragma once

#include "about_box.h"
#include "main_form.h"
#include "qt_platform.h"

struct TEmulatorWindows {
  TEmulatorWindows();
  ~TEmulatorWindows();
  TEmulatorWindows(const TEmulatorWindows&) = delete;
  TEmulatorWindows& operator=(const TEmulatorWindows&) = delete;

  // Shows the main window and activates it: its first activation starts the
  // machine, and without a window manager showing a window does not activate it.
  void Show();

  TForm1 MainWindow;
  TAboutBox About;
  TQtPlatform Platform{MainWindow};
};
