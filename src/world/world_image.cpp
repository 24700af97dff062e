#include "world/world_image.h"

void loadWorldImage() {}
std::vector<std::uint8_t> worldImageBytes() { return {}; }
SaveResult saveWorldImage() { return {false, "not written yet"}; }
