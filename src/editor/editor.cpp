#include "editor/editor.h"

void editorStep(int, int, double, double) {}
void drawEditorOverlay() {}
