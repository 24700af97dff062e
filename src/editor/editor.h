#pragma once

// The level editor inside play (editor build): the mouse paints tiles, keys place the memories
// and the love bird, 'S' saves.
void editorStep(int px, int py, double playerX, double playerY);

// The brush preview in the top-left corner, drawn before the camera moves.
void drawEditorOverlay();
