// The JSON reader on arbitrary documents; whatever it accepts must write back to a text that
// reads as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tq::json::ParseResult first = tq::json::parse(text);
  if (!first.ok()) {
    if (first.error.message.empty()) std::abort();
    return 0;
  }
  const std::string written = tq::json::write(*first.value);
  const tq::json::ParseResult again = tq::json::parse(written);
  if (!again.ok() || !(*again.value == *first.value)) std::abort();
  if (tq::json::write(*again.value) != written) std::abort();
  return 0;
}
