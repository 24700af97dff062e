#include <algorithm>
#include <array>
#include <cmath>

#include "assets.h"
#include "canvas.h"
#include "sprite_paint.h"

// Terrain pieces. Each 16 x 16 piece is centred on a grid vertex and covers a quarter of each of
// the four cells around it; which quarters are filled depends on the frame. Textures are
// looked up in world-aligned coordinates that repeat every cell, so neighbouring pieces join
// without seams, and the edge shading depends only on the distance to the open side, which is
// the same on both halves of a cell edge.

namespace {

constexpr int pieceSize = 16;

// Quarter index: bit 0 set for the right quarters, bit 1 set for the lower quarters, so the
// horizontal neighbour of quarter q is q ^ 1, the vertical one q ^ 2 and the diagonal one q ^ 3.
enum Quarter { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
using Filled = std::array<bool, 4>;

constexpr std::array<Filled, 13> pieces{{
    {true, true, true, true},     // all four
    {true, true, false, false},   // upper half
    {false, true, false, true},   // right half
    {false, false, true, true},   // lower half
    {true, false, true, false},   // left half
    {true, false, false, false},  // upper left only
    {false, true, false, false},  // upper right only
    {false, false, true, false},  // lower left only
    {false, false, false, true},  // lower right only
    {false, true, true, true},    // all but upper left
    {true, false, true, true},    // all but upper right
    {true, true, false, true},    // all but lower left
    {true, true, true, false},    // all but lower right
}};

// How deep a pixel lies inside the shape and which way the nearest open side is.
struct EdgeSample {
  bool inside = false;
  double depth = 99;  // pixels from the pixel centre to the edge
  double nx = 0;      // outward direction towards the open side
  double ny = 0;
};

EdgeSample sampleEdge(const Filled& filled, int x, int y, double outerRadius, double innerRadius) {
  const double lx = x + 0.5 - pieceSize / 2.0;
  const double ly = y + 0.5 - pieceSize / 2.0;
  const int q = (lx > 0 ? 1 : 0) | (ly < 0 ? 2 : 0);
  const double a = std::abs(lx);  // distance to the vertical cell edge through the vertex
  const double b = std::abs(ly);  // distance to the horizontal one
  // Outward directions from this quarter towards the two cell edges.
  const double sx = (q & 1) ? -1 : 1;
  const double sy = (q & 2) ? 1 : -1;
  const bool side = filled[q ^ 1];      // the quarter beside this one
  const bool vertical = filled[q ^ 2];  // the quarter above or below
  const bool diagonal = filled[q ^ 3];
  EdgeSample e;
  auto direction = [&e](double dx, double dy) {
    const double length = std::hypot(dx, dy);
    e.nx = length > 0 ? dx / length : 0;
    e.ny = length > 0 ? dy / length : 0;
  };
  if (!filled[q]) {
    // The open quarter of a three-quarter piece gets a small fillet in its corner.
    if (!(side && vertical) || innerRadius <= 0 || a >= innerRadius || b >= innerRadius) return e;
    const double d = std::hypot(innerRadius - a, innerRadius - b) - innerRadius;
    if (d <= 0) return e;
    e.inside = true;
    e.depth = d;
    direction(-sx * (innerRadius - a), -sy * (innerRadius - b));
    return e;
  }
  e.inside = true;
  if (!side && !vertical) {
    if (a < outerRadius && b < outerRadius) {
      e.depth = outerRadius - std::hypot(outerRadius - a, outerRadius - b);
      e.inside = e.depth > 0;
      direction(sx * (outerRadius - a), sy * (outerRadius - b));
    } else if (a < b) {
      e.depth = a;
      direction(sx, 0);
    } else {
      e.depth = b;
      direction(0, sy);
    }
  } else if (!side) {
    e.depth = a;
    direction(sx, 0);
  } else if (!vertical) {
    e.depth = b;
    direction(0, sy);
  } else if (!diagonal) {
    e.depth = std::hypot(a + innerRadius, b + innerRadius) - innerRadius;
    direction(sx * (a + innerRadius), sy * (b + innerRadius));
  }
  return e;
}

// Fill patterns in world-aligned coordinates 0..15 (cell edges at 0), as an index into a
// five-colour ramp from dark to light.
int rockFill(int wx, int wy) {
  // Sandstone: gently bent strata of uneven thickness, a broken seam between two of them,
  // grit, and a couple of pebbles set in the stone.
  static constexpr std::array<int, 16> bend{0, 0, 1, 1, 1, 2, 2, 1, 1, 0, 0, -1, -1, -1, 0, 0};
  static constexpr std::array<int, 16> strata{2, 2, 2, 2, 3, 3, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2};
  const int row = ((wy + bend[static_cast<std::size_t>(wx)]) % 16 + 16) % 16;
  int index = strata[static_cast<std::size_t>(row)];
  if (row == 11 && pixelHash(wx / 3, 0, 2) > 150) index = 2;
  const std::uint32_t grit = pixelHash(wx, wy, 7);
  if (grit > 240) index = std::max(index - 1, 1);
  if (grit < 22) index = std::min(index + 1, 4);
  // Two hairline cracks across the strata.
  if ((wx == 10 && wy >= 1 && wy <= 3) || (wx == 11 && wy >= 3 && wy <= 5)) index = 1;
  if ((wx == 2 && wy >= 9 && wy <= 10) || (wx == 3 && wy >= 10 && wy <= 12)) index = 1;
  for (const auto& [px, py] : std::array<std::array<int, 2>, 2>{{{5, 12}, {13, 8}}}) {
    const int dx = wx - px;
    const int dy = wy - py;
    if ((dx == 0 || dx == 1) && dy == 0) index = 1;
    if ((dx == 0 || dx == 1) && dy == 1) index = 4;
  }
  return index;
}

int blockFill(int wx, int wy) {
  // Four squared stones per cell, the upper row shifted by half a stone.
  const int sx = ((wy >= 8 ? wx + 4 : wx) % 8 + 8) % 8;
  const int sy = wy % 8;
  if (sx == 0 || sy == 0) return 0;
  if (sy == 7 || sx == 1) return 3;
  if (sx == 7 || sy == 1) return 1;
  return pixelHash(wx, wy, 3) > 224 ? 1 : 2;
}

int bigBlockFill(int wx, int wy) {
  // One dressed slab per cell with a bevel and a carved lozenge in its face.
  if (wx == 0 || wy == 0) return 0;
  if ((wy == 15 && wx < 15) || (wx == 1 && wy > 1)) return 3;
  if (wx == 15 || wy == 1) return 1;
  // The carving is cut in: its upper left walls lie in shadow, its lower right ones catch light.
  const int d = std::abs(wx - 8) + std::abs(wy - 8);
  if (d == 4 || d == 0) return wx - wy < 0 || d == 0 ? 1 : 3;
  return d > 5 && pixelHash(wx, wy, 5) > 240 ? 1 : 2;
}

struct TerrainKind {
  const PictureFile* picture = nullptr;
  std::array<Rgba, 5> ramp;
  int (*fill)(int, int) = nullptr;
  double outerRadius = 0.0;
  double innerRadius = 0.0;
  bool sandCap = false;     // sand settles on top of rock
  bool background = false;  // drawn behind the solid kinds: darker, flatter, no rim
};

Rgba mix(Rgba a, Rgba b, double t) {
  auto channel = [t](std::uint8_t p, std::uint8_t q) {
    return static_cast<std::uint8_t>(std::lround(p + (q - p) * t));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

// The background kinds are the same materials seen in shade, pushed towards the night blue.
Rgba inShade(Rgba c) {
  return mix(c, Rgba{22, 20, 44, 255}, 0.58);
}

Rgba shadeSolid(const TerrainKind& kind, int wx, int wy, const EdgeSample& e) {
  const int index = kind.fill(wx, wy);
  if (e.depth < 1) return palette::ink;
  if (e.ny > 0.75) {
    // A floor: sand on rock, a moonlit lip on stone. Inner corners face diagonally and count
    // as walls, so the sand stops where the floor meets the wall.
    if (kind.sandCap) {
      const int thickness = 2 + static_cast<int>(pixelHash(wx / 3, 0, 11) % 2);
      if (e.depth < 2) return palette::sand[3];
      if (e.depth < 1 + thickness) return palette::sand[2];
      if (e.depth < 2 + thickness)
        return (wx + wy) % 2 ? palette::sand[1] : kind.ramp[static_cast<std::size_t>(index)];
    } else {
      if (e.depth < 2) return kind.ramp[4];
    }
  } else if (e.ny < -0.75) {
    // A ceiling: in shadow.
    if (e.depth < 3) return kind.ramp[static_cast<std::size_t>(std::max(index - 1, 0))];
  } else if (e.depth < 2) {
    // Walls: lit from the left, shaded on the right.
    const int lit = e.nx < 0 ? index + 1 : index - 1;
    return kind.ramp[static_cast<std::size_t>(std::clamp(lit, 0, 4))];
  }
  return kind.ramp[static_cast<std::size_t>(index)];
}

Rgba shadeBackground(const TerrainKind& kind, int wx, int wy, const EdgeSample& e) {
  // Flatten the ramp to its middle three colours.
  const int index = std::clamp(kind.fill(wx, wy), 1, 3);
  if (e.depth < 1) return inShade(kind.ramp[0]);
  if (e.depth < 2) return inShade(kind.ramp[static_cast<std::size_t>(index - 1)]);
  return inShade(kind.ramp[static_cast<std::size_t>(index)]);
}

Canvas makeSheet(const TerrainKind& kind) {
  Canvas sheet(pieceSize * kind.picture->frameCount, pieceSize);
  for (std::size_t frame = 0; frame < pieces.size(); ++frame)
    for (int y = 0; y < pieceSize; ++y)
      for (int x = 0; x < pieceSize; ++x) {
        const EdgeSample e = sampleEdge(pieces[frame], x, y, kind.outerRadius, kind.innerRadius);
        if (!e.inside) continue;
        // The piece starts half a cell before the vertex.
        const int wx = (x + pieceSize / 2) % pieceSize;
        const int wy = (y + pieceSize / 2) % pieceSize;
        const Rgba colour =
            kind.background ? shadeBackground(kind, wx, wy, e) : shadeSolid(kind, wx, wy, e);
        sheet.set(static_cast<int>(frame) * pieceSize + x, y, colour);
      }
  return sheet;
}

}  // namespace

void makeTerrain(const std::filesystem::path& folder) {
  const std::array<TerrainKind, 6> kinds{{
      {&pictures::rock, palette::rock, rockFill, 6.5, 2, true, false},
      {&pictures::rockb, palette::rock, rockFill, 6.5, 2, false, true},
      {&pictures::block, palette::teal, blockFill, 2.5, 0, false, false},
      {&pictures::blockb, palette::teal, blockFill, 2.5, 0, false, true},
      {&pictures::blockbig, palette::jade, bigBlockFill, 3.5, 0, false, false},
      {&pictures::blockbigb, palette::jade, bigBlockFill, 3.5, 0, false, true},
  }};
  for (const TerrainKind& kind : kinds) writeGamePicture(makeSheet(kind), *kind.picture, folder);
}
