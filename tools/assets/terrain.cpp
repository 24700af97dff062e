#include "assets.h"
#include "canvas.h"

void makeTerrain(const std::filesystem::path& folder) {
  for (const char* name : {"rock", "rockb", "block", "blockb", "blockbig", "blockbigb"})
    Canvas(16 * 16, 16, {120, 100, 80, 255})
        .writeTga(folder / "sprites" / (std::string(name) + ".tga"));
}
