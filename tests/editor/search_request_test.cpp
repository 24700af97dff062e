#include "editor/search_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/world/tile_map.h"

namespace {

// A snapshot in which every field has a value of its own, with the given codes spread over the
// map, one of them in each of its first cells and in its last.
WorldSnapshot snapshotWith(const std::vector<std::int32_t>& codes) {
  // Each code goes in from both ends, so the first and the last cell hold codes[0]; a shift or a
  // lost tail in the cells then shows. The memories run (100, 200), (101.5, 198.5), (103, 197), so
  // swapped or shifted points show as well.
  WorldSnapshot world;
  world.tileMap.assign(static_cast<std::size_t>(worldSize) * worldSize, Empty);
  for (std::size_t k = 0; k < codes.size(); ++k) {
    world.tileMap[k] = codes[k];
    world.tileMap[world.tileMap.size() - 1 - k] = codes[k];
  }
  world.gravity = 1.25;
  world.airDrag = 0.0025;
  world.airDensity = -0.5;
  world.groundGrip = 3.0e10;
  world.start = {808.5, -4816.25};
  world.loveBird = {1200.0, 4816.0};
  double offset = 0.0;
  for (level::Point& memory : world.memories) {
    memory = {100.0 + offset, 200.0 - offset};
    offset += 1.5;
  }
  return world;
}

// Compares doubles exactly, so an encoding that rounds a value such as 0.0025 fails here.
void expectSame(const WorldSnapshot& got, const WorldSnapshot& want) {
  EXPECT_EQ(got.tileMap, want.tileMap);
  EXPECT_EQ(got.gravity, want.gravity);
  EXPECT_EQ(got.airDrag, want.airDrag);
  EXPECT_EQ(got.airDensity, want.airDensity);
  EXPECT_EQ(got.groundGrip, want.groundGrip);
  EXPECT_EQ(got.start.x, want.start.x);
  EXPECT_EQ(got.start.y, want.start.y);
  EXPECT_EQ(got.loveBird.x, want.loveBird.x);
  EXPECT_EQ(got.loveBird.y, want.loveBird.y);
  for (std::size_t k = 0; k < want.memories.size(); ++k) {
    EXPECT_EQ(got.memories[k].x, want.memories[k].x) << "memory " << k;
    EXPECT_EQ(got.memories[k].y, want.memories[k].y) << "memory " << k;
  }
}

struct CodesCase {
  const char* name;
  std::vector<std::int32_t> codes;
};

const CodesCase codesCases[] = {
    {"the game's own codes", {Empty, Block, BlockBig, Rock, BlockB, BlockBigB, RockB, 255}},
    {"codes no tile has, beyond a byte", {Rock, 256, -1, 1 << 30, -(1 << 30), Block}},
};

TEST(SearchRequest, DecodesToTheSnapshotAndTicketItWasEncodedFrom) {
  for (const CodesCase& c : codesCases) {
    SCOPED_TRACE(c.name);
    const WorldSnapshot world = snapshotWith(c.codes);
    // The ticket's eight bytes all differ, so a dropped half or a changed byte order cannot go
    // unnoticed.
    const std::string bytes = encodeRequest(world, 0x0123456789ABCDEFu);
    const std::optional<SearchRequest> decoded = decodeRequest(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->ticket, 0x0123456789ABCDEFu);
    expectSame(decoded->world, world);
  }
  // A byte a cell when every code fits in one, so that a snapshot fits in the search's pipe.
  EXPECT_LT(encodeRequest(snapshotWith(codesCases[0].codes), 1).size(),
            static_cast<std::size_t>(worldSize) * worldSize + 1024);
}

TEST(SearchRequest, TakesRequestsOneByOneOffAStreamOnceEachIsWhole) {
  const WorldSnapshot first = snapshotWith(codesCases[0].codes);
  const WorldSnapshot second = snapshotWith(codesCases[1].codes);
  const std::string one = encodeRequest(first, 1);
  const std::string two = encodeRequest(second, 2);
  // One whole request and the first half of another, as a reader may find them when bytes arrive
  // in pieces.
  std::string stream = one + two.substr(0, two.size() / 2);

  std::optional<SearchRequest> taken = takeRequest(stream);
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->ticket, 1u);
  expectSame(taken->world, first);
  EXPECT_EQ(requestFront(stream), RequestFront::Partial);
  EXPECT_FALSE(takeRequest(stream).has_value());
  EXPECT_EQ(stream.size(), two.size() / 2) << "a partial request was taken off";

