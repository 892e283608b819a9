// The JSON action reader on arbitrary JSON steps: a step with an action, or a message; never a
// crash or a hang. Text that is not JSON is left to the JSON target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json.h"
#include "json_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tq::json::ParseResult parsed = tq::json::parse(text);
  if (!parsed.ok()) return 0;
  const velkor::ReadResult<velkor::ScriptStep> result = velkor::read_json_action(*parsed.value);
  if (const auto* error = velkor::read_error(result)) {
    if (error->message.empty()) std::abort();
    return 0;
  }
  const velkor::ScriptStep& step = *velkor::read_value(result);
  if (step.hold && !(*step.hold >= 0 && *step.hold <= 600)) std::abort();
  if (velkor::action_to_text(step.action).empty()) std::abort();
  return 0;
}
