#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "editor/reachability.h"
#include "editor/world_snapshot.h"

// How a search that ended turned out: the findings, or none when it failed to finish.
struct SearchEnd {
  std::uint64_t ticket = 0;
  std::optional<Reachability> found;
};

// Runs the live check's searches out of the editor's way: in another process on the desktop, in
// a web worker in the browser.
class SearchRunner {
 public:
  virtual ~SearchRunner() = default;
  // Begins searching the snapshot under the given ticket, and returns at once. The searches
  // begun before it are of no more use: the runner may drop them.
  virtual void start(const WorldSnapshot& world, std::uint64_t ticket) = 0;
  // Never waits. A search that has ended since the last call, if any; each one is told once,
  // and every search that was begun and not dropped is told in the end.
  virtual std::optional<SearchEnd> poll() = 0;
};

// The runner of this build of the editor, defined with it: the desktop's forks a child process
// for each search (forked_search.cpp), the web page's posts each to a worker (worker_search.cpp).
std::unique_ptr<SearchRunner> backgroundSearchRunner();
