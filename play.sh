#!/usr/bin/env bash
# Sets up the machine, builds the two programs with their pictures and sounds (not the tests or
# tools: ./test.sh builds those) and starts the game. ./play.sh editor starts the level editor.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh desktop
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target vornhale vornhale-editor assets
cd game
if [ "${1:-}" = editor ]; then exec ../build/vornhale-editor; fi
exec ../build/vornhale
