#include "player/story.h"

Story::Story(const SpriteSheet*) {}
void Story::draw(double) {}
void Story::think() {}
