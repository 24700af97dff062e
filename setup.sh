#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# Safe to run again: it installs only what is missing.
#
#   ./setup.sh          the desktop game: building and playing it, and its own tests (./play.sh)
#   ./setup.sh web      that, and emscripten for the browser build (tools/serve-web.sh; about
#                       110 MB to download, 820 MB on disk)
#   ./setup.sh all      that, and Chromium and Node.js with the browser tests' packages from npm
#                       (./test.sh; about 120 MB more to download, 460 MB more on disk)
set -euo pipefail
cd "$(dirname "$0")"

set_name=${1:-desktop}
case "$set_name" in
  desktop | web | all) ;;
  *)
    echo "usage: ./setup.sh [desktop|web|all]" >&2
    exit 2
    ;;
esac

packages=(
  build-essential cmake pkg-config ninja-build ccache
  libgl-dev libglu1-mesa-dev libglfw3-dev
  libsdl2-dev libsdl2-mixer-dev
  libstb-dev libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  xvfb xdotool x11-utils x11-xserver-utils x11-xkb-utils xkb-data imagemagick libosmesa6-dev
  desktop-file-utils ffmpeg
  debhelper lintian appstream man-db
)
if [ "$set_name" != desktop ]; then
  packages+=(emscripten)
fi
if [ "$set_name" = all ]; then
  packages+=(chromium)
  # A Node.js that is there already, from Debian or elsewhere, is kept.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
else
  echo "setup: installing ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
    as_root=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' library, at the versions package-lock.json pins; installed again only when
# the lock file has changed since.
if [ "$set_name" = all ]; then
  modules=tests/web/node_modules
  if [ ! -f "$modules/.package-lock.json" ] || [ tests/web/package-lock.json -nt "$modules/.package-lock.json" ]; then
    (cd tests/web && npm ci --no-audit --no-fund)
  fi
fi
