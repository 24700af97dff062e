// Steps of play from whatever positions a hostile object file gives, under whatever keys the rest
// of the input holds down, eight steps for each byte after the file's 192, with a frame drawn after
// every eighth byte and the last (drawing the world costs six times a byte's steps): nothing may
// crash or misbehave. Inputs go up to 192 + 38 bytes, 304 steps, about five seconds of play.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/game_loop.h"
#include "fuzz_support.h"
#include "game/game_state.h"
#include "game/world/object_file.h"
#include "game/world/tile_map.h"
#include "test_game.h"

namespace {

constexpr std::size_t keyBytes = 38;
constexpr int stepsPerKeyByte = 8;
constexpr std::size_t framesEvery = 8;
constexpr std::array<int, 7> keys = {key::Left, key::Right, key::Z,  key::A,
                                     key::Up,   key::Down,  key::Tab};

struct Session {
  Session() {
    loop.start();
    // A floor, a wall and a few ledges near the default start, so play meets solid cells.
    for (int c = 1; c < worldSize; ++c) gameState.tileMap[280 * worldSize + c] = Rock;
    for (int r = 281; r < 320; ++r) gameState.tileMap[r * worldSize + 70] = Block;
    for (int c = 40; c < 60; ++c) gameState.tileMap[290 * worldSize + c] = BlockBig;
    world = gameState.tileMap;
  }
  TestGame game;
  GameLoop loop;
  TileMap world;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  boundInputs(argc, argv, objectFileSize + keyBytes);
  quietConsole();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  const std::size_t fileSize = size < objectFileSize ? size : objectFileSize;
  gameState.tileMap = session.world;
  for (int k = 0; k < 10; ++k) gameState.memories[k] = Memory(1696.0 + 40.0 * k, 4500.0);
  gameState.loveBird = LoveBird(2416.0, 4368.0);
  gameState.memoriesLeft = 10;
  gameState.storyMode = false;
  double startX = 800.0;
  double startY = 4800.0;
  readObjects(std::span(data, fileSize), startX, startY, objectFilePath);
  gameState.player = Character(&session.loop.guySheet, &session.loop.puffSheet, startX, startY);

  const std::size_t held = std::min(size - fileSize, keyBytes);
  for (std::size_t byte = 0; byte < held; ++byte) {
    session.game.platform.keys.clear();
    for (std::size_t k = 0; k < keys.size(); ++k)
      if ((data[fileSize + byte] & (1U << k)) != 0) session.game.platform.press(keys[k]);
    for (int step = 0; step < stepsPerKeyByte; ++step) session.loop.step();
    if (byte % framesEvery != framesEvery - 1 && byte + 1 != held) continue;
    session.loop.drawFrame();
    session.game.renderer.calls.clear();
  }
  session.game.sound.played.clear();
  return 0;
}
