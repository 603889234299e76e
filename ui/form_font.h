// The font of both windows: a small sans-serif of 11 pixels, MS Sans Serif where
// the host has it.
#pragma once

#include <QFont>

QFont FormFont();
