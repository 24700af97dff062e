#include "level/search.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "level/move_outcomes.h"
#include "level/moves.h"

namespace level {

std::uint64_t placeKey(const Character& figure) {
  const auto column = static_cast<std::int64_t>(figure.x / 8.0);
  const auto row = static_cast<std::int64_t>((figure.y - figure.extentDown) / 16.0);
  return static_cast<std::uint64_t>(row) << 32 | static_cast<std::uint32_t>(column);
}

bool standsBeside(const Character& figure, Point perch) {
  const double feet = figure.y - figure.extentDown;
  return std::abs(figure.x - perch.x) < 24.0 && std::abs(feet - perch.y) < 8.0;
}

SearchResult search(Simulator& simulator, const Character& start, const SearchGoal& goal) {
  const std::vector<Move>& moves = standardMoves();
  const std::size_t memoryCount = simulator.memories().size();
  const auto everyMemory = static_cast<std::uint32_t>((1u << memoryCount) - 1u);
  SearchResult result;
  result.reaches.resize(memoryCount);
  std::uint32_t reached = 0;
  const long long stepsBefore = simulator.steps;
  simulator.recording = false;

  auto addNode = [&](const Character& figure, int parent, int move) {
    result.nodes.push_back({figure, parent, move});
    if (goal.perch && standsBeside(figure, *goal.perch)) result.perchReached = true;
  };
  auto finish = [&] { result.steps = simulator.steps - stepsBefore; };
  auto allFound = [&] {
    return goal.untilAllFound && reached == everyMemory && (!goal.perch || result.perchReached);
  };

  std::unordered_set<std::uint64_t> seen{placeKey(start)};
  addNode(start, -1, -1);
  for (std::size_t current = 0; current < result.nodes.size(); ++current) {
    if (allFound()) break;
    const std::vector<MoveOutcome> outcomes =
        playMoves(simulator, result.nodes[current].figure, moves);
    for (std::size_t m = 0; m < moves.size(); ++m) {
      const MoveOutcome& outcome = outcomes[m];
      for (std::size_t k = 0; k < memoryCount; ++k) {
        if ((outcome.touched >> k & 1u) == 0 || result.reaches[k].from >= 0) continue;
        result.reaches[k] = {static_cast<int>(current), static_cast<int>(m)};
        reached |= 1u << k;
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
  for (int n = node; result.nodes[n].parent >= 0; n = result.nodes[n].parent)
    path.push_back(result.nodes[n].move);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace level
