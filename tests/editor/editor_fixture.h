#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <streambuf>
#include <tuple>

#include "editor/editor.h"
#include "game/game_state.h"
#include "game/world/tile_map.h"
#include "scripted_search_runner.h"
#include "test_game.h"

// A fresh game in play with an empty world, a fresh editor that counts it as saved with the
// figure's start at (808, 4808), and every
// sheet on a texture of its own, so that a drawn frame tells which sheet it came from. The live
// check's searches are scripted: they end only as the test says, in `searches`.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest() {
    gameState.storyMode = false;
    gameState.tileMap.assign(worldSize * worldSize, Empty);
    SpriteSheet* sheets[] = {&gameState.editorSheet,   &gameState.tapiocaSheet,
                             &gameState.crumbSheet,    &gameState.loveBirdSheet,
                             &gameState.rockSheet,     &gameState.rockbSheet,
                             &gameState.blockSheet,    &gameState.blockbSheet,
                             &gameState.blockbigSheet, &gameState.blockbigbSheet};
    std::uint32_t texture = 101;
    for (SpriteSheet* sheet : sheets) *sheet = {texture++, 16, 16, 0, 0, 1};
    gameState.editorSheet = {gameState.editorSheet.texture, 32, 32, 8, 8, 1};
    useSearchRunner([log = searches] { return std::make_unique<ScriptedSearchRunner>(log); });
    // The start the editor takes as saved, where most tests step and save.
    gameState.player.x = 808.0;
    gameState.player.y = 4808.0;
    startEditor();
    game.renderer.calls.clear();
  }

  std::int32_t cell(int row, int column) const {
    return gameState.tileMap[static_cast<std::size_t>(row * worldSize + column)];
  }

  TestGame game;
  std::shared_ptr<ScriptedSearchRunner::Log> searches =
      std::make_shared<ScriptedSearchRunner::Log>();
};

// A cell of the tile map and its code, for comparing what the editor painted; ordered by place.
struct MapCell {
  int row;
  int column;
  std::int32_t code;
  bool operator==(const MapCell&) const = default;
  bool operator<(const MapCell& other) const {
    return std::tie(row, column) < std::tie(other.row, other.column);
  }
};

inline void PrintTo(const MapCell& cell, std::ostream* out) {
  *out << "(row " << cell.row << ", column " << cell.column << ": " << cell.code << ")";
}

// Collects what the game prints for as long as it lives.
class CapturedOutput {
 public:
  CapturedOutput() : previous_(std::cout.rdbuf(text_.rdbuf())) {}
  ~CapturedOutput() { std::cout.rdbuf(previous_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* previous_;
};
