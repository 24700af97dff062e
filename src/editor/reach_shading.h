#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/editor_view.h"
#include "game/key_latch.h"
#include "level/cell_map.h"
#include "platform/renderer.h"

// The cells the figure can reach from the start (the level search's resting places and the space
// between them), shaded on W so that a region it cannot reach shows at a glance: a sparse pattern
// of light dots over them, one view unit in four, in front of the world and at every zoom.
class ReachShading {
 public:
  bool on() const { return on_; }
  void set(bool on) { on_ = on; }
  // W switches the shading on and off, once for each press.
  void step();
  // Draws the pattern over the cells in view, when on.
  void draw(const EditorView& view, const level::CellMap& cells);

 private:
  // Cells first to last of one row, all reachable.
  struct Run {
    int row = 0;
    int first = 0;
    int last = 0;
  };
  void findRuns(const level::CellMap& cells);

  bool on_ = false;
  KeyLatch key_;
  // The cells the runs were found for.
  std::optional<level::CellMap> cells_;
  std::vector<Run> runs_;
  std::vector<TexturedQuad> quads_;
  std::uint32_t pattern_ = 0;
};
