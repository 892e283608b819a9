// Measured numbers and the indented JSON form of snapshot files.
#include "json_out.h"

#include <charconv>
#include <cmath>

namespace velkor {

namespace {

void indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

// The caller has already indented the line on which the value starts, so only inner lines and the
// closing bracket are indented here. An array at level 1 puts its items four blanks in and its "]"
// two.
void write_pretty_to(std::string& out, const tq::json::Value& value, int level) {
  if (const auto* array = value.as_array()) {
    if (array->empty()) {
      out += "[]";
      return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < array->size(); ++i) {
      indent(out, level + 1);
      write_pretty_to(out, (*array)[i], level + 1);
      // The last item gets no comma, which JSON forbids there.
      out += i + 1 < array->size() ? ",\n" : "\n";
    }
    indent(out, level);
    out += "]";
    return;
  }
  if (const auto* object = value.as_object()) {
    if (object->members.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    for (std::size_t i = 0; i < object->members.size(); ++i) {
      indent(out, level + 1);
      tq::json::write_string(out, object->members[i].key);
      out += ": ";
      write_pretty_to(out, object->members[i].value, level + 1);
      out += i + 1 < object->members.size() ? ",\n" : "\n";
    }
    indent(out, level);
    out += "}";
    return;
  }
  tq::json::write_to(out, value);
}

}  // namespace

tq::json::Value measured_number(float value) {
  if (!std::isfinite(value)) return tq::json::Null{};
  char buffer[64];
  // Fixed form rules out an exponent, so ".0" can be appended to any text without a point: 12
  // becomes "12.0". The buffer holds the longest fixed float, and since to_chars writes no
  // terminator, result.ptr marks the end.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  if (text.find('.') == std::string::npos) text += ".0";
  return tq::json::Number{std::move(text)};
}

tq::json::Value rounded_measure(float value) { return measured_number(std::round(value)); }

// Written from the integer, without a detour through floating point, so large counts keep all
// their digits and get no ".0".
tq::json::Value count_number(std::uint64_t value) { return tq::json::Number{std::to_string(value)}; }

std::string write_pretty(const tq::json::Value& value) {
  std::string out;
  write_pretty_to(out, value, 0);
  return out;
}

}  // namespace velkor
