// Any bytes as the findings a search sends back: a record is read only when it is one exactly as
// the encoder writes it, which then writes it again byte for byte. A record is 62,537 bytes long,
// so the input is read as it is and also as the front of a record, with zero bytes after it up to
// a record's length, so that small inputs reach every field. Inputs go up to 4 KB.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/search_request.h"
#include "fuzz_support.h"

namespace {

void checkFindings(const std::string& bytes) {
  const std::optional<SearchEnd> end = decodeFindings(bytes);
  if (bytes.size() != findingsLength) require(!end.has_value(), "only a record's length is read");
  if (!end) return;
  require(encodeFindings(end->ticket, end->found) == bytes,
          "a record read is written again byte for byte");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  boundInputs(argc, argv, 4096);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  checkFindings(bytes);
  bytes.resize(findingsLength, '\0');
  checkFindings(bytes);
  return 0;
}
