#!/usr/bin/env bash
# Builds the Debian packages from a copy of the tracked sources, checks them with lintian, checks
# their metainfo, desktop entries and manual pages, installs them with apt, saves a world with
# the installed editor in a user folder, and purges them again, checking that nothing of them is
# left. It changes the machine while it runs, so it needs root (or sudo without a password) and
# takes a lock that no second copy, from this build folder or any other, gets at the same time.
source "$(dirname "$0")/lib.sh"
require_tools
for tool in git dpkg-buildpackage dh lintian appstreamcli desktop-file-validate man apt-get flock; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || skip "installing the packages needs root or sudo without a password"
  as_root=(sudo -n)
fi
source_tree="$(cd "$(dirname "$0")/../.." && pwd)"
git -C "$source_tree" rev-parse --git-dir >/dev/null 2>&1 || skip "$source_tree is no git checkout"
began=$SECONDS

# --- One copy at a time on this machine -----------------------------------------------------------
lock_file="${TMPDIR:-/tmp}/vornhale-debian-package-test.lock"
exec {lock}>>"$lock_file" || fail "cannot open the lock $lock_file"
flock -w 1200 "$lock" || fail "another copy of this test held $lock_file for 20 minutes"

packages=(vornhale vornhale-data)
# Marks packages that this test installed, so that a run that was killed before it could purge
# them is cleaned up by the next run, and a user's own installation is never touched.
stamp=/var/tmp/vornhale-debian-package-test.installed
installed_by_us=""
installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}
apt_get() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600 "$@"
}
purge() {
  apt_get purge "${packages[@]}" >>"$E2E_TMP/purge.log" 2>&1
}
package_cleanup() {
  stop_program
  rm -rf "${work:-}"
  if [ -n "$installed_by_us" ]; then
    purge || echo "could not purge ${packages[*]}: $(tail -n 5 "$E2E_TMP/purge.log")" >&2
  fi
  if ! installed vornhale && ! installed vornhale-data; then
    "${as_root[@]}" rm -f "$stamp"
  fi
}
trap 'package_cleanup; e2e_cleanup' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

for package in "${packages[@]}"; do
  installed "$package" || continue
  [ -e "$stamp" ] || skip "$package is installed on this machine already; this test would remove it"
done
if [ -e "$stamp" ]; then
  echo "purging the packages an earlier run of this test left installed"
  purge || fail "cannot purge the packages an earlier run left: $(tail -n 5 "$E2E_TMP/purge.log")"
  "${as_root[@]}" rm -f "$stamp"
fi

# --- Build the packages from the tracked files only ----------------------------------------------
# In a folder of a fixed name, which the lock keeps to this run, so that a compiler cache in front
# of the compiler (./test.sh puts ccache there) finds the package's files again on the next run.
work="${lock_file%.lock}"
copy="$work/vornhale"
rm -rf "$work"
mkdir -p "$copy"
# A tracked file deleted in the working tree is left out, as git archive would leave it out of a
# commit that deletes it.
(cd "$source_tree" && git ls-files -z | tar --null --ignore-failed-read -T - -cf - 2>/dev/null) |
  tar -xf - -C "$copy" || fail "cannot copy the tracked sources"
[ -f "$copy/debian/rules" ] || fail "the copy has no debian/rules: is debian/ tracked?"
[ ! -e "$copy/game/sprites" ] || fail "the copy holds built pictures"
# The package's own tests are the suite's unit tests, which this suite runs anyway.
(cd "$copy" && DEB_BUILD_OPTIONS="parallel=$(nproc) nocheck" dpkg-buildpackage -us -uc -b -Pnocheck) \
  >"$work/build.log" 2>&1 || fail "dpkg-buildpackage failed: $(tail -n 20 "$work/build.log")"
version="$(sed -En 's/^project\(Vornhale VERSION ([0-9.]+) .*/\1/p' "$copy/CMakeLists.txt")"
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
arch="$(dpkg --print-architecture)"
program_deb="$work/vornhale_${version}_${arch}.deb"
data_deb="$work/vornhale-data_${version}_all.deb"
for deb in "$program_deb" "$data_deb"; do
  [ -f "$deb" ] || fail "no package $(basename "$deb"); built: $(cd "$work" && ls ./*.deb)"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "$(basename "$deb") has version $(dpkg-deb -f "$deb" Version), CMake $version"
