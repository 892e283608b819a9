// Raw input values: their conversion from JSON and the display of raw JSON values in messages.
#include "input_value.h"

#include <cmath>
#include <limits>

#include "num.h"
#include "py.h"

namespace tq {

// Splits JSON numbers into 64-bit integers and doubles, and uses that split for both conversion
// and display. The integer reading is tried first and the double second, so json_to_input and the
// recursive append_display agree on what a number is. display_value owns the one string that
// append_display extends at each depth of a list or map.
std::variant<std::int64_t, double> read_json_number(const json::Number& number) {
  if (std::optional<std::int64_t> i = json::number_to_i64(number.text)) return *i;
  std::optional<double> d = json::number_to_f64(number.text);
  // A literal beyond the range of a double, such as 1e999, ends as NaN whether the conversion
  // fails or gives infinity.
  if (!d || !std::isfinite(*d)) return std::numeric_limits<double>::quiet_NaN();
  return *d;
}

namespace {

void append_display(std::string& out, const json::Value& value) {
  if (value.is_null()) {
    out += "None";
  } else if (const bool* b = value.as_bool()) {
    out += *b ? "True" : "False";
  } else if (const json::Number* n = value.as_number()) {
    auto number = read_json_number(*n);
    if (auto* i = std::get_if<std::int64_t>(&number)) out += format_py_int(*i);
    else out += format_py_float(std::get<double>(number));
  } else if (const std::string* s = value.as_string()) {
    out += quote_py_str(*s);
  } else if (const json::Array* a = value.as_array()) {
    out += '[';
    for (std::size_t i = 0; i < a->size(); ++i) {
      // The separator goes before each element but the first, so an empty list shows as [].
      if (i) out += ", ";
      append_display(out, (*a)[i]);
    }
    out += ']';
  } else if (const json::Object* o = value.as_object()) {
    out += '{';
    for (std::size_t i = 0; i < o->members.size(); ++i) {
      if (i) out += ", ";
      out += quote_py_str(o->members[i].key);
      out += ": ";
      append_display(out, o->members[i].value);
    }
    out += '}';
  }
}

}  // namespace

InputValue json_to_input(const json::Value& value) {
  if (const std::string* s = value.as_string()) return InputValue{*s};
  if (const json::Number* n = value.as_number()) {
    auto number = read_json_number(*n);
    if (auto* i = std::get_if<std::int64_t>(&number)) return InputValue{*i};
    return InputValue{std::get<double>(number)};
  }
  return InputValue{value};
}

std::string display_value(const json::Value& value) {
  std::string out;
  append_display(out, value);
  return out;
}

}  // namespace tq
