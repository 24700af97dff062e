// One play frame drawn with real OpenGL into an offscreen 800 x 600 buffer with destination
// alpha (llvmpipe, the software rasteriser the game gets under a virtual display), against a
// bare frame that only clears the buffer. The play frame is drawn as the game draws it, into the
// view's own 400 x 300 target and shown at scale 2, and also straight into the buffer, as on a
// driver without framebuffer objects. All end in glFinish, so the rasteriser's work is counted.
//
//   vornhale_bench_gl GAME_FOLDER [--benchmark_... options]
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_main.h"
#include "bench_scene.h"
#include "platform/gl_renderer.h"

namespace {

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;

std::string gameFolder = ".";

class OffscreenDisplay {
 public:
  OffscreenDisplay() : context_(OSMesaCreateContextExt(OSMESA_RGBA, 0, 8, 0, nullptr)) {
    if (context_ == nullptr ||
        !OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, screenWidth, screenHeight))
      throw std::runtime_error("no offscreen OpenGL context");
  }
  ~OffscreenDisplay() { OSMesaDestroyContext(context_); }
  OffscreenDisplay(const OffscreenDisplay&) = delete;
  OffscreenDisplay& operator=(const OffscreenDisplay&) = delete;

 private:
  std::vector<std::uint8_t> pixels_ =
      std::vector<std::uint8_t>(static_cast<std::size_t>(screenWidth) * screenHeight * 4);
  OSMesaContext context_;
};

struct GlScene {
  GlScene() { straight.setFixedState(); }

  OffscreenDisplay display;
  GlRenderer renderer;
  BenchScene scene{gameFolder, renderer};
  GlRenderer straight{ViewTarget::Window};
};

// The scene, with the given renderer drawing it.
GlScene& glScene(GlRenderer GlScene::*drawing) {
  static const std::unique_ptr<GlScene> scene = std::make_unique<GlScene>();
  useRenderer(scene.get()->*drawing);
  return *scene;
}

void bareFrame(benchmark::State& state) {
  GlScene& game = glScene(&GlScene::straight);
  for (auto _ : state) {
    game.straight.beginFrame();
    glFinish();
  }
}
BENCHMARK(bareFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void playFrame(benchmark::State& state) {
  GlScene& game = glScene(&GlScene::renderer);
  for (auto _ : state) {
    game.scene.drawFrame();
    game.renderer.presentFrame(screenWidth, screenHeight);
    glFinish();
  }
  if (!game.scene.playing()) state.SkipWithError("play ended before the benchmark");
}
BENCHMARK(playFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void straightPlayFrame(benchmark::State& state) {
  GlScene& game = glScene(&GlScene::straight);
  for (auto _ : state) {
    game.scene.drawFrame();
    glFinish();
  }
  if (!game.scene.playing()) state.SkipWithError("play ended before the benchmark");
}
BENCHMARK(straightPlayFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// The least any play frame draws: the backdrop alone, one textured texel on every pixel of the
// view, then shown.
void backdropFrame(benchmark::State& state) {
  GlScene& game = glScene(&GlScene::renderer);
  for (auto _ : state) {
    game.renderer.beginFrame();
    game.renderer.drawFrame(game.scene.backdrop(), 0, 0, 1, false);
    game.renderer.presentFrame(screenWidth, screenHeight);
    glFinish();
  }
}
BENCHMARK(backdropFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarkProgram(argc, argv, gameFolder);
}
