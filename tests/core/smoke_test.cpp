/*
 * One load runs through the shared fixture, proving little-endian operands.
 */
#include "z80_fixture.h"
using Smoke = Z80Fixture;
TEST_F(Smoke, LoadsHL) { Run({0x21, 0x34, 0x12}); EXPECT_EQ(c.HL(), 0x1234); }
