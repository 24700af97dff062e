#!/usr/bin/env bash
# Times the test command of a commit on a fresh clone, held to chosen processors, with a chosen
# cache folder, and prints how long each stage took:
#
#   tools/time-test-command.sh COMMIT PROCESSORS CACHE [FOLDER]
#
#   COMMIT       what to clone from this repository (a commit, branch or tag)
#   PROCESSORS   the processors to run on, as taskset -c takes them (0,1 or 2-5), or "all"
#   CACHE        the cache folder ($XDG_CACHE_HOME) of the run; "empty" takes a new empty one.
#                Give the same folder to a second run to time it with the caches of the first.
#   FOLDER       where to clone (default: a new folder under /tmp); it is kept, for a look at
#                the builds, and any earlier copy is removed first
#
# The output of ./test.sh goes to FOLDER.log. The stage times are ./test.sh's own table where it
# prints one; for a commit whose ./test.sh does not, they are taken from a trace of its top-level
# commands. Two runs side by side compare fairly on disjoint processors (0,1 and 2,3).
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
commit=$1 processors=$2 cache=$3
source_repo=$(cd "$(dirname "$0")/.." && pwd)
folder=${4:-$(mktemp -d /tmp/vornhale-timed-XXXXXX)}
if [ "$cache" = empty ]; then cache=$(mktemp -d /tmp/vornhale-cache-XXXXXX); fi
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
[ "$processors" != all ] || processors=0-$(($(getconf _NPROCESSORS_ONLN) - 1))

rm -rf "$folder"
git clone -q "$source_repo" "$folder"
git -C "$folder" checkout -q "$commit"
log=$folder.log
trace=$folder.trace
echo "timing $(git -C "$folder" log --oneline -1) in $folder"
echo "  processors $processors ($(taskset -c "$processors" nproc)), cache $cache, log $log"

began=$EPOCHREALTIME
status=0
# The trace goes to its own descriptor, with the time each command began.
(cd "$folder" && exec 9>"$trace" && XDG_CACHE_HOME=$cache taskset -c "$processors" \
  bash -c 'PS4="+ \$EPOCHREALTIME "; BASH_XTRACEFD=9; set -x; . ./test.sh' ./test.sh) \
  >"$log" 2>&1 || status=$?
ended=$EPOCHREALTIME

if grep -q '^Stages (' "$log"; then
  sed -n '/^Stages (/,$p' "$log"
else
  echo "Top-level commands (seconds each):"
  awk -v ended="$ended" '/^\+\+ [0-9]/ {
      if (command != "") printf "  %6.0f s  %s\n", $2 - began, command
      began = $2; command = substr($0, index($0, $3))
    }
    END { if (command != "") printf "  %6.0f s  %s\n", ended - began, command }' "$trace" |
    awk '$1 >= 1'
fi
awk -v a="$began" -v b="$ended" -v s="$status" 'BEGIN { printf "total %.0f s, status %d\n", b - a, s }'
