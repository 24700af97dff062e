// The level checker: can every memory of a world be reached from the player's start?
//
//   check_level GAME_FOLDER [PICTURE.ppm]
//
// Sets the game up in GAME_FOLDER as the game itself does (its world, object file and tuning,
// with no window and no sound), then searches every place the figure can come to rest with the
// game's own figure and motion code, driven by scripted keys. Prints, for each memory, the moves
// that first reach it or that it cannot be reached, whether the figure can stand by the love
// bird, and how long one run collecting all ten takes. With PICTURE.ppm it also draws the world,
// one pixel per cell, with the resting places found in white, the start in red and the memories
// in yellow (green once reached). Exit status 0 when every memory can be reached, 1 when one
// cannot, 2 on bad use.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <system_error>

#include "app/setup.h"
#include "game/game_state.h"
#include "game/world/object_file.h"
#include "game/world/world_image.h"
#include "level/moves.h"
#include "level/search.h"
#include "level/simulator.h"
#include "level/tour.h"
#include "platform/renderer.h"

namespace {

// Pictures are "loaded" without a display: every texture gets a name and nothing is drawn.
class NoRenderer final : public Renderer {
 public:
  void setFixedState() override {}
  std::uint32_t createTexture(const Image&) override { return 1; }
  void drawFrame(const SpriteSheet&, int, int, int, bool) override {}
  void drawParallaxLayer(const SpriteSheet&, double, double, double) override {}
  void beginFrame() override {}
  void pushTranslation(double, double) override {}
  void popTranslation() override {}
  void presentFrame(int, int) override {}
  std::array<std::string, 3> driverStrings() override { return {"none", "none", "none"}; }
};

class SilentSound final : public SoundEngine {
 public:
  SoundSource addSoundSource(const std::string&) override { return noSound; }
  void playSound(SoundSource) override {}
};

// The world as a picture, one pixel per cell, top row first, with the search's findings on it.
bool drawPicture(const std::string& path, const level::SearchResult& found,
                 const std::vector<level::Point>& memories, const Character& start) {
  constexpr std::array<std::array<std::uint8_t, 3>, 7> colours{{{12, 12, 32},
                                                                {52, 70, 40},
                                                                {66, 84, 54},
                                                                {60, 52, 96},
                                                                {130, 180, 50},
                                                                {150, 200, 70},
                                                                {190, 140, 90}}};
  std::vector<std::uint8_t> pixels(3 * worldSize * worldSize);
  auto paint = [&](int row, int column, std::array<std::uint8_t, 3> colour) {
    if (row < 0 || row >= worldSize || column < 0 || column >= worldSize) return;
    std::copy(colour.begin(), colour.end(),
              pixels.begin() + 3 * ((worldSize - 1 - row) * worldSize + column));
  };
  for (int row = 0; row < worldSize; ++row)
    for (int column = 0; column < worldSize; ++column) {
      const int code = gameState.tileMap[row * worldSize + column];
      paint(row, column, colours[code >= 0 && code < 7 ? code : 0]);
    }
  auto cellOf = [](double coordinate) { return static_cast<int>(coordinate) / tileSize; };
  for (const level::Node& node : found.nodes)
    paint(cellOf(node.figure.y - node.figure.extentDown), cellOf(node.figure.x), {255, 255, 255});
  for (std::size_t k = 0; k < memories.size(); ++k) {
    const bool reached = found.reaches[k].from >= 0;
    for (int d = -1; d <= 1; ++d)
      for (int e = -1; e <= 1; ++e)
        paint(cellOf(memories[k].y) + d, cellOf(memories[k].x) + e,
              reached ? std::array<std::uint8_t, 3>{60, 255, 60}
                      : std::array<std::uint8_t, 3>{255, 230, 0});
  }
  paint(cellOf(start.y), cellOf(start.x), {255, 40, 40});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "P6 " << worldSize << " " << worldSize << " 255\n";
  out.write(reinterpret_cast<const char*>(pixels.data()),
            static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out.flush());
}

std::string place(double x, double y) {
  std::ostringstream text;
  text << "(" << x << ", " << y << ")";
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: check_level GAME_FOLDER [PICTURE.ppm]\n";
    return 2;
  }
  // The picture's path as given, before the working folder changes.
  const std::string picture =
      argc == 3 ? std::filesystem::absolute(argv[2]).string() : std::string();
  std::error_code error;
  std::filesystem::current_path(argv[1], error);
  if (error) {
    std::cerr << "check_level: cannot enter " << argv[1] << ": " << error.message() << "\n";
    return 2;
  }
  for (const char* file : {worldImagePath, objectFilePath}) {
    if (!std::filesystem::is_regular_file(file)) {
      std::cerr << "check_level: " << argv[1] << " has no " << file << "\n";
      return 2;
    }
  }

