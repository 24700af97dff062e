#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted with the repository's .clang-format, then runs
# clang-tidy (.clang-tidy, warnings as errors) over every translation unit of the game, its tools
# and its tests, in parallel, skipping the files whose clean result it has seen before for the same
# text, flags, configuration and clang-tidy (a record kept in the user's cache folder, under
# vornhale/clang-tidy). Needs a configured build folder for its compile_commands.json:
#
#   tools/lint.sh [build-folder]        (default: build)
#
# Fixing what the format check finds: clang-format -i <files>.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath "${1:-build}")
jobs=$(nproc)
status=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
mapfile -t unformatted < <(printf '%s\n' "${sources[@]}" |
  xargs -P "$jobs" -n 16 sh -c 'for f; do clang-format --dry-run --Werror "$f" 2>/dev/null || echo "$f"; done' sh)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "lint: not formatted (clang-format -i to fix):"
  printf '  %s\n' "${unformatted[@]}"
  status=1
else
  echo "lint: format ok (${#sources[@]} files)"
fi

# The floors of src/, lowest first. A file includes its own floor and the floors below it, never
# one above: the platform stands on nothing of the game, and nothing but the top includes the
# program's entry and loop. The game floor holds the record and the world, objects and figure it
# holds by value, whose steps read it back, so its folders include each other.
floors=(platform game level editor app)
if ! python3 - "${floors[@]}" <<'EOF_FLOORS'; then
import pathlib, re, subprocess, sys
floors = {name: rank for rank, name in enumerate(sys.argv[1:])}
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
sources = subprocess.run(["git", "ls-files", "src"], capture_output=True, text=True,
                         check=True).stdout.split()
wrong = []
for source in sources:
    floor = source.split("/")[1]
    if floor not in floors:
        wrong.append(f"{source}: src/{floor} is on no floor")
        continue
    for number, line in enumerate(pathlib.Path(source).read_text().splitlines(), 1):
        match = include.match(line)
        if not match:
            continue
        target = match.group(1).split("/")[0]
        if target not in floors:
            wrong.append(f"{source}:{number}: includes \"{match.group(1)}\", which is under no floor of src/")
        elif floors[target] > floors[floor]:
            wrong.append(f"{source}:{number}: src/{floor} includes \"{match.group(1)}\" from the floor above it, src/{target}")
for line in wrong:
    print(f"  {line}")
sys.exit(1 if wrong else 0)
EOF_FLOORS
  echo "lint: an include runs up a floor (floors, lowest first: ${floors[*]})"
  status=1
else
  echo "lint: floors ok (${floors[*]})"
fi

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing; configure first: cmake -S . -B $build" >&2
  exit 1
fi

# The build compiles the game's logic and the common tests once for each build of the game. Each
# file is checked once, in the editor's build where it has one, which nearly halves the time: the
# editor build compiles every source of the player's, and the switch reaches the code only through
# editorBuild in conditions whose branches clang-tidy reads in either build (only the analyzer
# follows just the editor's). The fuzz targets exist only in the clang fuzzing configuration, so
# they are added here with the flags of the player's test support, less the fuzzer
# instrumentation, which clang-tidy does not need. The web pages' own sources are added with the
# flags of the web build, where emscripten is installed (./setup.sh web).
database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
web_sysroot=""
if command -v em-config >/dev/null; then web_sysroot="$(em-config CACHE)/sysroot"; fi
python3 - "$build/compile_commands.json" "$database/compile_commands.json" "$root" \
  "$web_sysroot" <<'EOF'
import json, pathlib, sys
source, target, root = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
web_sysroot = sys.argv[4]
def flags(entry):
    return entry.get("command") or " ".join(entry["arguments"])
every = json.load(open(source))
chosen = {}
for entry in every:
    if entry["file"] not in chosen or "VORNHALE_EDITOR=1" in flags(entry):
        chosen[entry["file"]] = entry
entries = list(chosen.values())
template = next(e for e in every
                if e["file"].endswith("tests/support/test_game.cpp")
                and "VORNHALE_EDITOR=0" in flags(e))
command = flags(template)
fuzz = root / "tests" / "fuzz"
for path in sorted(fuzz.glob("*.cpp")):
    entries.append({
        "directory": template["directory"],
        "command": command.replace(template["file"], str(path)) + f" -I{fuzz} -I{root}/tests/support",
        "file": str(path),
    })
if web_sysroot:
    web = (f"clang++ -target wasm32-unknown-emscripten --sysroot={web_sysroot} -DEMSCRIPTEN"
           " -D_LIBCPP_ABI_VERSION=2 -Xclang -iwithsysroot/include/compat -std=c++20"
           f" -I{root}/src -isystem /usr/include/stb -include {root}/src/platform/web_bit_cast.h"
           " -DVORNHALE_EDITOR=1 -DSTB_VORBIS_HEADER_ONLY")
    for name in ["src/platform/web_platform.cpp", "src/platform/openal_sound_engine.cpp",
                 "src/app/web_main.cpp", "src/app/web_search_worker.cpp",
                 "src/editor/worker_search.cpp"]:
        path = root / name
        entries.append({"directory": str(root), "command": f"{web} -c {path}", "file": str(path)})
json.dump(entries, open(target, "w"), indent=1)
EOF

echo "lint: clang-tidy over $(grep -c '"file"' "$database/compile_commands.json") translation units"
# A unit whose clean result was seen before, for the same text, flags, configuration and tool, is
# not checked again (tools/tidy_with_cache.py says how it tells).
tidy_cache="${XDG_CACHE_HOME:-$HOME/.cache}/vornhale/clang-tidy"
if tools/tidy_with_cache.py "$database" "$root" "$jobs" "$tidy_cache" \
    -header-filter="^$root/(src|tools|tests)/"; then
  echo "lint: clang-tidy ok"
else
  echo "lint: clang-tidy found problems"
  status=1
fi
exit $status
