# Helpers for end-to-end tests that drive the real programs in a virtual X display.
# Source it from a test script:  source "$(dirname "$0")/lib.sh"
#
# Environment (set by CTest): VORNHALE_BIN = the build folder, VORNHALE_GAME = the game folder.
# A test that ends with status 77 is reported as skipped (tools missing on this machine).
#
# Every variable the helpers set is global:
#   E2E_TMP        scratch folder of this test, removed on exit
#   XDG_CONFIG_HOME  $E2E_TMP/config, exported: where the editor keeps its settings
#   GAME_DIR       the copy of the game folder the program runs in (prepare_game)
#   DISPLAY        the virtual display (start_display)
#   PROGRAM_PID    the running program (start_program)
#   PROGRAM_OUT    file with the program's standard output; PROGRAM_ERR its standard error
#   WINDOW         the program's window id (wait_window)
#   EXIT_STATUS    the program's exit status (wait_exit)
#
# Functions:
#   fail MESSAGE...              print "FAIL: MESSAGE" and end the test with status 1
#   skip MESSAGE...              print "SKIP: MESSAGE" and end the test with status 77
#   require_tools                skip unless Xvfb, xdpyinfo, xdotool, import and convert exist
#   start_display [SIZE [OPTION...]]
#                                start Xvfb with GLX and a screen of SIZE (WIDTHxHEIGHT, default
#                                800x600) at 24 bits, on a display number it picks itself, wait
#                                until it answers; it is killed by its PID when the test ends.
#                                The options go to Xvfb last (-extension GLX takes GLX away)
#   stop_display                 end that display now, so that the test can start another
#   prepare_game                 copy $VORNHALE_GAME to $E2E_TMP/game and set GAME_DIR
#   start_program NAME [WORD...] start $VORNHALE_BIN/NAME (vornhale or vornhale-editor) in
#                                GAME_DIR, output to PROGRAM_OUT and PROGRAM_ERR; the words,
#                                if any, are a launcher the program is run through (e.g.
#                                unshare ...); VORNHALE_PRELOAD, if set, is its LD_PRELOAD
#   program_running              true while the program started last is alive
#   wait_window [SECONDS]        wait (default 60 s) until the window titled "Vornhale" is on
#                                the screen, focus it, set WINDOW; fails if the program ends or
#                                the time runs out
#   hold_key KEY [SECONDS]       hold a key (xdotool name, e.g. z, Escape, F1) for SECONDS
#                                (default 0.15; the game polls keys 60 times a second)
#   hold_keys SECONDS KEY...     hold several keys together for SECONDS
#   move_mouse X Y               move the pointer to window pixel X, Y (y down)
#   hold_button BUTTON [SECONDS] hold mouse button 1 (left), 2 (middle) or 3 (right)
#   screenshot FILE              save the whole screen as a PNG
#   pixel FILE X Y               print the colour of pixel X, Y (y down) of a picture as R,G,B
#   upright_picture TGA OUT      write a TGA picture to OUT (PNG) with its top row first
#   view_of_picture TGA OUT [SCALE]
#                                write to OUT what the view shows for a full-screen picture
#                                drawn at its origin: the lower-left 400 x 300 scaled SCALE times
#                                (default 2, the whole of an 800 x 600 screen)
#   differing_pixels A B [FUZZ]  print how many pixels differ between two pictures of one size
#   mask_rect FILE X0 Y0 X1 Y1   paint a screen rectangle (inclusive, y down) black in place
#   shows_page N                 true when the screen shows story page N (0 to 8), the corner of
#                                the continue prompt left out
#   wait_page N                  look again and again (100 times, 0.1 s apart) until story page N
#                                shows; fails if it does not
#   page_on N                    hold 'Z' briefly, again and again, until story page N is gone
#                                (a loaded machine can miss one short press); fails if it stays
#   wait_output TEXT [SECONDS]   wait (default 10 s) until PROGRAM_OUT contains TEXT
#   wait_started [SECONDS]       wait (default 60 s) for the three driver lines, which the
#                                program prints once its pictures and sounds are loaded
#   wait_exit [SECONDS]          wait (default 10 s) for the program to end, set EXIT_STATUS;
#                                fails, killing it, if it is still running then
#   quit_with_key KEY [SECONDS]  hold KEY for 0.3 s, again and again, until the program ends
#                                (default 20 s; a loaded machine can miss one short press), then
#                                set EXIT_STATUS
#   stop_program                 end the program if it still runs, SIGTERM then SIGKILL after
#                                2 s (also done on exit)