  NoRenderer renderer;
  useRenderer(renderer);
  level::KeyPlatform setupPlatform;
  usePlatform(setupPlatform);
  startSound(std::make_unique<SilentSound>());
  double startX = 800.0;
  double startY = 4800.0;
  setupGame(startX, startY);

  const SpriteSheet figureSheet{};
  const SpriteSheet puffSheet{};
  Character start(&figureSheet, &puffSheet, startX, startY);
  start.physicsOn = true;  // the editor build starts in free flight; the game walks

  level::Simulator simulator;
  const std::vector<level::Point>& memories = simulator.memories();

  const auto began = std::chrono::steady_clock::now();
  Character settled = start;
  if (!simulator.settle(settled)) {
    std::cout << "the figure never comes to rest at the start " << place(startX, startY) << "\n";
    return 1;
  }
  const LoveBird& bird = gameState.loveBird;
  level::SearchGoal everywhere;
  everywhere.perch = level::Point{bird.x, bird.y};
  const level::SearchResult everything = level::search(simulator, settled, everywhere);
  const std::vector<level::Move>& moves = level::standardMoves();

  std::cout << "start " << place(startX, startY) << ": " << everything.nodes.size()
            << " resting places reached" << (everything.capped ? " (search capped)" : "") << "\n";
  int unreachable = 0;
  for (std::size_t k = 0; k < memories.size(); ++k) {
    const level::Reach& reach = everything.reaches[k];
    std::cout << "memory " << k << " at " << place(memories[k].x, memories[k].y) << ": ";
    if (reach.from < 0) {
      std::cout << "NOT REACHABLE\n";
      ++unreachable;
      continue;
    }
    const std::vector<int> path = level::movesTo(everything, reach.from, reach.move);
    std::cout << "reached in " << path.size() << " moves:";
    // The same move again and again is written once, with a count.
    for (std::size_t i = 0; i < path.size();) {
      std::size_t same = 1;
      while (i + same < path.size() && path[i + same] == path[i]) ++same;
      std::cout << (i == 0 ? " " : ", ") << moves[path[i]].name();
      if (same > 1) std::cout << " x" << same;
      i += same;
    }
    std::cout << "\n";
  }
  std::cout << "love bird at " << place(bird.x, bird.y) << ": "
            << (everything.perchReached ? "the figure can stand beside it"
                                        : "nowhere to stand near it")
            << "\n";

  if (!picture.empty() && !drawPicture(picture, everything, memories, settled))
    std::cerr << "check_level: cannot write " << picture << "\n";

  if (unreachable == 0) {
    const level::Tour tour = level::planTour(simulator, start);
    if (tour.complete) {
      std::cout << "one run collecting all ten: " << tour.keys.size() << " steps (" << std::fixed
                << std::setprecision(0) << static_cast<double>(tour.keys.size()) / 60.0
                << " s of play), in the order";
      for (int k : tour.order) std::cout << " " << k;
      std::cout << "\n";
    } else {
      std::cout << "no single run found that collects all ten (" << tour.order.size()
                << " collected before it got stuck)\n";
      unreachable = 1;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::cout << std::defaultfloat << simulator.steps << " steps simulated in "
            << std::setprecision(2) << seconds << " s\n";
  return unreachable == 0 ? 0 : 1;
}
