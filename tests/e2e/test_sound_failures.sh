#!/bin/bash
# Without a sound device, or with its sound files missing or damaged, the game runs the same,
# silently: it starts, shows the first story picture, pages with 'Z' through chapter one into
# play, walks and jumps (playing steps and landings), and ends with status 0 on Escape.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_extra.sh"
require_tools

# Each case: a name, the program, and how its sounds are spoiled.
cases=(
  "no_sound_card vornhale"
  "device_not_there vornhale"
  "driver_unknown vornhale"
  "no_sound_folder vornhale"
  "empty_files vornhale"
  "garbage_files vornhale"
  "damaged_streams vornhale"
  "cut_in_half vornhale"
  "folders_in_place vornhale"
  "no_sound_folder vornhale-editor"
  "damaged_streams vornhale-editor"
)

# Spoils the sounds of the game copy in GAME_DIR, or the sound device the game will find.
spoil_sounds() {
  case "$1" in
    no_sound_card) ;; # this machine has none; elsewhere this case runs with the real device
    device_not_there) export SDL_AUDIODRIVER=alsa AUDIODEV=hw:99,0 ;;
    driver_unknown) export SDL_AUDIODRIVER=no-such-driver ;;
    no_sound_folder) rm -rf "$GAME_DIR/sound" ;;
    folders_in_place)
      local file
      for file in "$GAME_DIR"/sound/*.ogg; do rm -f "$file" && mkdir "$file"; done
      ;;
    *)
      python3 - "$GAME_DIR/sound" "$1" <<'EOF' || fail "cannot spoil the sounds"
import glob, random, sys
folder, how = sys.argv[1], sys.argv[2]
noise = random.Random(7)
for path in sorted(glob.glob(folder + "/*.ogg")):
    data = open(path, "rb").read()
    if how == "empty_files":
        data = b""
    elif how == "garbage_files":
        data = noise.randbytes(len(data))
    elif how == "damaged_streams":  # the stream headers intact, every later byte noise
        data = data[:4096] + noise.randbytes(max(0, len(data) - 4096))
    elif how == "cut_in_half":
        data = data[: len(data) // 2]
    open(path, "wb").write(data)
EOF
      ;;
  esac
}

# Runs one case on a display of its own and prints its outcome.
run_case() {
  local name="$1" program="$2"
  E2E_TMP="$E2E_TMP/$name-$program"
  mkdir -p "$E2E_TMP"
  trap 'kill_program; e2e_cleanup; stop_private_display' EXIT
  start_private_display
  prepare_game
  spoil_sounds "$name"
  start_program "$program"
  wait_window 30
  wait_started
  wait_page 0
  if [ "$program" = vornhale ]; then
    # Paging waits for the prompt, 90 steps into each page; the editor's 5 steps go by at once.
    page_on 0
    wait_page 1
    page_on 1
    wait_page 2
    page_on 2
  else
    hold_key z 0.4
  fi
  # Chapter one is over; walking and jumping play the steps and landings.
  shows_page 2 && fail "still on story page 2 after 'Z'"
  screenshot "$E2E_TMP/before-walk.png"
  hold_keys 0.8 Right
  hold_keys 0.5 Left z
  program_running || fail "the program ended during play"
  screenshot "$E2E_TMP/after-walk.png"
  [ "$(differing_pixels "$E2E_TMP/before-walk.png" "$E2E_TMP/after-walk.png")" != "0" ] ||
    fail "the screen stood still while the figure walked"
  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "ended with status $EXIT_STATUS after Escape"
  [ "$(wc -l <"$PROGRAM_OUT")" -eq 3 ] || fail "printed other than the three OpenGL lines"
  local note=""
  grep -q "ALSA" "$PROGRAM_ERR" && note=" (ALSA found no sound card)"
  echo "ok $name $program$note"
}

started=$SECONDS
pids=()
at_once=$(parallel_runs)
for entry in "${cases[@]}"; do
  wait_for_slot "$at_once"
  # shellcheck disable=SC2086
  run_case $entry >"$E2E_TMP/result-${entry// /-}" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
cat "$E2E_TMP"/result-*
failures=$(cat "$E2E_TMP"/result-* | grep -c '^FAIL')
passed=$(cat "$E2E_TMP"/result-* | grep -c '^ok ')
echo "sound cases: ${#cases[@]}, passed: $passed, failures: $failures, $((SECONDS - started)) s"
[ "$passed" -eq "${#cases[@]}" ] || fail "$((${#cases[@]} - passed)) sound cases failed"
echo "PASS"
