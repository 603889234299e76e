#!/usr/bin/env bash
# The paced window's figures: builds the emulator (Release, in build/bench),
# starts it on a virtual X display with the opense-basic firmware, lets it reach
# the prompt, then measures over SECONDS (default 12, at least 10) of wall time
# the frames it ran per second and the processor time it used.
# Frames are the firmware's own frame counter (FRAMES, 0x5C78, counted by its
# interrupt routine), read from the running process's memory, which needs the
# right to trace it (root, or a ptrace scope of 0).
# Usage: scripts/bench-window.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-12}
[ "$seconds" -ge 10 ] || { echo "measure for at least 10 seconds" >&2; exit 2; }
settle_seconds=3

bash scripts/build-target.sh build/bench Release spectrum48k core machine ui bench
emulator=$(realpath build/bench/ui/spectrum48k)

source "scripts/window-session.sh"
start_virtual_display || { echo "Xvfb did not start" >&2; exit 1; }

mkdir "$work/run"
cp /usr/share/spectrum-roms/opense.rom "$work/run/spectrum.rom"
(cd "$work/run" && exec "$emulator") >"$work/emulator.log" 2>&1 &
program_pid=$!
sleep "$settle_seconds"
kill -0 "$program_pid" 2>/dev/null || { cat "$work/emulator.log" >&2; echo "the emulator ended" >&2; exit 1; }

# The address of the machine's MachineMemory pointer: its symbol's offset plus
# where the program was loaded (the first mapping of the executable).
symbol=$(nm -C "$emulator" | awk '$3 == "MachineMemory" && !found { print $1; found = 1 }')
base=$(awk -v exe="$emulator" '$6 == exe && !found { split($1, range, "-"); print range[1]; found = 1 }' "/proc/$program_pid/maps")

# Reads COUNT bytes of the emulator's memory at ADDRESS as one little-endian number.
read_memory() {
  dd if="/proc/$program_pid/mem" bs=4096 iflag=skip_bytes,count_bytes skip="$1" count="$2" 2>/dev/null |
    od -An -v -tu1 | awk '{ for (i = 1; i <= NF; ++i) bytes[n++] = $i } END { v = 0; for (i = n - 1; i >= 0; --i) v = v * 256 + bytes[i]; printf "%.0f\n", v }'
}

frames=''
if [ -n "$symbol" ] && [ -n "$base" ]; then
  memory=$(read_memory $((0x$base + 0x$symbol)) 8 || true)
  [ -n "$memory" ] && [ "$memory" != 0 ] && frames=$((memory + 0x5C78))
fi
spectrum_frames() { [ -n "$frames" ] && read_memory "$frames" 3 || echo ''; }
# utime + stime of the process, in clock ticks (fields 14 and 15 of stat).
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$program_pid/stat"; }

start_frames=$(spectrum_frames)
start_ticks=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
end_frames=$(spectrum_frames)
end_ticks=$(cpu_ticks)
end_ns=$(date +%s%N)

ticks_per_second=$(getconf CLK_TCK)
awk -v wall_ns=$((end_ns - start_ns)) -v ticks=$((end_ticks - start_ticks)) -v hz="$ticks_per_second" \
    -v f0="$start_frames" -v f1="$end_frames" -v cores="$(nproc)" 'BEGIN {
  wall = wall_ns / 1e9; cpu = ticks / hz
  printf "Paced window under Xvfb at the firmware prompt, %.1f s of wall time, host with %d cores\n", wall, cores
  if (f0 != "" && f1 != "") {
    fps = (f1 - f0) / wall
    printf "frames per second: %.2f (target 50 within 1%%: %s)\n", fps, (fps >= 49.5 && fps <= 50.5) ? "met" : "MISSED"
  } else {
    print "frames per second: not measurable (the process memory could not be read)"
  }
  printf "processor time: %.2f s over %.1f s = %.1f%% of one core (target < 5%%: %s)\n", cpu, wall, 100 * cpu / wall, (cpu / wall < 0.05) ? "met" : "MISSED"
}'
