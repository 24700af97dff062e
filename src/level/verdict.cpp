#include "level/verdict.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "game/world/tile_map.h"

namespace level {

namespace {

// How far to either side of the love bird the check looks for a floor to stand on: up to the
// edge of what standsBeside takes for beside it.
constexpr double besideReach = 20.0;
constexpr double besideStride = 4.0;

bool boxInSolid(const Character& figure) {
  for (int row = cellIndex(figure.y - figure.extentDown);
       row <= cellIndex(figure.y + figure.extentUp); ++row)
    for (int column = cellIndex(figure.x - figure.extentLeft);
         column <= cellIndex(figure.x + figure.extentRight); ++column)
      if (tileSolid(row, column)) return true;
  return false;
}

// Whether the figure could stand beside the perch at all: let go just above the perch's height
// at points beside it, it comes to rest beside it from one of them.
bool roomBeside(FigureDriver& driver, const Character& figure, Point perch) {
  for (double dx = -besideReach; dx <= besideReach; dx += besideStride) {
    Character probe = figure;
    probe.x = perch.x + dx;
    probe.y = perch.y + probe.extentDown + 7.0;
    probe.vx = 0.0;
    probe.vy = 0.0;
    if (boxInSolid(probe)) continue;
    if (driver.settle(probe) && standsBeside(probe, perch)) return true;
  }
  return false;
}

std::vector<int> numbersWithout(const std::array<bool, 10>& flags) {
  std::vector<int> numbers;
  for (std::size_t k = 0; k < flags.size(); ++k)
    if (!flags[k]) numbers.push_back(static_cast<int>(k) + 1);
  return numbers;
}

// What the search of every resting place has reached so far, for the run planned beside it.
class SearchProgress {
 public:
  void reached(std::uint32_t memories) {
    {
      const std::lock_guard lock(mutex_);
      reached_ = memories;
    }
    changed_.notify_all();
  }
  void finished(std::uint32_t reachable) {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
      reached_ = reachable;
    }
    changed_.notify_all();
  }
  // Which of the untouched memories the run's next walk looks for: once the search has ended,
  // those it reached; before, all of them, as soon as it has reached one. A memory that the
  // search from the start never reaches, no walk reaches, so waiting for the search costs a walk
  // nothing it could have found, and spares it searching everywhere for what is nowhere.
  std::uint32_t toSeek(std::uint32_t untouched) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_ || (reached_ & untouched) != 0; });
    return done_ ? reached_ & untouched : untouched;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint32_t reached_ = 0;
  bool done_ = false;
};

std::uint32_t reachedBy(const SearchResult& found) {
  std::uint32_t reached = 0;
  for (std::size_t k = 0; k < found.reaches.size(); ++k)
    if (found.reaches[k].from >= 0) reached |= 1u << k;
  return reached;
}

}  // namespace

int Verdict::collectedCount() const {
  return static_cast<int>(std::count(collected.begin(), collected.end(), true));
}

LevelCheck checkLevel(Simulator& simulator, const Character& start, Point perch, CellMap* covered) {
  LevelCheck check;
  Verdict& verdict = check.verdict;
  simulator.recording = false;
  simulator.covered = covered;
  Character settled = start;
  verdict.settles = simulator.settle(settled);
  if (verdict.settles) {
    // The run is planned beside the search, on threads of its own where there are any.
    SearchProgress progress;
    FigureDriver touring(simulator.memories());
    const auto planRun = [&] {
      check.tour = planTour(touring, simulator.threads, start,
                            [&](std::uint32_t untouched) { return progress.toSeek(untouched); });
    };
    std::optional<std::thread> planner;
    if (simulator.threads > 1) {
      try {
        planner.emplace(planRun);
      } catch (const std::system_error&) {
        // Planned after the search instead.
      }
    }
    SearchGoal everywhere;
    everywhere.perch = perch;
    everywhere.onReach = [&](std::uint32_t reached) { progress.reached(reached); };
    check.everything = search(simulator, settled, everywhere);
    simulator.covered = nullptr;
    progress.finished(reachedBy(check.everything));
    if (planner)
      planner->join();
    else
      planRun();
    simulator.steps += touring.steps;
  }
  simulator.covered = nullptr;

  const SearchResult& everything = check.everything;
  for (std::size_t k = 0; k < everything.reaches.size() && k < verdict.reachable.size(); ++k)
    verdict.reachable[k] = everything.reaches[k].from >= 0;
  for (const int k : check.tour.order) {
    verdict.collected[static_cast<std::size_t>(k)] = true;
    // A memory touched on the way down to the start's resting place is reached too.
    verdict.reachable[static_cast<std::size_t>(k)] = true;
  }
  verdict.perchReached = everything.perchReached;
  simulator.recording = false;
  verdict.roomBesideBird = verdict.perchReached || roomBeside(simulator, start, perch);
  verdict.capped = everything.capped;
  verdict.restingPlaces = static_cast<std::uint32_t>(everything.nodes.size());
  return check;
}

std::string verdictHeadline(const Verdict& verdict) {
  if (verdict.finishable()) return "can be finished: one run collects all 10 memories";
  return "cannot be finished: the best run found collects " +
         std::to_string(verdict.collectedCount()) + " of 10 memories";
}

std::vector<std::string> verdictDetails(const Verdict& verdict) {
  std::vector<std::string> details;
  if (!verdict.settles) details.emplace_back("the figure never comes to rest at the start");
  if (const std::vector<int> missed = numbersWithout(verdict.collected); !missed.empty())
    details.push_back("it misses " + memoriesText(missed));
  if (const std::vector<int> unreachable = numbersWithout(verdict.reachable); !unreachable.empty())
    details.push_back(memoriesText(unreachable) + " cannot be reached at all");
  if (verdict.capped)
    details.push_back("the search stopped after " + std::to_string(verdict.restingPlaces) +
                      " resting places");
  if (!verdict.perchReached)
    details.emplace_back(verdict.roomBesideBird ? "love bird: cannot be reached"
                                                : "love bird: nowhere to stand beside it");
  return details;
}

std::string verdictLine(const Verdict& verdict) {
  std::string line = verdictHeadline(verdict);
  for (const std::string& detail : verdictDetails(verdict)) line += "; " + detail;
  return line;
}

std::string memoriesText(const std::vector<int>& numbers) {
  if (numbers.size() == 1) return "memory " + std::to_string(numbers.front());
  std::string text = "memories ";
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0) text += k + 1 == numbers.size() ? " and " : ", ";
    text += std::to_string(numbers[k]);
  }
  return text;
}

}  // namespace level