done
[ "$(dpkg-deb -f "$data_deb" Architecture)" = all ] || fail "the data package is not Architecture: all"
echo "built in $((SECONDS - began)) s: $(cd "$work" && ls ./*.deb | tr '\n' ' ')"

# --- lintian -----------------------------------------------------------------------------------------
lintian --pedantic --display-info "$work/vornhale_${version}_${arch}.changes" >"$work/lintian.log" 2>&1
lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log"
if [ "$lintian_status" -ne 0 ] || grep -q '^E:' "$work/lintian.log"; then
  fail "lintian found errors (status $lintian_status)"
fi
echo "lintian: no errors"

# --- What the program package holds --------------------------------------------------------------
tree="$work/tree"
dpkg-deb -x "$program_deb" "$tree" || fail "cannot unpack $(basename "$program_deb")"
for component in vornhale vornhale-editor; do
  metainfo="$tree/usr/share/metainfo/$component.metainfo.xml"
  [ -f "$metainfo" ] || fail "no metainfo $component.metainfo.xml"
  report="$(appstreamcli validate --no-net "$metainfo" 2>&1)"
  echo "$report"
  grep -qE '^\s*E:|errors: [1-9]' <<<"$report" && fail "$component.metainfo.xml does not validate"
  grep -qF "<release version=\"$version\"" "$metainfo" ||
    fail "$component.metainfo.xml does not give the release $version"
  grep -qF "<launchable type=\"desktop-id\">$component.desktop</launchable>" "$metainfo" ||
    fail "$component.metainfo.xml does not launch $component.desktop"
  # Each screenshot is one of the project's own pictures, published under its web address.
  shots="$(grep -oE '<image>[^<]+</image>' "$metainfo" | sed -E 's|</?image>||g')"
  [ -n "$shots" ] || fail "$component.metainfo.xml shows no screenshots"
  for shot in $shots; do
    [ -f "$copy/docs/${shot##*/docs/}" ] && [ "${shot%/docs/*}" != "$shot" ] ||
      fail "$component.metainfo.xml shows $shot, which is no picture of docs/"
  done
  desktop="$tree/usr/share/applications/$component.desktop"
  desktop-file-validate "$desktop" || fail "$component.desktop is not a valid desktop entry"
  grep -qx "Exec=/usr/games/$component" "$desktop" || fail "$component.desktop: $(grep Exec "$desktop")"
done
for page in vornhale vornhale-editor; do
  manual="$tree/usr/share/man/man6/$page.6.gz"
  [ -f "$manual" ] || fail "no manual page $page.6"
  warnings="$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man warns about $page.6: $warnings"
  text="$(MANWIDTH=80 man -l "$manual" 2>/dev/null)"
  tail -n 1 <<<"$text" | grep -qF "Vornhale $version" || fail "$page.6 does not show version $version"
  grep -qF /usr/share/games/vornhale <<<"$text" ||
    fail "$page.6 does not name the installed game folder /usr/share/games/vornhale"
done
echo "metainfo, desktop entries and manual pages: ok"

# --- Install ---------------------------------------------------------------------------------------
# Which of the packages' folders were there before, so that the purge may leave them.
for deb in "$program_deb" "$data_deb"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^$'
done >"$work/contents"
while read -r path; do
  [ -e "$path" ] && echo "$path"
done <"$work/contents" >"$work/there-before"
: | "${as_root[@]}" tee "$stamp" >/dev/null || fail "cannot write $stamp"
installed_by_us=yes
apt_get install --no-install-recommends "$program_deb" "$data_deb" >"$work/install.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 20 "$work/install.log")"
for package in "${packages[@]}"; do
  installed "$package" || fail "$package is not installed after apt-get install"
  [ "$(dpkg-query -W -f='${Version}' "$package")" = "$version" ] || fail "$package is not $version"
