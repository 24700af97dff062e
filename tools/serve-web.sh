#!/usr/bin/env bash
# Builds the game's two web pages and serves them on this machine for local play:
#
#   tools/serve-web.sh [PORT]      then open http://127.0.0.1:PORT/ (PORT 8000 unless given)
#
# The pages ship the pictures and sounds that the desktop build makes, so that is built first
# (its programs are not). The finished pages are in build-web/web, ready for any static host:
# every file there is served as it is, the editor's search worker and its program among them,
# with no special headers.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
./setup.sh web
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target assets
emcmake cmake -S . -B build-web
cmake --build build-web -j"$(nproc)"
echo "Vornhale: http://127.0.0.1:$port/  (the level editor: http://127.0.0.1:$port/editor.html)"
echo "Ctrl+C stops the server."
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/web
