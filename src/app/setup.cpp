#include "app/setup.h"

#include "app/game_state.h"

void startSound(std::unique_ptr<SoundEngine> engine) { gameState.soundEngine = std::move(engine); }

void setupGame(double&, double&) {}
