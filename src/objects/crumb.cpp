#include "objects/crumb.h"

Crumb::Crumb(double, double, double, double, const SpriteSheet*) {}
bool Crumb::isFinished() { return finished; }
void Crumb::draw(double) {}
void Crumb::animate() {}
