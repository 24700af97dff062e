# shellcheck shell=bash
# Helpers beside lib.sh for tests that drive several programs at once or end them hard.
# Source it after lib.sh:  source "$(dirname "$0")/lib_extra.sh"
#
#   start_private_display   start one more virtual display (800x600x24 with GLX) for the calling
#                           shell or subshell, set DISPLAY and PRIVATE_XVFB_PID. Key presses go
#                           to the focused window of a display, so each program driven by keys
#                           at the same time needs one of its own. The X server picks a free
#                           display number itself, so displays started at the same moment, by
#                           this test or another, are never shared; it does not reset when
#                           its last client leaves.
#   stop_private_display    end that display by its PID
#   wait_window_shown       after wait_window: wait until WINDOW is on the screen and focus it;
#                           a key pressed before the window is mapped goes nowhere
#   kill_program            end the program started last with SIGKILL, as a crash or a power
#                           cut would, and reap it quietly

PRIVATE_XVFB_PID=""

start_private_display() {
  local number="" xvfb_out tries
  # Without -noreset the server resets whenever its last client leaves, and a program that
  # connects during the reset is refused (about one connection in a hundred here).
  exec {xvfb_out}< <(exec Xvfb -displayfd 1 -noreset -screen 0 800x600x24 +extension GLX \
    -nolisten tcp 2>/dev/null)
  PRIVATE_XVFB_PID=$!
  read -r -t 20 number <&"$xvfb_out"
  exec {xvfb_out}<&-
  [ -n "$number" ] || fail "could not start a virtual display"
  export DISPLAY=":$number"
  for tries in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "the virtual display $DISPLAY does not answer"
}

stop_private_display() {
  if [ -n "$PRIVATE_XVFB_PID" ]; then
    kill "$PRIVATE_XVFB_PID" 2>/dev/null
    wait "$PRIVATE_XVFB_PID" 2>/dev/null
  fi
  PRIVATE_XVFB_PID=""
}

wait_window_shown() {
  local tries
  for tries in $(seq 1 400); do
    if xwininfo -id "$WINDOW" 2>/dev/null | grep -q "IsViewable"; then
      xdotool windowfocus --sync "$WINDOW" 2>/dev/null
      return 0
    fi
    program_running || fail "the program ended before its window was shown"
    sleep 0.05
  done
  fail "the window was not shown within 20 s"
}

kill_program() {
  if [ -n "$PROGRAM_PID" ]; then
    kill -KILL "$PROGRAM_PID" 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
    EXIT_STATUS=$?
  fi
  PROGRAM_PID=""
}