set -u

# With no session bus named, the libraries under the sound engine fork a D-Bus launcher from one
# of the program's threads. Under AddressSanitizer, whose allocator is not safe across a fork,
# that child can wait for good on a lock that another thread held, and the program with it (about
# one start in a few hundred, on a busy machine). A bus address that names nothing ends the
# search at once, as on a machine without D-Bus; a bus the user has stays.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/dev/null}

E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/vornhale-e2e-XXXXXX")"
# The editor's settings go into the scratch folder, never into the home of whoever runs the
# tests, so that every test starts the editor as it starts without a settings file.
export XDG_CONFIG_HOME="$E2E_TMP/config"
GAME_DIR=""
PROGRAM_PID=""
PROGRAM_OUT=""
PROGRAM_ERR=""
WINDOW=""
EXIT_STATUS=""
E2E_XVFB_PID=""

e2e_cleanup() {
  stop_program
  stop_display
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$PROGRAM_OUT" ] && [ -f "$PROGRAM_OUT" ]; then
    echo "--- program output:" >&2
    tail -n 20 "$PROGRAM_OUT" >&2
  fi
  exit 1
}

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

require_tools() {
  local tool
  for tool in Xvfb xdpyinfo xwininfo xdotool import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
  done
  [ -n "${VORNHALE_BIN:-}" ] || skip "VORNHALE_BIN is not set"
  [ -n "${VORNHALE_GAME:-}" ] || skip "VORNHALE_GAME is not set"
}

