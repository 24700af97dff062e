#include "game/display.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "platform/picture_file.h"
#include "platform/platform.h"

void openDisplay(DisplayMode mode) {
  const std::optional<std::string> failure = platform().openDisplay(mode);
  if (failure) {
    std::cout << "Cannot open the display: " << *failure << std::endl;
    std::exit(1);
  }
  renderer().setFixedState();
}

std::uint32_t loadTexture(const std::string& fileName) {
  const std::optional<Image> image = decodePicture(fileName);
  const std::uint32_t texture = image ? renderer().createTexture(*image) : 0;
  if (texture == 0) {
    std::cout << "Image file failed to load correctly: " << fileName << std::endl;
    std::exit(-1);
  }
  return texture;
}

SpriteSheet loadSheet(const PictureFile& picture) {
  return sheetOf(picture, loadTexture(picture.file));
}

ViewShift playViewShift(double playerX, double playerY) {
  return {std::floor(200.0 - playerX), std::floor(150.0 - (playerY + 16.0))};
}

void drawFrame(const SpriteSheet& sheet, int x, int y, int frame, bool mirrored) {
  renderer().drawFrame(sheet, x, y, frame, mirrored);
}

void drawParallaxLayer(const SpriteSheet& sheet, double cameraX, double cameraY, double factor) {
  renderer().drawParallaxLayer(sheet, cameraX, cameraY, factor);
}
