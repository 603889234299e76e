// Input files checked before the run, each failure in plain words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The size of a file that exists, is a regular file and can be read; raises
// ERunError (bad input) saying which of these it is not.
uint64_t CheckInputFile(const std::string& path);

// The whole file, when it is no larger than the limit.
std::vector<uint8_t> ReadInputFile(const std::string& path, uint64_t limit);
