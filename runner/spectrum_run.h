// One run of the runner: the machine booted on the ROM, the snapshot loaded,
// the frames run with their keys, and the outputs made.
#pragma once

#include "command_line.h"

// Returns the exit status; raises ERunError for bad input and outputs that
// cannot be written. Everything asked for on standard output is printed
// before the output files take their names.
int RunSpectrum(const TRunOptions& options);
