// The script file reader on arbitrary file contents: a script whose settings lie in their ranges,
// or a message; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "script_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const velkor::ReadResult<velkor::Script> result = velkor::read_script(text);
  if (const auto* error = velkor::read_error(result)) {
    if (error->message.empty()) std::abort();
    return 0;
  }
  const velkor::Script& script = *velkor::read_value(result);
  if (script.scale && !(*script.scale >= 0.5f && *script.scale <= 4.0f)) std::abort();
  if (script.record) {
    if (script.record->fps < 1 || script.record->fps > 120) std::abort();
    if (!(script.record->hold >= 0 && script.record->hold <= 600)) std::abort();
  }
  for (const velkor::ScriptStep& step : script.steps)
    if (velkor::action_to_text(step.action).empty()) std::abort();
  return 0;
}
