#include "level/simulator.h"

#include <algorithm>
#include <thread>

#include "game/game_state.h"

namespace level {

namespace {

std::vector<Point> memoryPoints() {
  std::vector<Point> points;
  for (const Memory& memory : gameState.memories) points.push_back({memory.x, memory.y});
  return points;
}

}  // namespace

int Simulator::defaultThreads() {
  // More than eight threads made the shipped world's search no faster on sixteen processors.
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  // The processor count may be reported as 0 when unknown; the clamp turns that into one thread.
  return std::clamp(processors, 1, 8);
}

// The base copies the memory positions here, so moving a memory later does not affect this
// simulator.
Simulator::Simulator()
    : FigureDriver(memoryPoints()), soundEngine_(std::move(gameState.soundEngine)) {
  usePlatform(platform_);
  for (Memory& memory : gameState.memories) {
    shown_.push_back(memory.visible);
    memory.visible = false;
  }
}

Simulator::~Simulator() {
  for (std::size_t k = 0; k < shown_.size(); ++k) gameState.memories[k].visible = shown_[k];
  gameState.soundEngine = std::move(soundEngine_);
}

}  // namespace level
