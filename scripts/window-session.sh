# Sourced by the scripts that run the emulator's window on a virtual X display.
# Sourcing makes the session's scratch directory $work; when the script exits,
# the program whose pid is in $program_pid, the display and $work all go.
work=$(mktemp -d)
# The emulator's settings (File, Recent) go to the session's directory, never
# to the user's own.
export XDG_CONFIG_HOME="$work/config"
xvfb_pid='' program_pid=''
end_window_session() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap end_window_session EXIT

# Starts Xvfb on a display of its own (Xvfb picks a free number and writes it
# to fd 3) and exports DISPLAY; fails when the display does not come up within
# ten seconds. -noreset keeps the display as it is (its keyboard layout, for
# one) when its last client disconnects, between two programs run on it.
start_virtual_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(cat "$work/display")"
}

# press KEY... holds the keys down together for key_hold_seconds, releases them
# in the reverse order and waits key_gap_seconds. The defaults are long enough
# for the machine's 50 Hz keyboard sample to see a key.
key_hold_seconds=0.1 key_gap_seconds=0.1
press() {
  xdotool keydown "$@"
  sleep "$key_hold_seconds"
  local keys=("$@")
  for ((i = ${#keys[@]} - 1; i >= 0; --i)); do xdotool keyup "${keys[i]}"; done
  sleep "$key_gap_seconds"
}
