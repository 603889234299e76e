#!/usr/bin/env bash
# The emulator program end to end on a virtual X display: started in an empty
# directory with the firmware as spectrum.rom, it must show the firmware's
# start-up screen, take typed keys into BASIC and show the result, come back to
# the start-up screen on F12, take letters by their labels on a German layout,
# and end with status 0 when its window is closed. Started without the ROM, it
# must say why on standard error and end with a failure status.
# Usage: end_to_end.sh SPECTRUM48K CLOSE_WINDOW SCREEN_CHECK ROM
set -euo pipefail
emulator=$1 close_window=$2 screen_check=$3 rom=$4

source "$(dirname "$0")/../../scripts/window-session.sh"
source "$(dirname "$0")/window_steps.sh"

start_virtual_display || fail "Xvfb did not start"

mkdir "$work/run"
cp "$rom" "$work/run/spectrum.rom"
(cd "$work/run" && exec "$emulator") >"$work/emulator.log" 2>&1 &
program_pid=$!

window=$(find_window 'ZX Spectrum emulator') || fail "no main window"

expect_screen startup

type_print_6_times_7
expect_screen result

press F12
expect_screen startup

# A German layout swaps the keys labelled Z and Y; the letters follow their
# labels, also with AltGr (ISO_Level3_Shift) held, which makes other characters
# of them (an arrow of Z, "@" of Q). SYMBOL SHIFT with P is the quote.
setxkbmap de || fail "no German keyboard layout"
for key in p r i n t space; do press "$key"; done
press Shift_L p
for key in z y a q; do press "$key"; done
for key in z y a q; do press ISO_Level3_Shift "$key"; done
press Shift_L p
press Return
expect_screen word
setxkbmap us

"$close_window" "$window"
wait_for_program || fail "the emulator is still running after its window was closed"
[ "$status" -eq 0 ] || fail "the emulator ended with status $status"

# Started where there is no spectrum.rom, the program shows the error box and
# keeps its window open with the machine stopped; standard error names the
# file by its full path, and the program ends with a failure status.
mkdir "$work/empty"
empty=$(cd "$work/empty" && pwd -P)
(cd "$empty" && exec "$emulator") >"$work/emulator.log" 2>&1 &
program_pid=$!
box=$(find_window "$(basename "$emulator")") || fail "no error box without spectrum.rom"
"$close_window" "$box"
# The main window takes no close while the box is still up.
for _ in $(seq 100); do xdotool getwindowname "$box" >/dev/null 2>&1 || break; sleep 0.1; done
window=$(find_window 'ZX Spectrum emulator') || fail "no main window after the error box"
"$close_window" "$window"
wait_for_program || fail "the emulator is still running after its window was closed"
[ "$status" -ne 0 ] || fail "the emulator ended with status 0 after it could not start"
grep -Fxq "$(basename "$emulator"): $empty/spectrum.rom: File not found" "$work/emulator.log" ||
  fail "no line on standard error naming $empty/spectrum.rom"
echo "end to end: start-up screen, typed BASIC, F12 reset, a German layout, close, and a failed start all as expected"
