// The version of the emulator, shown by the window's About box and by the
// runner's --version.
#pragma once

inline constexpr const char* ProgramVersion = "0.001";
