#pragma once

#include <memory>

#include "game/sound.h"

// Installs the sound engine and adds the eight single sounds, in the catalogue's order.
void startSound(std::unique_ptr<SoundEngine> engine);

// Fills the game state before the loop starts: tuning, the world, the pictures the state owns,
// the drones, the memories and the love bird, the object file, then the intro sound.
void setupGame(double& startX, double& startY);
