#pragma once

#include <optional>

#include "editor/editor_view.h"
#include "editor/font_sheet.h"

// Out of zoom 1 the world's objects would shrink to a dot or less, so there they are drawn at
// their own size where the view shows them, in front of the world: the figure, the love bird,
// and the ten memories, each with its number (memory 1 is F1's); and the saved start, where the
// figure stood at the last save, with a label. Without the font there are no labels.
void drawObjectMarks(const std::optional<FontSheet>& font, const EditorView& view, double startX,
                     double startY);
