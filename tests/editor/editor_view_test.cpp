#include "editor/editor_view.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/display.h"
#include "game/world/tile_map.h"

namespace {

struct Figure {
  double x;
  double y;
};

// Inside the world, at its corners and edges, between cells, and far outside it.
const std::vector<Figure> figures = {
    {808.0, 4808.0},  {808.75, 4808.25}, {0.0, 0.0},        {7999.5, 7999.5}, {-33.5, -70.25},
    {4000.0, 4000.0}, {1234.5, 10.0},    {30000.0, -900.0}, {1.5, 7990.0},
};

// Pointers over the window, at its edges, and off it.
const std::vector<MousePosition> pointers = {
    {0, 0}, {400, 300}, {799, 599}, {1, 598}, {517, 33}, {-5, 700}, {801, -1}, {333, 444},
};

TEST(EditorView, AtZoomOneThePointerFollowsPlaysCursorRule) {
  for (const Figure& figure : figures)
    for (const MousePosition pointer : pointers) {
      const EditorView view(nearestZoom, figure.x, figure.y);
      const std::int64_t px = static_cast<std::int64_t>(figure.x);
      const std::int64_t py = static_cast<std::int64_t>(figure.y);
      const std::int64_t cursorX = px + pointer.x / 2 - 200;
      const std::int64_t cursorY = py - pointer.y / 2 + 150;
      SCOPED_TRACE(testing::Message() << figure.x << ", " << figure.y << " pointer " << pointer.x
                                      << ", " << pointer.y);
      EXPECT_EQ(view.pointerCell(pointer), (GridCell{cursorY / 16 + 1, cursorX / 16}));
      const WorldPoint point = view.pointerPoint(pointer);
      EXPECT_EQ(point.x, static_cast<double>(cursorX));
      EXPECT_EQ(point.y, static_cast<double>(cursorY + 16));
    }
}

TEST(EditorView, AtZoomOneAPointShowsWherePlayDrawsIt) {
  for (const Figure& figure : figures) {
    const EditorView view(nearestZoom, figure.x, figure.y);
    const ViewShift shift = playViewShift(figure.x, figure.y);
    EXPECT_EQ(view.scale(), 1.0);
    EXPECT_EQ(view.shiftX(), shift.x);
    EXPECT_EQ(view.shiftY(), shift.y);
    const ViewPoint point = view.toView({1000.75, -200.5});
    EXPECT_EQ(point.x, 1000.0 + shift.x);
    EXPECT_EQ(point.y, -200.0 + shift.y);
  }
}

// Farther out the pointer's cell is the one drawn under its pixel: the middle of the pixel lies
// in the cell's square.
TEST(EditorView, OutOfZoomOneThePointerIsOverTheCellDrawnUnderIt) {
  for (int zoom = nearestZoom + 1; zoom <= farthestZoom; ++zoom)
    for (const Figure& figure : figures)
      for (const MousePosition pointer : pointers) {
        const EditorView view(zoom, figure.x, figure.y);
        const GridCell cell = view.pointerCell(pointer);
        const ViewPoint corner = view.cellCorner(cell);
        const double middleX = (pointer.x + 0.5) / 2.0;
        const double middleY = 300.0 - (pointer.y + 0.5) / 2.0;
        SCOPED_TRACE(testing::Message()
                     << "zoom " << zoom << " figure " << figure.x << ", " << figure.y << " pointer "
                     << pointer.x << ", " << pointer.y);
        EXPECT_LE(corner.x, middleX);
        EXPECT_LT(middleX, corner.x + view.cellSide());
        EXPECT_LE(corner.y, middleY);
        EXPECT_LT(middleY, corner.y + view.cellSide());
      }
}

TEST(EditorView, EachZoomHalvesTheScaleAroundThePointAboveTheFigure) {
  for (int zoom = nearestZoom; zoom < farthestZoom; ++zoom) {
    const EditorView view(zoom, 2900.3, 3500.7);
    EXPECT_EQ(view.scale(), std::ldexp(1.0, -zoom));
    EXPECT_EQ(view.cellSide(), 16.0 * view.scale());
    const ViewPoint centre = view.toView({2900.3, 3516.7});
    EXPECT_NEAR(centre.x, 200.0, 1.0) << "zoom " << zoom;
    EXPECT_NEAR(centre.y, 150.0, 1.0) << "zoom " << zoom;
    // Whole units, so that the cells' edges fall on whole units down to 1/16.
    EXPECT_EQ(view.shiftX(), std::floor(view.shiftX()));
    EXPECT_EQ(view.shiftY(), std::floor(view.shiftY()));
  }
}

TEST(EditorView, AtTheFarthestZoomTheWholeWorldIsInView) {
  for (const Figure& figure : figures) {
    const EditorView view(farthestZoom, figure.x, figure.y);
    const ViewPoint lowerLeft = view.cellCorner({0, 0});
    const ViewPoint upperRight = view.cellCorner({worldSize, worldSize});
    SCOPED_TRACE(testing::Message() << figure.x << ", " << figure.y);
    EXPECT_GE(lowerLeft.x, 0.0);
    EXPECT_GE(lowerLeft.y, 0.0);
    EXPECT_LE(upperRight.x, 400.0);
    EXPECT_LE(upperRight.y, 300.0);
    const CellSpan span = view.visibleCells();
    EXPECT_LE(span.firstRow, 0);
    EXPECT_LE(span.firstColumn, 0);
    EXPECT_GE(span.lastRow, worldSize - 1);
    EXPECT_GE(span.lastColumn, worldSize - 1);
  }
  // A figure in the middle of the world keeps the view centred on it there too.
  const EditorView middle(farthestZoom, 4000.0, 3984.0);
  EXPECT_NEAR(middle.toView({4000.0, 4000.0}).x, 200.0, 1.0);
  EXPECT_NEAR(middle.toView({4000.0, 4000.0}).y, 150.0, 1.0);
}

// The span holds every cell whose square reaches into the view, and no more than one cell
// beyond it on each side.
TEST(EditorView, TheVisibleCellsAreThoseWhoseSquaresReachIntoTheView) {
  for (int zoom = nearestZoom; zoom <= farthestZoom; ++zoom)
    for (const Figure& figure : figures) {
      const EditorView view(zoom, figure.x, figure.y);
      const CellSpan span = view.visibleCells();
      const double side = view.cellSide();
      SCOPED_TRACE(testing::Message()
                   << "zoom " << zoom << " figure " << figure.x << ", " << figure.y);
      EXPECT_LE(view.cellCorner({span.firstRow, span.firstColumn}).x, 0.0);
      EXPECT_GT(view.cellCorner({span.firstRow, span.firstColumn}).x + side, 0.0);
      EXPECT_LE(view.cellCorner({span.firstRow, span.firstColumn}).y, 0.0);
      EXPECT_GT(view.cellCorner({span.firstRow, span.firstColumn}).y + side, 0.0);
      EXPECT_LE(view.cellCorner({span.lastRow, span.lastColumn}).x, 400.0);
      EXPECT_GT(view.cellCorner({span.lastRow, span.lastColumn}).x + side, 400.0);
      EXPECT_LE(view.cellCorner({span.lastRow, span.lastColumn}).y, 300.0);
      EXPECT_GT(view.cellCorner({span.lastRow, span.lastColumn}).y + side, 300.0);
    }
}

TEST(EditorView, ZoomStepsOutsideTheRangeAreClamped) {
  EXPECT_EQ(EditorView(-3, 800.0, 4800.0).zoom(), nearestZoom);
  EXPECT_EQ(EditorView(farthestZoom + 4, 800.0, 4800.0).zoom(), farthestZoom);
}

// A position that is no number, or lies beyond the int range, gives cells far outside the
// world rather than undefined arithmetic; at the farthest zoom the world stays in view.
TEST(EditorView, APositionBeyondAnyWorldPointsOutsideItOrShowsTheWholeWorld) {
  for (int zoom = nearestZoom; zoom <= farthestZoom; ++zoom)
    for (const double position : {std::nan(""), 1e300, -1e300}) {
      const EditorView view(zoom, position, position);
      const GridCell cell = view.pointerCell({400, 300});
      const bool inWorld =
          cell.row >= 0 && cell.row < worldSize && cell.column >= 0 && cell.column < worldSize;
      EXPECT_EQ(inWorld, zoom == farthestZoom) << "zoom " << zoom << " position " << position;
    }
}

}  // namespace
