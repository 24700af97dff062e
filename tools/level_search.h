#pragma once

// Where can the figure get to? A breadth-first search over the places where the figure comes to
// rest, trying a fixed set of key patterns (moves) from each, run with the game's own figure and
// motion code on the loaded tile map. Every path it finds is a list of exact key presses per
// step, so it can be played back through the real game and lead to the same places.
//
// Used by the level checker (tools/check_level.cpp) and by the test that plays the shipped
// world through to the end.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/game_state.h"
#include "platform/platform.h"
#include "player/character.h"

namespace level {

// The keys held during one step.
enum KeyBit : std::uint8_t { LeftKey = 1, RightKey = 2, WalkKey = 4, JumpKey = 8 };

// A platform that holds exactly the keys the search chooses and nothing else.
class KeyPlatform final : public Platform {
 public:
  std::optional<std::string> openDisplay(DisplayMode) override { return std::nullopt; }
  void toggleFullScreen() override {}
  FramebufferSize framebufferSize() override { return {800, 600}; }
  bool windowOpen() override { return true; }
  bool keyDown(int key) override {
    switch (key) {
      case key::Left:
        return (keys & LeftKey) != 0;
      case key::Right:
        return (keys & RightKey) != 0;
      case key::A:
        return (keys & WalkKey) != 0;
      case key::Z:
        return (keys & JumpKey) != 0;
      default:
        return false;
    }
  }
  bool mouseButtonDown(int) override { return false; }
  MousePosition mousePosition() override { return {}; }
  double time() override { return 0.0; }
  void setTime(double) override {}
  void sleep(double) override {}
  void pollEvents() override {}
  void swapBuffers() override {}
  void terminate() override {}

  std::uint8_t keys = 0;
};

// One move from a resting figure: hold the direction (with 'A' to walk, or not) for a number of
// steps, then, for a jump, add 'Z' until the figure is back on the ground; then let go of every
// key until it stands still.
struct Move {
  int direction = 0;  // -1 left, 0 none, +1 right
  bool walk = false;
  int steps = 0;
  bool jump = false;

  std::string name() const {
    const std::string side = direction < 0 ? "left" : direction > 0 ? "right" : "up";
    if (jump)
      return steps == 0 ? "jump " + side : "jump " + side + " after " + std::to_string(steps);
    return std::string(walk ? "walk " : "run ") + side + " " + std::to_string(steps);
  }
};

inline std::vector<Move> standardMoves() {
  std::vector<Move> moves{{0, false, 0, true}};
  for (int direction : {-1, 1}) {
    for (int steps : {8, 20}) moves.push_back({direction, true, steps, false});
    for (int steps : {15, 40, 90}) moves.push_back({direction, false, steps, false});
    for (int steps : {0, 8, 16, 25, 40, 70, 110}) moves.push_back({direction, false, steps, true});
  }
  return moves;
}

// A memory's point, as the figure's touch test sees it.
struct Point {
  double x = 0.0;
  double y = 0.0;
};

// The game's touch test: the point lies strictly inside the figure's box.
inline bool touches(const Character& figure, Point point) {
  return point.x > figure.x - figure.extentLeft && point.x < figure.x + figure.extentRight &&
         point.y > figure.y - figure.extentDown && point.y < figure.y + figure.extentUp;
}

inline bool resting(const Character& figure) {
  return figure.onGround && figure.vx == 0.0 && figure.vy == 0.0;
}

// Runs the figure through moves and records what it touched and which keys it held. While it
// lives, the game's memories are hidden, so that the figure's own touch test leaves them alone,
// and the sound engine is set aside; both come back when it goes. It installs its own platform;
// the caller puts its own back afterwards.
class Simulator {
 public:
  static constexpr int phaseLimit = 400;

  Simulator() : soundEngine_(std::move(gameState.soundEngine)) {
    usePlatform(platform_);
    for (Memory& memory : gameState.memories) {
      memories_.push_back({memory.x, memory.y});
      shown_.push_back(memory.visible);
      memory.visible = false;
    }
  }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  ~Simulator() {
    for (std::size_t k = 0; k < shown_.size(); ++k) gameState.memories[k].visible = shown_[k];
    gameState.soundEngine = std::move(soundEngine_);
  }

  // Memory k touched during the last run sets bit k.
  std::uint32_t touched = 0;
  // The keys of every step of the last run, when recording.
  std::vector<std::uint8_t> keys;
  bool recording = false;
  long long steps = 0;

  void step(Character& figure, std::uint8_t held) {
    platform_.keys = held;
    figure.update();
    figure.children.clear();
    ++steps;
    if (recording) keys.push_back(held);
    for (std::size_t k = 0; k < memories_.size(); ++k)
      if (touches(figure, memories_[k])) touched |= 1u << k;
  }

  // Lets go of every key until the figure stands still; false if it never does.
  bool settle(Character& figure) {
    for (int n = 0; n < phaseLimit; ++n) {
      step(figure, 0);
      if (resting(figure)) return true;
    }
    return false;
  }

  // Plays a move from a resting figure; false if the figure does not come to rest after it.
  bool run(Character& figure, const Move& move) {
    std::uint8_t held = move.direction < 0 ? LeftKey : move.direction > 0 ? RightKey : 0;
    if (move.walk) held |= WalkKey;
    for (int n = 0; n < move.steps; ++n) step(figure, held);
    if (move.jump) {
      bool leftGround = false;
      int n = 0;
      for (; n < phaseLimit; ++n) {
        step(figure, held | JumpKey);
        if (!figure.onGround) leftGround = true;
        if (leftGround && figure.onGround) break;
      }
      if (n == phaseLimit) return false;
    }
    return settle(figure);
  }

