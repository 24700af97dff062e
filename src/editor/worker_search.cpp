#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/search_request.h"
#include "editor/search_runner.h"
#include "editor/world_snapshot.h"

// The page's side of its search worker, in packaging/web/search-link.js.
extern "C" {
// Hands a request to the worker, starting one first if there is none; 0 when none could start.
int searchWorkerPost(const char* request, std::size_t length);
// Copies the oldest answer not yet taken into `into`, and returns its length; 0 while none has
// come, -1 when the worker failed instead, which ended it: the next post starts a new one.
int searchWorkerAnswer(std::uint8_t* into, std::size_t capacity);
// Ends the worker, and the search it is running.
void searchWorkerEnd();
}

namespace {

// The web page's runner. A page has no process to fork, and the game's logic one global state
// that no second thread may read, so the searches run in a web worker: a program of their own
// with its own state, which gets the snapshot as bytes and answers with the findings. The page's
// own thread only encodes the snapshot, and frames go on while the worker searches. A worker
// searches one snapshot at a time and cannot be told to stop: one that a newer request replaces
// is ended, and a new one started for that request.
class WorkerSearch final : public SearchRunner {
 public:
  // A search that takes longer than this is taken for stuck: its worker is ended, and the
  // search reported as failed. A world of platforms everywhere takes a page's worker, on its one
  // thread, well over ten seconds.
  static constexpr std::chrono::seconds timeLimit{120};

  WorkerSearch() = default;
  WorkerSearch(const WorkerSearch&) = delete;
  WorkerSearch& operator=(const WorkerSearch&) = delete;
  ~WorkerSearch() override { searchWorkerEnd(); }

  void start(const WorldSnapshot& world, std::uint64_t ticket) override {
    if (owed_) {
      searchWorkerEnd();
      owed_.reset();
    }
    const std::string request = encodeRequest(world, ticket);
    if (searchWorkerPost(request.data(), request.size()) == 0) {
      ended_.push_back({ticket, std::nullopt});
      return;
    }
    owed_ = ticket;
    asked_ = std::chrono::steady_clock::now();
  }

  std::optional<SearchEnd> poll() override {
    if (owed_) take();
    if (owed_ && std::chrono::steady_clock::now() - asked_ > timeLimit) {
      searchWorkerEnd();
      fail();
    }
    if (ended_.empty()) return std::nullopt;
    const SearchEnd end = ended_.front();
    ended_.pop_front();
    return end;
  }

 private:
  // Takes the worker's answer, if it has come.
  void take() {
    std::string bytes(findingsLength, '\0');
    const int length =
        searchWorkerAnswer(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    if (length == 0) return;
    const std::optional<SearchEnd> end =
        length < 0
            ? std::nullopt
            : decodeFindings(std::string_view(bytes).substr(0, static_cast<std::size_t>(length)));
    if (!end || end->ticket != *owed_) {
      // Only a broken worker answers anything else.
      searchWorkerEnd();
      fail();
      return;
    }
    ended_.push_back(*end);
    owed_.reset();
  }

  void fail() {
    ended_.push_back({*owed_, std::nullopt});
    owed_.reset();
  }

  // The search the worker owes, and when it was asked for.
  std::optional<std::uint64_t> owed_;
  std::chrono::steady_clock::time_point asked_;
  // The ends to tell, oldest first.
  std::deque<SearchEnd> ended_;
};

}  // namespace

std::unique_ptr<SearchRunner> backgroundSearchRunner() {
  return std::make_unique<WorkerSearch>();
}
