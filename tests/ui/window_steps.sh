# Sourced by the end-to-end tests after scripts/window-session.sh: steps that
# find windows, wait for the program and check what the main window shows.
# expect_screen reads $window, $screen_check and $rom.

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/emulator.log" ] && sed 's/^/emulator: /' "$work/emulator.log" >&2
  exit 1
}

# Prints the id of the window with this title once it is there, for up to ten
# seconds; fails otherwise.
find_window() {
  local id=''
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# start_emulator [ARGUMENT...] starts the program in $work/run and finds its window.
start_emulator() {
  (cd "$work/run" && exec "$emulator" "$@") >"$work/emulator.log" 2>&1 &
  program_pid=$!
  window=$(find_window 'ZX Spectrum emulator') || fail "no main window"
}

# Waits up to ten seconds for the program to end and sets status to its exit
# status; fails if it is still running.
wait_for_program() {
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && return 1
  status=0
  wait "$program_pid" || status=$?
  program_pid=''
}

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

# Types print 6*7 and ENTER into opense-basic, which takes its keywords letter
# by letter; Shift is SYMBOL SHIFT, and SYMBOL SHIFT with B is "*". The result
# screen follows.
type_print_6_times_7() {
  for key in p r i n t space 6; do press "$key"; done
  press Shift_L b
  press 7
  press Return
}
