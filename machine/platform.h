// What the Spectrum machine needs from the window system, and no more. The Qt
// front end implements it; tests use a headless implementation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Host keys are named by these virtual-key codes.
namespace VirtualKey {
inline constexpr uint8_t Back = 0x08;
inline constexpr uint8_t Return = 0x0D;
inline constexpr uint8_t Shift = 0x10;
inline constexpr uint8_t Control = 0x11;
inline constexpr uint8_t Space = 0x20;
inline constexpr uint8_t Left = 0x25;
inline constexpr uint8_t Up = 0x26;
inline constexpr uint8_t Right = 0x27;
inline constexpr uint8_t Down = 0x28;
inline constexpr uint8_t Insert = 0x2D;
// Digits 0-9 are 0x30-0x39 and letters A-Z 0x41-0x5A, the character's own code.
}  // namespace VirtualKey

struct TRgb {
  uint8_t Red, Green, Blue;
  bool operator==(const TRgb&) const = default;
};

inline constexpr int ScreenWidth = 256;
inline constexpr int ScreenHeight = 192;

class TPlatform {
 public:
  virtual ~TPlatform() = default;
  // Processes every pending window message and returns.
  virtual void ProcessMessages() = 0;
  // Whether the host key with this virtual-key code is down now.
  virtual bool IsKeyDown(uint8_t virtualKey) = 0;
  // Asks the user for a snapshot file; no value when cancelled.
  virtual std::optional<std::string> AskSnapshotFile() = 0;
  // Shows the picture: ScreenHeight rows of ScreenWidth palette indices, top row
  // first, with the 16 colours of the palette.
  virtual void ShowPicture(const uint8_t* pixels, const TRgb* palette) = 0;
  // Closes the main window.
  virtual void CloseMainWindow() = 0;
};
