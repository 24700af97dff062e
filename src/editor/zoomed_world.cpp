#include "editor/zoomed_world.h"

#include <algorithm>
#include <cstddef>

#include "editor/map_picture.h"
#include "game/game_state.h"
#include "game/world/map_colours.h"
#include "game/world/tile_map.h"
#include "platform/sprite_sheet.h"

namespace {

// The quad over the whole world.
TexturedQuad worldQuad(const EditorView& view) {
  const ViewArea area = view.cellsArea({0, worldSize - 1, 0, worldSize - 1});
  return {static_cast<float>(area.x0),
          static_cast<float>(area.y0),
          static_cast<float>(area.x1),
          static_cast<float>(area.y1),
          0.0f,
          0.0f,
          1.0f,
          1.0f};
}

TexturedQuad pieceQuad(const EditorView& view, const TerrainPiece& piece) {
  const SpriteSheet& sheet = terrainSheet(piece.code);
  const ViewPoint corner = view.toView(
      {static_cast<double>(piece.x - sheet.originX), static_cast<double>(piece.y - sheet.originY)});
  const float count = static_cast<float>(std::max(sheet.frameCount, 1));
  return {static_cast<float>(corner.x),
          static_cast<float>(corner.y),
          static_cast<float>(corner.x + sheet.frameWidth * view.scale()),
          static_cast<float>(corner.y + sheet.frameHeight * view.scale()),
          static_cast<float>(piece.frame) / count,
          0.0f,
          static_cast<float>(piece.frame + 1) / count,
          1.0f};
}

}  // namespace

void ZoomedWorld::draw(const EditorView& view, std::uint64_t worldRevision) {
  if (view.zoom() <= farthestPaintingZoom)
    drawTerrain(view);
  else
    drawMap(view, worldRevision);
}

void ZoomedWorld::drawTerrain(const EditorView& view) {
  for (std::vector<TexturedQuad>& quads : pieces_) quads.clear();
  // The vertices around the cells in view, within the world and its rim.
  const CellSpan cells = view.visibleCells();
  forEachTerrainPiece(
      std::max<std::int64_t>(cells.firstRow, 0),
      std::min<std::int64_t>(cells.lastRow + 1, worldSize),
      std::max<std::int64_t>(cells.firstColumn, 0),
      std::min<std::int64_t>(cells.lastColumn + 1, worldSize),
      [this, &view](const TerrainPiece& piece) {
        pieces_[static_cast<std::size_t>(piece.code)].push_back(pieceQuad(view, piece));
      });
  // Pieces of different vertices never overlap, so drawing rock's pieces first everywhere, as
  // drawWorld does at each vertex, shows the same.
  for (std::int32_t code = Rock; code >= BlockB; --code)
    renderer().drawQuads(terrainSheet(code).texture, pieces_[static_cast<std::size_t>(code)]);
  if (skyTexture_ == 0) {
    const MapColour sky = mapColour(Empty);
    skyTexture_ = renderer().createTexture(Image{1, 1, {sky[0], sky[1], sky[2], 255}});
  }
  const TexturedQuad world = worldQuad(view);
  renderer().drawQuads(skyTexture_, {&world, 1});
}

void ZoomedWorld::drawMap(const EditorView& view, std::uint64_t worldRevision) {
  // Down to 1/16 a cell is at least one view unit; at 1/32 it is half of one, and each unit
  // shows two by two cells.
  const int cellsPerTexel = view.zoom() == farthestZoom ? 2 : 1;
  MapTexture& map = maps_[static_cast<std::size_t>(cellsPerTexel - 1)];
  if (map.revision != worldRevision) {
    const Image picture = mapPicture(gameState.tileMap, cellsPerTexel);
    if (map.texture == 0)
      map.texture = renderer().createTexture(picture);
    else if (!renderer().updateTexture(map.texture, picture))
      return;
    if (map.texture == 0) return;
    map.revision = worldRevision;
  }
  const TexturedQuad world = worldQuad(view);
  renderer().drawQuads(map.texture, {&world, 1});
}
