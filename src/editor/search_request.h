#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/reachability.h"
#include "editor/search_runner.h"
#include "editor/world_snapshot.h"

// How the editor hands a snapshot to a search of its own that runs elsewhere (a process of its
// own on the desktop, a web worker in the browser), and how the findings come back. Both ends are
// the same program built the same way, so numbers go as they lie in memory.

// A snapshot to search, under the ticket its findings will carry.
struct SearchRequest {
  std::uint64_t ticket = 0;
  WorldSnapshot world;
};

// A request as bytes: a head with the ticket, the forces and the points, then the tile map's
// cells, one byte each when every code fits in one (as every code the game makes does), four
// otherwise.
std::string encodeRequest(const WorldSnapshot& world, std::uint64_t ticket);

// What a stream of requests begins with.
enum class RequestFront {
  Partial,  // the start of a request, or nothing yet: more bytes are to come
  Whole,    // a whole request
  Foreign,  // a head that encodeRequest never writes: no request of the editor's
};
RequestFront requestFront(std::string_view bytes);

// Takes the whole request at the front of the bytes off them. Nothing, and the bytes as they
// were, when the front is not Whole.
std::optional<SearchRequest> takeRequest(std::string& bytes);

// The one request that the bytes hold exactly; nothing for anything else: part of a request,
// more than one, or foreign bytes.
std::optional<SearchRequest> decodeRequest(std::string_view bytes);

// The findings: the ticket, 1 if the search finished (0 if it failed), then the verdict (a 0 or 1
// for each fact and each memory's two, and the count of resting places), then the two maps of
// cells, a bit a cell. A failed search writes zeros after its flag.
constexpr std::size_t verdictLength = 1 + 10 + 10 + 3 + 4;
constexpr std::size_t findingsLength = 8 + 1 + verdictLength + 2 * level::CellMap::byteCount;

std::string encodeFindings(std::uint64_t ticket, const std::optional<Reachability>& found);

// The search's end that the bytes tell; nothing unless they are exactly one findings record as
// encodeFindings writes it.
std::optional<SearchEnd> decodeFindings(std::string_view bytes);
