# shellcheck shell=bash
# Timed stages of a long script. Source it, then:
#
#   stage NAME COMMAND...   run COMMAND now, as the stage NAME
#   lane NAME COMMAND...    run COMMAND, which may run stages of its own, beside what follows;
#                           its output is held until the lane is joined
#   join NAME               wait for the lane NAME and print its output; fails if it failed
#
# However the script ends, it then waits for the lanes still running and prints how long each
# stage took and how it ended: a failure shows which stages ran, and which one failed.

stages_folder=$(mktemp -d)
stages_began=$EPOCHREALTIME
current_stage=""
declare -A lane_pids=()

stage() {
  local name=$1
  shift
  current_stage=$name
  echo "== $name"
  echo "$name $EPOCHREALTIME" >>"$stages_folder/began"
  "$@"
  echo "$name $EPOCHREALTIME ok" >>"$stages_folder/ended"
  current_stage=""
}

# Notes the stage that was running when a shell ended with STATUS.
stage_ended() {
  [ -z "$current_stage" ] || echo "$current_stage $EPOCHREALTIME failed($1)" >>"$stages_folder/ended"
  current_stage=""
}

lane() {
  local name=$1
  shift
  (
    trap 'stage_ended $?' EXIT
    "$@"
  ) >"$stages_folder/$name.log" 2>&1 &
  lane_pids[$name]=$!
}

join() {
  local name=$1 status=0
  wait "${lane_pids[$name]}" || status=$?
  unset "lane_pids[$name]"
  cat "$stages_folder/$name.log"
  return "$status"
}

stages_report() {
  stage_ended "$1"
  local name
  for name in "${!lane_pids[@]}"; do join "$name" || true; done
  echo "Stages (wall-clock seconds; lanes ran beside each other):"
  touch "$stages_folder/began" "$stages_folder/ended"
  awk -v now="$EPOCHREALTIME" -v began="$stages_began" '
    FNR == NR { ended[$1] = $2; how[$1] = $3; next }
    { end = ($1 in ended) ? ended[$1] : now
      printf "  %-20s %6.0f s  %s\n", $1, end - $2, ($1 in how) ? how[$1] : "stopped" }
    END { printf "  %-20s %6.0f s\n", "all", now - began }' \
    "$stages_folder/ended" "$stages_folder/began"
  rm -rf "$stages_folder"
}
trap 'stages_report $?' EXIT
