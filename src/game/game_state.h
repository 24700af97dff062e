#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/objects/love_bird.h"
#include "game/player/character.h"
#include "game/player/memory.h"
#include "game/player/story.h"
#include "game/sound.h"
#include "game/world/tile_map.h"
#include "platform/sprite_sheet.h"

// The one record of the game, alive from start-up to exit.
struct GameState {
  Character player;
  Story story;
  bool storyMode = true;
  std::array<Memory, 10> memories;
  int memoriesLeft = 10;
  LoveBird loveBird;

  TileMap tileMap;
  std::vector<std::int32_t> imageBuffer;

  std::array<SoundSource, 6> droneSounds{noSound, noSound, noSound, noSound, noSound, noSound};
  int droneCountdown = 3600;
  int droneIndex = 0;

  int editorBrush = 0;

  double gravity = 0.0;
  double airDrag = 0.0;
  double airDensity = 0.0;
  double groundGrip = 0.0;

  SpriteSheet editorSheet;
  SpriteSheet tapiocaSheet;
  SpriteSheet crumbSheet;
  SpriteSheet loveBirdSheet;
  SpriteSheet rockSheet;
  SpriteSheet rockbSheet;
  SpriteSheet blockSheet;
  SpriteSheet blockbSheet;
  SpriteSheet blockbigSheet;
  SpriteSheet blockbigbSheet;

  SoundSource stepSound = noSound;
  SoundSource step2Sound = noSound;
  SoundSource step3Sound = noSound;
  SoundSource crunchSound = noSound;
  SoundSource fromDarknessSound = noSound;
  SoundSource spaceSound = noSound;
  SoundSource doomSound = noSound;
  SoundSource space2Sound = noSound;

  std::unique_ptr<SoundEngine> soundEngine;
};

extern GameState gameState;
