#!/usr/bin/env bash
# The paced window's figures: builds the window figures program (Release, in
# build/bench), which runs the emulator's own window and machine on the
# firmware, and starts it on a virtual X display. Once the firmware has settled
# at its prompt it measures, over SECONDS (default 12, at least 10) of wall
# time, the frames the machine ran per second and the processor time the
# process used.
# Usage: scripts/bench-window.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-12}
[ "$seconds" -ge 10 ] || { echo "measure for at least 10 seconds" >&2; exit 2; }

bash scripts/build-target.sh build/bench Release window_figures core machine ui
program=$(realpath build/bench/bench/window/window_figures)

source "scripts/window-session.sh"
start_virtual_display || { echo "Xvfb did not start" >&2; exit 1; }

"$program" "$seconds" &
program_pid=$!
wait "$program_pid"
program_pid=''
