// The editor with the real window, drawing and sound, asking the live check whether its world can
// be finished again and again as it would after each edit, while its loop runs: first in the
// shipped world, then in a world of platforms everywhere that the probe builds, with about ten
// times the shipped world's resting places. Prints one "name: value" line for each of: making
// the check (it forks the search server, before the window opens), a request (the snapshot, then
// sending it; and the snapshot alone), the time from a request to its verdict, the longest pass
// of the loop while a check runs and while none does, and how many passes took longer than a
// frame of 60 a second, all in milliseconds; then the same for the world of platforms, prefixed
// "platforms ", and each world's resting places. Run it in the game folder.
//
//   vornhale_live_check_probe [ROUNDS [PLATFORM ROUNDS]]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_loop.h"
#include "app/setup.h"
#include "editor/live_check.h"
#include "editor/world_snapshot.h"
#include "game/game_state.h"
#include "game/world/tile_map.h"
#include "level/verdict.h"
#include "platform/gl_renderer.h"
#include "platform/glfw_platform.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sdl_sound_engine.h"

namespace {

double milliseconds() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The editor's sounds decode on workers after start-up; the probe forks a process of the size
// the editor has once they are done.
constexpr double warmUp = 3000.0;
// Passes between two checks, timed as the editor's passes without a check.
constexpr int idlePasses = 30;
// A pass longer than this has missed a frame of 60 a second.
constexpr double frameLength = 17.0;

// Floors across the whole world, eight rows apart, each with a gap of ten cells at one end, the
// ends taking turns, and under each gap stairs of two-row risers that lead up through it: every
// floor can be walked end to end, about a thousand resting places each. The memories lie on
// every other floor or so, and the figure starts on the lowest.
constexpr int floorCount = 18;
constexpr int floorSpacing = 8;

void buildPlatformsEverywhere(GameLoop& loop) {
  TileMap& map = gameState.tileMap;
  std::fill(map.begin(), map.end(), Empty);
  const auto set = [&map](int row, int column, std::int32_t code) {
    map[static_cast<std::size_t>(row) * worldSize + static_cast<std::size_t>(column)] = code;
  };
  for (int floor = 0; floor <= floorCount; ++floor) {
    const int row = 2 + floorSpacing * floor;
    for (int column = 1; column < worldSize - 1; ++column) set(row, column, Block);
    if (floor == 0) continue;
    const bool gapOnTheRight = floor % 2 == 0;
    const int gap = gapOnTheRight ? 480 : 10;
    for (int column = gap; column < gap + 10; ++column) set(row, column, Empty);
    // Two cells a step, rising toward the gap's far end.
    for (int step = 1; step <= 3; ++step) {
      const int column = gapOnTheRight ? gap + 11 - 3 * step : gap + 3 * (step - 1);
      set(row - floorSpacing + 2 * step, column, Block);
      set(row - floorSpacing + 2 * step, column + 1, Block);
    }
  }
  for (int k = 0; k < 10; ++k) {
    const int row = 2 + floorSpacing * ((k + 1) * floorCount / 10);
    gameState.memories[static_cast<std::size_t>(k)].x = (30 + 45 * k) * tileSize + 8.0;
    gameState.memories[static_cast<std::size_t>(k)].y = (row + 1) * tileSize + 8.0;
  }
  gameState.loveBird.x = 300.0 * tileSize;
  gameState.loveBird.y = 3.0 * tileSize;
  loop.startX = 250.0 * tileSize;
  loop.startY = 3.0 * tileSize + 20.0;
  gameState.player.x = loop.startX;
  gameState.player.y = loop.startY;
}

struct Figures {
  std::vector<double> snapshots;
  std::vector<double> requests;
  std::vector<double> verdicts;
  double longestChecking = 0.0;
  double longestIdle = 0.0;
  int passes = 0;
  int longPasses = 0;
  std::uint32_t restingPlaces = 0;
};

// Asks the check about the loop's world `rounds` times, a few passes apart, and waits for each
// verdict with the loop running; false, with a line on standard error, when a check fails.
bool measure(GameLoop& loop, LiveCheck& check, int rounds, Figures& figures) {
  const auto timedPass = [&](double& longest) {
    const double before = milliseconds();
    if (!loop.pass()) return false;
    const double length = milliseconds() - before;
    longest = std::max(longest, length);
    ++figures.passes;
    if (length > frameLength) ++figures.longPasses;
    return true;
  };
  for (int round = 0; round < rounds; ++round) {
    for (int pass = 0; pass < idlePasses; ++pass)
      if (!timedPass(figures.longestIdle)) return false;
    const double asked = milliseconds();
    const WorldSnapshot world = snapshotWorld(loop.startX, loop.startY);
    const double snapshotted = milliseconds();
    check.request(world);
    figures.snapshots.push_back(snapshotted - asked);
    figures.requests.push_back(milliseconds() - asked);
    std::optional<Reachability> found;
    while (!found && check.checking()) {
      if (!timedPass(figures.longestChecking)) return false;
      found = check.poll();
    }
    if (!found) {
      std::cerr << "the live check failed" << std::endl;
      return false;
    }
    figures.verdicts.push_back(milliseconds() - asked);
    figures.restingPlaces = found->verdict.restingPlaces;
    if (!found->verdict.finishable()) {
      std::cerr << "the live check finds a world that can be finished unfinishable: "
                << level::verdictLine(found->verdict) << std::endl;
      return false;
    }
  }
  return true;
}

void print(const std::string& prefix, const Figures& figures) {
  std::cout << prefix << "snapshot: " << median(figures.snapshots) << "\n"
            << prefix << "request: " << median(figures.requests) << "\n"
            << prefix << "longest request: "
            << *std::max_element(figures.requests.begin(), figures.requests.end()) << "\n"
            << prefix << "findings: " << median(figures.verdicts) << "\n"
            << prefix << "longest findings: "
            << *std::max_element(figures.verdicts.begin(), figures.verdicts.end()) << "\n"
            << prefix << "longest pass while checking: " << figures.longestChecking << "\n"
            << prefix << "longest pass otherwise: " << figures.longestIdle << "\n"
            << prefix << "passes over a frame: " << figures.longPasses << "\n"
            << prefix << "passes: " << figures.passes << "\n"
            << prefix << "resting places: " << figures.restingPlaces << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const int platformRounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  GlfwPlatform glfwPlatform;
  GlRenderer glRenderer;
  usePlatform(glfwPlatform);
  useRenderer(glRenderer);
  // Made before the window and the sound, as the editor makes it, so that the one fork it
  // takes is of a small process.
  const double constructing = milliseconds();
  LiveCheck check;
  const double constructed = milliseconds();
  startSound(std::make_unique<SdlSoundEngine>());
  GameLoop loop;
  if (!loop.start()) return 1;
  gameState.storyMode = false;

  const double began = milliseconds();
  while (milliseconds() - began < warmUp)
    if (!loop.pass()) return 1;

  Figures shipped;
  if (!measure(loop, check, rounds, shipped)) return 1;
  buildPlatformsEverywhere(loop);
  Figures platforms;
  if (!measure(loop, check, platformRounds, platforms)) return 1;
  loop.shutdown();
  std::cout << "start: " << constructed - constructing << "\n";
  print("", shipped);
  print("platforms ", platforms);
  std::cout << std::flush;
  return 0;
}
