#include "story_figures.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "background_paint.h"

namespace {

using Art = std::vector<std::string_view>;

// clang-format off
const Art wandererStanding = {
    ".....ooo.......",
    "....oCCCoo.....",
    "...oCCccccoo...",
    "...oCcccccccoo.",
    "..oCcccccdfffo.",
    "..oCccccdffefo.",
    "..oCccccdffffo.",
    "..oCcccccdffo..",
    "...orrrrrrrro..",
    "..oSssssssssso.",
    "..oSSCcccccdo..",
    "..oSSCccccccdo.",
    "...oSCccccccdo.",
    "...oCcccccccddo",
    "...oCccccccccdo",
    "..oCcccccccccdo",
    "..oCccccccccddo",
    "..ooooooooooooo",
    "....oll...llo..",
    "....ooo...ooo..",
};

// Has the same box as the standing pose, 15 columns by 20 rows, so switching between the two at
// one (x, y) keeps head and feet level.
const Art wandererWalking = {
    ".....ooo.......",
    "....oCCCoo.....",
    "...oCCccccoo...",
    "...oCcccccccoo.",
    "..oCcccccdfffo.",
    "..oCccccdffefo.",
    "..oCccccdffffo.",
    "..oCcccccdffo..",
    "...orrrrrrrro..",
    "ooSssssssssso..",
    "SSSSSCccccdo...",
    "ooooSCcccccccdo",
    "...oCcccccccdo.",
    "..oCcccccccddo.",
    ".oCccccccccdo..",
    ".oCcccccccccdo.",
    "oCcccccccccddo.",
    "ooooooooooooo..",
    ".oll......llo..",
    ".ooo......ooo..",
};

// Two columns wider than the other poses, 17 instead of 15, to make room for the outstretched
// hand. Every row has to be padded to that width.
const Art wandererReaching = {
    ".....ooo.........",
    "....oCCCoo.......",
    "...oCCccccoo.....",
    "...oCcccccccoo...",
    "..oCcccccdfffo...",
    "..oCccccdffefo...",
    "..oCccccdffffo...",
    "..oCcccccdffo....",
    "...orrrrrrrro....",
    "..oSssssssssso...",
    "..oSSCcccccccccfo",
    "..oSSCccccccccoo.",
    "...oSCccccccdo...",
    "...oCcccccccddo..",
    "...oCccccccccdo..",
    "..oCcccccccccdo..",
    "..oCccccccccddo..",
    "..ooooooooooooo..",
    "....oll...llo....",
    "....ooo...ooo....",
};

// Only 15 rows against 20 for the other poses. The figure is placed by its lower left corner, so
// at the same y the head comes out five rows lower.
const Art wandererSitting = {
    ".....ooo.......",
    "....oCCCoo.....",
    "...oCCccccoo...",
    "...oCcccccccoo.",
    "..oCcccccdfffo.",
    "..oCccccdffefo.",
    "..oCccccdffffo.",
    "..oCcccccdffo..",
    "...orrrrrrrro..",
    "..oSssssssssso.",
    "..oSSCcccccdo..",
    "..oSSCccccccdo.",
    "..oCcccccccccdo",
    ".oCccccccccccdo",
    ".oooooooooooooo",
};

// Uses just the letters o and b, because the caller supplies both colours. The short column of o
// inside the body marks an arm held against it.
const Art keeperStill = {
    "......ooo......",
    ".....obbbo.....",
    "....obbbbbo....",
    "....obbbbbo....",
    "....obbbbbo....",
    ".....obbbo.....",
    "......obo......",
    ".....obbbo.....",
    "....obbbbbo....",
    "...obbbbbbbo...",
    "...obbbbbbbo...",
    "...obbobbbbo...",
    "...obbobbbbo...",
    "...obbobbbbo...",
    "...obbobbbbo...",
    "...obbbbbbbo...",
    "...obbbbbbbo...",
    "...obbbbbbbo...",
    "...obbbbbbbbo..",
    "..obbbbbbbbbo..",
    "..obbbbbbbbbo..",
    "..obbbbbbbbbo..",
    "..obbbbbbbbbbo.",
    "..obbbbbbbbbbo.",
    ".obbbbbbbbbbbo.",
    ".obbbbbbbbbbbo.",
    ".obbbbbbbbbbbbo",
    ".ooooooooooooo.",
};

// Keeps the 15 by 28 box of the still figure, so both can be drawn at one position and only the
// arms and robe seem to move.
const Art keeperOpen = {
    "......ooo......",
    ".....obbbo.....",
    "....obbbbbo....",
    "....obbbbbo....",
    "....obbbbbo....",
    ".....obbbo.....",
    "......obo......",
    "..oo.obbbo.oo..",
    ".obboobbbboobo.",
    "obbo.obbbbobbo.",
    "ob...obbbbbo.bo",
    "oo..obbbbbbo.oo",
    "....obbbbbbo...",
    "....obbbbbbo...",
    "....obbbbbbo...",
    "...obbbbbbbo...",
    "...obbbbbbbo...",
    "...obbbbbbbo...",
    "...obbbbbbbbo..",
    "..obbbbbbbbbo..",
    "..obbbbbbbbbo..",
    "..obbbbbbbbbo..",
    "..obbbbbbbbbbo.",
    "..obbbbbbbbbbo.",
    ".obbbbbbbbbbbo.",
    ".obbbbbbbbbbbo.",
    ".obbbbbbbbbbbbo",
    ".ooooooooooooo.",
};

const Art birdPerched = {
    "..ooo.....",
    ".oFFFo....",
    "obFeFFo...",
    "obRFFggo..",
    ".oRggggGo.",
    "..oggggGGo",
    "..oGggGGGo",
    "...oGGGoGo",
    "....o.o.oo",
};

// Two columns wider than the perched bird but equally 9 rows tall. The beak is on the left in both
// tables, which is why the bird's unmirrored direction is the opposite of the wanderer's.
const Art birdFlying = {
    "........oo..",
    ".......oGGo.",
    "..ooo..oGgo.",
    ".oFFFooGgGo.",
    "obFeFFgggo..",
    ".oRFgggggGoo",
    "..oRgggGGGGo",
    "...ooogGoooo",
    "......oo....",
};
// clang-format on

const std::vector<ArtInk> wandererInks = {
    {'o', pal::ink},        {'c', pal::cloak}, {'C', pal::cloakLight}, {'d', pal::cloakShade},
    {'f', pal::face},       {'e', pal::eye},   {'s', pal::scarf},      {'S', pal::scarfShade},
    {'r', pal::scarfLight}, {'l', pal::leg},
};

// A letter has a meaning only within its own list: e is plain ink here but pal::eye for the
// wanderer, so a table must be stamped with the list it was drawn for.
const std::vector<ArtInk> birdInks = {
    {'o', pal::ink},      {'g', pal::birdGreen}, {'G', pal::birdDark}, {'F', pal::birdFace},
    {'R', pal::birdRose}, {'b', pal::birdBeak},  {'e', pal::ink},
};

}  // namespace

