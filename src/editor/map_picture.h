#pragma once

#include "game/world/tile_map.h"
#include "platform/renderer.h"

// The tile map as a picture in the map colours, for the editor's far views: one texel for each
// square of cellsPerTexel x cellsPerTexel cells (1 or 2), bottom row first like the world. Where
// a square holds several kinds of cell, the most solid one shows: a ledge one cell thick must
// not vanish from the map, since the figure stands on it. A map that is not whole shows empty.
Image mapPicture(const TileMap& map, int cellsPerTexel);
