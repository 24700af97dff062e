#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "editor/reachability.h"
#include "editor/search_runner.h"
#include "editor/world_snapshot.h"

// Whether the edited world can still be finished, checked in the background after each edit:
// the editor asks with a snapshot of its world, and polls once a step for the findings. Neither
// ever waits for the search.
class LiveCheck {
 public:
  // Searches with the runner of this build (backgroundSearchRunner). The desktop's forks its
  // search server here, which holds the editor up the less, the smaller the editor still is:
  // about a millisecond before the window opens, 5 to 8 ms once the sounds are decoded.
  LiveCheck();
  explicit LiveCheck(std::unique_ptr<SearchRunner> runner);

  // Begins checking the snapshot. A check still under way is of no more use: its findings are
  // never handed back.
  void request(const WorldSnapshot& world);
  // The findings of the newest request, once, when its search has finished; nothing while it
  // runs, when nothing was asked, or when the search failed.
  std::optional<Reachability> poll();

  // The newest request's search is still under way.
  bool checking() const { return checking_; }
  // The newest request's search ended without findings.
  bool failed() const { return failed_; }

 private:
  std::unique_ptr<SearchRunner> runner_;
  std::uint64_t newest_ = 0;
  bool checking_ = false;
  bool failed_ = false;
};
