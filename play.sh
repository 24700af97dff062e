#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it. ./play.sh editor starts the level editor.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd game
if [ "${1:-}" = editor ]; then exec ../build/vornhale-editor; fi
exec ../build/vornhale
