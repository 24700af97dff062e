#pragma once

#include "canvas.h"

// The cast of the story pictures, drawn as small outlined pixel art. (x, y) is the lower left
// corner of the figure's box; scale multiplies every art pixel.

enum class WandererPose { Standing, Sitting, Reaching, Walking };

// The hooded wanderer: pale cloak, red scarf. Faces right unless mirrored.
void drawWanderer(Canvas& canvas, int x, int y, WandererPose pose, int scale = 1,
                  bool mirrored = false);
// A remembered figure standing in a doorway: a tall, plain silhouette. Faces left.
void drawKeeper(Canvas& canvas, int x, int y, bool armsOpen, Rgba body, Rgba outline);

// The love bird, perched or in flight. Faces left unless mirrored.
void drawLoveBird(Canvas& canvas, int x, int y, bool flying, int scale = 1, bool mirrored = false);

// A memory: a pale-gold orb in a soft dithered halo of the given reach, centred on (cx, cy).
void drawMemoryOrb(Canvas& canvas, int cx, int cy, int halo);

// A small flat-roofed clay house, the home of the memories; `warm` picks the lit window colours,
// `sepia` draws it in the faded tones of a remembered scene. (x, y) is the lower left corner of
// its walls.
struct HouseLook {
  Rgba wallLight;
  Rgba wall;
  Rgba wallShade;
  Rgba outline;
  Rgba windowLight;
  Rgba windowGlow;
};
void drawHouse(Canvas& canvas, int x, int y, const HouseLook& look);
// Width and height of the house's walls.
inline constexpr int houseWidth = 96;
inline constexpr int houseHeight = 54;
// Where the house's door is, relative to its lower left corner (the keeper stands here).
inline constexpr int houseDoorX = 58;
inline constexpr int houseDoorWidth = 16;
inline constexpr int houseDoorHeight = 34;
// The sill of the house's window, relative to its lower left corner (the bird perches here).
inline constexpr int houseSillX = 16;
inline constexpr int houseSillY = 22;
