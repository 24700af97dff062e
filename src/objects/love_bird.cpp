#include "objects/love_bird.h"

LoveBird::LoveBird(double, double) {}
