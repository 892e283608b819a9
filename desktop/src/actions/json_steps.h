// The JSON form of steps: a string is a text line, an object names its action under "action"
// with its arguments under keys of their own and the step settings "wait" and "hold". Names this
// reader does not know are handed to the text reader, so every text action has an object form.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "action.h"
#include "action_reader.h"
#include "json.h"

namespace velkor {

ReadResult<ScriptStep> read_json_action(const tq::json::Value& value);
// The figure, enlarge and reading keys: "index" or "number", else a title.
ReadResult<NumberOrTitle> read_json_choice(const tq::json::Object& object);
// The first of the keys whose value is a string, a number (its text as written) or a boolean.
std::optional<std::string> first_text_of(const tq::json::Object& object, std::initializer_list<std::string_view> keys);

}  // namespace velkor
