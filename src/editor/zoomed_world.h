#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/editor_view.h"
#include "platform/renderer.h"

// The world as the editing view shows it out of zoom 1, where play's frame would show only a
// corner of it. At 1/2 and 1/4 the terrain's own pieces, scaled, in one batch for each tile
// code, over a flat dark sky; farther out a picture of the map, one texel for each cell (for
// two by two at 1/32), on one quad. Outside the world nothing is drawn.
class ZoomedWorld {
 public:
  // Draws the world in view behind whatever the frame drew before. worldRevision changes
  // whenever the tile map does, so that the map's picture is made again only then.
  void draw(const EditorView& view, std::uint64_t worldRevision);

 private:
  void drawTerrain(const EditorView& view);
  void drawMap(const EditorView& view, std::uint64_t worldRevision);

  // A picture of the map on a texture, and the world's revision it shows.
  struct MapTexture {
    std::uint32_t texture = 0;
    std::optional<std::uint64_t> revision;
  };
  // One texel a cell, and one for two by two cells.
  std::array<MapTexture, 2> maps_;
  std::uint32_t skyTexture_ = 0;
  // The pieces of each tile code in view, kept from frame to frame for their room.
  std::array<std::vector<TexturedQuad>, 7> pieces_;
};
