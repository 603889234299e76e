#!/usr/bin/env bash
# The window's sound and border end to end: a PulseAudio server of the test's
# own, with a null sink, in a runtime directory of its own; the emulator on a
# virtual X display typing BEEP 1,0, the sink's monitor recorded and measured
# (the tone there, at the firmware's pitch and length, soon after its OUTs),
# then BORDER 2 typed and the border shown red around the picture. Started
# with no server to reach, the emulator says so in one line and runs silently.
# Usage: sound_end_to_end.sh SPECTRUM48K CLOSE_WINDOW SCREEN_CHECK TONE_PROBE ROM
set -euo pipefail
emulator=$1 close_window=$2 screen_check=$3 tone_probe=$4 rom=$5

source "$(dirname "$0")/../../scripts/window-session.sh"
source "$(dirname "$0")/window_steps.sh"

# The firmware's BEEP 1,0 on the processor's tables, and the time it takes
# from the end of the frame whose keyboard sample first has ENTER down to the
# BEEP's first OUT: 3.34 frames (the runner's --audio shows it).
beep_frequency=372.7 beep_seconds=0.70 firmware_ms=67
# What the window may add between an OUT and its sound.
latency_bound_ms=100

pulse_pid=''
end_sound_session() {
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
  end_window_session
}
trap end_sound_session EXIT

# window_steps.sh's, with the sound server's log too.
fail() {
  echo "FAIL: $*" >&2
  for log in emulator pulse; do [ -f "$work/$log.log" ] && sed "s/^/$log: /" "$work/$log.log" >&2; done
  exit 1
}

start_virtual_display || fail "Xvfb did not start"

# The server and its clients keep everything in $work: runtime directory,
# socket, state, and no shared memory.
export XDG_RUNTIME_DIR="$work/runtime" PULSE_RUNTIME_PATH="$work/runtime/pulse" PULSE_STATE_PATH="$work/pulse-state"
export PULSE_SERVER="unix:$work/runtime/pulse/native"
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
# Without a display or a session bus to reach, it starts no D-Bus of its own.
env -u DISPLAY HOME="$work" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  --no-cpu-limit=yes --log-target=stderr \
  -L "module-native-protocol-unix socket=$work/runtime/pulse/native auth-anonymous=1" \
  -L "module-null-sink sink_name=spectrum rate=44100 channels=1 format=s16le" \
  -L "module-always-sink" </dev/null >"$work/pulse.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "the PulseAudio server did not start"
pactl set-default-sink spectrum

mkdir "$work/run"
cp "$rom" "$work/run/spectrum.rom"
start_emulator
expect_screen startup

# BEEP 1,0: SYMBOL SHIFT (host Shift) with N is the comma.
for key in b e e p space 1; do press "$key"; done
press Shift_L n
press 0
# listen SECONDS records the sink's monitor in the background into
# $work/probe.txt; heard waits for it and reads what the probe heard.
listen() {
  # The recorder ends on a broken pipe once the probe has heard enough.
  { parec --device=spectrum.monitor --format=s16le --rate=44100 --channels=1 --latency-msec=5 --raw \
      2>"$work/parec.log" || true; } | "$tone_probe" "$1" >"$work/probe.txt" &
  probe_pid=$!
  # The recorder is up and its stream running.
  sleep 0.5
}
heard() {
  wait "$probe_pid" && [ -s "$work/probe.txt" ] || fail "the recording failed: $(cat "$work/parec.log")"
  read -r _ onset_ns _ frequency _ seconds _ heard_seconds _ gap_seconds <"$work/probe.txt"
}
# near VALUE EXPECTED MARGIN
near() { awk -v v="$1" -v e="$2" -v d="$3" 'BEGIN { exit !(v >= e - d && v <= e + d) }'; }

listen 2.5
enter_ns=$(date +%s%N)
press Return
heard
[ "$onset_ns" != 0 ] || fail "no sound reached the sink"
# ENTER waits up to a frame for the keyboard sample, then the firmware runs
# to its first OUT: the OUT comes at least firmware_ms after ENTER.
after_enter_ms=$(((onset_ns - enter_ns) / 1000000))
latency_ms=$((after_enter_ms - firmware_ms))
echo "BEEP 1,0 in the window: $frequency Hz for $seconds s; sound $after_enter_ms ms after ENTER," \
  "at most $latency_ms ms after the first OUT"
near "$frequency" "$beep_frequency" "$(awk -v e="$beep_frequency" 'BEGIN { print e / 100 }')" || fail "the tone is at $frequency Hz, not $beep_frequency Hz"
near "$seconds" "$beep_seconds" 0.03 || fail "the tone lasts $seconds s, not $beep_seconds s"
[ "$latency_ms" -le "$latency_bound_ms" ] || fail "the sound came $latency_ms ms after the OUT"
grep -q "without sound" "$work/emulator.log" && fail "the emulator found no sound output"

# BEEP 2,0 with the Hardware menu held open in the middle of it: silence while
# it holds the frames, then the rest of the tone, no more and no less.
for key in b e e p space 2; do press "$key"; done
press Shift_L n
press 0
listen 3.5
press Return
sleep 0.5
press Alt_L h
# Held open for about a second: the press itself, then 0.7 s, then Escape.
sleep 0.7
press Escape
press Escape
heard
echo "BEEP 2,0 with the menu held: ${heard_seconds} s heard, silent for ${gap_seconds} s"
near "$heard_seconds" 1.40 0.10 || fail "the tone was heard for $heard_seconds s, not 1.40 s"
near "$gap_seconds" 1.0 0.2 || fail "the tone stopped for $gap_seconds s while the menu was open"

# BORDER 2, then Hardware, Show border and Size, 2x, by the keyboard: the
# menu opens on Reset, and Pause, Z80 manual timing and Sound come before Show
# border. The picture area is 640x512, the border red around the picture.
for key in b o r d e r space 2 Return; do press "$key"; done
for keys in "Alt_L h" Down Down Down Down Return "Alt_L h" Down Down Down Down Down Right Down Return; do
  press $keys
done
for _ in $(seq 40); do
  import -window "$window" "$work/bordered.png" 2>/dev/null
  size=$(identify -format '%w %h' "$work/bordered.png")
  [ "${size% *}" = 640 ] && break
  sleep 0.5
done
read -r width height <<<"$size"
[ "$width" = 640 ] || fail "the window is $width pixels wide with the border at 2x, not 640"
# The picture area ends above the 19 lines of the status bar.
bottom=$((height - 19 - 1)) top=$((height - 19 - 512))
colours=$(for point in "0,$top" "639,$top" "0,$bottom" "639,$bottom" "63,300" "576,300" "320,$((top + 63))"; do
  convert "$work/bordered.png" -format '%[pixel:p{'"$point"'}] ' info:
done)
[ "$colours" = "$(printf 'srgb(207,0,0) %.0s' $(seq 7))" ] || fail "the border is not red all round: $colours"

"$close_window" "$window"
wait "$program_pid" || fail "the emulator ended with a failure status"
program_pid=''

# No server to reach: one line on standard error, and the machine runs.
PULSE_SERVER="unix:$work/no-server" start_emulator
expect_screen startup
"$close_window" "$window"
wait "$program_pid" || fail "the emulator ended with a failure status without a sound server"
program_pid=''
[ "$(wc -l <"$work/emulator.log")" = 1 ] && grep -q "runs without sound" "$work/emulator.log" ||
  fail "not one line about the missing sound on standard error"
echo "sound end to end: BEEP heard, red border shown at 2x, silent without a server, as expected"
