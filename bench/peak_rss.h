// The peak resident size of a process that runs only the headless machine.
#pragma once

#include <optional>

// The option that makes the bench program such a process: it runs the BASIC
// loop for a while and prints its peak resident size in KiB.
inline constexpr const char* PeakRssOption = "--headless-machine-peak-rss";
int RunMachineForPeakRss();

// Runs this program with that option; the figure in MiB, none if it failed.
std::optional<double> HeadlessMachinePeakRssMiB();