# Starts an X server with a screen of SIZE (default 800x600) and any further options, that picks
# a free display number itself, so tests starting together never share one, and that does not
# reset when its last client leaves (a program that connects during a reset is refused). Sets
# DISPLAY and XVFB_STARTED_PID.
launch_xvfb() {
  local size="${1:-800x600}" number="" xvfb_out tries
  [ $# -eq 0 ] || shift
  exec {xvfb_out}< <(exec Xvfb -displayfd 1 -noreset -screen 0 "${size}x24" +extension GLX \
    -nolisten tcp "$@" 2>>"$E2E_TMP/xvfb.log")
  XVFB_STARTED_PID=$!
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

start_display() {
  launch_xvfb "$@"
  E2E_XVFB_PID=$XVFB_STARTED_PID
}

stop_display() {
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  E2E_XVFB_PID=""
}

prepare_game() {
  [ -d "$VORNHALE_GAME" ] || fail "no game folder at $VORNHALE_GAME"
  GAME_DIR="$E2E_TMP/game"
  cp -r "$VORNHALE_GAME" "$GAME_DIR" || fail "could not copy the game folder"
}

start_program() {
  local name="$1"
  shift
  [ -x "$VORNHALE_BIN/$name" ] || fail "$VORNHALE_BIN/$name is not built"
  [ -n "$GAME_DIR" ] || fail "prepare_game must run before start_program"
  PROGRAM_OUT="$E2E_TMP/$name.out"
  PROGRAM_ERR="$E2E_TMP/$name.err"
  WINDOW=""
  EXIT_STATUS=""
  # The game takes no arguments or settings; it finds its files in the working directory. A
  # sanitizer build preloads the GL driver so that it stays loaded to the end and the leak
  # check can tell the driver's blocks from the game's.
  (cd "$GAME_DIR" && exec "$@" env ${VORNHALE_PRELOAD:+LD_PRELOAD="$VORNHALE_PRELOAD"} \
    "$VORNHALE_BIN/$name") >"$PROGRAM_OUT" 2>"$PROGRAM_ERR" &
  PROGRAM_PID=$!
}

program_running() {
  [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null
}

wait_window() {
  local seconds="${1:-60}" tries
  for tries in $(seq 1 $((seconds * 20))); do
    WINDOW="$(xdotool search --name '^Vornhale$' 2>/dev/null | head -n 1)"
    # A key pressed before the window is on the screen goes nowhere.
    if [ -n "$WINDOW" ] && xwininfo -id "$WINDOW" 2>/dev/null | grep -q "IsViewable"; then
      # --sync waits for the focus to arrive, and with no time limit of its own; without a window
      # manager the window mostly has it already, so a few seconds are plenty.
      timeout 10 xdotool windowfocus --sync "$WINDOW" 2>/dev/null
      return 0
    fi
    program_running || fail "the program ended before its window opened"
    sleep 0.05
  done
  fail "no window titled Vornhale after $seconds s"
}

hold_key() {
  local key="$1" seconds="${2:-0.15}"
  xdotool keydown "$key"
  sleep "$seconds"
  xdotool keyup "$key"
}

hold_keys() {
  local seconds="$1"
  shift
  local key
  for key in "$@"; do xdotool keydown "$key"; done
  sleep "$seconds"
  for key in "$@"; do xdotool keyup "$key"; done
}

move_mouse() {
  xdotool mousemove "$1" "$2"
}

hold_button() {
  local button="$1" seconds="${2:-0.15}"
  xdotool mousedown "$button"
  sleep "$seconds"
  xdotool mouseup "$button"
}

screenshot() {
  import -window root "$1" || fail "could not take a screenshot"
}

pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# ImageMagick keeps a TGA's rows in stored order and only records the origin; -auto-orient
# applies it.
upright_picture() {
  convert "$1" -auto-orient -alpha off "$2"
}

view_of_picture() {
  convert "$1" -auto-orient -alpha off -gravity SouthWest -crop 400x300+0+0 +repage \
    -scale "$((${3:-2} * 100))%" "$2"
}

differing_pixels() {
  compare -metric AE -fuzz "${3:-1%}" "$1" "$2" null: 2>&1
}

mask_rect() {
  convert "$1" -fill black -draw "rectangle $2,$3 $4,$5" "$1"
}

shows_page() {
  local expected="$E2E_TMP/page$1.png" shot="$E2E_TMP/shot.png"
  [ -f "$expected" ] || {
    view_of_picture "$GAME_DIR/sprites/spoilers/spoilers$1.tga" "$expected"
    mask_rect "$expected" 544 510 799 569
  }
  screenshot "$shot"
  mask_rect "$shot" 544 510 799 569
  [ "$(differing_pixels "$shot" "$expected")" = "0" ]
}

wait_page() {
  local tries
  for tries in $(seq 1 100); do
    shows_page "$1" && return 0
    program_running || fail "the program ended on page $1"
    sleep 0.1
  done
  fail "story page $1 is not shown"
}

page_on() {
  local tries
  for tries in $(seq 1 40); do
    hold_key z 0.12
    shows_page "$1" || return 0
  done
  fail "'Z' did not turn story page $1"
}

wait_output() {
  local text="$1" seconds="${2:-10}" tries
  for tries in $(seq 1 $((seconds * 20))); do
    grep -qF -- "$text" "$PROGRAM_OUT" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "the program did not print \"$text\" within $seconds s"
}

wait_started() {
  local seconds="${1:-60}" tries
  for tries in $(seq 1 $((seconds * 20))); do
    [ "$(wc -l <"$PROGRAM_OUT")" -ge 3 ] && return 0
    program_running || fail "the program ended during start-up"
    sleep 0.05
  done
  fail "the program did not finish starting within $seconds s"
}

wait_exit() {
  local seconds="${1:-10}" tries
  for tries in $(seq 1 $((seconds * 20))); do
    if ! program_running; then
      wait "$PROGRAM_PID"
      EXIT_STATUS=$?
      PROGRAM_PID=""
      return 0
    fi
    sleep 0.05
  done
  stop_program
  fail "the program was still running after $seconds s"
}

quit_with_key() {
  local key="$1" seconds="${2:-20}"
  local deadline=$((SECONDS + seconds))
  while program_running && [ "$SECONDS" -lt "$deadline" ]; do
    hold_key "$key" 0.3
    sleep 0.2
  done
  wait_exit 5
}

stop_program() {
  if program_running; then
    kill "$PROGRAM_PID" 2>/dev/null
    local tries
    for tries in $(seq 1 40); do
      program_running || break
      sleep 0.05
    done
    program_running && kill -KILL "$PROGRAM_PID" 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
  fi
  PROGRAM_PID=""
}
