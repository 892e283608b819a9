// One named input of a solve request before it is read or coerced, the one conversion from a
// JSON value, and the Python-style display of raw JSON values that messages quote.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "json.h"

namespace tq {

// json: a raw JSON value of any kind, read by its JSON kind (null, bool, arrays and objects come
// this way from a request); text: a JSON string; integer: a JSON number that is a signed 64-bit
// integer; float: any other JSON number, NaN when it does not read or is not finite.
struct InputValue {
  std::variant<json::Value, std::string, std::int64_t, double> v;
};

InputValue json_to_input(const json::Value& value);

// A JSON number as json_to_input reads it: the integer, or the double (NaN when not finite).
std::variant<std::int64_t, double> read_json_number(const json::Number& number);

// None, True, False, integers in decimal, floats and texts as Python writes them, lists in
// brackets and maps in braces, to any depth.
std::string display_value(const json::Value& value);

}  // namespace tq
