#!/usr/bin/env bash
# The real window under valgrind's memcheck: builds the emulator (in
# build/memcheck), starts it on a virtual X display with the opense-basic
# firmware as spectrum.rom and drives one session with typed keys: load a
# snapshot through the file dialog, F12, open and close About, a failing load
# (a short file, whose error box is dismissed), and File, Exit. Every step waits
# for what it must show. The session passes when memcheck finds no invalid
# access, no use of uninitialised memory and no block definitely lost; the
# suppressions (scripts/memcheck-qt.supp) cover only what the Qt, X and font
# libraries keep for themselves. Memcheck runs the program some 30 times
# slower, so every wait is generous. Not part of the test command.
# Usage: scripts/memcheck-window.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/build-target.sh build/memcheck RelWithDebInfo spectrum48k,loop_snapshot core machine ui tests memcheck
emulator=$(realpath build/memcheck/ui/spectrum48k)
# memcheck's whole report and the last picture taken stay here after the run.
report=$(realpath build/memcheck)/memcheck.log
shot=$(realpath build/memcheck)/last-screen.png

source "scripts/window-session.sh"

fail() {
  echo "FAIL: $*" >&2
  import -window root "$shot" 2>/dev/null || true
  echo "memcheck's report: $report; the screen: $shot" >&2
  exit 1
}

start_virtual_display || fail "Xvfb did not start"

run="$work/run"
mkdir "$run"
cp "$(bash scripts/firmware-path.sh build/memcheck)" "$run/spectrum.rom"
build/memcheck/tests/ui/loop_snapshot "$run/loop.sna"
# A file that ends inside the header.
head -c 20 "$run/loop.sna" >"$run/short.sna"

memcheck_errors=99
# Qt's regular expressions (the file dialog's filter and completer) run machine
# code compiled at run time, whose every test of a partly set word memcheck
# would report; interpreted, they are checked like the rest. A child that Qt
# forks to start a helper program is a copy of this process that ends at once:
# its report would tell nothing of the program's own state.
(cd "$run" && QT_ENABLE_REGEXP_JIT=0 exec valgrind --tool=memcheck --leak-check=full \
  --errors-for-leak-kinds=definite --show-leak-kinds=definite --track-origins=yes --num-callers=30 \
  --child-silent-after-fork=yes --error-exitcode="$memcheck_errors" \
  --suppressions="$root/scripts/memcheck-qt.supp" --log-file="$report" "$emulator") \
  >"$work/emulator.log" 2>&1 &
program_pid=$!

# Polls COMMAND every second for up to SECONDS.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq "$seconds"); do
    "$@" && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the emulator ended early"
    sleep 1
  done
  return 1
}
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# The program's shown windows named NAME that are at least LOW and less than
# HIGH pixels tall: the error box and the completer's list both carry the
# application's name.
shown_windows() {
  xdotool search --onlyvisible --classname '^spectrum48k$' 2>/dev/null | while read -r id; do
    [ "$(xdotool getwindowname "$id")" = "$1" ] || continue
    xdotool getwindowgeometry "$id" |
      awk -v id="$id" -v low="$2" -v high="$3" '/Geometry/ { split($2, size, "x"); if (size[2] >= low && size[2] < high) print id }'
  done
}
hidden() { ! visible "$1"; }

window=''
find_main_window() { window=$(xdotool search --name '^ZX Spectrum emulator$' 2>/dev/null | head -n 1) && [ -n "$window" ]; }
wait_for 120 find_main_window || fail "no main window"

# The colour that covers most of the 256x192 picture (below the menu bar).
picture_colour() {
  import -window "$window" "$work/shot.png" 2>/dev/null || return 0
  local menu_height=$(($(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, size, "x"); print size[2] }') - 211))
  convert "$work/shot.png" -crop "256x192+0+$menu_height" -format '%c' histogram:info: |
    sort -rn | awk 'NR == 1 { print $3 }'
}
picture_is() { [ "$(picture_colour)" = "$1" ]; }
picture_is_not() { local colour; colour=$(picture_colour); [ -n "$colour" ] && [ "$colour" != "$1" ]; }
black='#000000'

# Keys held long enough for a slowed-down program to see them.
key_hold_seconds=0.5 key_gap_seconds=1

# The firmware is up when its white paper fills the picture.
wait_for 180 picture_is_not "$black" || fail "the firmware never drew its screen"
echo "memcheck session: firmware running"

completer_list_shown() { [ -n "$(shown_windows spectrum48k 0 60)" ]; }
completer_list_gone() { ! completer_list_shown; }

# File, Load *.sna (the first item), then the path typed into the dialog. Once
# the dialog has closed, the file-name completer's list must be gone as well:
# left open it would take the keys that follow.
load_snapshot() {
  press alt+f
  press Return
  wait_for 60 visible '^Open$' || fail "no file dialog"
  xdotool type --delay 50 "$1"
  sleep 5
  press Return
  wait_for 60 hidden '^Open$' || fail "the file dialog did not close"
  wait_for 10 completer_list_gone || fail "the completer's list stayed open"
}

load_snapshot "$run/loop.sna"
wait_for 60 picture_is "$black" || fail "the loaded snapshot never showed"
echo "memcheck session: snapshot loaded"

press F12
wait_for 120 picture_is_not "$black" || fail "F12 did not restart the firmware"
echo "memcheck session: reset"

# Help, About: the third menu, reached from File with two steps right.
press alt+f
press Right
press Right
press Return
wait_for 60 visible '^About$' || fail "no About box"
press Return
wait_for 60 hidden '^About$' || fail "the About box did not close"
echo "memcheck session: About opened and closed"

load_snapshot "$run/short.sna"
error_box_shown() { [ -n "$(shown_windows spectrum48k 60 10000)" ]; }
error_box_gone() { ! error_box_shown; }
wait_for 60 error_box_shown || fail "no error box for the short snapshot"
press Return
wait_for 60 error_box_gone || fail "the error box did not close"
echo "memcheck session: failing load reported"

# File, Exit (the second item).
press alt+f
press Down
press Return
status=0
for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 1; done
kill -0 "$program_pid" 2>/dev/null && fail "the emulator did not end after Exit"
wait "$program_pid" || status=$?
program_pid=''
echo "memcheck session: exited with status $status"

grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|suppressed:' "$report" |
  sed 's/^==[0-9]*== *//'
[ "$status" -eq "$memcheck_errors" ] && fail "memcheck found errors"
[ "$status" -eq 0 ] || fail "the emulator ended with status $status"
echo "memcheck: no invalid access and nothing definitely lost"
