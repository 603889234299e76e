#include "key_label.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

bool IsLetterKey(int qtKey) { return qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z; }

// The Latin letter on the first level of the key in the given layout group,
// as a Qt key, or 0. The keyboard description is fetched for each such event:
// the layout may have changed since the last one, and one round trip to the X
// server is nothing at the rate keys are pressed.
int FirstLevelLetter(Display* display, unsigned keyCode, unsigned coreState) {
  XkbDescPtr keyboard = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (keyboard == nullptr) return 0;
  KeySym symbol = NoSymbol;
  if (keyCode >= keyboard->min_key_code && keyCode <= keyboard->max_key_code) {
    const int groups = XkbKeyNumGroups(keyboard, keyCode);
    if (groups > 0) symbol = XkbKeySymEntry(keyboard, keyCode, 0, int(XkbGroupForCoreState(coreState)) % groups);
  }
  XkbFreeKeyboard(keyboard, 0, True);
  if (symbol >= XK_a && symbol <= XK_z) return Qt::Key_A + int(symbol - XK_a);
  if (symbol >= XK_A && symbol <= XK_Z) return Qt::Key_A + int(symbol - XK_A);
  return 0;
}

}  // namespace

int KeyLabel(const QKeyEvent& event) {
  if (IsLetterKey(event.key()) || event.nativeScanCode() == 0) return event.key();
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return event.key();
  const int letter = FirstLevelLetter(display, event.nativeScanCode(), event.nativeModifiers());
  return letter != 0 ? letter : event.key();
}
