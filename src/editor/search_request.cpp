#include "editor/search_request.h"

#include <cstring>
#include <utility>

#include "game/world/tile_map.h"

namespace {

struct RequestHead {
  std::uint64_t ticket = 0;
  std::array<double, 4> forces{};
  std::array<double, 4> startAndBird{};
  std::array<double, 20> memories{};
  std::uint64_t cells = 0;
  std::uint64_t bytesPerCell = 1;
};

// The head at the front of the bytes, if they hold one that encodeRequest could have written.
std::optional<RequestHead> headOf(std::string_view bytes) {
  RequestHead head;
  if (bytes.size() < sizeof head) return std::nullopt;
  std::memcpy(&head, bytes.data(), sizeof head);
  return head;
}

// The editor sends no larger map.
bool foreign(const RequestHead& head) {
  return head.cells > static_cast<std::uint64_t>(worldSize) * worldSize ||
         (head.bytesPerCell != 1 && head.bytesPerCell != sizeof(std::int32_t));
}

std::size_t lengthOf(const RequestHead& head) {
  return sizeof head + head.cells * head.bytesPerCell;
}

// The request whose head is given, from bytes that hold all of it.
SearchRequest decodeWhole(const RequestHead& head, std::string_view bytes) {
  SearchRequest request;
  request.ticket = head.ticket;
  WorldSnapshot& world = request.world;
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
  return request;
}

}  // namespace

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

RequestFront requestFront(std::string_view bytes) {
  const std::optional<RequestHead> head = headOf(bytes);
  if (!head) return RequestFront::Partial;
  if (foreign(*head)) return RequestFront::Foreign;
  return bytes.size() < lengthOf(*head) ? RequestFront::Partial : RequestFront::Whole;
}

std::optional<SearchRequest> takeRequest(std::string& bytes) {
  if (requestFront(bytes) != RequestFront::Whole) return std::nullopt;
  const RequestHead head = *headOf(bytes);
  SearchRequest request = decodeWhole(head, bytes);
  bytes.erase(0, lengthOf(head));
  return request;
}

std::optional<SearchRequest> decodeRequest(std::string_view bytes) {
  if (requestFront(bytes) != RequestFront::Whole) return std::nullopt;
  const RequestHead head = *headOf(bytes);
  if (bytes.size() != lengthOf(head)) return std::nullopt;
  return decodeWhole(head, bytes);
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

std::optional<SearchEnd> decodeFindings(std::string_view bytes) {
  if (bytes.size() != findingsLength) return std::nullopt;
  const auto flag = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  for (std::size_t k = 8; k < findingsLength; ++k)
    if (flag(k) > 1) return std::nullopt;
  SearchEnd end;
  std::memcpy(&end.ticket, bytes.data(), sizeof end.ticket);
  if (flag(8) == 0) {
    // A failed search writes no findings after its flag.
    for (std::size_t k = 9; k < findingsLength; ++k)
      if (flag(k) != 0) return std::nullopt;
    return end;
  }
  Reachability found;
  for (std::size_t k = 0; k < found.memories.size(); ++k) found.memories[k] = flag(9 + k) == 1;
  found.loveBird = flag(19) == 1;
  end.found = found;
  return end;
}
