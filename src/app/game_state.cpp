/*
 * Defines the single global game state that other files share.
 */
#include "app/game_state.h"

GameState gameState;
