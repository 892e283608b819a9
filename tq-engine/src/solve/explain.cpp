// Filling explanation templates. A placeholder that cannot be filled fails the whole template, so
// the caller can fall back to its next template instead of showing a sentence with a hole.
#include "explain.h"

#include <cmath>
#include <limits>

#include "sigfig.h"

namespace tq {

namespace {

// Applies to numbers written with a point or an exponent and to both parts of a complex value;
// plain integers bypass it in format_number.
constexpr unsigned kExplainDigits = 6;

// A text that number_to_f64 cannot read becomes NaN and is still formatted, so this step gives
// text and does not fail the template.
std::string significant(const json::Number& n) {
  const double d = json::number_to_f64(n.text).value_or(std::numeric_limits<double>::quiet_NaN());
  return format_significant(d, kExplainDigits);
}

std::optional<std::string> format_number(const json::Number& n) {
  // Integers keep their own digits: 12345678 stays whole instead of being cut to six significant
  // digits, while "1e3" goes through significant. A negative zero loses its sign.
  if (n.text.find_first_of(".eE") == std::string::npos) return n.text == "-0" ? "0" : n.text;
  return significant(n);
}

// {"re": a, "im": b} as "a + bi" / "a - bi"; nothing when either part is not a number.
std::optional<std::string> format_complex(const json::Object& o) {
  const json::Value* re = o.find("re");
  const json::Value* im = o.find("im");
  if (!re || !im || !re->is_number() || !im->is_number()) return std::nullopt;
  const double imag =
      json::number_to_f64(im->as_number()->text).value_or(std::numeric_limits<double>::quiet_NaN());
  // The sign moves into the joining text and fabs drops it from the number, so im = -2 gives " - "
  // and then 2, not "+ -2". signbit also catches -0.0; a NaN is joined with a plus.
  const bool negative = !std::isnan(imag) && std::signbit(imag);
  return significant(*re->as_number()) + (negative ? " - " : " + ") +
         format_significant(std::fabs(imag), kExplainDigits) + "i";
}

bool is_complex_object(const json::Object& o) {
  // The size test keeps a map with a third member out of the complex form; it is then written as
  // an ordinary map.
  return o.members.size() == 2 && o.contains("re") && o.contains("im");
}

// kind and name are views into the template text, so a Placeholder must not outlive it.
struct Placeholder {
  std::string_view kind;
  std::string_view name;
  std::size_t end = 0;  // one past the closing brace
};

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// text[open] is "{".
std::optional<Placeholder> read_placeholder(std::string_view text, std::size_t open) {
  // The colon may belong to a later placeholder. In "{a {in:m}" the kind read from the first brace
  // is "a {in", which the next test refuses, and the caller then tries the second brace.
  const std::size_t colon = text.find(':', open + 1);
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view kind = text.substr(open + 1, colon - open - 1);
  if (kind != "in" && kind != "out" && kind != "val" && kind != "unit") return std::nullopt;
  std::size_t i = colon + 1;
  // A name cannot start with a digit, so "{in:2x}" stays ordinary text.
  if (i >= text.size() || !(is_ascii_letter(text[i]) || text[i] == '_')) return std::nullopt;
  while (i < text.size() && (is_ascii_letter(text[i]) || is_ascii_digit(text[i]) || text[i] == '_')) ++i;
  if (i >= text.size() || text[i] != '}') return std::nullopt;
  return Placeholder{kind, text.substr(colon + 1, i - colon - 1), i + 1};
}

const json::Value* entry_in(const json::Value& context, std::string_view map, std::string_view name) {
  const json::Value* m = context.get(map);
  return m ? m->get(name) : nullptr;
}

const json::Value* find_entry(const json::Value& context, const Placeholder& p) {
  if (p.kind == "in") return entry_in(context, "inputs", p.name);
  if (p.kind == "out") return entry_in(context, "outputs", p.name);
  // The kinds "val" and "unit" look in both maps; an output wins over an input of the same name.
  if (const json::Value* e = entry_in(context, "outputs", p.name)) return e;
  return entry_in(context, "inputs", p.name);
}

// Empty when the entry has no unit; "1" is a pure number and shows no unit either.
std::string unit_text(const json::Value& entry) {
  const json::Value* u = entry.get("unit");
  if (!u || u->is_null()) return {};
  // A unit that is not a string is shown as its JSON text, so the number 1 is dropped just like
  // the string "1".
  std::string text = u->is_string() ? *u->as_string() : json::write(*u);
  return text == "1" ? std::string() : text;
}

std::optional<std::string> fill_placeholder(const json::Value& context, const Placeholder& p) {
  const json::Value* entry = find_entry(context, p);
  if (!entry || !entry->is_object()) return std::nullopt;
  std::string unit = unit_text(*entry);
  if (p.kind == "unit") {
    // Asking for the unit of a unitless entry fails the template, whereas a value placeholder just
    // leaves the unit off.
    if (unit.empty()) return std::nullopt;
    return unit;
  }
  const json::Value* value = entry->get("value");
  if (!value) return std::nullopt;
  std::optional<std::string> text = format_explain_value(*value);
  if (!text) return std::nullopt;
  if (!unit.empty()) *text += " " + unit;
  return text;
}

}  // namespace

std::optional<std::string> format_explain_value(const json::Value& value) {
  if (value.is_null()) return std::nullopt;
  if (const bool* b = value.as_bool()) return *b ? "yes" : "no";
  if (const json::Number* n = value.as_number()) return format_number(*n);
  if (const std::string* s = value.as_string()) return *s;
  if (const json::Array* a = value.as_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < a->size(); ++i) {
      std::optional<std::string> item = format_explain_value((*a)[i]);
      if (!item) return std::nullopt;
      if (i) out += ", ";
      out += *item;
    }
    return out + "]";
  }
  // Null, bool, number, string and array have returned above, so the value must be an object here;
  // a new JSON type would need its own branch before this dereference.
  const json::Object& o = *value.as_object();
  // Once the two keys match there is no way back to the map form: a part that is not a number
  // fails the value.
  if (is_complex_object(o)) return format_complex(o);
  std::string out = "{";
  for (std::size_t i = 0; i < o.members.size(); ++i) {
    std::optional<std::string> item = format_explain_value(o.members[i].value);
    if (!item) return std::nullopt;
    if (i) out += ", ";
    out += o.members[i].key + ": " + *item;
  }
  return out + "}";
}

std::optional<std::string> explain_answer(std::string_view template_text, const json::Value& context) {
  std::string out;
  std::size_t at = 0;
  while (at < template_text.size()) {
    const std::size_t open = template_text.find('{', at);
    if (open == std::string_view::npos) break;
    out += template_text.substr(at, open - at);
    const std::optional<Placeholder> p = read_placeholder(template_text, open);
    if (!p) {
      // Only the brace is copied and the scan resumes right after it, so a real placeholder
      // further on is still found.
      out += '{';
      at = open + 1;
      continue;
    }
    std::optional<std::string> filled = fill_placeholder(context, *p);
    if (!filled) return std::nullopt;
    // Filled text goes straight to the output and is not scanned again, so braces inside a value
    // are not expanded.
    out += *filled;
    at = p->end;
  }
  if (at < template_text.size()) out += template_text.substr(at);
  return out;
}

}  // namespace tq
