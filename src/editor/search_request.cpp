#include "editor/search_request.h"

#include <cstring>
#include <utility>

#include "game/world/tile_map.h"

namespace {

// Copied to and from bytes as it lies, so it must stay trivially copyable. Eight-byte members
// leave no gaps: 8 + 32 + 32 + 160 + 8 + 8 = 248 bytes.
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
  // Copied out instead of read in place, because the bytes need not be aligned for a RequestHead.
  std::memcpy(&head, bytes.data(), sizeof head);
  return head;
}

// The editor sends no larger map.
bool foreign(const RequestHead& head) {
  // Must be checked before lengthOf, whose product a huge count could wrap round, and before the
  // tile map is sized by it.
  return head.cells > static_cast<std::uint64_t>(worldSize) * worldSize ||
         (head.bytesPerCell != 1 && head.bytesPerCell != sizeof(std::int32_t));
}

std::size_t lengthOf(const RequestHead& head) {
  // With 100 cells of 4 bytes: 248 + 400 = 648.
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
  else if (head.cells > 0)  // an empty map has no storage to copy into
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
    // Gathers the bits above the low eight: 255 adds none, 256 adds bit 8, and a negative code
    // adds the upper bits, so it needs four bytes too.
    outside |= code & ~0xFF;
    cells[k] = static_cast<char>(code);
  }
  if (outside != 0) {
    head.bytesPerCell = sizeof(std::int32_t);
    bytes.resize(sizeof head + head.cells * sizeof(std::int32_t));
    std::memcpy(bytes.data() + sizeof head, world.tileMap.data(),
                head.cells * sizeof(std::int32_t));
  }
  // The head goes in last, since bytesPerCell is settled only after the pass over the cells.
  std::memcpy(bytes.data(), &head, sizeof head);
  return bytes;
}

RequestFront requestFront(std::string_view bytes) {
  const std::optional<RequestHead> head = headOf(bytes);
  if (!head) return RequestFront::Partial;
  // Needs the head alone, so foreign bytes are told at once instead of waiting for cells that may
  // never come.
  if (foreign(*head)) return RequestFront::Foreign;
  return bytes.size() < lengthOf(*head) ? RequestFront::Partial : RequestFront::Whole;
}

std::optional<SearchRequest> takeRequest(std::string& bytes) {
  if (requestFront(bytes) != RequestFront::Whole) return std::nullopt;
  const RequestHead head = *headOf(bytes);
  SearchRequest request = decodeWhole(head, bytes);
  // The request holds its own copy of the cells by now; whatever follows moves to the front for
  // the next call.
  bytes.erase(0, lengthOf(head));
  return request;
}

std::optional<SearchRequest> decodeRequest(std::string_view bytes) {
  if (requestFront(bytes) != RequestFront::Whole) return std::nullopt;
  const RequestHead head = *headOf(bytes);
  if (bytes.size() != lengthOf(head)) return std::nullopt;
  return decodeWhole(head, bytes);
}

std::string encodeFindings(std::uint64_t ticket, const std::optional<Reachability>& found) {
  std::string bytes(findingsLength, '\0');
  std::memcpy(bytes.data(), &ticket, sizeof ticket);
  if (!found) return bytes;
  const level::Verdict& verdict = found->verdict;
  std::size_t at = 8;
  const auto flag = [&](bool value) { bytes[at++] = value ? 1 : 0; };
  flag(true);
  flag(verdict.settles);
  for (const bool reached : verdict.reachable) flag(reached);
  for (const bool collected : verdict.collected) flag(collected);
  flag(verdict.perchReached);
  flag(verdict.roomBesideBird);
  flag(verdict.capped);
  std::memcpy(bytes.data() + at, &verdict.restingPlaces, sizeof verdict.restingPlaces);
  at += sizeof verdict.restingPlaces;
  for (const level::CellMap* cells : {&found->reachableCells, &found->restingCells}) {
    bytes.replace(at, level::CellMap::byteCount, cells->bytes());
    at += level::CellMap::byteCount;
  }
  return bytes;
}

std::optional<SearchEnd> decodeFindings(std::string_view bytes) {
  if (bytes.size() != findingsLength) return std::nullopt;
  SearchEnd end;
  std::memcpy(&end.ticket, bytes.data(), sizeof end.ticket);
  std::size_t at = 8;
  // Each flag is a 0 or a 1; anything else is no findings record.
  bool valid = true;
  const auto flag = [&] {
    const auto value = static_cast<std::uint8_t>(bytes[at++]);
    valid = valid && value <= 1;
    return value == 1;
  };
  const bool finished = flag();
  if (!valid) return std::nullopt;
  if (!finished) {
    // A failed search writes nothing after its flag.
    if (bytes.find_first_not_of('\0', at) != std::string_view::npos) return std::nullopt;
    return end;
  }
  Reachability found;
  level::Verdict& verdict = found.verdict;
  verdict.settles = flag();
  for (bool& reached : verdict.reachable) reached = flag();
  for (bool& collected : verdict.collected) collected = flag();
  verdict.perchReached = flag();
  verdict.roomBesideBird = flag();
  verdict.capped = flag();
  if (!valid) return std::nullopt;
  std::memcpy(&verdict.restingPlaces, bytes.data() + at, sizeof verdict.restingPlaces);
  at += sizeof verdict.restingPlaces;
  for (level::CellMap* cells : {&found.reachableCells, &found.restingCells}) {
    *cells = *level::CellMap::fromBytes(bytes.substr(at, level::CellMap::byteCount));
    at += level::CellMap::byteCount;
  }
  end.found = std::move(found);
  return end;
}
