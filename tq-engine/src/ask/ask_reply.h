// The ask reply: a question's chosen reading run through the solve core (or, when incomplete,
// what is missing), the refusal reply, and the titles and alternatives that replies name.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask_binding.h"
#include "json.h"

namespace tq {

struct Pack;
struct SubjectModel;

// {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
json::Value refusal_answer(std::string_view outcome, std::string_view message);

// The capability's title and "formula" or "procedure"; both empty for an unknown key.
std::pair<std::string, std::string_view> capability_title(const Pack& pack, std::string_view key);

// [{"capability", "name"}] in the given order.
json::Array alternatives_list(const Pack& pack, std::span<const std::string> keys);

// Where a reading came from: a documented question ("form") or the question reader ("reader").
inline constexpr std::string_view kFormReading = "form";
inline constexpr std::string_view kReaderReading = "reader";

// Reasons joined by "; " for a message, each said once where it was first found: two checks may
// find the same reason, and a doubt may be added once per value or situation that raises it.
std::string join_reasons(std::span<const std::string> reasons);

// The capability reply of a reading: solved when complete, else NEEDS_INPUT with the reasons.
json::Value run_capability(const SubjectModel& model, const ReadingCandidate& reading, std::string_view source,
                           json::Array alternatives);

}  // namespace tq
