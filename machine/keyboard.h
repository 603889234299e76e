// The host-key map: samples the host keys into KeyRows and JoystickState.
#pragma once

// The frame hook: presents the interrupt and samples the keyboard.
void ScanKeyboard();
