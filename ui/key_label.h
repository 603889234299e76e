// The label of a pressed key: the Qt key the active keyboard layout puts on it
// unmodified. Qt's key() already gives Qt::Key_A to Qt::Key_Z for both cases of
// a letter, but AltGr (and any other level a layout puts on its letter keys)
// makes it the character of that level: on a German layout AltGr with the key
// labelled Z is an arrow. On X11 the key's first level in the press's layout
// group is asked of the X server for such a press.
#pragma once

class QKeyEvent;

// Qt::Key_A to Qt::Key_Z for a key labelled with a Latin letter, otherwise
// the key() of the event.
int KeyLabel(const QKeyEvent& event);
