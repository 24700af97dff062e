#include "world/object_file.h"

void loadObjects(double&, double&) {}
std::vector<std::uint8_t> objectFileBytes(double, double) { return {}; }
SaveResult saveObjects(double, double) { return {false, "not written yet"}; }
