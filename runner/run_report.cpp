/*
 * Formats the end of a run as text. Registers builds one table of names, values and hex widths
 * that both RegistersLine and ReportJson walk, so an entry added there appears in both outputs, in
 * the same order.
 */
#include "run_report.h"

#include <cstdio>
#include <vector>

#include "machine.h"

namespace {

struct TRegister {
  const char* Name;
  unsigned Value;
  int Digits;
};

std::vector<TRegister> Registers(const TZ80Context& c) {
  return {{"PC", c.PC, 4},       {"SP", c.SP, 4},       {"AF", c.AF(), 4},     {"BC", c.BC(), 4},
          {"DE", c.DE(), 4},     {"HL", c.HL(), 4},     {"IX", c.IX, 4},       {"IY", c.IY, 4},
          {"AF'", c.AltAF, 4},   {"BC'", c.AltBC, 4},   {"DE'", c.AltDE, 4},   {"HL'", c.AltHL, 4},
          {"I", c.I, 2},         {"R", c.R, 2},         {"IFF1", c.IFF1, 1},   {"IFF2", c.IFF2, 1},
          {"IM", ZilogInterruptMode(c.IntMode), 1},              {"HALT", c.Halted ? 1u : 0u, 1}};
}

const char* EndName(TRunEnd end) {
  switch (end) {
    case TRunEnd::Halt:
      return "halt";
    case TRunEnd::ExitPort:
      return "exit-port";
    case TRunEnd::UntilPc:
      return "until-pc";
    // Handled after the switch, which has no default, so a compiler can warn about an end that has
    // no name here.
    case TRunEnd::Frames:
      break;
  }
  return "frames";
}

}  // namespace

std::string RegistersLine(const TZ80Context& processor) {
  std::string line;
  for (const TRegister& r : Registers(processor)) {
    char pair[24];
    std::snprintf(pair, sizeof pair, "%s%s=%0*X", line.empty() ? "" : " ", r.Name, r.Digits, r.Value);
    line += pair;
  }
  return line;
}

std::string ReportJson(const TRunSummary& summary, const TZ80Context& processor) {
  std::string json = std::string("{\"end\": \"") + EndName(summary.End) + "\", \"frame\": " +
                     (summary.Frame ? std::to_string(*summary.Frame) : "null") +
                     ", \"status\": " + std::to_string(summary.Status) + ", \"exit_byte\": " +
                     (summary.ExitByte ? std::to_string(*summary.ExitByte) : "null") +
                     ", \"border\": " + std::to_string(summary.Border) + ", \"registers\": {";
  const char* separator = "";
  for (const TRegister& r : Registers(processor)) {
    // Names go in unescaped, which holds while they contain no quote or backslash; the apostrophe
    // in AF' is plain JSON text. Digits is not used here.
    json += std::string(separator) + "\"" + r.Name + "\": " + std::to_string(r.Value);
    separator = ", ";
  }
  return json + "}}\n";
}