  // Cuts at the same size() / 2 as above, so no byte is lost or doubled when the size is odd.
  stream += two.substr(two.size() / 2);
  taken = takeRequest(stream);
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->ticket, 2u);
  expectSame(taken->world, second);
  EXPECT_TRUE(stream.empty());
  EXPECT_FALSE(takeRequest(stream).has_value());
}

// Whatever is cut off, nothing is decoded rather than a world with holes in it.
TEST(SearchRequest, GivesNothingForATruncatedOrOverlongOrForeignRequest) {
  const std::string bytes = encodeRequest(snapshotWith(codesCases[1].codes), 3);
  // The cuts fall before the ticket, inside it, right after it, among the numbers, among the cells
  // and one byte before the end. Each counts as partial, even no bytes at all, and takeRequest
  // leaves them where they are.
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{100},
                                   bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(length);
    std::string part = bytes.substr(0, length);
    EXPECT_EQ(requestFront(part), RequestFront::Partial);
    EXPECT_FALSE(decodeRequest(part).has_value());
    EXPECT_FALSE(takeRequest(part).has_value());
    EXPECT_EQ(part.size(), length);
  }
  // One byte too many is judged in two ways: decodeRequest wants exactly one request, while
  // requestFront sees a whole one with the start of the next behind it.
  EXPECT_FALSE(decodeRequest(bytes + '\0').has_value());
  EXPECT_EQ(requestFront(bytes + '\0'), RequestFront::Whole);

  // The head's count of cells, and the bytes each takes, come after its ticket and 28 numbers.
  constexpr std::size_t cellsAt = 8 + 28 * 8;
  // Changes a copy, so bytes stays good for the next call. The 28 numbers are 4 tuning values, 2
  // points and 10 memories of two numbers each, which puts the count at byte 232 and the width at
  // byte 240.
  const auto withHead = [&](std::uint64_t cells, std::uint64_t bytesPerCell) {
    std::string foreign = bytes;
    std::memcpy(foreign.data() + cellsAt, &cells, sizeof cells);
    std::memcpy(foreign.data() + cellsAt + 8, &bytesPerCell, sizeof bytesPerCell);
    return foreign;
  };
  const std::uint64_t cells = static_cast<std::uint64_t>(worldSize) * worldSize;
  // A wrong head is foreign, not partial, even where more cells are claimed than there are bytes,
  // since waiting for more would not mend it. With the count ~0ull at one byte a cell, adding the
  // 248 bytes of the head would wrap round 64 bits to 247.
  for (const std::string& foreign :
       {withHead(cells + 1, 4), withHead(cells, 2), withHead(cells, 0), withHead(~0ull, 1)}) {
    EXPECT_EQ(requestFront(foreign), RequestFront::Foreign);
    EXPECT_FALSE(decodeRequest(foreign).has_value());
  }
  // The same head with its own numbers again is a request: the bytes changed were the right ones.
  EXPECT_TRUE(decodeRequest(withHead(cells, 4)).has_value());
}