void drawWanderer(Canvas& canvas, int x, int y, WandererPose pose, int scale, bool mirrored) {
  // Starting from the standing art leaves the pointer valid even for a value that matches none of
  // the cases.
  const Art* art = &wandererStanding;
  switch (pose) {
    case WandererPose::Standing:
      art = &wandererStanding;
      break;
    case WandererPose::Sitting:
      art = &wandererSitting;
      break;
    case WandererPose::Reaching:
      art = &wandererReaching;
      break;
    case WandererPose::Walking:
      art = &wandererWalking;
      break;
  }
  stampArt(canvas, x, y, *art, wandererInks, scale, mirrored);
}

void drawKeeper(Canvas& canvas, int x, int y, bool armsOpen, Rgba body, Rgba outline) {
  // The list is built on each call since the colours are arguments; scale is fixed at 1 and
  // mirroring is off.
  stampArt(canvas, x, y, armsOpen ? keeperOpen : keeperStill, {{'o', outline}, {'b', body}}, 1,
           false);
}

void drawLoveBird(Canvas& canvas, int x, int y, bool flying, int scale, bool mirrored) {
  stampArt(canvas, x, y, flying ? birdFlying : birdPerched, birdInks, scale, mirrored);
}

void drawMemoryOrb(Canvas& canvas, int cx, int cy, int halo) {
  // A halo of zero or less skips the glow and leaves the bare orb. Broad glows go first so that
  // the brighter, tighter ones land on top: a halo of 20 passes the pairs 5 and 20, 4 and 14, then
  // 2 and 8.
  if (halo > 0) {
    glow(canvas, cx, cy, halo * 0.25, halo, pal::gold0);
    glow(canvas, cx, cy, halo * 0.2, halo * 0.7, pal::gold1);
    // Below a halo of 10 the factor 0.4 would give less than 4, so the floor takes over and keeps
    // the last number well above the 2.0 before it.
    glow(canvas, cx, cy, 2.0, std::max(4.0, halo * 0.4), pal::gold2);
  }
  // Each disc is smaller and painted over the last, leaving rings. The final one sits up and to
  // the left of the centre as a highlight.
  fillDisc(canvas, cx, cy, 3.2, pal::gold2);
  fillDisc(canvas, cx, cy, 2.2, pal::gold3);
  fillDisc(canvas, cx - 0.6, cy + 0.6, 1.0, pal::gold4);
}

