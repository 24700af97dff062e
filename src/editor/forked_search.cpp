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
#include <cstring>
#include <memory>
#include <utility>

#include "app/game_state.h"
#include "world/tile_map.h"

namespace {

// How much the search's processes yield to the editor when both want a processor.
constexpr int searchNiceness = 10;
// A snapshot fits into a pipe this large at once, whatever its codes.
constexpr int requestPipeSize = 1 << 20;

// A request: this record, then the tile map's cells, one byte each when every code fits in one
// (as every code the game makes does), four otherwise. Both ends are the same program, so the
// record goes as it lies in memory.
struct RequestHead {
  std::uint64_t ticket = 0;
  std::array<double, 4> forces{};
  std::array<double, 4> startAndBird{};
  std::array<double, 20> memories{};
  std::uint64_t cells = 0;
  std::uint64_t bytesPerCell = 1;
};

// The findings, as a worker writes them to the server and the server to the editor: the
// ticket, 1 if the search finished, then one 0 or 1 for each memory and one for the perch.
constexpr std::size_t findingsLength = 8 + 1 + 10 + 1;
using Findings = std::array<std::uint8_t, findingsLength>;

std::string encodeRequest(const WorldSnapshot& world, std::uint64_t ticket) {
  RequestHead head;
  head.ticket = ticket;
  head.forces = {world.gravity, world.airDrag, world.airDensity, world.groundGrip};
  head.startAndBird = {world.start.x, world.start.y, world.loveBird.x, world.loveBird.y};
  for (std::size_t k = 0; k < world.memories.size(); ++k) {
    head.memories[2 * k] = world.memories[k].x;
    head.memories[2 * k + 1] = world.memories[k].y;
  }
  head.cells = world.tileMap.size();
  std::string bytes(sizeof head + head.cells, '\0');
  // One pass that narrows every code and notes whether any did not fit.
  std::int32_t outside = 0;
  char* const cells = bytes.data() + sizeof head;
  for (std::size_t k = 0; k < head.cells; ++k) {
    const std::int32_t code = world.tileMap[k];
    outside |= code & ~0xFF;
    cells[k] = static_cast<char>(code);
  }
  if (outside != 0) {
    head.bytesPerCell = sizeof(std::int32_t);
    bytes.resize(sizeof head + head.cells * sizeof(std::int32_t));
    std::memcpy(bytes.data() + sizeof head, world.tileMap.data(),
                head.cells * sizeof(std::int32_t));
  }
  std::memcpy(bytes.data(), &head, sizeof head);
  return bytes;
}

// Takes a whole request off the front of the bytes, if there is one.
std::optional<std::pair<std::uint64_t, WorldSnapshot>> takeRequest(std::string& bytes) {
  RequestHead head;
  if (bytes.size() < sizeof head) return std::nullopt;
  std::memcpy(&head, bytes.data(), sizeof head);
  // The editor sends no larger map; a larger count is no request of the editor's.
  if (head.cells > static_cast<std::uint64_t>(worldSize) * worldSize ||
      (head.bytesPerCell != 1 && head.bytesPerCell != sizeof(std::int32_t)))
    _exit(1);
  const std::size_t length = sizeof head + head.cells * head.bytesPerCell;
  if (bytes.size() < length) return std::nullopt;
  WorldSnapshot world;
  world.tileMap.resize(head.cells);
  const char* const cells = bytes.data() + sizeof head;
  if (head.bytesPerCell == 1)
    for (std::size_t k = 0; k < head.cells; ++k)
      world.tileMap[k] = static_cast<std::uint8_t>(cells[k]);
  else
    std::memcpy(world.tileMap.data(), cells, head.cells * sizeof(std::int32_t));
  world.gravity = head.forces[0];
  world.airDrag = head.forces[1];
  world.airDensity = head.forces[2];
  world.groundGrip = head.forces[3];
  world.start = {head.startAndBird[0], head.startAndBird[1]};
  world.loveBird = {head.startAndBird[2], head.startAndBird[3]};
  for (std::size_t k = 0; k < world.memories.size(); ++k)
    world.memories[k] = {head.memories[2 * k], head.memories[2 * k + 1]};
  bytes.erase(0, length);
  return std::pair{head.ticket, std::move(world)};
}

Findings encodeFindings(std::uint64_t ticket, const std::optional<Reachability>& found) {
  Findings bytes{};
  std::memcpy(bytes.data(), &ticket, sizeof ticket);
  bytes[8] = found ? 1 : 0;
  if (found) {
    for (std::size_t k = 0; k < found->memories.size(); ++k)
      bytes[9 + k] = found->memories[k] ? 1 : 0;
    bytes[19] = found->loveBird ? 1 : 0;
  }
  return bytes;
}

SearchEnd decodeFindings(const Findings& bytes) {
  SearchEnd end;
  std::memcpy(&end.ticket, bytes.data(), sizeof end.ticket);
  if (bytes[8] != 1) return end;
  Reachability found;
  for (std::size_t k = 0; k < found.memories.size(); ++k) {
    if (bytes[9 + k] > 1) return end;
    found.memories[k] = bytes[9 + k] == 1;
  }
  if (bytes[19] > 1) return end;
  found.loveBird = bytes[19] == 1;
  end.found = found;
  return end;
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
  // Nobody would read the findings of a search that outlives the process that asked.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
}

// A worker's whole life: it ends here, without running anything the editor set up to happen at
// its own exit.
[[noreturn]] void searchSnapshot(const WorldSnapshot& world, std::uint64_t ticket, int pipe,
                                 pid_t server) {
  leaveTheEditorAlone(server);
  const Findings findings = encodeFindings(ticket, findReachable(world));
  _exit(writeAll(pipe, findings.data(), findings.size()) ? 0 : 1);
}

// The server's whole life: a request in, a worker out, its findings passed on; until the
// editor closes the requests' pipe.
[[noreturn]] void serve(int requests, int findings, pid_t editor) {
  leaveTheEditorAlone(editor);
  setpriority(PRIO_PROCESS, 0, searchNiceness);
  // The engine is the editor's: no search process plays it or closes it.
  static_cast<void>(gameState.soundEngine.release());
  const pid_t server = getpid();
  fcntl(requests, F_SETFL, O_NONBLOCK);
  struct Worker {
    pid_t pid = -1;
    int pipe = -1;
    std::uint64_t ticket = 0;
    std::string received;
  };
  std::optional<Worker> worker;
  auto endWorker = [&] {
    kill(worker->pid, SIGKILL);
    waitpid(worker->pid, nullptr, 0);
    close(worker->pipe);
    worker.reset();
  };
  auto report = [&](std::uint64_t ticket, const std::optional<Reachability>& found) {
    const Findings bytes = encodeFindings(ticket, found);
    if (!writeAll(findings, bytes.data(), bytes.size())) _exit(0);
  };
  std::string received;
  for (;;) {
    std::array<pollfd, 2> ready{{{requests, POLLIN, 0}, {worker ? worker->pipe : -1, POLLIN, 0}}};
    if (poll(ready.data(), ready.size(), -1) < 0) {
      if (errno == EINTR) continue;
      _exit(1);
    }
    if (ready[0].revents != 0) {
      if (!readAvailable(requests, received)) {
        if (worker) endWorker();
        _exit(0);
      }
      while (auto request = takeRequest(received)) {
        if (worker) endWorker();
        std::array<int, 2> ends{};
        if (pipe2(ends.data(), O_CLOEXEC) != 0) {
          report(request->first, std::nullopt);
          continue;
        }
        const pid_t pid = fork();
        if (pid == 0) {
          close(ends[0]);
          close(requests);
          close(findings);
          searchSnapshot(request->second, request->first, ends[1], server);
        }
        close(ends[1]);
        if (pid < 0) {
          close(ends[0]);
          report(request->first, std::nullopt);
          continue;
        }
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
        worker = Worker{pid, ends[0], request->first, {}};
      }
    }
    if (worker && ready[1].revents != 0 && !readAvailable(worker->pipe, worker->received)) {
      int status = 0;
      waitpid(worker->pid, &status, 0);
      const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      std::optional<Reachability> found;
      if (exitedWell && worker->received.size() == findingsLength) {
        Findings bytes{};
        std::memcpy(bytes.data(), worker->received.data(), bytes.size());
        const SearchEnd end = decodeFindings(bytes);
        if (end.ticket == worker->ticket) found = end.found;
      }
      report(worker->ticket, found);
      close(worker->pipe);
      worker.reset();
    }
  }
}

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
  std::array<int, 2> requests{};
  std::array<int, 2> findings{};
  if (pipe2(requests.data(), O_CLOEXEC) != 0) return false;
  if (pipe2(findings.data(), O_CLOEXEC) != 0) {
    close(requests[0]);
    close(requests[1]);
    return false;
  }
  const pid_t editor = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(requests[1]);
    close(findings[0]);
    serve(requests[0], findings[1], editor);
  }
  close(requests[0]);
  close(findings[1]);
  if (pid < 0) {
    close(requests[1]);
    close(findings[0]);
    return false;
  }
  // Smaller pipes only take a snapshot in several writes.
  fcntl(requests[1], F_SETPIPE_SZ, requestPipeSize);
  fcntl(requests[1], F_SETFL, O_NONBLOCK);
  fcntl(findings[0], F_SETFL, O_NONBLOCK);
  server_ = Server{pid, requests[1], findings[0], {}, false};
  return true;
}

void ForkedSearch::dropServer() {
  if (!server_) return;
  kill(server_->pid, SIGKILL);
  close(server_->requests);
  close(server_->findings);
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
    const ssize_t n = writeHoldingBackSigpipe(server_->requests, sending_);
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
      server_->closed = !readAvailable(server_->findings, server_->received);
  }
  if (server_ && server_->received.size() >= findingsLength) {
    Findings bytes{};
    std::memcpy(bytes.data(), server_->received.data(), bytes.size());
    server_->received.erase(0, bytes.size());
    const SearchEnd end = decodeFindings(bytes);
    if (owed_ == end.ticket) owed_.reset();
    return end;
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
