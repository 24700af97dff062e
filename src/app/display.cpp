#include "app/display.h"

void openDisplay() {}

std::optional<Image> decodePicture(const std::string&) { return std::nullopt; }

std::uint32_t loadTexture(const std::string&) { return 0; }

SpriteSheet loadSheet(const std::string& fileName, int frameWidth, int frameHeight, int originX,
                      int originY, int frameCount) {
  return SpriteSheet{loadTexture(fileName), frameWidth, frameHeight, originX, originY, frameCount};
}

void drawFrame(const SpriteSheet& sheet, int x, int y, int frame, bool mirrored) {
  renderer().drawFrame(sheet, x, y, frame, mirrored);
}

void drawParallaxLayer(const SpriteSheet& sheet, double cameraX, double cameraY, double factor) {
  renderer().drawParallaxLayer(sheet, cameraX, cameraY, factor);
}
