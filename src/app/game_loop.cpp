#include "app/game_loop.h"

bool GameLoop::start() { return false; }
bool GameLoop::pass() { return false; }
void GameLoop::step() {}
void GameLoop::drawFrame() {}
void GameLoop::shutdown() {}
int GameLoop::run() { return 0; }
