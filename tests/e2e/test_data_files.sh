#!/bin/bash
# Data files as a designer meets them. A world that an image editor saved in another layout of
# the picture (run-length compressed, first row at the top, 32 bits with alpha) loads as the same
# world: the editor's save writes back the original bytes, and nothing is reported. A world of
# another size, and data files that are missing, are named in one console line each by both
# programs, which then start as usual and end with status 0 on Escape.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
require_tools
start_display

originals="$E2E_TMP/originals"
write_known_data "$originals"

# Prints bytes 2, 16 and 17 of a TGA file's header: image type, pixel depth and descriptor.
header_of() {
  python3 -c 'import sys; h = open(sys.argv[1], "rb").read(18); print(h[2], h[16], h[17])' "$1"
}

# name|ImageMagick options|image type, depth and descriptor the file must have
layouts=(
  "run-length compressed|-compress RLE|10 24 0"
  "run-length compressed, first row at the top|-flip -orient TopLeft -compress RLE|10 24 32"
  "32 bits with alpha|-alpha on|2 32 8"
)
for entry in "${layouts[@]}"; do
  IFS='|' read -r name options expected_header <<<"$entry"
  rm -rf "$E2E_TMP/game"
  prepare_game
  rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"
  cp -r "$originals" "$GAME_DIR/data"
  # shellcheck disable=SC2086  # the options are words
  convert "$originals/world.tga" $options "$GAME_DIR/data/world.tga" ||
    fail "$name: ImageMagick cannot write the world"
  [ "$(header_of "$GAME_DIR/data/world.tga")" = "$expected_header" ] ||
    fail "$name: ImageMagick wrote a header of $(header_of "$GAME_DIR/data/world.tga")"
  cp "$GAME_DIR/data/world.tga" "$E2E_TMP/converted.tga"

  start_program vornhale-editor
  wait_window
  wait_started
  xdotool keydown z keydown s
  wait_output "SAVING MAP..." 20
  sleep 0.2
  xdotool keyup s keyup z
  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "$name: the editor ended with status $EXIT_STATUS"
  grep -q '^data/' "$PROGRAM_OUT" && fail "$name: the start reported $(grep -m 1 '^data/' "$PROGRAM_OUT")"
  grep -q 'FAILED' "$PROGRAM_OUT" && fail "$name: $(grep -m 1 FAILED "$PROGRAM_OUT")"
  cmp -s "$GAME_DIR/data/world.tga" "$originals/world.tga" ||
    fail "$name: the saved world differs from the world ImageMagick was given"
  cmp -s "$GAME_DIR/data/world.tga.bak" "$E2E_TMP/converted.tga" ||
    fail "$name: the backup is not the file ImageMagick wrote"
  echo "ok: $name ($(stat -c %s "$E2E_TMP/converted.tga") bytes) loads as the same world"
done

# name|setup|the lines each program must print before the driver's three
other_size_line="data/world.tga: a 250 x 250 picture, not 500 x 500; read as raw pixels from byte 18"
no_world_line="data/world.tga: No such file or directory; the world is empty"
no_objects_line="data/objects: No such file or directory; the default places are kept"
cases=(
  "a world of another size|convert $originals/world.tga -sample 250x250 data/world.tga|$other_size_line"
  "no data files|rm data/world.tga data/objects|$no_world_line
$no_objects_line"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r -d '' name setup lines <<<"$entry"
  lines="${lines%$'\n'}"
  for program in vornhale-editor vornhale; do
    rm -rf "$E2E_TMP/game"
    prepare_game
    rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"
    cp -r "$originals" "$GAME_DIR/data"
    (cd "$GAME_DIR" && eval "$setup") || fail "$name: cannot set up the files"
    start_program "$program"
    wait_window
    count=$(($(printf '%s\n' "$lines" | wc -l) + 3))
    for _ in $(seq 1 600); do
      [ "$(wc -l <"$PROGRAM_OUT")" -ge "$count" ] && break
      program_running || fail "$name: $program ended during start-up"
      sleep 0.05
    done
    # Play goes on: the program keeps running until Escape ends it as usual.
    sleep 0.5
    program_running || fail "$name: $program ended by itself"
    quit_with_key Escape
    [ "$EXIT_STATUS" -eq 0 ] || fail "$name: $program ended with status $EXIT_STATUS"
    [ "$(wc -l <"$PROGRAM_OUT")" -eq "$count" ] ||
      fail "$name: $program printed $(wc -l <"$PROGRAM_OUT") lines, not $count"
    [ "$(head -n "$((count - 3))" "$PROGRAM_OUT")" = "$lines" ] ||
      fail "$name: $program began with: $(head -n "$((count - 3))" "$PROGRAM_OUT")"
    echo "ok: $name: $program says so and plays on"
  done
done
echo "PASS"
