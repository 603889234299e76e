# Sourced by the scripts that run the emulator's window on a virtual X display.
# start_virtual_display WORK_DIR starts Xvfb on a display of its own (Xvfb picks
# a free number and writes it to fd 3), sets xvfb_pid and exports DISPLAY; it
# fails when the display does not come up within ten seconds.
start_virtual_display() {
  local work=$1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(cat "$work/display")"
}
