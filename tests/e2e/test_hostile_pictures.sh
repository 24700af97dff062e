#!/bin/bash
# Every picture the game loads, replaced in turn by a missing, empty, cut-off or hostile file,
# ends the real program with the failure message naming that picture and status -1 (255), never
# with a crash or a hang. The player build runs the whole matrix; the editor build a few pictures.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_extra.sh"
require_tools
trap 'e2e_cleanup; stop_private_display' EXIT
start_private_display

# The game's own catalogue: a line for each picture in load order, the file first and last who
# loads it (setup, loop or story). The editor build runs the first picture of the setup and of the
# loop, and the last story page.
catalogue="$E2E_TMP/catalogue"
"$VORNHALE_BIN/tests/vornhale_picture_catalogue" >"$catalogue" || fail "no picture catalogue"
mapfile -t pictures < <(cut -d ' ' -f 1 "$catalogue")
mapfile -t editor_pictures < <(awk '$7 != "story" && !seen[$7]++ { print $1 }
  $7 == "story" { last = $1 } END { print last }' "$catalogue")
[ "${#pictures[@]}" -gt 0 ] && [ "${#editor_pictures[@]}" -eq 3 ] || fail "a short catalogue"

# Without sounds the program starts faster; a missing sound plays nothing.
export CASES_BASE="$E2E_TMP/base"
mkdir -p "$CASES_BASE" "$E2E_TMP/variants" "$E2E_TMP/cases"
cp -r "$VORNHALE_GAME/sprites" "$CASES_BASE/" || fail "could not copy the pictures"
[ -d "$VORNHALE_GAME/data" ] && cp -r "$VORNHALE_GAME/data" "$CASES_BASE/"

# The damaged forms of each picture, made from its real header so that only one thing is wrong.
variant_dir="$E2E_TMP/variants"
python3 - "$CASES_BASE" "$variant_dir" "${pictures[@]}" <<'EOF' || fail "no damaged pictures made"
import os, struct, sys

base, out, names = sys.argv[1], sys.argv[2], sys.argv[3:]

def header(kind, width, height, depth, *, map_type=0, map_first=0, map_length=0, map_depth=0):
    return struct.pack("<BBBHHBHHHHBB", 0, map_type, kind, map_first, map_length, map_depth,
                       0, 0, width, height, depth, 8)

for name in names:
    data = open(os.path.join(base, name), "rb").read()
    width, height = struct.unpack_from("<HH", data, 12)
    pixels = width * height
    variants = {
        "empty": b"",
        "truncated": data[: len(data) // 2],
        "huge": header(2, 65535, 65535, 32) + bytes(64),
        # A colour map of 65,535 entries in a file of a few bytes.
        "map_past_end": header(1, width, height, 8, map_type=1, map_length=65535, map_depth=24)
        + bytes(16),
        "map_without_entries": header(1, width, height, 8, map_type=1, map_depth=24)
        + bytes(pixels),
        "map_entry_size": header(1, width, height, 8, map_type=1, map_length=2, map_depth=7)
        + bytes(2 + pixels),
        # Every colour index points past a map of two entries.
        "index_past_map": header(1, width, height, 8, map_type=1, map_length=2, map_depth=24)
        + bytes(6) + bytes([200]) * pixels,
        # A map said to start at entry 3000.
        "map_first_entry": header(1, width, height, 8, map_type=1, map_first=3000, map_length=2,
                                  map_depth=24)
        + bytes(6 + pixels),
        # Repeat packets for half the picture, then the file ends.
        "runs_stop_short": header(10, width, height, 32)
        + bytes([0xFF, 1, 2, 3, 255]) * (pixels // 256),
        # A packet of 128 literal pixels that holds only ten.
        "run_past_end": header(10, width, height, 32) + bytes([0x7F]) + bytes(40),
    }
    folder = os.path.join(out, name)
    os.makedirs(folder, exist_ok=True)
    for variant, content in variants.items():
        with open(os.path.join(folder, variant), "wb") as f:
            f.write(content)
EOF
variants="missing empty truncated huge map_past_end map_without_entries map_entry_size
  index_past_map map_first_entry runs_stop_short run_past_end"

# Prints "ok" or "FAIL" with the reason, then the case, for one program run.
run_picture_case() {
  local program="$1" picture="$2" variant="$3" lines_before="$4"
  local dir="$E2E_TMP/cases/$program-${picture//\//-}-$variant" status=0
  # Linked copies are cheap; the picture under test is unlinked before it is replaced.
  cp -al "$CASES_BASE" "$dir"
  rm -f "$dir/$picture"
  if [ "$variant" != missing ] && ! cp "$E2E_TMP/variants/$picture/$variant" "$dir/$picture"; then
    echo "FAIL(no such form) $program $picture $variant"
    return
  fi
  (cd "$dir" && exec timeout -s KILL 20 env ${VORNHALE_PRELOAD:+LD_PRELOAD="$VORNHALE_PRELOAD"} \
    "$VORNHALE_BIN/$program") >"$dir/out" 2>"$dir/err" || status=$?
  local expected="Image file failed to load correctly: $picture" verdict="ok"
  if [ "$status" -eq 137 ]; then
    verdict="FAIL(hang)"
  elif [ "$status" -gt 128 ] && [ "$status" -ne 255 ]; then
    verdict="FAIL(signal $((status - 128)))"
  elif [ "$status" -ne 255 ]; then
    verdict="FAIL(status $status)"
  elif [ "$(tail -n 1 "$dir/out")" != "$expected" ]; then
    verdict="FAIL(last line: $(tail -n 1 "$dir/out"))"
  elif [ "$(wc -l <"$dir/out")" -ne $((lines_before + 1)) ]; then
    verdict="FAIL($(wc -l <"$dir/out") lines printed)"
  fi
  echo "$verdict $program $picture $variant"
  rm -rf "$dir"
}
export -f run_picture_case
export E2E_TMP VORNHALE_BIN DISPLAY VORNHALE_PRELOAD

# The setup's pictures fail before the three OpenGL lines are printed, the others after them.
lines_before() {
  awk -v picture="$1" '$1 == picture { print ($7 == "setup" ? 0 : 3) }' "$catalogue"
}
{
  for picture in "${pictures[@]}"; do
    for variant in $variants; do echo "vornhale $picture $variant $(lines_before "$picture")"; done
  done
  for picture in "${editor_pictures[@]}"; do
    for variant in $variants; do
      echo "vornhale-editor $picture $variant $(lines_before "$picture")"
    done
  done
} >"$E2E_TMP/case-list"

started=$SECONDS
xargs -P "$(parallel_runs)" -L 1 bash -c 'run_picture_case "$@"' cases <"$E2E_TMP/case-list" \
  >"$E2E_TMP/results"
cases=$(wc -l <"$E2E_TMP/case-list")
ran=$(wc -l <"$E2E_TMP/results")
failures=$(grep -vc '^ok ' "$E2E_TMP/results")
grep -v '^ok ' "$E2E_TMP/results"
echo "picture cases: $cases (${#pictures[@]} pictures x $(wc -w <<<"$variants") forms, plus" \
  "${#editor_pictures[@]} pictures in the editor), ran: $ran, failures: $failures," \
  "$((SECONDS - started)) s"
[ "$ran" -eq "$cases" ] || fail "only $ran of $cases cases ran"
[ "$failures" -eq 0 ] || fail "$failures picture cases did not end with the failure message"
echo "PASS"
