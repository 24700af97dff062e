#include "app/setup.h"

#include <array>
#include <string>

#include "game/display.h"
#include "game/game_state.h"
#include "game/picture_catalogue.h"
#include "game/world/object_file.h"
#include "game/world/world_image.h"

namespace {

struct Place {
  double x;
  double y;
};

// Where the memories lie until the object file moves them, index = memory.
constexpr std::array<Place, 10> memoryPlaces{{{1696, 4864},
                                              {2355, 3456},
                                              {984, 3728},
                                              {3089, 3760},
                                              {2759, 4464},
                                              {4231, 4208},
                                              {6025, 3952},
                                              {7465, 4592},
                                              {7143, 4032},
                                              {3846, 4544}}};
constexpr Place loveBirdPlace{2416, 4368};

// The drone music, in the order the world tick plays it.
constexpr std::array<const char*, 6> droneFiles{"sound/drone1.ogg", "sound/drone5.ogg",
                                                "sound/drone3.ogg", "sound/drone2.ogg",
                                                "sound/drone4.ogg", "sound/drone6.ogg"};

// Without an engine the result is noSound, so setup runs through the same way and the game is
// merely silent.
SoundSource addSound(const std::string& fileName) {
  return gameState.soundEngine ? gameState.soundEngine->addSoundSource(fileName) : noSound;
}

}  // namespace

void startSound(std::unique_ptr<SoundEngine> engine) {
  // The engine must be in place before the first addSound, which would otherwise return noSound
  // for each file.
  gameState.soundEngine = std::move(engine);
  gameState.stepSound = addSound("sound/step.ogg");
  gameState.step2Sound = addSound("sound/step2.ogg");
  gameState.step3Sound = addSound("sound/step3.ogg");
  gameState.crunchSound = addSound("sound/crunch.ogg");
  gameState.fromDarknessSound = addSound("sound/fromdarkness.ogg");
  gameState.spaceSound = addSound("sound/space.ogg");
  gameState.doomSound = addSound("sound/doom.ogg");
  gameState.space2Sound = addSound("sound/space2.ogg");
}

void setupGame(double& startX, double& startY) {
  gameState.gravity = 1.0;
  gameState.editorBrush = 0;
  gameState.airDrag = 0.0025;
  gameState.groundGrip = 1.0;
  gameState.airDensity = 0.01;

  gameState.tileMap.resize(worldSize * worldSize);
  gameState.imageBuffer.resize(3 * worldSize * worldSize);
  loadWorldImage();

  gameState.editorSheet = loadSheet(pictures::editor);
  gameState.tapiocaSheet = loadSheet(pictures::tapioca);
  gameState.crumbSheet = loadSheet(pictures::crumb);
  gameState.loveBirdSheet = loadSheet(pictures::loveBird);
  gameState.rockSheet = loadSheet(pictures::rock);
  gameState.rockbSheet = loadSheet(pictures::rockb);
  gameState.blockSheet = loadSheet(pictures::block);
  gameState.blockbSheet = loadSheet(pictures::blockb);
  gameState.blockbigSheet = loadSheet(pictures::blockbig);
  gameState.blockbigbSheet = loadSheet(pictures::blockbigb);

  for (std::size_t k = 0; k < droneFiles.size(); ++k)
    gameState.droneSounds[k] = addSound(droneFiles[k]);

  gameState.memoriesLeft = 10;
  for (std::size_t k = 0; k < memoryPlaces.size(); ++k)
    gameState.memories[k] = Memory(memoryPlaces[k].x, memoryPlaces[k].y);
  gameState.loveBird = LoveBird(loveBirdPlace.x, loveBirdPlace.y);

  loadObjects(startX, startY);
  playSound(gameState.fromDarknessSound);
}
