#pragma once

#include "editor/editor_view.h"
#include "editor/font_sheet.h"
#include "editor/reachability.h"

// Marks that point the way, over the world while the status line shows, where `view` shows the
// world. A red mark stands just above each memory and the love bird that cannot be reached, the
// memory's number beside it at zoom 1 (farther out every memory carries its number already);
// for such a memory outside the view, an arrow at the view's edge points to it, with its number.
// At zoom 1 the saved start is labelled where it lies. The view's lowest `bottom` units are the
// status line's, which the marks keep clear of.
void drawWayMarks(const FontSheet& font, const Reachability* reachability, const EditorView& view,
                  WorldPoint start, int bottom);
