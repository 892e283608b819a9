// Record reading shared by the descriptor and the topic index readers.
#include "model_data_read.h"

#include <algorithm>

namespace velkor::model_read {

using tq::json::Value;

std::string describe(const Value& value) {
  if (value.is_null()) return "null";
  if (const bool* b = value.as_bool()) return std::string("boolean `") + (*b ? "true" : "false") + "`";
  if (const tq::json::Number* n = value.as_number()) {
    // Trying both conversions lets a number too large for a signed 64-bit integer still count as
    // an integer if it fits an unsigned one.
    const bool integer = value.to_i64() || value.to_u64();
    return (integer ? "integer `" : "floating point `") + n->text + "`";
  }
  if (const std::string* s = value.as_string()) {
    std::string quoted;
    tq::json::write_string(quoted, *s);
    return "string " + quoted;
  }
  return value.is_array() ? "sequence" : "map";
}

// Returns false like Reader::fail, so a reader can return the call directly. A failure recorded
// earlier is kept.
bool invalid_type(Reader& r, const Value& value, std::string_view expected) {
  return r.fail("invalid type: " + describe(value) + ", expected " + std::string(expected));
}

// On failure `out` keeps what it held.
bool read_text(Reader& r, const Value& value, std::string& out) {
  const std::string* s = value.as_string();
  if (!s) return invalid_type(r, value, "a string");
  out = *s;
  return true;
}

// Call it only after read_record has succeeded, since that call sizes `seen` to match `keys`. The
// failure is placed at the record itself, as the steps into its members have ended by then.
bool require(Reader& r, std::span<const std::string_view> keys, const std::vector<bool>& seen,
             std::initializer_list<std::size_t> required) {
  for (std::size_t k : required)
    if (!seen[k]) return r.fail("missing field `" + std::string(keys[k]) + "`");
  return true;
}

// [1] Finding a value in the text again

namespace {

// Steps over values without checking their grammar, which is why the document must already have
// parsed.
struct Scan {
  std::string_view text;
  std::size_t pos = 0;

  bool more() const { return pos < text.size(); }
  char at() const { return text[pos]; }

  void blanks() {
    while (more() && (at() == ' ' || at() == '\t' || at() == '\n' || at() == '\r')) ++pos;
  }

  void string() {
    // Starts on the opening quote and ends past the closing one. A backslash skips two characters,
    // so an escaped quote doesn't end the text.
    ++pos;
    while (more() && at() != '"') pos += at() == '\\' ? 2 : 1;
    ++pos;
  }

  // Ends just past the value, calling itself for nested containers. Commas, colons and brackets
  // inside texts are never seen as structure, because string() skips them whole.
  void value() {
    blanks();
    if (!more()) return;
    if (at() == '"') return string();
    if (at() == '{' || at() == '[') {
      const char close = at() == '{' ? '}' : ']';
      ++pos;
      while (true) {
        blanks();
        if (!more() || at() == close) break;
        if (close == '}') {
          string();
          blanks();
          ++pos;  // ':'
        }
        value();
        blanks();
        if (more() && at() == ',') ++pos;
      }
      ++pos;
      return;
    }
    while (more() && at() != ',' && at() != '}' && at() != ']' && at() != ' ' && at() != '\n' &&
           at() != '\t' && at() != '\r')
      ++pos;
  }

  // Moves to the start of element (or member value) `index` of the container starting here.
  void enter(std::size_t index) {
    blanks();
    if (!more()) return;
    const bool object = at() == '{';
    ++pos;
    for (std::size_t i = 0;; ++i) {
      blanks();
      // An index past the last element stops at the closing bracket.
      if (!more() || at() == '}' || at() == ']') return;
      if (object) {
        string();
        blanks();
        ++pos;  // ':'
      }
      // For an object the key and colon are already skipped, so the position is that of the
      // member's value.
      if (i == index) {
        blanks();
        return;
      }
      value();
      blanks();
      if (more() && at() == ',') ++pos;
    }
  }
};

}  // namespace

std::string place_in(std::string_view document, const std::vector<std::size_t>& path) {
  Scan scan{document};
  for (std::size_t index : path) scan.enter(index);
  scan.value();
  const std::size_t last = scan.pos == 0 ? 0 : std::min(scan.pos, document.size()) - 1;
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < last; ++i)
    if (document[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  return "line " + std::to_string(line) + " column " + std::to_string(last - line_start + 1);
}

}  // namespace velkor::model_read
