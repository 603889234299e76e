#!/usr/bin/env bash
# The emulator's files end to end on a virtual X display, driven through X as
# a user drives it: the command line's options; BASIC's result saved with
# File, Save snapshot (F2) and loaded back through the Load dialog by its full
# path typed in the dialog's own folder; the same state as a .z80; a BASIC
# program pasted with Edit, Paste (F5) that runs; Pause (the Pause key)
# stopping a program that counts frames; the file named on the command line;
# files dropped on the window; File, Recent after a restart; and a damaged
# settings file ignored.
# Usage: window_files.sh SPECTRUM48K CLOSE_WINDOW DROP_FILES SCREEN_CHECK Z80_FROM_SNA ROM
set -euo pipefail
emulator=$1 close_window=$2 drop_files=$3 screen_check=$4 z80_from_sna=$5 rom=$6

source "$(dirname "$0")/../../scripts/window-session.sh"
source "$(dirname "$0")/window_steps.sh"

# The command line: no window is needed for these.
(unset DISPLAY; "$emulator" --help) >"$work/help" || fail "--help failed"
grep -Fq "Usage: spectrum48k [FILE]" "$work/help" || fail "--help gave no usage"
(unset DISPLAY; "$emulator" --version) >"$work/version" || fail "--version failed"
grep -Fxq "spectrum48k 0.001" "$work/version" || fail "--version gave: $(cat "$work/version")"
status=0
(unset DISPLAY; "$emulator" --fullscreen) 2>"$work/error" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status"
grep -Fxq "spectrum48k: --fullscreen: no such option (see --help)" "$work/error" || fail "no error for --fullscreen"

start_virtual_display || fail "Xvfb did not start"
mkdir "$work/run" "$work/files"
cp "$rom" "$work/run/spectrum.rom"

close_emulator() {
  "$close_window" "$window"
  wait_for_program || fail "the emulator is still running after its window was closed"
  [ "$status" -eq 0 ] || fail "the emulator ended with status $status"
}

# Types a name into the open file dialog's name field and presses Return.
answer_dialog() {
  find_window "$1" >/dev/null || fail "no $1 dialog"
  sleep 0.5
  xdotool type --delay 20 "$2"
  xdotool key Return
}

start_emulator
expect_screen startup
type_print_6_times_7
expect_screen result

xdotool key F2
answer_dialog 'Save As' "$work/files/result.sna"
for _ in $(seq 50); do [ -s "$work/files/result.sna" ] && break; sleep 0.1; done
[ "$(stat -c %s "$work/files/result.sna" 2>/dev/null)" = 49179 ] || fail "no 48K snapshot saved"

# The Load dialog opens where the snapshot was saved; its full path typed in
# that folder loads it.
press F12
expect_screen startup
xdotool key alt+f Return
answer_dialog Open "$work/files/result.sna"
expect_screen result

# The same state as a .z80, chosen in the dialog with its second filter
# (Tab goes from the name to the filters, Down picks "Spectrum programs"),
# by its name in the dialog's folder, which is still that of the last load.
"$z80_from_sna" "$work/files/result.sna" "$work/files/result.z80"
press F12
expect_screen startup
xdotool key alt+f Return
find_window Open >/dev/null || fail "no Open dialog"
sleep 0.5
xdotool key Tab Down shift+Tab
answer_dialog Open result.z80
expect_screen result

# A name typed in full loads also when the filter does not list it.
press F12
expect_screen startup
xdotool key alt+f Return
answer_dialog Open "$work/files/result.z80"
expect_screen result

# Paste types the clipboard's text as keys; the program's line 30 prints 42.
press F12
expect_screen startup
printf '10 let a=6\n20 let b=7\n30 print a*b\nrun\n' | xclip -selection clipboard
xdotool key F5
expect_screen program

# A program that prints the frame counter: paused, its picture stands still
# and the caption says so; let go, it counts on. Its lines replace the first
# two of the program before, and line 20 never lets line 30 run.
printf '10 print at 0,0;peek 23672\n20 goto 10\nrun\n' | xclip -selection clipboard
xdotool key F5
shot() { import -window "$window" "$work/$1.png"; }
differ() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" != 0 ]; }
# The program runs once the picture's last two lines, where BASIC edits, are
# blank (the status bar of 19 pixels lies below them) while the picture
# changes: between two typed lines they are blank too, but nothing moves.
edit_lines_blank() {
  local height
  height=$(identify -format %h "$work/$1.png")
  [ "$(convert "$work/$1.png" -crop "256x16+0+$((height - 19 - 16))" -format %k info:)" = 1 ]
}
counting=0
for _ in $(seq 120); do
  shot counting1
  sleep 0.5
  shot counting2
  edit_lines_blank counting1 && edit_lines_blank counting2 && differ counting1 counting2 && { counting=1; break; }
done
[ "$counting" = 1 ] || fail "the pasted program never ran"
xdotool key Pause
sleep 0.3
[ "$(xdotool getwindowname "$window")" = "ZX Spectrum emulator (paused)" ] || fail "no (paused) in the caption"
shot paused1; sleep 1; shot paused2
differ paused1 paused2 && fail "frames ran while paused"
xdotool key Pause
sleep 0.3
[ "$(xdotool getwindowname "$window")" = "ZX Spectrum emulator" ] || fail "the caption still says paused"
shot running1; sleep 0.5; shot running2
differ running1 running2 || fail "the program does not count on after the pause"
close_emulator

# The file named on the command line runs once the machine has started.
start_emulator "$work/files/result.z80"
expect_screen result
close_emulator

# A file dropped on the window loads; two at once are refused in a box.
start_emulator
expect_screen startup
"$drop_files" "$window" "$work/files/result.sna" "$work/files/result.z80" || fail "the drop of two files was not taken"
box=$(find_window "$(basename "$emulator")") || fail "no error box for two dropped files"
"$close_window" "$box"
for _ in $(seq 100); do xdotool getwindowname "$box" >/dev/null 2>&1 || break; sleep 0.1; done
expect_screen startup
"$drop_files" "$window" "$work/files/result.z80" || fail "the drop was not taken"
expect_screen result
close_emulator

# After a restart, File, Recent lists the last file loaded first: Recent is
# the item above Exit, and its files have the digits as accelerators.
start_emulator
expect_screen startup
xdotool key alt+f Up Up Right 1
expect_screen result
close_emulator

# A damaged settings file is ignored: the program starts as always.
settings="$XDG_CONFIG_HOME/spectrum48k/spectrum48k.conf"
[ -f "$settings" ] || fail "no settings file at $settings"
printf '[General\nRecentFiles=@Variant(\\0\\0\\0\x7f\n\xff\xfe' >"$settings"
start_emulator
expect_screen startup
xdotool search --onlyvisible --name "^$(basename "$emulator")\$" >/dev/null && fail "a box over a damaged settings file"
# Recent lists nothing to choose: the same keys load nothing.
xdotool key alt+f Up Up Right 1
sleep 1
xdotool key Escape Escape
expect_screen startup
close_emulator
echo "window files: command line, save and load, typed full path, .z80, paste, pause, recent and damaged settings all as expected"
