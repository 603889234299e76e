// A random typist on the headless machine's keyboard: keys of the matrix, the
// DELETE key and the joystick keys held for a few frames and released again,
// a few at a time, from a fixed seed so that a run can be repeated.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "headless_platform.h"

class TRandomKeys {
 public:
  TRandomKeys(THeadlessPlatform& host, uint32_t seed);
  // Called once per frame: may press a key or release one.
  void NextFrame();

 private:
  THeadlessPlatform& Host;
  std::mt19937 Random;
  std::vector<uint8_t> Held;
};