  const std::vector<Point>& memories() const { return memories_; }

 private:
  KeyPlatform platform_;
  std::unique_ptr<SoundEngine> soundEngine_;
  std::vector<Point> memories_;
  std::vector<bool> shown_;
};

// Resting places closer than half a tile across, on the same floor, count as one.
inline std::uint64_t placeKey(const Character& figure) {
  const auto column = static_cast<std::int64_t>(figure.x / 8.0);
  const auto row = static_cast<std::int64_t>((figure.y - figure.extentDown) / 16.0);
  return static_cast<std::uint64_t>(row) << 32 | static_cast<std::uint32_t>(column);
}

struct Node {
  Character figure;  // exactly as the figure came to rest here
  int parent = -1;
  int move = -1;  // the move from the parent that led here
};

// How memory k was first reached: a move from a resting place.
struct Reach {
  int from = -1;  // node index, -1 if never reached
  int move = -1;
};

struct SearchResult {
  std::vector<Node> nodes;
  std::vector<Reach> reaches;  // one per memory
  long long steps = 0;
  bool capped = false;
  int stoppedAt = -1;  // the wanted memory that ended the search early, if any
};

// Breadth-first from a resting figure. Stops early once any memory in `wanted` is reached (0 to
// search everything), or when the node limit is hit.
inline SearchResult search(Simulator& simulator, const Character& start, std::uint32_t wanted,
                           std::size_t nodeLimit = 20000) {
  const std::vector<Move> moves = standardMoves();
  SearchResult result;
  result.reaches.resize(simulator.memories().size());
  result.nodes.push_back({start, -1, -1});
  std::unordered_set<std::uint64_t> seen{placeKey(start)};
  const long long stepsBefore = simulator.steps;
  simulator.recording = false;
  for (std::size_t current = 0; current < result.nodes.size(); ++current) {
    for (std::size_t m = 0; m < moves.size(); ++m) {
      Character figure = result.nodes[current].figure;
      simulator.touched = 0;
      const bool rests = simulator.run(figure, moves[m]);
      for (std::size_t k = 0; k < result.reaches.size(); ++k) {
        if ((simulator.touched >> k & 1u) == 0 || result.reaches[k].from >= 0) continue;
        result.reaches[k] = {static_cast<int>(current), static_cast<int>(m)};
        if ((wanted >> k & 1u) != 0) {
          result.stoppedAt = static_cast<int>(k);
          result.steps = simulator.steps - stepsBefore;
          result.nodes.push_back({figure, static_cast<int>(current), static_cast<int>(m)});
          return result;
        }
      }
      if (!rests || !seen.insert(placeKey(figure)).second) continue;
      if (result.nodes.size() >= nodeLimit) {
        result.capped = true;
        continue;
      }
      result.nodes.push_back({figure, static_cast<int>(current), static_cast<int>(m)});
    }
  }
  result.steps = simulator.steps - stepsBefore;
  return result;
}

// The moves from the search's start to a node, then optionally one more.
inline std::vector<int> movesTo(const SearchResult& result, int node, int lastMove = -1) {
  std::vector<int> path;
  if (lastMove >= 0) path.push_back(lastMove);
  for (int n = node; result.nodes[n].parent >= 0; n = result.nodes[n].parent)
    path.push_back(result.nodes[n].move);
  std::reverse(path.begin(), path.end());
  return path;
}

// One run that touches every memory: the keys of every step from the start of play.
struct Tour {
  std::vector<std::uint8_t> keys;
  std::vector<int> order;  // memories in the order they were first touched
  bool complete = false;
  long long searchSteps = 0;
};

// Settles the figure, then again and again searches for the nearest memory not yet touched and
// walks there, from exactly where the last walk ended.
inline Tour planTour(Simulator& simulator, Character figure) {
  const std::vector<Move> moves = standardMoves();
  const auto all = static_cast<std::uint32_t>((1u << simulator.memories().size()) - 1u);
  Tour tour;
  std::uint32_t collected = 0;
  auto note = [&](std::uint32_t touched) {
    for (std::size_t k = 0; k < simulator.memories().size(); ++k)
      if ((touched >> k & 1u) != 0 && (collected >> k & 1u) == 0) {
        collected |= 1u << k;
        tour.order.push_back(static_cast<int>(k));
      }
  };
  simulator.recording = true;
  simulator.keys.clear();
  simulator.touched = 0;
  if (!simulator.settle(figure)) return tour;
  note(simulator.touched);
  tour.keys = simulator.keys;
  while (collected != all) {
    const SearchResult found = search(simulator, figure, all & ~collected);
    tour.searchSteps += found.steps;
    if (found.stoppedAt < 0) return tour;
    const Node& last = found.nodes.back();
    // Walk the path again from the exact start, recording the keys.
    simulator.recording = true;
    simulator.keys.clear();
    for (int m : movesTo(found, last.parent, last.move)) {
      simulator.touched = 0;
      simulator.run(figure, moves[m]);
      note(simulator.touched);
    }
    tour.keys.insert(tour.keys.end(), simulator.keys.begin(), simulator.keys.end());
  }
  tour.complete = true;
  return tour;
}

}  // namespace level
