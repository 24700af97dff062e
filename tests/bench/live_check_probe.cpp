// The editor with the real window, drawing and sound, in the shipped world, asking the live
// check about its world again and again as it would after each edit, while its loop runs. Prints
// one "name: milliseconds" line for each of: making the check (it forks the search server,
// before the window opens), a request (the snapshot, then sending it; and the snapshot alone),
// the time from a request to its findings, and the longest pass of the loop while a check runs
// and while none does. Run it in the game folder.
//
//   vornhale_live_check_probe [ROUNDS]
#include <algorithm>
#include <chrono>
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

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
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

  std::vector<double> snapshots;
  std::vector<double> requests;
  std::vector<double> findings;
  double longestChecking = 0.0;
  double longestIdle = 0.0;
  for (int round = 0; round < rounds; ++round) {
    for (int pass = 0; pass < idlePasses; ++pass) {
      const double before = milliseconds();
      if (!loop.pass()) return 1;
      longestIdle = std::max(longestIdle, milliseconds() - before);
    }
    const double asked = milliseconds();
    const WorldSnapshot world = snapshotWorld(loop.startX, loop.startY);
    const double snapshotted = milliseconds();
    check.request(world);
    snapshots.push_back(snapshotted - asked);
    requests.push_back(milliseconds() - asked);
    std::optional<Reachability> found;
    while (!found && check.checking()) {
      const double before = milliseconds();
      if (!loop.pass()) return 1;
      longestChecking = std::max(longestChecking, milliseconds() - before);
      found = check.poll();
    }
    if (!found) {
      std::cerr << "the live check failed" << std::endl;
      return 1;
    }
    if (std::count(found->memories.begin(), found->memories.end(), true) != 10 ||
        !found->loveBird) {
      std::cerr << "the live check finds the shipped world unfinishable" << std::endl;
      return 1;
    }
    findings.push_back(milliseconds() - asked);
  }
  loop.shutdown();
  std::cout << "start: " << constructed - constructing << "\n"
            << "snapshot: " << median(snapshots) << "\n"
            << "request: " << median(requests) << "\n"
            << "longest request: " << *std::max_element(requests.begin(), requests.end()) << "\n"
            << "findings: " << median(findings) << "\n"
            << "longest pass while checking: " << longestChecking << "\n"
            << "longest pass otherwise: " << longestIdle << std::endl;
  return 0;
}
