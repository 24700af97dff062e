#include "editor/way_marks.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "game/game_state.h"
#include "platform/conversions.h"
#include "platform/renderer.h"

namespace {

constexpr double viewWidth = 400.0;
constexpr double viewHeight = 300.0;
// How far in from the view's edges the middle of an arrow stands, and how far its number
// stands from that, toward the view's middle.
constexpr double edgeInset = 8.0;
constexpr double numberOffset = 12.0;

bool finite(ViewPoint point) {
  return std::isfinite(point.x) && std::isfinite(point.y);
}

bool showsPoint(ViewPoint point, int bottom) {
  return point.x >= 0.0 && point.x < viewWidth && point.y >= bottom && point.y < viewHeight;
}

int unit(double coordinate) {
  return truncToInt(std::floor(coordinate));
}

// The mark's tip, at the middle of its frame's bottom, just above a memory's picture.
void drawMemoryMark(const FontSheet& font, ViewPoint point, const std::string& number) {
  renderer().drawFrame(font.sheet, unit(point.x) - 4, unit(point.y) + 3, font::markFrame, false);
  if (!number.empty()) drawLabel(font, unit(point.x) + 5.0, unit(point.y) + 3.0, number);
}

// An arrow where the line from the middle of the view's free part to the point leaves it, at
// the inset edge, pointing along that line, with the number on the inner side of it.
void drawArrowTo(const FontSheet& font, ViewPoint point, int bottom, const std::string& number) {
  const double middleX = viewWidth / 2.0;
  const double middleY = (bottom + viewHeight) / 2.0;
  const double dx = point.x - middleX;
  const double dy = point.y - middleY;
  double reach = 1.0;
  if (dx > 0.0) reach = std::min(reach, (viewWidth - edgeInset - middleX) / dx);
  if (dx < 0.0) reach = std::min(reach, (edgeInset - middleX) / dx);
  if (dy > 0.0) reach = std::min(reach, (viewHeight - edgeInset - middleY) / dy);
  if (dy < 0.0) reach = std::min(reach, (bottom + edgeInset - middleY) / dy);
  const double x = middleX + reach * dx;
  const double y = middleY + reach * dy;
  const double angle = std::atan2(dy, dx);
  const int eighth = static_cast<int>(std::lround(angle / (std::numbers::pi / 4.0)));
  const int direction = (eighth % font::arrowCount + font::arrowCount) % font::arrowCount;
  renderer().drawFrame(font.sheet, unit(x) - 4, unit(y) - 6, font::arrowFrame + direction, false);
  const double length = std::hypot(dx, dy);
  const double labelX = x - numberOffset * dx / length - textWidth(font, number) / 2.0 - 1.0;
  const double labelY = y - numberOffset * dy / length - font::frameHeight / 2.0;
  drawLabel(font, labelX, labelY, number);
}

void drawUnreachable(const FontSheet& font, const level::Verdict& verdict, const EditorView& view,
                     int bottom) {
  const bool nearest = view.zoom() == nearestZoom;
  for (std::size_t k = 0; k < verdict.reachable.size(); ++k) {
    if (verdict.reachable[k]) continue;
    const Memory& memory = gameState.memories[k];
    const ViewPoint point = view.toView({memory.x, memory.y});
    if (!finite(point)) continue;
    const std::string number = std::to_string(k + 1);
    if (showsPoint(point, bottom))
      drawMemoryMark(font, point, nearest ? number : "");
    else
      drawArrowTo(font, point, bottom, number);
  }
  // The bird sits above and right of the point it perches on.
  if (!verdict.perchReached) {
    const ViewPoint point = view.toView({gameState.loveBird.x, gameState.loveBird.y});
    if (finite(point) && showsPoint(point, bottom))
      renderer().drawFrame(font.sheet, unit(point.x), unit(point.y) + 20, font::markFrame, false);
  }
}

}  // namespace

void drawWayMarks(const FontSheet& font, const Reachability* reachability, const EditorView& view,
                  WorldPoint start, int bottom) {
  if (reachability) drawUnreachable(font, reachability->verdict, view, bottom);
  if (view.zoom() != nearestZoom) return;
  const ViewPoint point = view.toView(start);
  if (finite(point) && showsPoint(point, bottom))
    drawLabel(font, point.x - textWidth(font, "start") / 2.0 - 1.0, point.y, "start");
}
