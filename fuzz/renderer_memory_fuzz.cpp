// The renderer memory on arbitrary file contents: the kinds read fit the room given and write
// back to a text that reads as the same kinds; never a crash or a write past the room.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "renderer_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  velkor::RendererKind kinds[8];
  const std::size_t count = velkor::parse_renderer_memory(text, kinds, 8);
  if (count > 8) std::abort();
  char written[256];
  const std::size_t length = velkor::format_renderer_memory(kinds, count, written, sizeof written);
  if (length == 0 || length > sizeof written) std::abort();
  velkor::RendererKind again[8];
  if (velkor::parse_renderer_memory(std::string_view(written, length), again, 8) != count) std::abort();
  for (std::size_t i = 0; i < count; ++i)
    if (again[i] != kinds[i]) std::abort();
  // A room too small for what the text holds is filled and no more.
  velkor::RendererKind one[1];
  if (velkor::parse_renderer_memory(text, one, 1) > 1) std::abort();
  return 0;
}
