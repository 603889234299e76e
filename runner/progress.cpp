/*
 * Keeps one status line on standard error, redrawn in place at intervals measured on a steady
 * clock and erased on destruction if it was ever drawn.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

#include "command_line.h"

namespace {
using namespace std::chrono_literals;
constexpr auto QuietStart = 2s;  // a run shorter than this shows nothing
constexpr auto Interval = 250ms;
}  // namespace

TProgress::TProgress(int64_t totalFrames)
    : Enabled(isatty(STDERR_FILENO) == 1), Total(totalFrames), Start(std::chrono::steady_clock::now()) {}

TProgress::~TProgress() {
  if (Shown) std::fputs("\r\x1b[K", stderr);
}

void TProgress::Check(int64_t frame) {
  const auto now = std::chrono::steady_clock::now();
  if (now - Start < QuietStart || (Shown && now - LastShown < Interval)) return;
  // The erase sequence removes the tail of a longer earlier line; a total of 0 divides by 1.
  std::fprintf(stderr, "\r%s: frame %lld of %lld (%d%%)\x1b[K", ProgramName, static_cast<long long>(frame),
               static_cast<long long>(Total), int(frame * 100 / (Total ? Total : 1)));
  Shown = true;
  LastShown = now;
}
