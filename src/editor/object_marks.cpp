#include "editor/object_marks.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "game/game_state.h"
#include "platform/conversions.h"
#include "platform/renderer.h"

namespace {

// How far outside the view an object's point may lie and its picture still reach into it.
constexpr double pictureReach = 32.0;

bool nearView(ViewPoint point) {
  return point.x > -pictureReach && point.x < 400.0 + pictureReach && point.y > -pictureReach &&
         point.y < 300.0 + pictureReach;
}

// The object as play draws it, moved to where the view shows its point.
void drawAtOwnSize(GameObject& object, const EditorView& view) {
  const ViewPoint point = view.toView({object.x, object.y});
  if (!nearView(point)) return;
  renderer().pushTranslation(std::floor(point.x) - truncToInt(object.x),
                             std::floor(point.y) - truncToInt(object.y));
  // Objects animate in their steps: the moment a frame is drawn at changes none of their
  // pictures.
  object.draw(0.0);
  renderer().popTranslation();
}

}  // namespace

void drawObjectMarks(const std::optional<FontSheet>& font, const EditorView& view, double startX,
                     double startY) {
  if (font) {
    for (std::size_t k = 0; k < gameState.memories.size(); ++k) {
      const Memory& memory = gameState.memories[k];
      const ViewPoint point = view.toView({memory.x, memory.y});
      if (nearView(point)) drawLabel(*font, point.x + 5.0, point.y - 2.0, std::to_string(k + 1));
    }
    const ViewPoint start = view.toView({startX, startY});
    if (nearView(start))
      drawLabel(*font, start.x - textWidth(*font, "start") / 2.0 - 1.0, start.y, "start");
  }
  drawAtOwnSize(gameState.player, view);
  for (Memory& memory : gameState.memories) drawAtOwnSize(memory, view);
  drawAtOwnSize(gameState.loveBird, view);
}
