// spectrum48k-run: the ZX Spectrum 48K for scripts, without a window.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "run_error.h"
#include "spectrum_run.h"

int main(int argc, char** argv) {
  try {
    const TRunOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (options.Help) {
      std::fputs(HelpText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? ExitStatus::Success : ExitStatus::OutputFailed;
    }
    return RunSpectrum(options);
  } catch (const ERunError& error) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
    return error.Status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
    return ExitStatus::OutputFailed;
  }
}
