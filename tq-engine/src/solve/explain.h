// Explanation templates: the model's short sentences with "{out:F}", "{in:m}", "{val:x}" and
// "{unit:x}" placeholders, filled from a computed answer's values, and the short text of one value
// as explanations show it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json.h"

namespace tq {

// context: {"inputs": {sym: {"value": v, "unit": u}}, "outputs": {...}}. Nothing when any
// placeholder cannot be filled: a sentence with a hole is worse than none.
std::optional<std::string> explain_answer(std::string_view template_text, const json::Value& context);

// Nothing for null, or for a list or map holding such a value.
std::optional<std::string> format_explain_value(const json::Value& value);

}  // namespace tq
