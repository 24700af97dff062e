#include "world/tile_map.h"

#include "app/game_state.h"

bool tileSolid(int, int) { return true; }
int cellIndex(double) { return 0; }
const SpriteSheet& terrainSheet(int) { return gameState.rockSheet; }
void worldTick() {}
void drawWorld(int, int, double) {}
