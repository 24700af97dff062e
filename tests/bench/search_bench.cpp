// The level search of the shipped world, everything the figure can reach from the start, as the
// level checker runs it: on the machine's threads, on one thread, and with every move played on
// its own on one thread (the search's plain rule, which the tests hold it to).
//
//   vornhale_bench_search GAME_FOLDER [--benchmark_... options]
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "bench_main.h"
#include "bench_scene.h"
#include "game/game_state.h"
#include "level/search.h"
#include "level/simulator.h"
#include "move_by_move_search.h"
#include "platform/headless_renderer.h"

namespace {

std::string gameFolder = ".";

struct ShippedWorld {
  BenchPlatform platform;
  HeadlessRenderer renderer;
  GameLoop loop;
  ShippedWorld() { startGame(gameFolder, platform, renderer, loop); }
};

// Loaded on first use, so that a run that filters these benchmarks out loads nothing.
void loadShippedWorld() {
  static const std::unique_ptr<ShippedWorld> world = std::make_unique<ShippedWorld>();
}

void measureSearch(
    benchmark::State& state, int threads,
    const std::function<level::SearchResult(level::Simulator&, const Character&)>& searchFrom) {
  loadShippedWorld();
  level::Simulator simulator;
  simulator.threads = threads;
  Character start = gameState.player;
  if (!simulator.settle(start)) {
    state.SkipWithError("the figure never comes to rest at the start");
    return;
  }
  level::SearchResult result;
  for (auto _ : state) result = searchFrom(simulator, start);
  state.counters["places"] = static_cast<double>(result.nodes.size());
  state.counters["threads"] = threads;
  state.counters["steps"] = static_cast<double>(result.steps);
}

level::SearchResult searchEverywhere(level::Simulator& simulator, const Character& start) {
  level::SearchGoal everywhere;
  everywhere.perch = level::Point{gameState.loveBird.x, gameState.loveBird.y};
  return level::search(simulator, start, everywhere);
}

void levelSearch(benchmark::State& state) {
  measureSearch(state, level::Simulator::defaultThreads(), searchEverywhere);
}
BENCHMARK(levelSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void levelSearchOneThread(benchmark::State& state) {
  measureSearch(state, 1, searchEverywhere);
}
BENCHMARK(levelSearchOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void levelSearchMoveByMove(benchmark::State& state) {
  measureSearch(state, 1, searchMoveByMove);
}
BENCHMARK(levelSearchMoveByMove)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarkProgram(argc, argv, gameFolder);
}
