#!/usr/bin/env bash
# Installs the game under a temporary prefix with a space in it and checks where everything went,
# that the desktop entries are valid, that the installed game starts in the installed game folder,
# and that the installed editor works in the user's own copy of the world: made on the first
# start, saved into, kept on the next start, and never writing into the installation.
source "$(dirname "$0")/lib.sh"
require_tools
command -v desktop-file-validate >/dev/null 2>&1 || skip "desktop-file-validate is not installed"
command -v cmake >/dev/null 2>&1 || skip "cmake is not installed"

prefix="$E2E_TMP/installed games"
cmake --install "$VORNHALE_BIN" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$E2E_TMP/install.log")"
game="$prefix/share/vornhale"

# --- What went where ---------------------------------------------------------------------------
for launcher in vornhale vornhale-editor; do
  [ -x "$prefix/bin/$launcher" ] || fail "no launcher bin/$launcher"
  [ -x "$prefix/libexec/vornhale/$launcher" ] || fail "no program libexec/vornhale/$launcher"
  # The programs are private; only the launchers are commands.
  [ "$(head -n 1 "$prefix/bin/$launcher")" = "#!/bin/sh" ] || fail "bin/$launcher is no launcher"
done
for file in data/world.tga data/objects; do
  cmp -s "$VORNHALE_GAME/$file" "$game/$file" || fail "the installed $file is not the shipped one"
done
for folder in sprites sound; do
  diff -r "$VORNHALE_GAME/$folder" "$game/$folder" >/dev/null ||
    fail "the installed $folder folder differs from the game's"
done
[ -f "$prefix/libexec/vornhale/user-folder.sh" ] || fail "the launchers' shared part is not installed"
[ -f "$game/sprites/spoilers/spoilers0.tga" ] || fail "the story pictures are not installed"
[ -n "$(find "$game/sound" -name '*.ogg')" ] || fail "no sounds installed"
for size in 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vornhale.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] ||
    fail "the ${size}x${size} icon is $(identify -format '%m %wx%h' "$icon")"
done
icon="$prefix/share/icons/hicolor/64x64/apps/vornhale.png"
[ "$(convert "$icon" -format '%[fx:p{0,0}.a] %[fx:p{32,32}.a]' info:)" = "0 1" ] ||
  fail "the icon should have clear corners and an opaque middle"
for entry in vornhale vornhale-editor; do
  desktop="$prefix/share/applications/$entry.desktop"
  [ -f "$desktop" ] || fail "no desktop entry $entry.desktop"
  desktop-file-validate "$desktop" || fail "$entry.desktop is not a valid desktop entry"
  # The launcher's path has a space, so it is quoted.
  grep -qxF "Exec=\"$prefix/bin/$entry\"" "$desktop" ||
    fail "$entry.desktop: $(grep Exec "$desktop")"
  grep -qx "Icon=vornhale" "$desktop" || fail "$entry.desktop names another icon"
done
# A staged installation names the launchers where they will finally be, not in the stage.
DESTDIR="$E2E_TMP/stage" cmake --install "$VORNHALE_BIN" --prefix /opt/vornhale \
  >"$E2E_TMP/stage.log" 2>&1 || fail "staging failed: $(tail -n 5 "$E2E_TMP/stage.log")"
staged="$E2E_TMP/stage/opt/vornhale/share/applications/vornhale.desktop"
grep -qx "Exec=/opt/vornhale/bin/vornhale" "$staged" ||
  fail "the staged desktop entry does not start /opt/vornhale/bin/vornhale"
rm -rf "$E2E_TMP/stage"
echo "installed files: ok"

# Nothing may change inside the installation from here on.
checksums() {
  (cd "$prefix" && find . -print0 | sort -z | xargs -0 ls -ld --time-style=+%s -- &&
    find . -type f -print0 | sort -z | xargs -0 sha256sum --)
}

