// The program of the web editor's search worker (packaging/web/search-worker.js runs it): the
// level search alone, in a module of its own beside the page's. It shares nothing with the page's
// program, not even the game's state, so each request carries all the search reads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/search_request.h"
#include "editor/world_snapshot.h"
#include "level/key_platform.h"
#include "platform/platform.h"

namespace {

// The search puts back the platform it found; this one is never read.
level::KeyPlatform idlePlatform;
std::string findings;

}  // namespace

// Searches the snapshot of an encoded request, length bytes at request, and returns its encoded
// findings, findingsSize() bytes that stay until the next call; null when the bytes are no
// request.
extern "C" const std::uint8_t* searchEncodedRequest(const char* request, std::size_t length) {
  const std::optional<SearchRequest> decoded = decodeRequest(std::string_view(request, length));
  if (!decoded) return nullptr;
  usePlatform(idlePlatform);
  findings = encodeFindings(decoded->ticket, findReachable(decoded->world));
  return reinterpret_cast<const std::uint8_t*>(findings.data());
}

extern "C" std::size_t findingsSize() {
  return findingsLength;
}
