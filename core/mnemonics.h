// The mnemonic of every opcode of every prefix group, for messages, profiles
// and debuggers: Z80Mnemonic(TOpcodeGroup::Main, 0x3A) is "LD A,(nn)",
// Z80Mnemonic(TOpcodeGroup::DDCB, 0x5E) is "BIT 3,(IX+d)".
#pragma once

#include <cstdint>
#include <string_view>

// The nine handler tables, named by the bytes that lead to them.
enum class TOpcodeGroup : uint8_t { Main, CB, ED, DD, FD, DDCB, FDCB, DDED, FDED };

inline constexpr int OpcodeGroupCount = 9;

// Operands are written n (byte), nn (word), e (relative jump) and d (index
// displacement). Opcodes without an instruction read "(none)"; the bytes that
// lead on to another group read "prefix" and the group's bytes.
std::string_view Z80Mnemonic(TOpcodeGroup group, uint8_t op);

// The bytes in front of an opcode of the group: "", "CB", "DD CB d", "FD ED"...
std::string_view Z80GroupPrefix(TOpcodeGroup group);