namespace {

// Clay walls with softened top corners, a darker ledge under the roof and the shade of the
// ground creeping up the foot of the wall.
void paintHouseWalls(Canvas& canvas, int x, int y, const HouseLook& look) {
  const int w = houseWidth;
  const int h = houseHeight;
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx) {
      const bool corner =
          (dy == h - 1 && (dx < 2 || dx >= w - 2)) || (dy == h - 2 && (dx < 1 || dx >= w - 1));
      if (corner) continue;
      const bool edge = dx == 0 || dx == w - 1 || dy == 0 || dy == h - 1 ||
                        (dy == h - 2 && (dx < 2 || dx >= w - 2));
      Rgba colour = look.wall;
      if (edge) {
        colour = look.outline;
      } else if (dy >= h - 5) {
        colour = dy == h - 5 ? look.wallShade : look.wallLight;
      } else if (dx > w - 16) {
        colour = ditherOn(x + dx, y + dy, (dx - (w - 16)) / 16.0) ? look.wallShade : look.wall;
      } else if (dy < 8) {
        colour = ditherOn(x + dx, y + dy, (8 - dy) / 12.0) ? look.wallShade : look.wall;
      }
      canvas.set(x + dx, y + dy, colour);
    }
}

// Roof beams poking out under the ledge, and a few cracks and pits in the clay.
void weatherHouseWalls(Canvas& canvas, int x, int y, const HouseLook& look) {
  const int w = houseWidth;
  const int h = houseHeight;
  for (int bx = 8; bx < w - 6; bx += 14) {
    canvas.fillRect(x + bx, y + h - 8, 4, 3, look.outline);
    canvas.set(x + bx + 1, y + h - 7, look.wallShade);
  }
  Rng rng(5);
  for (int i = 0; i < 40; ++i) {
    const int px = x + rng.range(3, w - 4);
    const int py = y + rng.range(3, h - 12);
    canvas.set(px, py, look.wallShade);
  }
}

// Light from the window and the door spills on the wall.
void spillHouseLight(Canvas& canvas, int x, int y, const HouseLook& look) {
  const auto spill = [&](int cx, int cy, double reach) {
    for (int dy = 1; dy < houseHeight - 6; ++dy)
      for (int dx = 1; dx < houseWidth - 1; ++dx) {
        const double d = std::hypot(x + dx - cx, y + dy - cy);
        if (d < reach && ditherOn(x + dx, y + dy, 0.55 * (1.0 - d / reach)))
          canvas.set(x + dx, y + dy, look.windowGlow);
      }
  };
  spill(x + houseSillX + 9, y + houseSillY + 9, 22.0);
  spill(x + houseDoorX + houseDoorWidth / 2, y + houseDoorHeight / 2, 26.0);
}

// The window: a warm square with a cross of wood and a sill.
void drawHouseWindow(Canvas& canvas, int x, int y, const HouseLook& look) {
  const int wx = x + houseSillX;
  const int wy = y + houseSillY;
  canvas.fillRect(wx - 1, wy, 20, 19, look.outline);
  canvas.fillRect(wx + 1, wy + 2, 16, 15, look.windowLight);
  canvas.fillRect(wx + 8, wy + 2, 2, 15, look.outline);
  canvas.fillRect(wx + 1, wy + 9, 16, 2, look.outline);
  canvas.fillRect(wx - 3, wy - 1, 24, 2, look.outline);
  canvas.fillRect(wx - 2, wy, 22, 1, look.wallLight);
}

// The door: an arched opening full of light.
void drawHouseDoor(Canvas& canvas, int x, int y, const HouseLook& look) {
  const int dx0 = x + houseDoorX;
  for (int dy = 0; dy < houseDoorHeight + 2; ++dy)
    for (int dx = -1; dx <= houseDoorWidth; ++dx) {
      const double fromTop = dy - (houseDoorHeight - houseDoorWidth / 2.0);
      const double fromMid = dx - (houseDoorWidth - 1) / 2.0;
      const double r = houseDoorWidth / 2.0 + 1.0;
      if (fromTop > 0 && fromTop * fromTop + fromMid * fromMid > r * r) continue;
      const bool inner =
          dx >= 0 && dx < houseDoorWidth && dy < houseDoorHeight &&
          (fromTop <= 0 || fromTop * fromTop + fromMid * fromMid <= (r - 1.5) * (r - 1.5));
      canvas.set(dx0 + dx, y + dy, inner ? look.windowLight : look.outline);
    }
}

}  // namespace

void drawHouse(Canvas& canvas, int x, int y, const HouseLook& look) {
  paintHouseWalls(canvas, x, y, look);
  weatherHouseWalls(canvas, x, y, look);
  spillHouseLight(canvas, x, y, look);
  drawHouseWindow(canvas, x, y, look);
  drawHouseDoor(canvas, x, y, look);
}
