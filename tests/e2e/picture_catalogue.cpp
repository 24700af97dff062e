// Prints the game's picture catalogue for the end-to-end scripts, one picture a line in the order
// the game loads them: the file, the frame width and height, the origin's x and y, the frame
// count, and who loads it (setup, loop or story).
#include "game/picture_catalogue.h"

#include <iostream>

namespace {

const char* loaderName(PictureLoader loader) {
  switch (loader) {
    case PictureLoader::Setup:
      return "setup";
    case PictureLoader::Loop:
      return "loop";
    case PictureLoader::Story:
      return "story";
  }
  return "";
}

}  // namespace

int main() {
  for (const PictureFile& picture : pictureCatalogue)
    std::cout << picture.file << ' ' << picture.frameWidth << ' ' << picture.frameHeight << ' '
              << picture.originX << ' ' << picture.originY << ' ' << picture.frameCount << ' '
              << loaderName(picture.loader) << '\n';
  return 0;
}