done
dpkg -L "${packages[@]}" | grep -vx '/\.' | sort -u >"$work/installed-files" || fail "dpkg -L failed"
[ -x /usr/games/vornhale-editor ] || fail "no /usr/games/vornhale-editor"
[ -f /usr/share/games/vornhale/data/world.tga ] || fail "no world in /usr/share/games/vornhale"
echo "installed: $(wc -l <"$work/installed-files") paths"

# --- The installed editor saves into the user folder ------------------------------------------
home="$E2E_TMP/home"
data_home="$E2E_TMP/data home"
user="$data_home/vornhale"
mkdir -p "$home" "$E2E_TMP/elsewhere"
start_installed() {
  PROGRAM_OUT="$E2E_TMP/$1.out"
  PROGRAM_ERR="$E2E_TMP/$1.err"
  EXIT_STATUS=""
  (cd "$E2E_TMP/elsewhere" && exec env HOME="$home" XDG_DATA_HOME="$data_home" "/usr/games/$1") \
    >"$PROGRAM_OUT" 2>"$PROGRAM_ERR" &
  PROGRAM_PID=$!
}
quit() {
  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS: $(cat "$PROGRAM_ERR")"
}
start_display
start_installed vornhale-editor
wait_window
wait_started
[ "$(readlink -f "/proc/$PROGRAM_PID/exe")" = /usr/lib/games/vornhale/vornhale-editor ] ||
  fail "the launcher started $(readlink -f "/proc/$PROGRAM_PID/exe")"
[ "$(readlink -f "/proc/$PROGRAM_PID/cwd")" = "$(readlink -f "$user")" ] ||
  fail "the editor runs in $(readlink -f "/proc/$PROGRAM_PID/cwd"), not in $user"
# 'Z' pages the story while 'S' is held; the first save says that play has begun.
xdotool keydown z keydown s
for _ in $(seq 1 600); do
  grep -q "DONE!" "$PROGRAM_OUT" && break
  grep -q "FAILED" "$PROGRAM_OUT" && fail "the save failed: $(grep -m 1 FAILED "$PROGRAM_OUT")"
  program_running || fail "the editor ended before saving"
  sleep 0.1
done
xdotool keyup s keyup z
grep -q "DONE!" "$PROGRAM_OUT" || fail "the editor did not save within 60 s"
quit
# The first save of a run keeps what it replaced beside it: so the save landed here.
for file in world.tga objects; do
  [ -f "$user/data/$file" ] && [ ! -L "$user/data/$file" ] || fail "no saved $file in $user/data"
  [ -f "$user/data/$file.bak" ] || fail "no $file.bak in $user/data: the save went elsewhere"
done
[ -z "$(find "$home" -iname '*vornhale*')" ] || fail "the editor made a folder under HOME"
verify="$(dpkg --verify "${packages[@]}" 2>&1)"
[ -z "$verify" ] || fail "the installed files changed: $verify"
echo "installed editor saved into $user/data: ok"

# The installed game then plays the world saved there.
start_installed vornhale
wait_window
wait_started
[ "$(readlink -f "/proc/$PROGRAM_PID/cwd")" = "$(readlink -f "$user")" ] ||
  fail "the game runs in $(readlink -f "/proc/$PROGRAM_PID/cwd"), not in $user"
quit
stop_display
echo "installed game plays the saved world: ok"

# --- Purge: nothing of the packages is left, and the user's folder is kept -------------------
purge || fail "apt-get purge failed: $(tail -n 20 "$E2E_TMP/purge.log")"
installed_by_us=""
"${as_root[@]}" rm -f "$stamp"
for package in "${packages[@]}"; do
  state="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)"
  [ -z "$state" ] || [ "$state" = not-installed ] || fail "$package is still known to dpkg: $state"
done
left="$(while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  grep -qxF -- "$path" "$work/there-before" || echo "$path"
done <"$work/installed-files")"
[ -z "$left" ] || fail "left after the purge: $left"
[ -f "$user/data/world.tga.bak" ] || fail "the purge touched the user's folder"
echo "purged, nothing left: ok"
echo "the whole test took $((SECONDS - began)) s"
