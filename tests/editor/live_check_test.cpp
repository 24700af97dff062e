#include "editor/live_check.h"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/forked_search.h"
#include "editor/search_request.h"
#include "editor/world_snapshot.h"
#include "editor_fixture.h"
#include "level/key_platform.h"
#include "play_field.h"
#include "scripted_search_runner.h"

namespace {

constexpr double floorTop = 11.0 * tileSize;
constexpr int roomColumn = 36;

struct Process {
  pid_t pid = 0;
  pid_t parent = 0;
  char state = '?';
};

std::vector<Process> processes() {
  std::vector<Process> all;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The command name in parentheses may hold spaces; the state and the parent come after it.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    Process process;
    if (rest >> process.state >> process.parent) {
      process.pid = std::stoi(name);
      all.push_back(process);
    }
  }
  return all;
}

// The processes that this one started, and those that they started, that still run.
std::vector<pid_t> runningDescendants(int generation) {
  std::vector<pid_t> parents{getpid()};
  for (int g = 0; g < generation; ++g) {
    const std::vector<Process> all = processes();
    std::vector<pid_t> children;
    for (const Process& process : all)
      if (std::find(parents.begin(), parents.end(), process.parent) != parents.end() &&
          process.state != 'Z')
        children.push_back(process.pid);
    parents = children;
  }
  return parents;
}

bool running(pid_t pid) {
  for (const Process& process : processes())
    if (process.pid == pid) return process.state != 'Z';
  return false;
}

// Generous: only a check that never ends runs into it.
constexpr auto hangGuard = std::chrono::seconds(60);

// Polls once a millisecond, as the editor polls once a step, until the condition holds; false
// if it never does.
template <typename Condition>
bool pollUntil(LiveCheck& check, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + hangGuard;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    static_cast<void>(check.poll());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The search process of the check's newest request, once it runs: the server's child.
pid_t awaitWorker(LiveCheck& check, pid_t replaced = 0) {
  pid_t worker = 0;
  const bool found = pollUntil(check, [&] {
    const std::vector<pid_t> workers = runningDescendants(2);
    for (pid_t pid : workers)
      if (pid != replaced) worker = pid;
    return worker != 0;
  });
  EXPECT_TRUE(found) << "no search process started";
  return worker;
}

// Polls once a millisecond, as the editor polls once a step, until the newest request's search
// has ended.
std::optional<Reachability> awaitFindings(LiveCheck& check) {
  const auto deadline = std::chrono::steady_clock::now() + hangGuard;
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::optional<Reachability> found = check.poll()) return found;
    if (!check.checking()) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "the live check did not end";
  return std::nullopt;
}

// The verdict's facts but the count of resting places, which the tests leave to the search.
std::string describe(const Reachability& found) {
  const level::Verdict& verdict = found.verdict;
  std::string text = verdict.settles ? "settles, reached " : "never settles, reached ";
  for (bool reached : verdict.reachable) text += reached ? '1' : '0';
  text += ", collected ";
  for (bool collected : verdict.collected) text += collected ? '1' : '0';
  text += verdict.perchReached     ? ", bird"
          : verdict.roomBesideBird ? ", bird out of reach"
                                   : ", nowhere beside the bird";
  return text + (verdict.capped ? ", capped" : "");
}

// A floor with ten memories along it and the love bird at its end; memory 3 can be walled into
// a room too low for the figure, whose roof it can still jump over.
class LiveCheckTest : public EditorTest {
 protected:
  LiveCheckTest() {
    useStartupTuning();
    fillRow(10, 2, 60);
    for (int k = 0; k < 10; ++k) gameState.memories[k] = Memory(150.0 + 40.0 * k, floorTop + 8.0);
    gameState.memories[3] = Memory(roomColumn * tileSize + 8.0, floorTop + 8.0);
    gameState.loveBird = LoveBird(720.0, floorTop);
  }

  static void wallInMemory3(bool walled, std::int32_t wall = Block) {
    const std::int32_t code = walled ? wall : Empty;
    setCell(11, roomColumn - 2, code);
    setCell(11, roomColumn + 2, code);
    fillRow(12, roomColumn - 2, roomColumn + 2, code);
  }

  static void setCell(int row, int column, std::int32_t code) {
    gameState.tileMap[static_cast<std::size_t>(row) * worldSize + column] = code;
  }

  static WorldSnapshot snapshot() { return snapshotWorld(100.0, floorTop + 20.0); }

  static Reachability everything() {
    Reachability found;
    level::Verdict& verdict = found.verdict;
    verdict.settles = verdict.perchReached = verdict.roomBesideBird = true;
    verdict.reachable.fill(true);
    verdict.collected.fill(true);
    return found;
  }
  static Reachability allBut3() {
    Reachability found = everything();
    found.verdict.reachable[3] = false;
    found.verdict.collected[3] = false;
    return found;
  }

