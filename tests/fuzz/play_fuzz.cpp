// A few hundred steps of play from whatever positions a hostile object file gives, under
// whatever keys the rest of the input holds down: nothing may crash or misbehave.
#include <array>
#include <fstream>
#include <memory>

#include "app/game_loop.h"
#include "game/game_state.h"
#include "game/world/object_file.h"
#include "game/world/tile_map.h"
#include "test_game.h"

namespace {
constexpr int steps = 300;
constexpr int stepsPerKeyByte = 8;
constexpr int framesEvery = 4;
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  const std::size_t fileSize = size < objectFileSize ? size : objectFileSize;
  {
    std::ofstream out(objectFilePath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(fileSize));
  }
  gameState.tileMap = session.world;
  for (int k = 0; k < 10; ++k) gameState.memories[k] = Memory(1696.0 + 40.0 * k, 4500.0);
  gameState.loveBird = LoveBird(2416.0, 4368.0);
  gameState.memoriesLeft = 10;
  gameState.storyMode = false;
  double startX = 800.0;
  double startY = 4800.0;
  loadObjects(startX, startY);
  gameState.player = Character(&session.loop.guySheet, &session.loop.puffSheet, startX, startY);

  for (int step = 0; step < steps; ++step) {
    const std::size_t keyByte = objectFileSize + static_cast<std::size_t>(step / stepsPerKeyByte);
    session.game.platform.keys.clear();
    if (keyByte < size)
      for (std::size_t k = 0; k < keys.size(); ++k)
        if (data[keyByte] & (1u << k)) session.game.platform.press(keys[k]);
    session.loop.step();
    if (step % framesEvery == 0) {
      session.loop.drawFrame();
      session.game.renderer.calls.clear();
    }
  }
  session.game.sound.played.clear();
  return 0;
}
