#include "random_keys.h"

#include <algorithm>
#include <array>

namespace {

// Every host key the machine looks at: the forty keys of the matrix (Control is
// CAPS SHIFT, Shift is SYMBOL SHIFT), Backspace for DELETE, and the joystick.
constexpr std::array<uint8_t, 46> Keys = {
    VirtualKey::Control, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F', 'G', 'Q', 'W', 'E', 'R', 'T', '1',
    '2', '3', '4', '5', '0', '9', '8', '7', '6', 'P', 'O', 'I', 'U', 'Y', VirtualKey::Return, 'L',
    'K', 'J', 'H', VirtualKey::Space, VirtualKey::Shift, 'M', 'N', 'B', VirtualKey::Back,
    VirtualKey::Right, VirtualKey::Left, VirtualKey::Down, VirtualKey::Up, VirtualKey::Insert};

constexpr unsigned MaxHeldKeys = 3;
// On average a key changes every this many frames, so that most presses last
// long enough for the firmware's keyboard scan to see them.
constexpr unsigned FramesPerChange = 4;

}  // namespace

TRandomKeys::TRandomKeys(THeadlessPlatform& host, uint32_t seed) : Host(host), Random(seed) {}

void TRandomKeys::NextFrame() {
  if (Random() % FramesPerChange != 0) return;
  const bool press = Held.empty() || (Held.size() < MaxHeldKeys && Random() % 2 == 0);
  if (press) {
    const uint8_t key = Keys[Random() % Keys.size()];
    if (std::find(Held.begin(), Held.end(), key) != Held.end()) return;
    Host.HoldKey(key);
    Held.push_back(key);
  } else {
    const size_t index = Random() % Held.size();
    Host.ReleaseKey(Held[index]);
    Held.erase(Held.begin() + long(index));
  }
}
