// The text action reader on arbitrary lines: an action whose canonical text is not empty, or a
// message; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "action_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const velkor::ReadResult<velkor::Action> result = velkor::read_text_action(line);
  if (const auto* error = velkor::read_error(result)) {
    if (error->message.empty()) std::abort();
    return 0;
  }
  if (velkor::action_to_text(*velkor::read_value(result)).empty()) std::abort();
  return 0;
}
