#!/usr/bin/env bash
# The level checker: the shipped world can be finished, every memory (numbered 1 to 10, as the
# editor's F1 to F10 place them) can be reached and one run collects all ten, and the love bird's
# perch can be reached; with a memory walled into the rock it cannot be finished, and the checker
# names the memory; bad use is refused.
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
for number in 1 2 3 4 5 6 7 8 9 10; do
  grep -q "^memory $number at .*: reached in" "$scratch/shipped.txt" ||
    fail "memory $number is not reported reached"
done
grep -q '^memory 0 ' "$scratch/shipped.txt" && fail "a memory numbered 0"
grep -q '^one run collecting all ten: ' "$scratch/shipped.txt" || fail "no run collects all ten"
grep -qx 'can be finished: one run collects all 10 memories' "$scratch/shipped.txt" ||
  fail "no verdict that the shipped world can be finished"
grep -q '^love bird at .*: the figure can stand beside it$' "$scratch/shipped.txt" ||
  fail "the love bird's perch cannot be reached"

# The same world with memory 5 (the fifth in the object file) moved deep into the rock under the
# sand, at x 4000, y 800.
mkdir -p "$scratch/walled/data"
ln -s "$VORNHALE_GAME/sprites" "$scratch/walled/sprites"
cp "$VORNHALE_GAME/data/world.tga" "$VORNHALE_GAME/data/objects" "$scratch/walled/data/"
perl -e 'open(my $f, "+<", $ARGV[0]) or die; binmode $f; seek($f, 32 + 16 * 4, 0);
         print $f pack("d<d<", 4000, 800); close $f or die' "$scratch/walled/data/objects"
status=0
"$checker" "$scratch/walled" "$scratch/walled.ppm" >"$scratch/walled.txt" || status=$?
cat "$scratch/walled.txt"
[ "$status" -eq 1 ] || fail "a walled-in memory gives status $status, not 1"
grep -q '^memory 5 at (4000, 800): NOT REACHABLE$' "$scratch/walled.txt" ||
  fail "the walled-in memory is not reported"
grep -qx 'cannot be finished: the best run found collects 9 of 10 memories; it misses memory 5; memory 5 cannot be reached at all' \
  "$scratch/walled.txt" || fail "no verdict that names the walled-in memory"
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