  // Floors across the whole world, one above the other, with holes to fall through to the
  // next, and every memory inside the lowest floor: a search from the top floor has more
  // places to try than it may take (most of a second on sixteen processors, seconds on two),
  // far longer than any of these tests lets it run.
  static WorldSnapshot snapshotOfFloors() {
    clearWorld();
    int top = 0;
    for (int row = 10; row < worldSize - 10; row += 3) {
      fillRow(row, 1, worldSize - 2);
      for (int column = 20 + row % 2 * 25; column < worldSize - 2; column += 50)
        fillRow(row, column, column + 1, Empty);
      top = row;
    }
    WorldSnapshot world = snapshotWorld(100.0, (top + 1) * tileSize + 20.0);
    for (level::Point& memory : world.memories) memory = {300.0, 10.5 * tileSize};
    return world;
  }
};

TEST_F(LiveCheckTest, ReportsAWalledInMemoryAsUnreachableUntilItIsOpenedAgain) {
  LiveCheck check;
  struct Stage {
    const char* name = "";
    bool walled = false;
    Reachability expected;
  };
  for (const Stage& stage :
       {Stage{"open", false, everything()}, Stage{"walled in", true, allBut3()},
        Stage{"opened again", false, everything()}}) {
    SCOPED_TRACE(stage.name);
    wallInMemory3(stage.walled);
    check.request(snapshot());
    EXPECT_TRUE(check.checking());
    const std::optional<Reachability> found = awaitFindings(check);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(describe(*found), describe(stage.expected));
    // The cells come back too: the floor the figure walks, and the room's inside while open.
    EXPECT_TRUE(found->reachableCells.has(11, 10));
    EXPECT_TRUE(found->restingCells.has(11, 10));
    EXPECT_EQ(found->reachableCells.has(11, roomColumn), !stage.walled);
    EXPECT_FALSE(found->reachableCells.has(10, 10)) << "the floor itself";
    EXPECT_FALSE(check.checking());
    EXPECT_FALSE(check.failed());
    EXPECT_FALSE(check.poll().has_value()) << "findings are handed back once";
  }
}

TEST_F(LiveCheckTest, ReportsALoveBirdWithNowhereToStandBesideIt) {
  gameState.loveBird = LoveBird(720.0, floorTop + 64.0);
  LiveCheck check;
  check.request(snapshot());
  const std::optional<Reachability> found = awaitFindings(check);
  ASSERT_TRUE(found.has_value());
  Reachability expected = everything();
  expected.verdict.perchReached = false;
  expected.verdict.roomBesideBird = false;
  EXPECT_EQ(describe(*found), describe(expected));
}

TEST_F(LiveCheckTest, SearchesTheWorldAsItWasWhenAskedWhateverIsPaintedAfter) {
  LiveCheck check;
  check.request(snapshot());
  wallInMemory3(true);
  const std::optional<Reachability> found = awaitFindings(check);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(describe(*found), describe(everything()));
}

TEST_F(LiveCheckTest, TakesCodesThatNoTileHasForEmptyCellsAsTheGameDoes) {
  // 260 and -252 agree with a block in their lowest byte.
  for (const std::int32_t code : {256 + Block, Block - 256}) {
    SCOPED_TRACE(code);
    wallInMemory3(true, code);
    LiveCheck check;
    check.request(snapshot());
    const std::optional<Reachability> found = awaitFindings(check);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(describe(*found), describe(everything()));
  }
}

TEST_F(LiveCheckTest, HandsBackOnlyTheNewestRequestsFindings) {
  for (const bool walledFirst : {true, false}) {
    SCOPED_TRACE(walledFirst ? "walled in, then open" : "open, then walled in");
    LiveCheck check;
    wallInMemory3(walledFirst);
    check.request(snapshot());
    // Time for the first search to end, so that its findings wait in the runner when the
    // second request comes; a correct check drops them either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    wallInMemory3(!walledFirst);
    check.request(snapshot());
    const std::optional<Reachability> found = awaitFindings(check);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(describe(*found), describe(walledFirst ? everything() : allBut3()));
  }
}

TEST_F(LiveCheckTest, EndsTheSearchThatANewerRequestReplaces) {
  LiveCheck check;
  check.request(snapshotOfFloors());
  const pid_t first = awaitWorker(check);
  clearWorld();
  fillRow(10, 2, 60);
  check.request(snapshot());
  EXPECT_TRUE(pollUntil(check, [&] { return !running(first); })) << "the replaced search goes on";
  const std::optional<Reachability> found = awaitFindings(check);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(describe(*found), describe(everything()));
}

