#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/edit_history.h"
#include "editor/editor_view.h"
#include "game/key_latch.h"

// Whether any of the three mouse buttons is down.
bool anyMouseButtonDown();

// How the mouse paints the tile map, and the keys that go with it. What the buttons paint: the
// left one the brush, the middle one the brush's background twin, the right one empty; of
// several held, the right wins over the middle, the middle over the left.
// - A stroke: a button held paints every cell on the straight path between the pointer's cells
//   in successive steps, a 3 x 3 block around each with 'A' held.
// - Shift with a press: first a straight line from the last cell a stroke painted to the
//   pointer's cell.
// - Control with a drag: on release the rectangle between the press and the release is filled
//   with what the pressed button paints.
// - Control and Shift with a drag of the left button: selects that rectangle, to copy and paste.
// - P: the tile under the pointer becomes the brush, solid or background as it is.
// - E: the background brush paints only empty cells, so that filling a room's inside keeps its
//   ledges; E again ends that.
// Each stroke, line, rectangle and paste goes into the history as one step.
class PaintTools {
 public:
  // One step with the pointer over the given cell. painting: the zoom lets the buttons paint;
  // out of it the buttons do nothing here.
  void step(GridCell pointer, bool painting, EditHistory& history);

  // Ctrl+C: the selection becomes the copy; nothing happens without one.
  void copySelection();
  // Ctrl+V: the copy goes into the world with its top-left cell at the pointer's, as one step of
  // the history; the cells that fall outside the editable rows and columns are left out.
  void paste(GridCell pointer, EditHistory& history);

  // The outlines of the rectangle being dragged and of the selection, in front of the world.
  void drawOutlines(const EditorView& view);

  bool backgroundIntoEmptyOnly() const { return backgroundIntoEmptyOnly_; }
  // What a copy or paste did, once, for the status line; empty when nothing happened.
  std::string takeReport();

 private:
  enum class Drag { None, Stroke, Fill, Select };
  struct Copy {
    std::int64_t rows = 0;
    std::int64_t columns = 0;
    std::vector<std::int32_t> codes;  // the top row first, each row from the left
  };

  void press(GridCell pointer, EditHistory& history);
  void stroke(GridCell pointer, EditHistory& history);
  void release(GridCell pointer, EditHistory& history);
  void stepKeys(GridCell pointer);
  void paintBlock(GridCell cell, std::int32_t value, EditHistory& history) const;
  void paintCell(std::int64_t row, std::int64_t column, std::int32_t value,
                 EditHistory& history) const;
  static CellSpan between(GridCell a, GridCell b);

  Drag drag_ = Drag::None;
  bool held_ = false;
  GridCell anchor_;
  GridCell corner_;
  // What the button pressed for a rectangle paints, as it was at the press.
  std::int32_t fillValue_ = 0;
  bool wide_ = false;
  // The stroke's cell in the step before.
  std::optional<GridCell> previous_;
  std::optional<GridCell> lastPainted_;
  std::optional<CellSpan> selection_;
  std::optional<Copy> copy_;
  bool backgroundIntoEmptyOnly_ = false;
  std::string report_;
  KeyLatch emptyOnlyKey_;
  std::uint32_t fillOutline_ = 0;
  std::uint32_t selectionOutline_ = 0;
};
