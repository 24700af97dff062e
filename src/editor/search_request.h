#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The findings: the ticket, 1 if the search finished (0 if it failed), then one 0 or 1 for each
// memory and one for the love bird's perch.
constexpr std::size_t findingsLength = 8 + 1 + 10 + 1;
using Findings = std::array<std::uint8_t, findingsLength>;

Findings encodeFindings(std::uint64_t ticket, const std::optional<Reachability>& found);

// The search's end that the bytes tell; nothing unless they are exactly one findings record as
// encodeFindings writes it.
std::optional<SearchEnd> decodeFindings(std::string_view bytes);
