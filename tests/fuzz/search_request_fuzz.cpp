// Any bytes as the stream of requests a search server reads: the requests at its front are taken
// whole, one after another, each as long as its head says, and a request the editor's own encoder
// writes again reads the same; a stream that holds exactly one request decodes to it and nothing
// else does. Inputs go up to 8 KB: a few requests of small maps, or one of a few thousand cells.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/search_request.h"
#include "fuzz_support.h"

namespace {

bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool samePoint(const level::Point& a, const level::Point& b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}

bool sameWorld(const WorldSnapshot& a, const WorldSnapshot& b) {
  bool same = a.tileMap == b.tileMap && sameBits(a.gravity, b.gravity) &&
              sameBits(a.airDrag, b.airDrag) && sameBits(a.airDensity, b.airDensity) &&
              sameBits(a.groundGrip, b.groundGrip) && samePoint(a.start, b.start) &&
              samePoint(a.loveBird, b.loveBird);
  for (std::size_t k = 0; k < a.memories.size(); ++k)
    same = same && samePoint(a.memories[k], b.memories[k]);
  return same;
}

// A request taken from the stream, written again by the editor's encoder and read back.
void checkReencoded(const SearchRequest& request, std::string_view taken) {
  const std::string again = encodeRequest(request.world, request.ticket);
  const std::optional<SearchRequest> reread = decodeRequest(again);
  require(reread.has_value(), "what the encoder writes decodes");
  require(reread->ticket == request.ticket && sameWorld(reread->world, request.world),
          "what the encoder writes decodes to the same request");
  // The encoder writes a byte a cell when every code fits in one, four otherwise; a request that
  // came with as many bytes a cell comes out as it came.
  constexpr std::size_t bytesPerCellAt = 240;
  if (again.substr(bytesPerCellAt, 8) == taken.substr(bytesPerCellAt, 8))
    require(again == taken, "the same request, the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  boundInputs(argc, argv, 8192);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::optional<SearchRequest> single = decodeRequest(input);
  std::string stream = input;
  int taken = 0;
  for (;;) {
    const RequestFront front = requestFront(stream);
    const std::string before = stream;
    std::optional<SearchRequest> request = takeRequest(stream);
    require(request.has_value() == (front == RequestFront::Whole),
            "a request is taken exactly when a whole one is at the front");
    if (!request) {
      require(stream == before, "nothing is taken off but a whole request");
      break;
    }
    require(stream.size() < before.size() && before.ends_with(stream),
            "a taken request comes off the front");
    const std::string_view bytes =
        std::string_view(before).substr(0, before.size() - stream.size());
    checkReencoded(*request, bytes);
    // A request cut short is only the start of one.
    require(requestFront(bytes.substr(0, bytes.size() - 1)) == RequestFront::Partial,
            "a request less its last byte is partial");
    if (taken++ == 0 && single)
      require(stream.empty() && single->ticket == request->ticket &&
                  sameWorld(single->world, request->world),
              "a stream of one request decodes to it");
  }
  require(single.has_value() == (taken == 1 && stream.empty()),
          "only a stream of exactly one request decodes");
  return 0;
}
