// The level checker: can the world be finished, one run from the player's start collecting all
// ten memories?
//
//   check_level GAME_FOLDER [PICTURE.ppm]
//
// Sets the game up in GAME_FOLDER as the game itself does (its world, object file and tuning,
// with no window and no sound), then searches every place the figure can come to rest with the
// game's own figure and motion code, driven by scripted keys, and plans the best run it can find
// through the memories (level::checkLevel, which the editor's live check runs too). Prints, for
// each memory (numbered 1 to 10, as the editor's F1 to F10 place them), the moves that first
// reach it or that it cannot be reached, whether the figure can stand by the love bird, the run,
// and the verdict in the editor's words. With PICTURE.ppm it also draws the world, one pixel per
// cell, with the resting places found in white, the start in red and the memories in yellow
// (green once reached). Exit status 0 when the world can be finished, 1 when it cannot, 2 on bad
// use.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "app/setup.h"
#include "game/game_state.h"
#include "game/world/map_colours.h"
#include "game/world/object_file.h"
#include "game/world/world_image.h"
#include "level/moves.h"
#include "level/search.h"
#include "level/simulator.h"
#include "level/tour.h"
#include "level/verdict.h"
#include "platform/headless_renderer.h"
#include "platform/silent_sound_engine.h"

namespace {

// The world as a picture, one pixel per cell, top row first, with the search's findings on it.
bool drawPicture(const std::string& path, const level::SearchResult& found,
                 const std::vector<level::Point>& memories, const Character& start) {
  std::vector<std::uint8_t> pixels(3 * worldSize * worldSize);
  auto paint = [&](int row, int column, std::array<std::uint8_t, 3> colour) {
    if (row < 0 || row >= worldSize || column < 0 || column >= worldSize) return;
    std::copy(colour.begin(), colour.end(),
              pixels.begin() + 3 * ((worldSize - 1 - row) * worldSize + column));
  };
  for (int row = 0; row < worldSize; ++row)
    for (int column = 0; column < worldSize; ++column) {
      paint(row, column, mapColour(gameState.tileMap[row * worldSize + column]));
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

// What the checker was asked: the game folder, and where to draw the picture (empty for none).
struct Arguments {
  std::string folder;
  std::string picture;
};

// The arguments, with the picture's path made absolute before the working folder changes;
// nothing, after the usage line, on bad use.
std::optional<Arguments> readArguments(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: check_level GAME_FOLDER [PICTURE.ppm]\n";
    return std::nullopt;
  }
  return Arguments{argv[1], argc == 3 ? std::filesystem::absolute(argv[2]).string() : ""};
}

// Enters the game folder, which must hold a world and an object file; false, with a line that
// says why, when it cannot.
bool enterGameFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::current_path(folder, error);
  if (error) {
    std::cerr << "check_level: cannot enter " << folder << ": " << error.message() << "\n";
    return false;
  }
  for (const char* file : {worldImagePath, objectFilePath}) {
    if (!std::filesystem::is_regular_file(file)) {
      std::cerr << "check_level: " << folder << " has no " << file << "\n";
      return false;
    }
  }
  return true;
}

// The figure at the start, once the game is set up in the working folder as the game itself
// does, through the given renderer and platform, with no sound.
Character setUpGame(Renderer& renderer, Platform& platform) {
  useRenderer(renderer);
  usePlatform(platform);
  startSound(std::make_unique<SilentSoundEngine>());
  double startX = 800.0;
  double startY = 4800.0;
  setupGame(startX, startY);
  static const SpriteSheet figureSheet{};
  static const SpriteSheet puffSheet{};
  Character start(&figureSheet, &puffSheet, startX, startY);
  start.physicsOn = true;  // the editor build starts in free flight; the game walks
  return start;
}

// The moves of a path by name, the same move again and again written once, with a count.
void printMoves(const std::vector<int>& path) {
  const std::vector<level::Move>& moves = level::standardMoves();
  for (std::size_t i = 0; i < path.size();) {
    std::size_t same = 1;
    while (i + same < path.size() && path[i + same] == path[i]) ++same;
    std::cout << (i == 0 ? " " : ", ") << moves[path[i]].name();
    if (same > 1) std::cout << " x" << same;
    i += same;
  }
}

// Prints how each memory is first reached, or that it cannot be, and whether the figure can
// stand by the love bird.
void reportReaches(const level::LevelCheck& check, const std::vector<level::Point>& memories) {
  const level::SearchResult& everything = check.everything;
  const level::Verdict& verdict = check.verdict;
  for (std::size_t k = 0; k < memories.size(); ++k) {
    const level::Reach& reach = everything.reaches[k];
    std::cout << "memory " << k + 1 << " at " << place(memories[k].x, memories[k].y) << ": ";
    if (reach.from < 0) {
      std::cout << (verdict.reachable[k] ? "touched on the way down to the start\n"
                                         : "NOT REACHABLE\n");
      continue;
    }
    const std::vector<int> path = level::movesTo(everything, reach.from, reach.move);
    std::cout << "reached in " << path.size() << " moves:";
    printMoves(path);
    std::cout << "\n";
  }
  const LoveBird& bird = gameState.loveBird;
  std::cout << "love bird at " << place(bird.x, bird.y) << ": "
            << (verdict.perchReached     ? "the figure can stand beside it"
                : verdict.roomBesideBird ? "cannot be reached"
                                         : "nowhere to stand beside it")
            << "\n";
}

// Prints the run that collects all ten, or the best one found.
void reportTour(const level::Tour& tour) {
  std::cout << (tour.complete ? "one run collecting all ten: " : "the best run found: ")
            << tour.keys.size() << " steps (" << std::fixed << std::setprecision(0)
            << static_cast<double>(tour.keys.size()) / 60.0 << " s of play), "
            << (tour.order.empty() ? "collecting none" : "in the order");
  for (int k : tour.order) std::cout << " " << k + 1;
  std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Arguments> arguments = readArguments(argc, argv);
  if (!arguments || !enterGameFolder(arguments->folder)) return 2;

  HeadlessRenderer renderer;
  level::KeyPlatform setupPlatform;
  const Character start = setUpGame(renderer, setupPlatform);

  level::Simulator simulator;
  const std::vector<level::Point>& memories = simulator.memories();

  const auto began = std::chrono::steady_clock::now();
  const LoveBird& bird = gameState.loveBird;
  const level::LevelCheck check = level::checkLevel(simulator, start, {bird.x, bird.y});
  const level::SearchResult& everything = check.everything;
  const level::Verdict& verdict = check.verdict;
  if (!verdict.settles) {
    std::cout << "the figure never comes to rest at the start " << place(start.x, start.y) << "\n";
    std::cout << level::verdictLine(verdict) << "\n";
    return 1;
  }

  std::cout << "start " << place(start.x, start.y) << ": " << everything.nodes.size()
            << " resting places reached" << (everything.capped ? " (search capped)" : "") << "\n";
  reportReaches(check, memories);
  if (!arguments->picture.empty() &&
      !drawPicture(arguments->picture, everything, memories, everything.nodes.front().figure))
    std::cerr << "check_level: cannot write " << arguments->picture << "\n";
  reportTour(check.tour);
  std::cout << level::verdictLine(verdict) << "\n";

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::cout << std::defaultfloat << simulator.steps << " steps simulated in "
            << std::setprecision(2) << seconds << " s\n";
  return verdict.finishable() ? 0 : 1;
}
