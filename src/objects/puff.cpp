#include "objects/puff.h"

Puff::Puff(double, double, double, double, const SpriteSheet*) {}
bool Puff::isFinished() { return finished; }
void Puff::draw(double) {}
void Puff::animate() {}
