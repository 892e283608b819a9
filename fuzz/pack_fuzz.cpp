// The knowledge-pack loader on arbitrary documents: a refusal or a pack, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const tq::PackResult result = tq::load_pack_text(document);
  if (!result.ok() && result.error.empty()) std::abort();
  return 0;
}
