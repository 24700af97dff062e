#include "editor/recovery_pair.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/world/world_image.h"
#include "test_game.h"

namespace {

// Which files of the data folder a start takes for recovery files, and of which pair: only the
// names the editor gives them, so that nothing else there is ever loaded or discarded.
TEST(RecoveryPair, OnlyTheNamesTheEditorGivesBelongToAPair) {
  struct Case {
    const char* name = "";
    std::optional<int> pair;
  };
  const Case cases[] = {
      {"world.tga.recovery", 1},
      {"objects.recovery", 1},
      {"world.tga.recovery-2", 2},
      {"objects.recovery-17", 17},
      {"world.tga.recovery-1", {}},
      {"world.tga.recovery-0", {}},
      {"world.tga.recovery-02", {}},
      {"world.tga.recovery-", {}},
      {"world.tga.recovery-2x", {}},
      {"world.tga.recovery.tmp-4242", {}},
      {"world.tga.recovery-2.tmp-42", {}},
      {"world.tga.recoveryx", {}},
      {"world.tga", {}},
      {"objects.recovery-99999999999", {}},
      {"xworld.tga.recovery", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(recoveryPairOf(c.name), c.pair) << c.name;
  for (const int pair : {1, 2, 17}) {
    const RecoveryNames names = recoveryNames(pair);
    for (const std::string& path : {names.world, names.objects}) {
      ASSERT_TRUE(path.starts_with("data/")) << path;
      EXPECT_EQ(recoveryPairOf(path.substr(5)), pair) << path;
    }
  }
}

TEST(RecoveryPair, AWholePairReadsBackEveryCellAndValue) {
  TestGame game;
  gameState.tileMap.assign(worldSize * worldSize, Empty);
  for (int code = Empty; code <= Rock; ++code) gameState.tileMap[1000 * code + 7] = code;
  gameState.memories[9].y = -0.125;
  const std::vector<std::uint8_t> world = worldImageBytes();
  const std::vector<std::uint8_t> objects = objectFileBytes(12.5, 4800.25);
  const RecoveryRead read = readRecoveryPair(recoveryNames(2), world, objects);
  ASSERT_TRUE(read.edits) << read.problem;
  EXPECT_EQ(read.edits->tiles, gameState.tileMap);
  EXPECT_EQ(read.edits->values[0], 12.5);
  EXPECT_EQ(read.edits->values[1], 4800.25);
  EXPECT_EQ(read.edits->values[23], -0.125);
  EXPECT_TRUE(read.problem.empty());
}

}  // namespace
