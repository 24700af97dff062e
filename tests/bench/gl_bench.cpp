// One play frame drawn with real OpenGL into an offscreen 800 x 600 buffer with destination
// alpha (llvmpipe, the software rasteriser the game gets under a virtual display), against a
// bare frame that only clears the buffer. The play frame is drawn as the game draws it at scale 2,
// straight into the buffer, and also as it is drawn where the window has no alpha of its own:
// into the view's own 800 x 600 target, then copied onto a buffer of 16-bit pixels (the one
// buffer without alpha that the offscreen driver draws). All end in glFinish, so the rasteriser's
// work is counted.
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

// An offscreen buffer of 800 x 600, current from construction on: 8 bits of each colour and of
// alpha, or 5, 6 and 5 bits of colour and no alpha; one made to share with another has its
// textures.
class OffscreenDisplay {
 public:
  explicit OffscreenDisplay(bool alpha = true, const OffscreenDisplay* sharing = nullptr)
      : type_(alpha ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5),
        context_(OSMesaCreateContextExt(alpha ? OSMESA_RGBA : OSMESA_RGB_565, 0, 8, 0,
                                        sharing != nullptr ? sharing->context_ : nullptr)) {
    if (context_ == nullptr || !makeCurrent())
      throw std::runtime_error("no offscreen OpenGL context");
  }
  ~OffscreenDisplay() { OSMesaDestroyContext(context_); }
  OffscreenDisplay(const OffscreenDisplay&) = delete;
  OffscreenDisplay& operator=(const OffscreenDisplay&) = delete;

  bool makeCurrent() {
    return OSMesaMakeCurrent(context_, pixels_.data(), type_, screenWidth, screenHeight) != 0;
  }

 private:
  std::vector<std::uint8_t> pixels_ =
      std::vector<std::uint8_t>(static_cast<std::size_t>(screenWidth) * screenHeight * 4);
  GLenum type_;
  OSMesaContext context_;
};

struct GlScene {
  OffscreenDisplay display;
  GlRenderer renderer;
  BenchScene scene{gameFolder, renderer};
  // Made when first drawn on, so that the benchmarks before it run with one context only.
  std::unique_ptr<OffscreenDisplay> withoutAlpha;
  GlRenderer intoTarget;
};

// The scene, with the given renderer drawing it on its display.
GlScene& glScene(GlRenderer GlScene::*drawing) {
  static const std::unique_ptr<GlScene> scene = std::make_unique<GlScene>();
  if (drawing != &GlScene::intoTarget) {
    scene->display.makeCurrent();
  } else if (scene->withoutAlpha == nullptr) {
    scene->withoutAlpha = std::make_unique<OffscreenDisplay>(false, &scene->display);
    scene->intoTarget.setFixedState();
  } else {
    scene->withoutAlpha->makeCurrent();
  }
  useRenderer(scene.get()->*drawing);
  return *scene;
}

void bareFrame(benchmark::State& state) {
  GlScene& game = glScene(&GlScene::renderer);
  for (auto _ : state) {
    game.renderer.beginFrame();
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

void targetPlayFrame(benchmark::State& state) {
  GlScene& game = glScene(&GlScene::intoTarget);
  for (auto _ : state) {
    game.scene.drawFrame();
    game.intoTarget.presentFrame(screenWidth, screenHeight);
    glFinish();
  }
  if (!game.scene.playing()) state.SkipWithError("play ended before the benchmark");
}
BENCHMARK(targetPlayFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// The least any play frame draws: the backdrop alone, one textured texel on every pixel of the
// view, as the game draws it at scale 2.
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
