#pragma once

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "game/world/tile_map.h"
#include "test_game.h"

// A fresh game with the start-up tuning and an empty world, for the world and motion tests.
class WorldTest : public ::testing::Test {
 protected:
  static constexpr SoundSource stepId = 101;
  static constexpr SoundSource step3Id = 103;

  WorldTest() {
    gameState.gravity = 1.0;
    gameState.airDrag = 0.0025;
    gameState.airDensity = 0.01;
    gameState.groundGrip = 1.0;
    gameState.tileMap.assign(static_cast<std::size_t>(worldSize) * worldSize, Empty);
    gameState.imageBuffer.assign(3 * static_cast<std::size_t>(worldSize) * worldSize, 0);
    gameState.stepSound = stepId;
    gameState.step3Sound = step3Id;
  }

  static void setCell(int row, int column, TileCode code) {
    gameState.tileMap[static_cast<std::size_t>(row) * worldSize + column] = code;
  }
  static std::int32_t cell(int row, int column) {
    return gameState.tileMap[static_cast<std::size_t>(row) * worldSize + column];
  }

  // Forces off, so a speed set by a test is the speed of the move.
  static void stillAir() {
    gameState.gravity = 0.0;
    gameState.airDrag = 0.0;
    gameState.airDensity = 0.0;
  }

  TestGame game;
};

// A figure with the player's numbers, without its controls.
class TestFigure : public GameObject {
 public:
  TestFigure(double atX, double atY) {
    mass = 1.0;
    size = 1.0;
    friction = 1.0;
    x = atX;
    y = atY;
    sheet = &ownSheet;
    effectSheet = &dustSheet;
    physicsOn = true;
    visible = true;
    extentLeft = 4.0;
    extentRight = 4.0;
    extentUp = 8.0;
    extentDown = 16.0;
  }
  TestFigure(const TestFigure&) = delete;
  TestFigure& operator=(const TestFigure&) = delete;

  SpriteSheet ownSheet{1, 16, 32, 8, 16, 4};
  SpriteSheet dustSheet{2, 16, 16, 8, 8, 8};
};
