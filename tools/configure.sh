#!/usr/bin/env bash
# Configures a build folder for Ninja, with ccache in front of the compiler:
#
#   tools/configure.sh FOLDER COMMAND...     e.g. tools/configure.sh build cmake -DVORNHALE_SANITIZE=ON
#                                            or   tools/configure.sh build-web emcmake cmake
#
# The cache is kept in the user's cache folder ($XDG_CACHE_HOME or ~/.cache, vornhale/ccache), so
# that builds of every clone on this machine share it: paths below the clone are hashed relative
# to it. Files that the compiles read but ccache does not see, named in CCACHE_EXTRAFILES (as
# ccache takes it), are hashed with every compile. A folder configured earlier for another
# generator is configured anew.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$1
shift
if [ -f "$folder/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' \
  "$folder/CMakeCache.txt"; then
  rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
fi
launcher="env;CCACHE_DIR=${XDG_CACHE_HOME:-$HOME/.cache}/vornhale/ccache;CCACHE_BASEDIR=$root"
launcher+=";CCACHE_NOHASHDIR=true"
[ -z "${CCACHE_EXTRAFILES:-}" ] || launcher+=";CCACHE_EXTRAFILES=$CCACHE_EXTRAFILES"
launcher+=";ccache"
"$@" -S "$root" -B "$folder" -G Ninja -DCMAKE_C_COMPILER_LAUNCHER="$launcher" \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"
