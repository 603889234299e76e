// What a run reports about its end: the processor's registers as one line of
// NAME=value pairs, and the whole end of the run as JSON for tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "z80.h"

// How a run ended.
enum class TRunEnd { Frames, Halt, ExitPort, UntilPc };

struct TRunSummary {
  TRunEnd End = TRunEnd::Frames;
  std::optional<int64_t> Frame;  // the frame it ended in, counted from 0; none when no frame ran
  int Status = 0;
  std::optional<uint8_t> ExitByte;
  uint8_t Border = 0;
};

// "PC=8004 SP=FF4A AF=... HALT=0": PC SP AF BC DE HL IX IY AF' BC' DE' HL' I R
// IFF1 IFF2 IM HALT, in hex (pairs in 4 digits, I and R in 2, the others in
// 1), IM as the Zilog mode 0, 1 or 2.
std::string RegistersLine(const TZ80Context& processor);

// The summary and the registers as one JSON object, numbers in decimal.
std::string ReportJson(const TRunSummary& summary, const TZ80Context& processor);
