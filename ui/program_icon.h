// The program's icon: a 32x32, 16-colour picture of a rubber-keyed Spectrum.
#pragma once

#include <QImage>

QImage ProgramIcon();
