/*
 * Looks up one number in /proc/self/status by field name.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

long ProcessStatusKiB(const char* field) {
  // The colon keeps a name from matching longer ones.
  const std::string prefix = std::string(field) + ":";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return -1;
}
