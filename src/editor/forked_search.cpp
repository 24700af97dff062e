#include "editor/forked_search.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <memory>
#include <string_view>
#include <utility>

#include "editor/search_request.h"
#include "game/controls.h"
#include "game/game_state.h"
#include "platform/file_descriptor.h"

namespace {

// How much the search's processes yield to the editor when both want a processor.
constexpr int searchNiceness = 10;
// A snapshot fits into a pipe this large at once, whatever its codes.
constexpr int requestPipeSize = 1 << 20;

// Both ends of a new pipe, closed on exec; none when the system has no pipe to give.
struct Pipe {
  FileDescriptor readEnd;
  FileDescriptor writeEnd;
};

std::optional<Pipe> openPipe() {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

bool writeAll(int pipe, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(pipe, bytes + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Appends what the pipe holds now; false once it is closed or broken.
bool readAvailable(int pipe, std::string& into) {
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    const ssize_t n = read(pipe, buffer.data(), buffer.size());
    if (n > 0) {
      into.append(buffer.data(), static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

// What every process the search forks does first.
void leaveTheEditorAlone(pid_t parent) {
  // The editor's handlers would save or clean up as if the editor were ending.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
    static_cast<void>(std::signal(signal, SIG_DFL));
  // The figures the search steps hold only the keys it gives them.
  useCommandLetters(nullptr);
  // Nobody would read the findings of a search that outlives the process that asked.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
}

// A worker's whole life: it ends here, without running anything the editor set up to happen at
// its own exit.
[[noreturn]] void searchSnapshot(const WorldSnapshot& world, std::uint64_t ticket, int pipe,
                                 pid_t server) {
  leaveTheEditorAlone(server);
  const std::string findings = encodeFindings(ticket, findReachable(world));
  _exit(writeAll(pipe, findings.data(), findings.size()) ? 0 : 1);
}

// The search server: a request in, a worker out, its findings passed on; until the editor
// closes the requests' pipe. A newer request ends the worker of the one before.
class SearchServer {
 public:
  SearchServer(FileDescriptor requests, FileDescriptor findings)
      : requests_(std::move(requests)), findings_(std::move(findings)) {}

  // The server's whole life.
  [[noreturn]] void serve(pid_t editor) {
    leaveTheEditorAlone(editor);
    setpriority(PRIO_PROCESS, 0, searchNiceness);
    // The engine is the editor's: no search process plays it or closes it.
    static_cast<void>(gameState.soundEngine.release());
    fcntl(requests_.get(), F_SETFL, O_NONBLOCK);
    for (;;) {
      std::array<pollfd, 2> ready{
          {{requests_.get(), POLLIN, 0}, {worker_ ? worker_->pipe.get() : -1, POLLIN, 0}}};
      if (poll(ready.data(), ready.size(), -1) < 0) {
        if (errno == EINTR) continue;
        _exit(1);
      }
      if (ready[0].revents != 0) takeRequests();
      if (worker_ && ready[1].revents != 0 &&
          !readAvailable(worker_->pipe.get(), worker_->received))
        finishWorker();
    }
  }

 private:
  struct Worker {
    pid_t pid = -1;
    FileDescriptor pipe;
    std::uint64_t ticket = 0;
    std::string received;
  };

  // Reads what the editor sent and starts a worker for the newest whole request; ends the
  // server once the editor closed the pipe, or when anything but the editor's requests came.
  void takeRequests() {
    if (!readAvailable(requests_.get(), received_)) {
      if (worker_) endWorker();
      _exit(0);
    }
    for (;;) {
      // Only the editor writes to the pipe; anything else ends the server.
      if (requestFront(received_) == RequestFront::Foreign) _exit(1);
      std::optional<SearchRequest> request = takeRequest(received_);
      if (!request) return;
      if (worker_) endWorker();
      startWorker(*request);
    }
  }

  // Forks a worker for the request; a request no worker can be started for fails at once.
  void startWorker(const SearchRequest& request) {
    std::optional<Pipe> ends = openPipe();
    if (!ends) {
      report(request.ticket, std::nullopt);
      return;
    }
    const pid_t server = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      ends->readEnd.reset();
      requests_.reset();
      findings_.reset();
      searchSnapshot(request.world, request.ticket, ends->writeEnd.get(), server);
    }
    ends->writeEnd.reset();
    if (pid < 0) {
      report(request.ticket, std::nullopt);
      return;
    }
    fcntl(ends->readEnd.get(), F_SETFL, O_NONBLOCK);
    worker_ = Worker{pid, std::move(ends->readEnd), request.ticket, {}};
  }

  // Passes on the findings of a worker whose pipe closed: none unless it ended well with the
  // findings of its own request.
  void finishWorker() {
    int status = 0;
    waitpid(worker_->pid, &status, 0);
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::optional<Reachability> found;
    if (const std::optional<SearchEnd> end = decodeFindings(worker_->received);
        exitedWell && end && end->ticket == worker_->ticket)
      found = end->found;
    report(worker_->ticket, found);
    worker_.reset();
  }

  void endWorker() {
    kill(worker_->pid, SIGKILL);
    waitpid(worker_->pid, nullptr, 0);
    worker_.reset();
  }

  // Sends findings to the editor; a server whose editor is gone ends.
  void report(std::uint64_t ticket, const std::optional<Reachability>& found) {
    const std::string bytes = encodeFindings(ticket, found);
    if (!writeAll(findings_.get(), bytes.data(), bytes.size())) _exit(0);
  }

  FileDescriptor requests_;
  FileDescriptor findings_;
  std::optional<Worker> worker_;
  std::string received_;
};

// Writing to the server's pipe once the server is gone raises SIGPIPE, which would end the
// editor: the signal is held back on this thread for the write, and taken if it came.
ssize_t writeHoldingBackSigpipe(int pipe, const std::string& bytes) {
  sigset_t sigpipe;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &sigpipe, &previous);
  ssize_t n = 0;
  do {
    n = write(pipe, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0 && errno == EPIPE && !alreadyPending) {
    const timespec now{};
    const int saved = errno;
    sigtimedwait(&sigpipe, nullptr, &now);
    errno = saved;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return n;
}

}  // namespace

std::unique_ptr<SearchRunner> backgroundSearchRunner() {
  return std::make_unique<ForkedSearch>();
}

ForkedSearch::ForkedSearch() {
  startServer();
}

ForkedSearch::~ForkedSearch() {
  dropServer();
  for (const pid_t pid : dropped_) waitpid(pid, nullptr, 0);
}

bool ForkedSearch::startServer() {
  std::optional<Pipe> requests = openPipe();
  std::optional<Pipe> findings = openPipe();
  if (!requests || !findings) return false;
  const pid_t editor = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    requests->writeEnd.reset();
    findings->readEnd.reset();
    SearchServer(std::move(requests->readEnd), std::move(findings->writeEnd)).serve(editor);
  }
  if (pid < 0) return false;
  requests->readEnd.reset();
  findings->writeEnd.reset();
  // Smaller pipes only take a snapshot in several writes.
  fcntl(requests->writeEnd.get(), F_SETPIPE_SZ, requestPipeSize);
  fcntl(requests->writeEnd.get(), F_SETFL, O_NONBLOCK);
  fcntl(findings->readEnd.get(), F_SETFL, O_NONBLOCK);
  server_ = Server{pid, std::move(requests->writeEnd), std::move(findings->readEnd), {}, false};
  return true;
}

void ForkedSearch::dropServer() {
  if (!server_) return;
  kill(server_->pid, SIGKILL);
  dropped_.push_back(server_->pid);
  server_.reset();
  sending_.clear();
  sendingBegun_ = false;
  next_.clear();
  if (owed_) failed_.push_back({*owed_, std::nullopt});
  owed_.reset();
}

void ForkedSearch::start(const WorldSnapshot& world, std::uint64_t ticket) {
  reapDropped();
  if (!server_ && !startServer()) {
    failed_.push_back({ticket, std::nullopt});
    return;
  }
  // A request not yet begun is replaced; one partly written must be finished first.
  (sendingBegun_ ? next_ : sending_) = encodeRequest(world, ticket);
  owed_ = ticket;
  asked_ = std::chrono::steady_clock::now();
  send();
}

void ForkedSearch::send() {
  while (server_ && !sending_.empty()) {
    const ssize_t n = writeHoldingBackSigpipe(server_->requests.get(), sending_);
    if (n < 0) {
      if (errno != EAGAIN) dropServer();
      return;
    }
    sending_.erase(0, static_cast<std::size_t>(n));
    sendingBegun_ = !sending_.empty();
    if (sending_.empty()) sending_ = std::exchange(next_, {});
  }
}

std::optional<SearchEnd> ForkedSearch::poll() {
  reapDropped();
  if (server_) {
    send();
    if (server_ && !server_->closed)
      server_->closed = !readAvailable(server_->findings.get(), server_->received);
  }
  if (server_ && server_->received.size() >= findingsLength) {
    std::optional<SearchEnd> end =
        decodeFindings(std::string_view(server_->received).substr(0, findingsLength));
    server_->received.erase(0, findingsLength);
    if (end) {
      if (owed_ == end->ticket) owed_.reset();
      return end;
    }
    // Only the server writes findings; bytes that are none mean it is broken.
    dropServer();
  }
  // A server that is gone, or stuck on one search, is replaced at the next request.
  if (server_ &&
      (server_->closed || (owed_ && std::chrono::steady_clock::now() - asked_ > timeLimit)))
    dropServer();
  if (failed_.empty()) return std::nullopt;
  const SearchEnd end = failed_.front();
  failed_.pop_front();
  return end;
}

void ForkedSearch::reapDropped() {
  std::erase_if(dropped_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}
