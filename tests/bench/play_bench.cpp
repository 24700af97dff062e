// The game's logic and its drawing on the processor: one play step, and one play frame drawn
// into the recording renderer (every quad the frame would send to OpenGL, but no OpenGL).
//
//   vornhale_bench_play GAME_FOLDER [--benchmark_... options]
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_main.h"
#include "bench_scene.h"
#include "game/game_state.h"
#include "game/world/tile_map.h"
#include "recording_renderer.h"

namespace {

std::string gameFolder = ".";

struct RecordedScene {
  RecordingRenderer renderer;
  BenchScene scene{gameFolder, renderer};
};

// Built on first use, so that a run that filters these benchmarks out loads nothing.
RecordedScene& recorded() {
  static const std::unique_ptr<RecordedScene> scene = std::make_unique<RecordedScene>();
  return *scene;
}

void countEffects(benchmark::State& state, const BenchScene& scene) {
  state.counters["crumbs"] = static_cast<double>(scene.crumbsAlive());
  state.counters["puffs"] = static_cast<double>(scene.puffsAlive());
  if (!scene.playing()) state.SkipWithError("play ended during the benchmark");
}

void playStep(benchmark::State& state) {
  BenchScene& scene = recorded().scene;
  for (auto _ : state) scene.step();
  countEffects(state, scene);
}
BENCHMARK(playStep);

// The whole play frame: the figure and its puffs, the memories with their crumbs, the love bird,
// the six terrain passes, the three dune layers and the backdrop.
void playFrameRecorded(benchmark::State& state) {
  RecordedScene& game = recorded();
  for (auto _ : state) {
    game.scene.drawFrame();
    game.renderer.calls.clear();
  }
  game.scene.drawFrame();
  state.counters["quads"] = static_cast<double>(game.renderer.frames().size());
  game.renderer.calls.clear();
  countEffects(state, game.scene);
}
BENCHMARK(playFrameRecorded);

// The world's part of the frame: the memories with their crumbs, the love bird and the six
// terrain passes over the 28 x 28 vertices around the figure.
void worldRecorded(benchmark::State& state) {
  RecordedScene& game = recorded();
  const int row = static_cast<int>(gameState.player.y / tileSize);
  const int column = static_cast<int>(gameState.player.x / tileSize);
  for (auto _ : state) {
    drawWorld(row, column, 0.0);
    game.renderer.calls.clear();
  }
}
BENCHMARK(worldRecorded);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarkProgram(argc, argv, gameFolder);
}
