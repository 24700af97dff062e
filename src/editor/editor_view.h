#pragma once

#include <cstdint>

#include "platform/platform.h"

// The editing view: the world as the editor shows it, centred on the point 16 units above the
// figure. At zoom 1 it is the play frame, and the pointer finds its cell by play's own cursor
// rule; each step out halves the scale, down to the zoom at which the whole world fits the
// window. Every mark the editor draws over the world goes through this mapping, so that it lands
// where the world under it is drawn, at any zoom.

// Zoom steps: step k shows the world at 1 / 2^k.
inline constexpr int nearestZoom = 0;
// The last step at which the buttons paint; farther out a left click flies the figure there.
inline constexpr int farthestPaintingZoom = 2;
// At 1/32 the world's 500 x 500 cells are 250 x 250 view units, inside the view's 400 x 300.
inline constexpr int farthestZoom = 5;

// A point of the view, in view units: 400 x 300, origin at the lower left, y upward.
struct ViewPoint {
  double x = 0.0;
  double y = 0.0;
};

// A point of the world, in world units (16 to a cell), y upward.
struct WorldPoint {
  double x = 0.0;
  double y = 0.0;
};

// A cell of the world's grid; it may lie outside the world.
struct GridCell {
  std::int64_t row = 0;
  std::int64_t column = 0;
  bool operator==(const GridCell&) const = default;
};

// A rectangle of cells, rows and columns first to last, inclusive, which may reach outside the
// world: the cells the view shows, a selection, a run of shaded cells.
struct CellSpan {
  std::int64_t firstRow = 0;
  std::int64_t lastRow = 0;
  std::int64_t firstColumn = 0;
  std::int64_t lastColumn = 0;
};

// A rectangle of the view, in view units: its lower-left and upper-right corners.
struct ViewArea {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
};

class EditorView {
 public:
  // The view at a zoom step (clamped to nearestZoom to farthestZoom) for the figure at
  // (playerX, playerY).
  EditorView(int zoom, double playerX, double playerY);

  int zoom() const { return zoom_; }
  // View units per world unit: 1, 1/2, 1/4 and so on.
  double scale() const { return scale_; }
  // The translation after the scale: a world point (x, y) shows at x * scale + shiftX, whole
  // view units, so that cell edges fall on whole units down to 1/16. At zoom 1 it is play's own
  // translation.
  double shiftX() const { return shiftX_; }
  double shiftY() const { return shiftY_; }

  // Where a world point shows. At zoom 1 the point is truncated first, as play draws a sprite.
  ViewPoint toView(WorldPoint point) const;
  // The world point under the pointer (pixels of the 800 x 600 window, y downward). At zoom 1
  // this is play's cursor point one cell up, in whole units, where the F keys put a memory.
  WorldPoint pointerPoint(MousePosition pointer) const;
  // The cell under the pointer. At zoom 1 it is found by play's cursor rule (divisions truncated
  // toward zero); farther out it is the cell drawn under the pointer's pixel.
  GridCell pointerCell(MousePosition pointer) const;
  // The lower-left corner of a cell, in view units.
  ViewPoint cellCorner(GridCell cell) const;
  // Where the cells of rows first to last and columns first to last show, together.
  ViewArea cellsArea(const CellSpan& cells) const;
  // Side of a cell in view units: 16 at zoom 1, half a unit at 1/32.
  double cellSide() const;
  // Whether a view point lies inside the 400 x 300 view.
  static bool inside(ViewPoint point);
  // The cells the view shows.
  CellSpan visibleCells() const;

 private:
  int zoom_;
  double scale_;
  double shiftX_;
  double shiftY_;
  // The figure's position truncated, which play's cursor rule starts from.
  std::int64_t px_;
  std::int64_t py_;
};
