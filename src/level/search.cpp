#include "level/search.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "level/move_outcomes.h"
#include "level/moves.h"

namespace level {

namespace {

// Plays the moves from resting places on threads of its own and on the search's thread, ahead of
// the search, which takes their outcomes one place after the other.
class Expansions {
 public:
  Expansions(FigureDriver& caller, int helpers) : caller_(caller) {
    for (int t = 0; t < helpers; ++t) {
      auto driver = std::make_unique<FigureDriver>(caller.memories());
      // Each thread notes the cells it covers in a map of its own.
      if (caller.covered != nullptr) driver->covered = &coveredBy_.emplace_back();
      try {
        helpers_.emplace_back([this, &driver = *driver] { help(driver); });
      } catch (const std::system_error&) {
        break;  // the threads that did start share the work
      }
      drivers_.push_back(std::move(driver));
    }
  }
  Expansions(const Expansions&) = delete;
  Expansions& operator=(const Expansions&) = delete;
  ~Expansions() { stop(); }

  // The next resting place to expand, in the order of the nodes.
  void add(const Character& figure) {
    {
      // Places carry no number of their own: the position in this queue has to equal the index in
      // the search's node list.
      const std::lock_guard lock(mutex_);
      queued_.push_back(figure);
    }
    wake_.notify_one();
  }

  // The moves from place `node` played, by this thread if no other has begun them.
  std::vector<MoveOutcome> take(std::size_t node) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (const auto found = done_.find(node); found != done_.end()) {
        std::vector<MoveOutcome> outcomes = std::move(found->second);
        done_.erase(found);
        return outcomes;
      }
      // Rather than wait idly, this thread plays the first unclaimed place, which may be a later
      // one than asked for. It sleeps only when everything queued is claimed, so the wanted place
      // is then in a helper's hands.
      if (next_ < queued_.size())
        playNext(lock, caller_);
      else
        played_.wait(lock);
    }
  }

  // Ends the helpers once their current place is played, and adds the cells they covered to
  // the caller's; the steps they simulated.
  long long stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
    helpers_.clear();
    long long steps = 0;
    for (const auto& driver : drivers_) steps += driver->steps;
    drivers_.clear();
    for (const CellMap& cells : coveredBy_) caller_.covered->merge(cells);
    coveredBy_.clear();
    return steps;
  }

 private:
  void help(FigureDriver& driver) {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || next_ < queued_.size(); });
      if (stopping_) return;
      playNext(lock, driver);
    }
  }

  // Claims the first place nobody has begun and plays its moves without holding the lock.
  void playNext(std::unique_lock<std::mutex>& lock, FigureDriver& driver) {
    const std::size_t node = next_++;
    // Copied while locked, because add may reallocate the queue during play.
    const Character figure = queued_[node];
    lock.unlock();
    std::vector<MoveOutcome> outcomes = playMoves(driver, figure, standardMoves());
    lock.lock();
    done_.emplace(node, std::move(outcomes));
    // One wake-up is enough, as only the search's thread waits here.
    played_.notify_one();
  }

  FigureDriver& caller_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable played_;
  std::vector<Character> queued_;
  std::size_t next_ = 0;
  bool stopping_ = false;
  std::map<std::size_t, std::vector<MoveOutcome>> done_;
  std::vector<std::unique_ptr<FigureDriver>> drivers_;
  // Where the helpers' drivers note their cells; a deque, whose elements stay where they are.
  std::deque<CellMap> coveredBy_;
  std::vector<std::thread> helpers_;
};

}  // namespace

std::uint64_t placeKey(const Character& figure) {
  const auto column = static_cast<std::int64_t>(figure.x / 8.0);
  const auto row = static_cast<std::int64_t>((figure.y - figure.extentDown) / 16.0);
  // Row in the upper half, column in the lower: x = 100 with feet at 37 gives column 12, row 2.
  // The unsigned cast keeps a negative column from spilling into the row.
  return static_cast<std::uint64_t>(row) << 32 | static_cast<std::uint32_t>(column);
}

bool standsBeside(const Character& figure, Point perch) {
  const double feet = figure.y - figure.extentDown;
  return std::abs(figure.x - perch.x) < 24.0 && std::abs(feet - perch.y) < 8.0;
}

SearchResult search(FigureDriver& driver, int threads, const Character& start,
                    const SearchGoal& goal) {
  const std::vector<Move>& moves = standardMoves();
  const std::size_t memoryCount = driver.memories().size();
  const auto everyMemory = static_cast<std::uint32_t>((1u << memoryCount) - 1u);
  SearchResult result;
  result.reaches.resize(memoryCount);
  std::uint32_t reached = 0;
  const long long stepsBefore = driver.steps;
  driver.recording = false;
  Expansions expansions(driver, threads - 1);

  auto addNode = [&](const Character& figure, int parent, int move) {
    result.nodes.push_back({figure, parent, move});
    if (goal.perch && standsBeside(figure, *goal.perch)) result.perchReached = true;
    expansions.add(figure);
  };
  auto finish = [&] {
    driver.steps += expansions.stop();
    result.steps = driver.steps - stepsBefore;
  };
  auto allFound = [&] {
    return goal.untilAllFound && reached == everyMemory && (!goal.perch || result.perchReached);
  };

  std::unordered_set<std::uint64_t> seen{placeKey(start)};
  addNode(start, -1, -1);
  for (std::size_t current = 0; current < result.nodes.size(); ++current) {
    if (allFound()) break;
    const std::vector<MoveOutcome> outcomes = expansions.take(current);
    for (std::size_t m = 0; m < moves.size(); ++m) {
      const MoveOutcome& outcome = outcomes[m];
      for (std::size_t k = 0; k < memoryCount; ++k) {
        if ((outcome.touched >> k & 1u) == 0 || result.reaches[k].from >= 0) continue;
        result.reaches[k] = {static_cast<int>(current), static_cast<int>(m)};
        reached |= 1u << k;
        if (goal.onReach) goal.onReach(reached);
        if ((goal.anyOf >> k & 1u) != 0) {
          result.stoppedAt = static_cast<int>(k);
          result.nodes.push_back({outcome.figure, static_cast<int>(current), static_cast<int>(m)});
          finish();
          return result;
        }
      }
      if (!outcome.rests || !seen.insert(placeKey(outcome.figure)).second) continue;
      if (result.nodes.size() >= goal.nodeLimit) {
        result.capped = true;
        continue;
      }
      addNode(outcome.figure, static_cast<int>(current), static_cast<int>(m));
    }
  }
  finish();
  return result;
}

std::vector<int> movesTo(const SearchResult& result, int node, int lastMove) {
  std::vector<int> path;
  if (lastMove >= 0) path.push_back(lastMove);
  // Collects moves from the end back to the start, whose parent is -1, then reverses them: 4, 3, 5
  // becomes 5, 3, 4.
  for (int n = node; result.nodes[n].parent >= 0; n = result.nodes[n].parent)
    path.push_back(result.nodes[n].move);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace level
