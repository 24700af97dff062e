#pragma once

#include "canvas.h"

// Single frames of the game's sprites, for pictures that show them outside the game.

// The wanderer standing, facing left: frame 0 of sprites/guy.tga, 32 x 32, feet on the bottom row.
Canvas standingWanderer();
// A memory at its brightest: frame 3 of sprites/tapioca.tga, 8 x 8.
Canvas brightMemory();
