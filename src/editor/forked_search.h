#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "editor/search_runner.h"
#include "platform/file_descriptor.h"

// Runs the searches in processes of their own, so that nothing but the editor ever reads the
// editor's state. A search server is forked from the editor once; it forks a worker for each
// snapshot that it is sent, and ends the worker that a newer snapshot replaces. So the editor
// pays for one fork, when this is made (less, the smaller the editor still is then), and each
// request costs it no more than writing the snapshot into a pipe. The server and its workers
// yield to the editor when they share a processor, set the sound engine aside, never call the
// window, drawing or sound libraries, and end with the editor. The editor reads the findings
// when there are some and reaps without waiting.
class ForkedSearch final : public SearchRunner {
 public:
  // A search that takes longer than this is taken for stuck: the server is ended, and the
  // search reported as failed. A world of platforms everywhere, ten times the shipped world's
  // resting places, takes seconds on eight threads, and many more on two.
  static constexpr std::chrono::seconds timeLimit{120};

  ForkedSearch();
  ForkedSearch(const ForkedSearch&) = delete;
  ForkedSearch& operator=(const ForkedSearch&) = delete;
  // Ends the server, and with it the search under way.
  ~ForkedSearch() override;

  // Starts a new server first if there is none; a search that cannot be sent to one is
  // reported as failed by the next poll.
  void start(const WorldSnapshot& world, std::uint64_t ticket) override;
  std::optional<SearchEnd> poll() override;

 private:
  struct Server {
    pid_t pid = -1;
    FileDescriptor requests;
    FileDescriptor findings;
    std::string received;
    bool closed = false;
  };

  bool startServer();
  // Ends the server without waiting for it, reporting the search it owed as failed.
  void dropServer();
  // Writes as much of the waiting requests as the pipe takes now.
  void send();
  void reapDropped();

  std::optional<Server> server_;
  // The rest of the request being written, and a whole one to write after it.
  std::string sending_;
  bool sendingBegun_ = false;
  std::string next_;
  // The newest request, until its findings come.
  std::optional<std::uint64_t> owed_;
  std::chrono::steady_clock::time_point asked_;
  std::deque<SearchEnd> failed_;
  std::vector<pid_t> dropped_;
};
