/*
 * Numbers each request and hands back the findings of the newest one alone.
 */
#include "editor/live_check.h"

#include <utility>

LiveCheck::LiveCheck() : LiveCheck(backgroundSearchRunner()) {}

LiveCheck::LiveCheck(std::unique_ptr<SearchRunner> runner) : runner_(std::move(runner)) {}

void LiveCheck::request(const WorldSnapshot& world) {
  ++newest_;
  checking_ = true;
  failed_ = false;
  runner_->start(world, newest_);
}

std::optional<Reachability> LiveCheck::poll() {
  while (const std::optional<SearchEnd> end = runner_->poll()) {
    // Skipping an outdated end keeps the loop going, so the newest one queued behind it still
    // arrives now.
    if (end->ticket != newest_ || !checking_) continue;
    checking_ = false;
    failed_ = !end->found;
    return end->found;
  }
  return std::nullopt;
}
