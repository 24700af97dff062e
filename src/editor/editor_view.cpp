#include "editor/editor_view.h"

#include <algorithm>
#include <cmath>

#include "game/world/tile_map.h"
#include "platform/conversions.h"

namespace {

constexpr double viewWidth = 400.0;
constexpr double viewHeight = 300.0;
constexpr std::int64_t halfViewWidth = 200;
constexpr std::int64_t halfViewHeight = 150;
// The window shows each view unit as 2 x 2 pixels.
constexpr double pixelsPerUnit = 2.0;
// The world's side in world units.
constexpr double worldSide = static_cast<double>(worldSize) * tileSize;

// The cell that holds a coordinate, rounded down; a coordinate that is no number or lies
// beyond any world lands far outside it.
std::int64_t cellOf(double coordinate) {
  constexpr double far = 1e15;
  if (!(coordinate > -far)) return static_cast<std::int64_t>(-far / tileSize);
  if (coordinate > far) return static_cast<std::int64_t>(far / tileSize);
  return static_cast<std::int64_t>(std::floor(coordinate / tileSize));
}

// The shift along one axis that puts centre at the view's middle, in whole units. At the
// farthest zoom the world fits the view, and the shift keeps all of it in view, in the middle
// for a centre that is no number.
double shiftFor(double centre, double scale, double viewSide, bool wholeWorld) {
  const double shift = std::floor(viewSide / 2.0 - centre * scale);
  if (!wholeWorld) return shift;
  const double room = viewSide - worldSide * scale;
  return shift == shift ? std::clamp(shift, 0.0, room) : std::floor(room / 2.0);
}

}  // namespace

EditorView::EditorView(int zoom, double playerX, double playerY)
    : zoom_(std::clamp(zoom, nearestZoom, farthestZoom)),
      scale_(std::ldexp(1.0, -zoom_)),
      px_(truncToInt(playerX)),
      py_(truncToInt(playerY)) {
  // Play's frame centres the point 16 units above the figure.
  const bool wholeWorld = zoom_ == farthestZoom;
  shiftX_ = shiftFor(playerX, scale_, viewWidth, wholeWorld);
  shiftY_ = shiftFor(playerY + tileSize, scale_, viewHeight, wholeWorld);
}

ViewPoint EditorView::toView(WorldPoint point) const {
  if (zoom_ == nearestZoom) return {truncToInt(point.x) + shiftX_, truncToInt(point.y) + shiftY_};
  return {point.x * scale_ + shiftX_, point.y * scale_ + shiftY_};
}

WorldPoint EditorView::pointerPoint(MousePosition pointer) const {
  if (zoom_ == nearestZoom) {
    // 64-bit so that a figure far outside the world cannot overflow the cursor arithmetic.
    const std::int64_t cursorX = px_ + pointer.x / 2 - halfViewWidth;
    const std::int64_t cursorY = py_ - pointer.y / 2 + halfViewHeight;
    return {static_cast<double>(cursorX), static_cast<double>(cursorY + tileSize)};
  }
  // The middle of the pointer's pixel, in view units.
  const double viewX = (pointer.x + 0.5) / pixelsPerUnit;
  const double viewY = viewHeight - (pointer.y + 0.5) / pixelsPerUnit;
  return {(viewX - shiftX_) / scale_, (viewY - shiftY_) / scale_};
}

GridCell EditorView::pointerCell(MousePosition pointer) const {
  if (zoom_ == nearestZoom) {
    // The view is centred one tile above the figure's position, so the point under the pointer
    // is one tile above the cursor point; the row's + 1 makes up for it.
    const std::int64_t cursorX = px_ + pointer.x / 2 - halfViewWidth;
    const std::int64_t cursorY = py_ - pointer.y / 2 + halfViewHeight;
    return {cursorY / tileSize + 1, cursorX / tileSize};
  }
  const WorldPoint point = pointerPoint(pointer);
  return {cellOf(point.y), cellOf(point.x)};
}

ViewPoint EditorView::cellCorner(GridCell cell) const {
  return toView(
      {static_cast<double>(cell.column * tileSize), static_cast<double>(cell.row * tileSize)});
}

ViewArea EditorView::cellsArea(const CellSpan& cells) const {
  const ViewPoint low = cellCorner({cells.firstRow, cells.firstColumn});
  const ViewPoint high = cellCorner({cells.lastRow + 1, cells.lastColumn + 1});
  return {low.x, low.y, high.x, high.y};
}

double EditorView::cellSide() const {
  return tileSize * scale_;
}

bool EditorView::inside(ViewPoint point) {
  return point.x >= 0.0 && point.x < viewWidth && point.y >= 0.0 && point.y < viewHeight;
}

CellSpan EditorView::visibleCells() const {
  return {cellOf(-shiftY_ / scale_), cellOf((viewHeight - shiftY_) / scale_),
          cellOf(-shiftX_ / scale_), cellOf((viewWidth - shiftX_) / scale_)};
}
