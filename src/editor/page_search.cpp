#include <optional>

#include "editor/search_runner.h"
#include "editor/world_snapshot.h"

namespace {

// The web page's runner. A page has no other process to fork and no threads for the search, so
// the newest search asked for runs on the page's own thread at the next poll, between two
// frames, and holds that frame up for as long as it takes; the searches it replaced are dropped
// unsearched.
class PageSearch final : public SearchRunner {
 public:
  void start(const WorldSnapshot& world, std::uint64_t ticket) override {
    asked_ = world;
    ticket_ = ticket;
  }

  std::optional<SearchEnd> poll() override {
    if (!asked_) return std::nullopt;
    SearchEnd end{ticket_, findReachable(*asked_)};
    asked_.reset();
    return end;
  }

 private:
  std::optional<WorldSnapshot> asked_;
  std::uint64_t ticket_ = 0;
};

}  // namespace

std::unique_ptr<SearchRunner> backgroundSearchRunner() {
  return std::make_unique<PageSearch>();
}
