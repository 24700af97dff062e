#include "assets.h"

void makeSounds(const std::filesystem::path&) {}
