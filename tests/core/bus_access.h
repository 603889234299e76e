// One memory or port access as a test records it.
#pragma once

#include <cstdint>
#include <ostream>

struct TBusAccess {
  enum TKind { Read, Write, In, Out } Kind;
  uint16_t Address;  // memory address or 16-bit port
  uint8_t Value;
  bool operator==(const TBusAccess&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TBusAccess& access) {
  static const char* names[] = {"Read", "Write", "In", "Out"};
  return out << names[access.Kind] << "(0x" << std::hex << access.Address << ", 0x" << int(access.Value) << std::dec
             << ")";
}
