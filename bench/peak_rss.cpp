/*
 * Measures the headless machine in a child process, since VmHWM is the peak over a process's whole
 * life and here would include the benchmarks. The child prints KiB and the parent reads them
 * through a pipe.
 */
#include "peak_rss.h"

#include <stdio.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>

#include "headless_spectrum.h"
#include "process_memory.h"

namespace {

constexpr int MeasuredFrames = 500;

std::string ThisProgram() {
  char path[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, size_t(length)) : std::string();
}

}  // namespace

int RunMachineForPeakRss() {
  try {
    RestoreSpectrum(SpectrumRunningBasic());
    RunSpectrumFrames(MeasuredFrames);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  std::cout << ProcessStatusKiB("VmHWM") << "\n";
  return 0;
}

std::optional<double> HeadlessMachinePeakRssMiB() {
  const std::string program = ThisProgram();
  // The path is put in single quotes for the shell, and a quote inside it would end them early.
  if (program.empty() || program.find('\'') != std::string::npos) return std::nullopt;
  FILE* child = popen(("'" + program + "' " + PeakRssOption).c_str(), "r");
  if (!child) return std::nullopt;
  long kib = -1;
  const bool read = fscanf(child, "%ld", &kib) == 1;
  // pclose comes first so that the child is waited for even when nothing could be read.
  if (pclose(child) != 0 || !read || kib < 0) return std::nullopt;
  return double(kib) / 1024;
}
