#!/usr/bin/env bash
# The emulator program end to end on a virtual X display: started in an empty
# directory with the firmware as spectrum.rom, it must show the firmware's
# start-up screen, take typed keys into BASIC and show the result, come back to
# the start-up screen on F12, take letters by their labels on a German layout,
# and end with status 0 when its window is closed.
# Usage: end_to_end.sh SPECTRUM48K CLOSE_WINDOW SCREEN_CHECK ROM
set -euo pipefail
emulator=$1 close_window=$2 screen_check=$3 rom=$4

source "$(dirname "$0")/../../scripts/window-session.sh"

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/emulator.log" ] && sed 's/^/emulator: /' "$work/emulator.log" >&2
  exit 1
}

start_virtual_display || fail "Xvfb did not start"

mkdir "$work/run"
cp "$rom" "$work/run/spectrum.rom"
(cd "$work/run" && exec "$emulator") >"$work/emulator.log" 2>&1 &
program_pid=$!

window=''
for _ in $(seq 100); do
  window=$(xdotool search --name '^ZX Spectrum emulator$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no main window"

# Polls the window's picture until it shows the screen, for up to 20 seconds.
expect_screen() {
  for _ in $(seq 40); do
    import -window "$window" "$work/shot.png" 2>/dev/null &&
      "$screen_check" "$work/shot.png" "$rom" "$1" >"$work/check.log" && { cat "$work/check.log"; return 0; }
    sleep 0.5
  done
  cat "$work/check.log" >&2
  fail "the $1 screen never appeared"
}

expect_screen startup

# opense-basic takes its keywords letter by letter; Shift is SYMBOL SHIFT, and
# SYMBOL SHIFT with B is "*".
for key in p r i n t space 6; do press "$key"; done
press Shift_L b
press 7
press Return
expect_screen result

press F12
expect_screen startup

# A German layout swaps the keys labelled Z and Y; the letters follow their
# labels. SYMBOL SHIFT with P is the quote.
setxkbmap de || fail "no German keyboard layout"
for key in p r i n t space; do press "$key"; done
press Shift_L p
for key in z y a q; do press "$key"; done
press Shift_L p
press Return
expect_screen word
setxkbmap us

"$close_window" "$window"
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the emulator is still running after its window was closed"
status=0
wait "$program_pid" || status=$?
program_pid=''
[ "$status" -eq 0 ] || fail "the emulator ended with status $status"
echo "end to end: start-up screen, typed BASIC, F12 reset, a German layout and close all as expected"