# Root ignores permissions, so the launchers then run in a mount namespace of their own in which
# the installation is mounted read-only; otherwise taking away the write permission does it.
run_read_only=()
if [ "$(id -u)" -eq 0 ]; then
  read_only=(unshare -m --propagation private sh -c
    'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$prefix")
  if "${read_only[@]}" sh -c '! touch "$0/probe"' "$prefix" 2>/dev/null; then
    run_read_only=("${read_only[@]}")
    echo "the installation is mounted read-only"
  fi
else
  chmod -R a-w "$prefix"
  trap 'chmod -R u+w "$prefix"; e2e_cleanup' EXIT
  echo "the installation is not writable"
fi
checksums >"$E2E_TMP/install.sums"
unchanged() {
  checksums >"$E2E_TMP/install.now"
  cmp -s "$E2E_TMP/install.sums" "$E2E_TMP/install.now"
}

# Starts an installed launcher from a folder of its own, like start_program: start_launcher NAME
# [VARIABLE=VALUE...] sets the environment beside DISPLAY (HOME and XDG_DATA_HOME are unset unless
# given).
start_launcher() {
  local name="$1"
  shift
  PROGRAM_OUT="$E2E_TMP/$name.out"
  PROGRAM_ERR="$E2E_TMP/$name.err"
  WINDOW=""
  EXIT_STATUS=""
  mkdir -p "$E2E_TMP/elsewhere"
  (cd "$E2E_TMP/elsewhere" && exec "${run_read_only[@]}" env -u HOME -u XDG_DATA_HOME "$@" \
    ${VORNHALE_PRELOAD:+LD_PRELOAD="$VORNHALE_PRELOAD"} "$prefix/bin/$name") \
    >"$PROGRAM_OUT" 2>"$PROGRAM_ERR" &
  PROGRAM_PID=$!
}

# The folder the running program works in.
program_folder() {
  readlink -f "/proc/$PROGRAM_PID/cwd"
}

quit() {
  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
}

# How many saves the editor has finished.
saves() {
  grep -o "DONE!" "$PROGRAM_OUT" | wc -l
}

# Waits (up to 30 s) until the editor has finished at least N saves.
wait_saves() {
  for _ in $(seq 1 300); do
    [ "$(saves)" -ge "$1" ] && return 0
    program_running || fail "the editor ended before saving"
    grep -q "FAILED" "$PROGRAM_OUT" && fail "a save failed: $(grep -m 1 FAILED "$PROGRAM_OUT")"
    sleep 0.1
  done
  fail "the editor finished fewer than $1 saves within 30 s"
}

# The player's x in an object file.
start_x() {
  od -An -t f8 -N 8 "$1" | tr -d ' '
}

start_display

# --- The game runs in the installed game folder and writes nothing -----------------------------
home="$E2E_TMP/player home"
mkdir -p "$home"
start_launcher vornhale HOME="$home"
wait_window
wait_started
[ "$(program_folder)" = "$(readlink -f "$game")" ] ||
  fail "the game runs in $(program_folder), not in the installed game folder"
quit
[ -z "$(find "$home" -iname "*vornhale*")" ] || fail "the game made a folder of its own under HOME"
echo "game: ok"

# --- First start of the editor: the user folder is made under XDG_DATA_HOME ---------------------
home="$E2E_TMP/editor home"
data_home="$E2E_TMP/data home"
user="$data_home/vornhale"
mkdir -p "$home"
start_launcher vornhale-editor HOME="$home" XDG_DATA_HOME="$data_home"
wait_window
wait_started
[ "$(program_folder)" = "$(readlink -f "$user")" ] ||
  fail "the editor runs in $(program_folder), not in $user"
for file in data/world.tga data/objects; do
  cmp -s "$game/$file" "$user/$file" || fail "$user/$file is not a copy of the shipped one"
done
for folder in sprites sound; do
  [ "$(readlink -f "$user/$folder")" = "$(readlink -f "$game/$folder")" ] ||
    fail "$user/$folder does not lead to the installed $folder"
done
# Keys are read by level once a step, so each is held until its effect shows: 'Z' pages the story
# while 'S' is held, and the first save says that play has begun. Then the figure flies right,
# and Right is still held while two more saves are made: a program slowed by a busy machine may
# poll a short press and its release together and never see the key down.
xdotool keydown z keydown s
wait_saves 1
xdotool keyup s keyup z
xdotool keydown Right
sleep 0.5
before=$(saves)
xdotool keydown s
wait_saves $((before + 2))
xdotool keyup s keyup Right
quit
grep -q "FAILED" "$PROGRAM_OUT" && fail "a save failed: $(grep -m 1 FAILED "$PROGRAM_OUT")"
installed_x="$(start_x "$game/data/objects")"
saved_x="$(start_x "$user/data/objects")"
awk -v a="$saved_x" -v b="$installed_x" 'BEGIN { exit !(a > b) }' ||
  fail "the saved start x $saved_x is not right of the shipped $installed_x"
[ -z "$(find "$home" -iname "*vornhale*")" ] || fail "the editor made a folder under HOME"
unchanged || fail "the installation changed"
cp "$user/data/objects" "$E2E_TMP/saved-objects"
cp "$user/data/world.tga" "$E2E_TMP/saved-world.tga"
echo "editor, first start and save: ok"

# --- Second start: the saved world is kept ------------------------------------------------------
start_launcher vornhale-editor HOME="$home" XDG_DATA_HOME="$data_home"
wait_window
wait_started
quit
cmp -s "$E2E_TMP/saved-objects" "$user/data/objects" || fail "the saved objects were replaced"
cmp -s "$E2E_TMP/saved-world.tga" "$user/data/world.tga" || fail "the saved world was replaced"
unchanged || fail "the installation changed"
echo "editor, second start: ok"

# --- Once the editor has made the user's folder, the game plays the world saved there ----------
start_launcher vornhale HOME="$home" XDG_DATA_HOME="$data_home"
wait_window
wait_started
[ "$(program_folder)" = "$(readlink -f "$user")" ] ||
  fail "the game runs in $(program_folder), not in the editor's folder $user"
quit
unchanged || fail "the installation changed"
echo "game, edited world: ok"

# --- The launchers' choices, with stand-ins for the programs in a moved installation -----------
# The launchers find everything from their own place, so a copy of the installation elsewhere
# works as well. The stand-ins print the folder they were started in.
moved="$E2E_TMP/moved install"
cp -a "$prefix" "$moved"
chmod -R u+w "$moved"
for program in vornhale vornhale-editor; do
  printf '#!/bin/sh\npwd -P\n' >"$moved/libexec/vornhale/$program"
done
moved_game="$(readlink -f "$moved/share/vornhale")"

# Runs a launcher of the moved installation: run_moved NAME [VARIABLE=VALUE...]; sets OUT, ERR
# and STATUS.
run_moved() {
  local name="$1"
  shift
  OUT="$(cd "$E2E_TMP/elsewhere" && env -u HOME -u XDG_DATA_HOME "$@" "$moved/bin/$name" \
    2>"$E2E_TMP/moved.err")"
  STATUS=$?
  ERR="$(cat "$E2E_TMP/moved.err")"
}

run_moved vornhale
[ "$STATUS" -eq 0 ] && [ "$OUT" = "$moved_game" ] ||
  fail "the moved game launcher started in '$OUT' (status $STATUS): $ERR"

# Where the editor's folder goes: a HOME with odd characters, and an XDG_DATA_HOME that is not an
# absolute path (ignored, as the XDG rule says).
odd_home="$E2E_TMP/-odd \"home\" \$HOME * 'x'"
mkdir -p "$odd_home"
xdg_home="$odd_home/xdg data"
for xdg in unset "" relative/data "$xdg_home"; do
  rm -rf "$odd_home/.local" "$E2E_TMP/elsewhere/relative"
  expected="$odd_home/.local/share/vornhale"
  if [ "$xdg" = unset ]; then
    run_moved vornhale-editor HOME="$odd_home"
  else
    run_moved vornhale-editor HOME="$odd_home" XDG_DATA_HOME="$xdg"
    [ "$xdg" = "$xdg_home" ] && expected="$xdg_home/vornhale"
  fi
  [ "$STATUS" -eq 0 ] && [ "$OUT" = "$expected" ] ||
    fail "with XDG_DATA_HOME '$xdg' the editor started in '$OUT', not '$expected':" \
      "status $STATUS, $ERR"
  cmp -s "$moved_game/data/objects" "$expected/data/objects" ||
    fail "no objects copied to $expected"
  [ "$(readlink "$expected/sound")" = "$moved_game/sound" ] || fail "no sound link in $expected"
  [ -e "$E2E_TMP/elsewhere/relative" ] && fail "a relative XDG_DATA_HOME was used"
done

# A world of the user's own is kept and only what is missing is copied; a real folder of pictures
# is left alone and a link that leads nowhere is mended.
user="$odd_home/.local/share/vornhale"
rm -rf "$user"
mkdir -p "$user/data" "$user/sound"
echo "my world" >"$user/data/world.tga"
echo "my sound" >"$user/sound/mine.ogg"
ln -s "$E2E_TMP/nowhere" "$user/sprites"
run_moved vornhale-editor HOME="$odd_home"
[ "$STATUS" -eq 0 ] || fail "the editor launcher failed with status $STATUS: $ERR"
[ "$(cat "$user/data/world.tga")" = "my world" ] || fail "the user's world was replaced"
cmp -s "$moved_game/data/objects" "$user/data/objects" || fail "the missing objects were not copied"
[ "$(ls "$user/sound")" = mine.ogg ] || fail "the user's sound folder was changed"
[ "$(readlink "$user/sprites")" = "$moved_game/sprites" ] || fail "the broken sprites link was kept"
[ -z "$(find "$user" -name '*.copy-*')" ] || fail "a partial copy was left behind"

# The game plays in that folder; with its pictures unreachable or with no world there it keeps to
# the installed game folder.
run_moved vornhale HOME="$odd_home"
[ "$STATUS" -eq 0 ] && [ "$OUT" = "$(readlink -f "$user")" ] ||
  fail "the game launcher started in '$OUT', not in the user's folder (status $STATUS): $ERR"
rm "$user/sprites"
ln -s "$E2E_TMP/nowhere" "$user/sprites"
run_moved vornhale HOME="$odd_home"
[ "$OUT" = "$moved_game" ] || fail "with no pictures in the user's folder the game ran in '$OUT'"
rm -rf "$user/sprites" "$user/data/world.tga"
ln -s "$moved_game/sprites" "$user/sprites"
run_moved vornhale HOME="$odd_home"
[ "$OUT" = "$moved_game" ] || fail "with no world in the user's folder the game ran in '$OUT'"

# No folder for the editor: a clear message and a failure, and the editor is not started.
echo "a file" >"$E2E_TMP/a file"
refused() {
  local message="$1"
  shift
  run_moved vornhale-editor "$@"
  [ "$STATUS" -ne 0 ] || fail "the editor launcher succeeded with $*"
  [ -z "$OUT" ] || fail "the editor was started with $*"
  grep -q "^vornhale-editor: $message" <<<"$ERR" || fail "with $* the launcher said: $ERR"
}
refused "cannot make the folder" HOME="$E2E_TMP/a file/home"
refused "cannot make the folder" XDG_DATA_HOME="$E2E_TMP/a file"
refused "HOME is not set" XDG_DATA_HOME=relative
refused "HOME is not set"
echo "launchers: ok"
