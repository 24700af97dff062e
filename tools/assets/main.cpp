#include <exception>
#include <iostream>

#include "assets.h"

// Makes every picture and sound of the game, and the program's icon when a folder for it is
// given, and the web pages' icon when a second one is: make_assets GAME_FOLDER [ICON_FOLDER
// [WEB_ICON_FOLDER]]
int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: make_assets GAME_FOLDER [ICON_FOLDER [WEB_ICON_FOLDER]]\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    makeCharacterSprites(folder);
    makeTerrain(folder);
    makeBackgrounds(folder);
    makeStory(folder);
    makeEditorFont(folder);
    makeSounds(folder);
    if (argc >= 3) makeIcons(argv[2]);
    if (argc == 4) makeWebIcons(argv[3]);
  } catch (const std::exception& error) {
    std::cerr << "make_assets: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
