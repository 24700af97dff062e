#include "editor/forked_search.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include "app/game_state.h"

namespace {

// The findings as the child writes them: one '0' or '1' per memory, a space, one for the perch,
// and a newline.
constexpr std::size_t messageLength = 13;
// How much the child yields to the editor when both want a processor.
constexpr int childNiceness = 10;

std::string encode(const Reachability& found) {
  std::string text;
  for (bool reached : found.memories) text += reached ? '1' : '0';
  text += ' ';
  text += found.loveBird ? '1' : '0';
  text += '\n';
  return text;
}

std::optional<Reachability> decode(const std::string& text) {
  if (text.size() != messageLength || text[10] != ' ' || text[12] != '\n') return std::nullopt;
  auto flag = [&](std::size_t at) -> std::optional<bool> {
    if (text[at] != '0' && text[at] != '1') return std::nullopt;
    return text[at] == '1';
  };
  Reachability found;
  for (std::size_t k = 0; k < found.memories.size(); ++k) {
    const std::optional<bool> reached = flag(k);
    if (!reached) return std::nullopt;
    found.memories[k] = *reached;
  }
  const std::optional<bool> perch = flag(11);
  if (!perch) return std::nullopt;
  found.loveBird = *perch;
  return found;
}

bool writeAll(int pipe, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(pipe, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The child's whole life: it ends here, without running anything the editor set up to happen
// at its own exit.
[[noreturn]] void searchInChild(const WorldSnapshot& world, int pipe, pid_t editor) {
  // The editor's handlers would save or clean up as if the editor were ending.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, SIG_DFL);
  // Nobody would read the findings of a search that outlives the editor.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != editor) _exit(1);
  setpriority(PRIO_PROCESS, 0, childNiceness);
  // The engine is the editor's: the child neither plays it nor closes it.
  static_cast<void>(gameState.soundEngine.release());
  _exit(writeAll(pipe, encode(findReachable(world))) ? 0 : 1);
}

}  // namespace

std::unique_ptr<SearchRunner> backgroundSearchRunner() {
  return std::make_unique<ForkedSearch>();
}

ForkedSearch::~ForkedSearch() {
  drop();
  for (const pid_t pid : dropped_) waitpid(pid, nullptr, 0);
}

void ForkedSearch::start(const WorldSnapshot& world, std::uint64_t ticket) {
  drop();
  reapDropped();
  unstarted_.reset();
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    unstarted_ = SearchEnd{ticket, std::nullopt};
    return;
  }
  const pid_t editor = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    searchInChild(world, ends[1], editor);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    unstarted_ = SearchEnd{ticket, std::nullopt};
    return;
  }
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  running_ = Child{pid, ends[0], ticket, std::chrono::steady_clock::now(), {}, false};
}

std::optional<SearchEnd> ForkedSearch::poll() {
  reapDropped();
  if (unstarted_) return std::exchange(unstarted_, std::nullopt);
  if (!running_) return std::nullopt;
  Child& child = *running_;
  std::array<char, 64> buffer{};
  while (!child.pipeClosed) {
    const ssize_t n = read(child.pipe, buffer.data(), buffer.size());
    if (n > 0) {
      // More than a message is no message; there is no need to keep it all.
      if (child.received.size() <= messageLength)
        child.received.append(buffer.data(), static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      if (n == 0 || errno != EAGAIN) child.pipeClosed = true;
      break;
    }
  }
  const bool overdue = std::chrono::steady_clock::now() - child.began > timeLimit;
  int status = 0;
  const pid_t reaped = child.pipeClosed ? waitpid(child.pid, &status, WNOHANG) : 0;
  if (reaped == 0) {
    if (!overdue) return std::nullopt;
    const std::uint64_t ticket = child.ticket;
    drop();
    return SearchEnd{ticket, std::nullopt};
  }
  // Without its exit status (the editor's children reaped elsewhere) the message alone tells.
  const bool exitedWell =
      reaped < 0 ? errno == ECHILD : WIFEXITED(status) && WEXITSTATUS(status) == 0;
  SearchEnd end{child.ticket, exitedWell ? decode(child.received) : std::nullopt};
  close(child.pipe);
  running_.reset();
  return end;
}

void ForkedSearch::drop() {
  if (!running_) return;
  kill(running_->pid, SIGKILL);
  close(running_->pipe);
  dropped_.push_back(running_->pid);
  running_.reset();
}

void ForkedSearch::reapDropped() {
  std::erase_if(dropped_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}
