#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "editor/search_runner.h"

// A search runner that searches nothing: it notes each search begun, and tells the ends that the
// test puts into its log, in that order.
class ScriptedSearchRunner final : public SearchRunner {
 public:
  struct Log {
    std::vector<std::uint64_t> started;
    std::vector<WorldSnapshot> worlds;
    std::deque<SearchEnd> ends;
  };
  explicit ScriptedSearchRunner(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  void start(const WorldSnapshot& world, std::uint64_t ticket) override {
    log_->started.push_back(ticket);
    log_->worlds.push_back(world);
  }
  std::optional<SearchEnd> poll() override {
    if (log_->ends.empty()) return std::nullopt;
    SearchEnd end = log_->ends.front();
    log_->ends.pop_front();
    return end;
  }

 private:
  std::shared_ptr<Log> log_;
};