// A head that counts no cells is the whole request, at a byte a cell or at four (the fuzzer found
// the second copying its no cells from nowhere).
TEST(SearchRequest, AHeadOfNoCellsIsARequestOfAnEmptyMap) {
  constexpr std::size_t headSize = 8 + 28 * 8 + 16;
  const std::string bytes = encodeRequest(snapshotWith(codesCases[0].codes), 4);
  for (const std::uint64_t bytesPerCell : {1u, 4u}) {
    std::string head = bytes.substr(0, headSize);
    const std::uint64_t cells = 0;
    std::memcpy(head.data() + headSize - 16, &cells, sizeof cells);
    std::memcpy(head.data() + headSize - 8, &bytesPerCell, sizeof bytesPerCell);
    const std::optional<SearchRequest> decoded = decodeRequest(head);
    ASSERT_TRUE(decoded.has_value()) << bytesPerCell;
    EXPECT_EQ(decoded->ticket, 4u);
    EXPECT_TRUE(decoded->world.tileMap.empty());
  }
}

// Findings with every fact and each map of a value of its own.
Reachability someFindings() {
  Reachability some;
  level::Verdict& verdict = some.verdict;
  verdict.settles = true;
  verdict.reachable = {true, false, true, true, false, false, true, true, true, false};
  verdict.collected = {true, false, false, true, false, false, true, false, true, false};
  verdict.roomBesideBird = true;
  verdict.capped = true;
  verdict.restingPlaces = 0x01020304u;
  // The first and last cell of the world, and a few between.
  for (const auto& [row, column] : {std::pair{0, 0}, std::pair{499, 499}, std::pair{250, 7}})
    some.reachableCells.add(row, column);
  some.restingCells.add(300, 50);
  some.restingCells.add(301, 50);
  return some;
}

TEST(SearchFindings, DecodeToTheTicketAndFindingsTheyWereEncodedFrom) {
  Reachability everything;
  level::Verdict& all = everything.verdict;
  all.settles = all.perchReached = all.roomBesideBird = true;
  all.reachable.fill(true);
  all.collected.fill(true);
  all.restingPlaces = 1852;
  everything.reachableCells.addBox(0.0, 0.0, 8000.0, 8000.0);
  everything.restingCells.addBox(0.0, 0.0, 8000.0, 8000.0);
  const std::optional<Reachability> cases[] = {std::nullopt, Reachability{}, someFindings(),
                                               everything};
  for (const std::optional<Reachability>& found : cases) {
    const std::string bytes = encodeFindings(0xFEDCBA9876543210u, found);
    EXPECT_EQ(bytes.size(), findingsLength);
    const std::optional<SearchEnd> end = decodeFindings(bytes);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->ticket, 0xFEDCBA9876543210u);
    ASSERT_EQ(end->found.has_value(), found.has_value());
    if (!found) continue;
    EXPECT_EQ(end->found->verdict, found->verdict);
    EXPECT_EQ(end->found->reachableCells, found->reachableCells);
    EXPECT_EQ(end->found->restingCells, found->restingCells);
  }
  // The cells go a bit each, so that the findings stay small on their way back.
  EXPECT_LT(findingsLength, 2 * static_cast<std::size_t>(worldSize) * worldSize / 8 + 64);
}

TEST(SearchFindings, GiveNothingForBytesThatAreNoFindingsRecord) {
  const std::string bytes = encodeFindings(9, someFindings());
  const std::string failed = encodeFindings(9, std::nullopt);
  const auto withByte = [](std::string text, std::size_t at, char value) {
    text[at] = value;
    return text;
  };
  const std::string notFindings[] = {
      "",
      bytes.substr(0, bytes.size() - 1),
      bytes + '\0',
      withByte(bytes, 8, 2),                    // neither finished nor failed
      withByte(bytes, 9, 2),                    // the start neither settles nor not
      withByte(bytes, 13, 2),                   // a memory neither reached nor not
      withByte(bytes, 25, '\xff'),              // neither collected nor not
      withByte(bytes, 32, 3),                   // the search neither capped nor not
      withByte(failed, 12, 1),                  // a failed search with findings after all
      withByte(failed, findingsLength - 1, 1),  // ... or with cells
  };
  for (const std::string& text : notFindings)
    EXPECT_FALSE(decodeFindings(text).has_value()) << text.size() << " bytes";
}

}  // namespace