TEST_F(LiveCheckTest, EndsEveryProcessItStartedWhenItGoes) {
  std::vector<pid_t> started;
  {
    LiveCheck check;
    check.request(snapshotOfFloors());
    started = runningDescendants(1);
    started.push_back(awaitWorker(check));
  }
  EXPECT_EQ(runningDescendants(1), std::vector<pid_t>{}) << "the server outlived its check";
  const auto deadline = std::chrono::steady_clock::now() + hangGuard;
  while (std::any_of(started.begin(), started.end(), running) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (pid_t pid : started) EXPECT_FALSE(running(pid)) << "process " << pid << " lives on";
}

TEST_F(LiveCheckTest, ReportsNoFindingsWhenTheSearchDiesAndChecksAgainWhenAsked) {
  const WorldSnapshot floors = snapshotOfFloors();
  clearWorld();
  fillRow(10, 2, 60);
  const WorldSnapshot open = snapshot();
  for (const int generation : {2, 1}) {
    SCOPED_TRACE(generation == 2 ? "the search process dies" : "the server dies");
    LiveCheck check;
    check.request(floors);
    const pid_t worker = awaitWorker(check);
    kill(generation == 2 ? worker : runningDescendants(1).front(), SIGKILL);
    EXPECT_FALSE(awaitFindings(check).has_value());
    EXPECT_FALSE(check.checking());
    EXPECT_TRUE(check.failed());

    check.request(open);
    const std::optional<Reachability> found = awaitFindings(check);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(describe(*found), describe(everything()));
  }
}

// A runner whose searches end when the test says, in any order.
TEST_F(LiveCheckTest, DropsTheFindingsOfARequestThatEndsAfterANewerOne) {
  const auto searches = std::make_shared<ScriptedSearchRunner::Log>();
  ScriptedSearchRunner::Log& log = *searches;
  LiveCheck check(std::make_unique<ScriptedSearchRunner>(searches));
  EXPECT_FALSE(check.poll().has_value());
  EXPECT_FALSE(check.checking());
  check.request(snapshot());
  check.request(snapshot());
  ASSERT_EQ(log.started.size(), 2u);
  ASSERT_NE(log.started[0], log.started[1]);

  log.ends.push_back({log.started[0], everything()});
  EXPECT_FALSE(check.poll().has_value());
  EXPECT_TRUE(check.checking());

  log.ends.push_back({log.started[1], allBut3()});
  log.ends.push_back({log.started[0], everything()});
  const std::optional<Reachability> found = check.poll();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(describe(*found), describe(allBut3()));
  EXPECT_FALSE(check.poll().has_value());
  EXPECT_FALSE(check.checking());
}

TEST_F(LiveCheckTest, SaysSoWhenTheNewestSearchFailed) {
  const auto searches = std::make_shared<ScriptedSearchRunner::Log>();
  ScriptedSearchRunner::Log& log = *searches;
  LiveCheck check(std::make_unique<ScriptedSearchRunner>(searches));
  check.request(snapshot());
  log.ends.push_back({log.started[0], std::nullopt});
  EXPECT_FALSE(check.poll().has_value());
  EXPECT_FALSE(check.checking());
  EXPECT_TRUE(check.failed());

  check.request(snapshot());
  EXPECT_FALSE(check.failed());
  log.ends.push_back({log.started[1], everything()});
  EXPECT_TRUE(check.poll().has_value());
  EXPECT_FALSE(check.failed());
}

TEST_F(LiveCheckTest, FindsOnTheCallingThreadAndPutsTheGamesWorldBack) {
  const WorldSnapshot open = snapshot();
  wallInMemory3(true);
  const TileMap walled = gameState.tileMap;
  gameState.memories[0] = Memory(-5.0, -6.0);
  Platform& own = platform();

  EXPECT_EQ(describe(findReachable(open)), describe(everything()));
  EXPECT_EQ(gameState.tileMap, walled);
  EXPECT_EQ(gameState.memories[0].x, -5.0);
  EXPECT_EQ(gameState.memories[0].y, -6.0);
  EXPECT_EQ(&platform(), &own);
  Reachability expected = allBut3();
  expected.verdict.reachable[0] = false;
  expected.verdict.collected[0] = false;
  EXPECT_EQ(describe(findReachable(snapshot())), describe(expected));
}

// The web editor searches in a worker: a program of its own, whose game state is its own and
// fresh, and which gets nothing of the editor's but the request's bytes. So none of what the
// search reads may come from anywhere else.
TEST_F(LiveCheckTest, FindsFromTheRequestAloneInAGameStateOfItsOwn) {
  wallInMemory3(true);
  const std::string request = encodeRequest(snapshot(), 7);
  ASSERT_EQ(describe(findReachable(snapshot())), describe(allBut3()));

  gameState = GameState{};
  // Where the worker's state would differ from the snapshot, it differs as much as it can.
  gameState.tileMap.assign(static_cast<std::size_t>(worldSize) * worldSize, Rock);
  gameState.gravity = 9.0;
  for (Memory& memory : gameState.memories) memory = Memory(-500.0, -500.0);
  gameState.loveBird = LoveBird(-500.0, -500.0);
  level::KeyPlatform idle;
  usePlatform(idle);
  const std::optional<SearchRequest> decoded = decodeRequest(request);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->ticket, 7u);
  EXPECT_EQ(describe(findReachable(decoded->world)), describe(allBut3()));
  usePlatform(game.platform);
}

}  // namespace
