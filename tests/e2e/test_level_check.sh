#!/usr/bin/env bash
# The level checker: on the shipped world every memory can be reached and one run collects all
# ten, and the love bird's perch can be reached; a memory walled into the rock is reported as
# unreachable; bad use is refused.
set -euo pipefail

checker="$VORNHALE_BIN/check_level"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

status=0
"$checker" "$VORNHALE_GAME" >"$scratch/shipped.txt" || status=$?
cat "$scratch/shipped.txt"
[ "$status" -eq 0 ] || fail "the checker finds the shipped world unfinishable (status $status)"
[ "$(grep -c '^memory [0-9] at .*: reached in' "$scratch/shipped.txt")" -eq 10 ] ||
  fail "not all ten memories are reported reached"
grep -q '^one run collecting all ten: ' "$scratch/shipped.txt" || fail "no run collects all ten"
grep -q '^love bird at .*: the figure can stand beside it$' "$scratch/shipped.txt" ||
  fail "the love bird's perch cannot be reached"

# The same world with memory 4 moved deep into the rock under the sand, at x 4000, y 800.
mkdir -p "$scratch/walled/data"
ln -s "$VORNHALE_GAME/sprites" "$scratch/walled/sprites"
cp "$VORNHALE_GAME/data/world.tga" "$VORNHALE_GAME/data/objects" "$scratch/walled/data/"
perl -e 'open(my $f, "+<", $ARGV[0]) or die; binmode $f; seek($f, 32 + 16 * 4, 0);
         print $f pack("d<d<", 4000, 800); close $f or die' "$scratch/walled/data/objects"
status=0
"$checker" "$scratch/walled" "$scratch/walled.ppm" >"$scratch/walled.txt" || status=$?
cat "$scratch/walled.txt"
[ "$status" -eq 1 ] || fail "a walled-in memory gives status $status, not 1"
grep -q '^memory 4 at (4000, 800): NOT REACHABLE$' "$scratch/walled.txt" ||
  fail "the walled-in memory is not reported"
[ "$(grep -c ': reached in' "$scratch/walled.txt")" -eq 9 ] || fail "the other nine are not reached"
[ "$(head -c 15 "$scratch/walled.ppm")" = "P6 500 500 255" ] || fail "no picture of the search"

status=0
"$checker" "$scratch/no-such-folder" 2>"$scratch/missing.txt" || status=$?
[ "$status" -eq 2 ] || fail "a missing game folder gives status $status, not 2"
grep -q 'cannot enter' "$scratch/missing.txt" || fail "a missing game folder is not explained"
status=0
"$checker" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "no arguments gives status $status, not 2"
echo "PASS"
