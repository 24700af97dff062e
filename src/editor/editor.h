#pragma once

#include <functional>
#include <memory>

#include "editor/search_runner.h"

// The level editor inside play (editor build): the mouse paints tiles, keys place the memories
// and the love bird, 'S' saves.

// Makes the runners that the live check searches with from the next start of the editor on: the
// build's background runner unless a test wants searches of its own making.
void useSearchRunner(std::function<std::unique_ptr<SearchRunner>()> makeRunner);

// Once the game is set up: the world as loaded counts as saved, unsaved edits that an earlier run
// left are announced, and the status line's font is loaded.
void startEditor();

void editorStep(int px, int py, double playerX, double playerY);

// The status line when it is shown, then the brush preview in the top-left corner, drawn before
// the camera moves; out of zoom 1 then the world itself, as the editing view shows it.
void drawEditorOverlay();

// Whether the overlay draws the world, out of zoom 1: then the frame draws no world of its own,
// neither play's terrain and objects nor the backgrounds.
bool editorDrawsWorld();

// At every exit: unsaved edits go into the recovery files, or the files go when there are none.
void stopEditor(double playerX, double playerY);
