#!/bin/bash
# A soak of the real editor (editor_soak.py): random keys, chords, clicks and drags from the
# editor's own key table, with saves, undos, redos and Ctrl+R among them, a kill -9 every 20 to
# 40 s and a restart. No sanitizer may report, no run may crash or fail to start, and after every
# kill the world picture, the object file and every recovery pair must be whole. It prints its
# seed; VORNHALE_SOAK_SEED runs the same choices again and VORNHALE_SOAK_SECONDS runs it longer
# than the 90 s of the test command.
source "$(dirname "$0")/lib.sh"
require_tools
start_display
prepare_game
export VORNHALE_BIN GAME_DIR E2E_TMP DISPLAY
python3 "$(dirname "$0")/editor_soak.py" || fail "the soak found something (see above)"
echo "PASS"
