/*
 * Publishes its members through global pointers and clears these before the members are destroyed;
 * toggling the Sound item switches the audio output.
 */
#include "emulator_windows.h"

#include "machine.h"

TEmulatorWindows::TEmulatorWindows() {
  Form1 = &MainWindow;
  AboutBox = &About;
  SetPlatform(&Platform);
  QObject::connect(MainWindow.Sound1, &QAction::toggled, [this](bool on) { Platform.Audio.SetEnabled(on); });
}

TEmulatorWindows::~TEmulatorWindows() {
  SetPlatform(nullptr);
  AboutBox = nullptr;
  Form1 = nullptr;
}

void TEmulatorWindows::Show() {
  MainWindow.show();
  MainWindow.activateWindow();
}
