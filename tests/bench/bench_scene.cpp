#include "bench_scene.h"

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/setup.h"
#include "game/game_state.h"
#include "game/objects/crumb.h"
#include "game/objects/puff.h"
#include "platform/silent_sound_engine.h"

namespace {

// The figure walks one way for a while, then back, and jumps now and then, so that it keeps to
// the same stretch of ground and keeps throwing puffs of its own.
constexpr long walkSteps = 90;
constexpr long jumpEvery = 75;
constexpr long jumpHold = 8;
// Crumbs end after 10,000 steps; their clocks are set back long before, so 200 stay alive.
constexpr long crumbRenewal = 5000;
// Steps for the figure to land and the crumbs to settle before anything is measured.
constexpr int settleSteps = 600;

constexpr std::array<std::array<double, 2>, 4> crumbSpeeds{
    {{1.25, 0.2}, {-1.0, 0.5}, {0.3, 0.9}, {-0.6, 0.3}}};

}  // namespace

void startGame(const std::string& gameFolder, Platform& platform, Renderer& renderer,
               GameLoop& loop) {
  std::filesystem::current_path(gameFolder);
  if (!std::filesystem::exists("data/world.tga") || !std::filesystem::exists("sprites/guy.tga"))
    throw std::runtime_error("no built game folder at " + gameFolder);
  gameState = GameState{};
  usePlatform(platform);
  useRenderer(renderer);
  startSound(std::make_unique<SilentSoundEngine>());
  if (!loop.start()) throw std::runtime_error("the game did not start");
}

BenchScene::BenchScene(const std::string& gameFolder, Renderer& renderer) {
  startGame(gameFolder, platform_, renderer, loop_);
  gameState.storyMode = false;

  for (Memory& memory : gameState.memories)
    for (std::size_t k = 0; k < crumbCount / gameState.memories.size(); ++k) {
      const auto& speed = crumbSpeeds[k % crumbSpeeds.size()];
      memory.addChild(
          std::make_unique<Crumb>(memory.x, memory.y, speed[0], speed[1], memory.effectSheet));
    }
  for (int k = 0; k < settleSteps; ++k) step();
}

void BenchScene::step() {
  const long phase = steps_ % (2 * walkSteps);
  platform_.keys[key::Right] = phase < walkSteps;
  platform_.keys[key::Left] = phase >= walkSteps;
  platform_.keys[key::Z] = steps_ % jumpEvery < jumpHold;
  loop_.step();
  ++steps_;
  keepEffectsAlive();
}

void BenchScene::keepEffectsAlive() {
  Character& player = gameState.player;
  for (std::size_t k = player.children.size(); k < puffCount; ++k)
    player.addChild(std::make_unique<Puff>(player.x, player.y - 12.0, k % 2 == 0 ? 0.5 : -0.5, 0.0,
                                           player.effectSheet));
  if (steps_ % crumbRenewal != 0) return;
  for (Memory& memory : gameState.memories)
    for (const auto& child : memory.children)
      if (auto* const crumb = dynamic_cast<Crumb*>(child.get())) crumb->lifeTimer = 0.0;
}

std::size_t BenchScene::crumbsAlive() const {
  std::size_t count = 0;
  for (const Memory& memory : gameState.memories) count += memory.children.size();
  return count;
}

std::size_t BenchScene::puffsAlive() const {
  return gameState.player.children.size();
}

bool BenchScene::playing() const {
  return !gameState.storyMode;
}
