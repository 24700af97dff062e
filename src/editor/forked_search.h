#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/search_runner.h"

// Runs each search in a child process forked from the editor, which holds the whole game as it
// was at the fork, so that the editor's own state is never read by another thread. The child
// runs at a lower priority, sets the sound engine aside, never calls the window, drawing or
// sound libraries, writes its findings to a pipe and ends. The editor only reads the pipe when
// there is something in it and reaps its children without waiting.
class ForkedSearch final : public SearchRunner {
 public:
  // A search that runs longer than this is taken for stuck, ended and reported as failed.
  static constexpr std::chrono::seconds timeLimit{30};

  ForkedSearch() = default;
  ForkedSearch(const ForkedSearch&) = delete;
  ForkedSearch& operator=(const ForkedSearch&) = delete;
  // Ends any child still running.
  ~ForkedSearch() override;

  // A child that cannot be started is reported as failed by the next poll.
  void start(const WorldSnapshot& world, std::uint64_t ticket) override;
  std::optional<SearchEnd> poll() override;

 private:
  struct Child {
    pid_t pid = -1;
    int pipe = -1;
    std::uint64_t ticket = 0;
    std::chrono::steady_clock::time_point began;
    std::string received;
    bool pipeClosed = false;
  };

  // Ends the running child without waiting for it; it is reaped later.
  void drop();
  void reapDropped();

  std::optional<Child> running_;
  std::optional<SearchEnd> unstarted_;
  std::vector<pid_t> dropped_;
};
