// JSON reader and compact writer. Errors carry a description and the line and column (1-based)
// where the reader stopped; nesting deeper than 128 levels is refused rather than risking the stack.
#include "json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "float_text.h"

namespace tq::json {

// ---------------------------------------------------------------------------------------------
// [1] Values and objects

const Value* Object::find(std::string_view key) const {
  for (const Member& m : members)
    if (m.key == key) return &m.value;
  return nullptr;
}

Value* Object::find(std::string_view key) {
  for (Member& m : members)
    if (m.key == key) return &m.value;
  return nullptr;
}

Value& Object::insert(std::string key, Value value) {
  // The lookup runs before key is moved into a new member. It scans the members in order, so each
  // insert costs time in proportion to the object's size. The returned reference lasts only until
  // members is next reallocated.
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return *existing;
  }
  members.push_back(Member{std::move(key), std::move(value)});
  return members.back().value;
}

const Value* Value::get(std::string_view key) const {
  const Object* o = as_object();
  return o ? o->find(key) : nullptr;
}

Value Value::from_f64(double d) {
  if (!std::isfinite(d)) return Value();
  return Value(Number{format_f64(d)});
}

Value Value::from_i64(std::int64_t i) { return Value(Number{std::to_string(i)}); }

std::optional<double> Value::to_f64() const {
  const Number* n = as_number();
  return n ? number_to_f64(n->text) : std::nullopt;
}

std::optional<std::int64_t> Value::to_i64() const {
  const Number* n = as_number();
  return n ? number_to_i64(n->text) : std::nullopt;
}

std::optional<std::uint64_t> Value::to_u64() const {
  const Number* n = as_number();
  return n ? number_to_u64(n->text) : std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// [2] Number texts

std::optional<double> number_to_f64(std::string_view text) {
  double d = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), d);
  // The whole text must be used, so "1.5x" is refused. An out-of-range number also passes this
  // check, since from_chars still moves its pointer past the matched text.
  if (res.ptr != text.data() + text.size()) return std::nullopt;
  if (res.ec == std::errc()) return d;
  if (res.ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of range: decide between overflow and underflow from the decimal exponent of the
  // first significant digit.
  const bool negative = !text.empty() && text[0] == '-';
  std::string_view body = negative ? text.substr(1) : text;
  auto e = body.find_first_of("eE");
  std::string_view mantissa = body.substr(0, e);
  long long exp = 0;
  if (e != std::string_view::npos) {
    std::string_view et = body.substr(e + 1);
    if (!et.empty() && et[0] == '+') et.remove_prefix(1);
    long long v = 0;
    auto r = std::from_chars(et.data(), et.data() + et.size(), v);
    // An exponent too long for a long long becomes plus or minus 2^62, which keeps its sign and
    // outweighs any real mantissa length in the sum below.
    exp = r.ec == std::errc() ? v : (et.starts_with("-") ? -(1LL << 62) : (1LL << 62));
  }
  auto dot = mantissa.find('.');
  std::string_view int_part = mantissa.substr(0, dot);
  std::size_t first = mantissa.find_first_not_of("0.");
  // The power of ten of the first nonzero digit, before the exponent is applied: 2 for "123", 0
  // for "1.5", -3 for "0.001".
  long long lead;
  if (first == std::string_view::npos) return negative ? -0.0 : 0.0;
  if (first < int_part.size())
    lead = static_cast<long long>(int_part.size() - first) - 1;
  else
    lead = -static_cast<long long>(first - int_part.size());
  // from_chars has already ruled the value out of range, so the sign of the combined exponent is
  // enough. "1e999" gives 999 + 0 and becomes infinity; "0.001e-400" gives -400 - 3 and becomes
  // zero, with the number's sign kept in both cases.
  const bool overflow = exp + lead > 0;
  double mag = overflow ? HUGE_VAL : 0.0;
  return negative ? -mag : mag;
}

template <class T>
static std::optional<T> integer_of(std::string_view text) {
  T v{};
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // The text must be a plain integer to its end: "2.0" and "1e3" stop at the point or the e and
  // give nullopt, though their values are whole. A minus sign is refused for the unsigned type,
  // even in "-0".
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<std::int64_t> number_to_i64(std::string_view text) { return integer_of<std::int64_t>(text); }
std::optional<std::uint64_t> number_to_u64(std::string_view text) { return integer_of<std::uint64_t>(text); }

std::string format_f64(double d) {
  ShortestDecimal s = shortest_decimal(d);
  // Both ends are included: 1e-5 is written "0.00001" and 1e-6 is written "1e-6"; 1e15 is written
  // "1000000000000000.0" and 1e16 "1e+16".
  if (s.exponent >= -5 && s.exponent <= 15) return plain_notation(s);
  return exponent_notation(s, 1);
}

// ---------------------------------------------------------------------------------------------
// [3] Reader

namespace {

// The top-level value has depth 1, and plain values count as well. So 128 nested lists are
// accepted only when the innermost is empty, because an item in it would be at depth 129.
constexpr int kMaxDepth = 128;

// A recursive-descent reader whose methods share the cursor pos. Each parsing method starts on the
// first character of its construct and on success leaves pos just past it. On failure it returns
// false, callers return at once, and output read so far may be partly filled. The text is only
// viewed, so it must outlive the reader.
struct Reader {
  std::string_view text;
  ParseOptions options;
  const ListItems* items = nullptr;  // a list handed on item by item, if any
  std::size_t pos = 0;
  std::string error;
  std::size_t error_pos = 0;

  bool fail(const char* what, std::size_t at) {
    // Only the first error is kept. The constant false result lets a caller record the error and
    // leave in one return statement.
    if (error.empty()) {
      error = what;
      error_pos = at;
    }
    return false;
  }
  bool at_end() const { return pos >= text.size(); }
  // Reads without a bounds check, so at_end must be ruled out first.
  char peek() const { return text[pos]; }

  void skip_ws() {
    while (pos < text.size()) {
      char c = text[pos];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos;
    }
  }

  bool value(Value& out, int depth, bool handed_on = false);
  bool literal(const char* word, Value v, Value& out);
  bool number(Value& out);
  bool string(std::string& out);
  bool hex4(unsigned& out);
  bool array(Value& out, int depth, bool handed_on);
  bool object(Value& out, int depth);
};

// Checks only the word itself. In "nullx" the word is accepted and the x is refused by the caller,
// as a missing separator or as trailing characters.
bool Reader::literal(const char* word, Value v, Value& out) {
  const std::size_t n = std::strlen(word);
  for (std::size_t i = 0; i < n; ++i) {
    if (pos + i >= text.size()) return fail("EOF while parsing a value", text.size());
    if (text[pos + i] != word[i]) return fail("expected ident", pos + i);
  }
  pos += n;
  out = std::move(v);
  return true;
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool Reader::number(Value& out) {
  const std::size_t start = pos;
  if (text[pos] == '-') ++pos;
  if (at_end()) return fail("EOF while parsing a value", pos);
  // A leading zero ends the integer part. In "01" the number is "0", and the caller then refuses
  // the 1 that follows.
  if (text[pos] == '0') {
    ++pos;
  } else if (is_digit(text[pos])) {
    while (!at_end() && is_digit(text[pos])) ++pos;
  } else {
    return fail("invalid number", pos);
  }
  if (!at_end() && text[pos] == '.') {
    ++pos;
    if (at_end()) return fail("EOF while parsing a value", pos);
    if (!is_digit(text[pos])) return fail("invalid number", pos);
    while (!at_end() && is_digit(text[pos])) ++pos;
  }
  if (!at_end() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (!at_end() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (at_end()) return fail("EOF while parsing a value", pos);
    if (!is_digit(text[pos])) return fail("invalid number", pos);
    while (!at_end() && is_digit(text[pos])) ++pos;
  }
  // The text is stored exactly as written, with no conversion, so range and precision matter only
  // when a caller asks for a native number.
  out.v.emplace<Number>().text.assign(text.data() + start, pos - start);
  return true;
}

bool Reader::hex4(unsigned& out) {
  out = 0;
  for (int i = 0; i < 4; ++i) {
    if (at_end()) return fail("EOF while parsing a string", pos);
    char c = text[pos];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return fail("invalid escape", pos);
    out = out * 16 + d;
    ++pos;
  }
  return true;
}

// Expects a code point that is not a surrogate; string() joins pairs before calling. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
static void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the valid UTF-8 sequence starting at s[0], or 0 when it is not valid.
static std::size_t utf8_sequence_length(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n;
  unsigned cp;
  if (b0 < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII, and bytes above
  // F4 because they would pass U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) { n = 2; cp = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { n = 3; cp = b0 & 0x0F; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { n = 4; cp = b0 & 0x07; }
  else return 0;
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The first byte alone does not rule out overlong forms: E0 80 80 would decode to 0, and F0 80
  // 80 80 likewise. F4 can also still lead past U+10FFFF, so the decoded value is checked too.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return n;
}

// Whether a byte can be copied into a string as it stands: printable ASCII other than the quote
// and the backslash.
static bool is_plain_string_byte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// The length of the run of plain bytes at the start of s, read eight bytes at a time.
static std::size_t plain_run_length(std::string_view s) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  std::size_t n = 0;
  while (n + 8 <= s.size()) {
    std::uint64_t w;
    // memcpy allows a load from any alignment. Byte order does not matter, because the tests below
    // only ask whether some byte in the word is special, not which one.
    std::memcpy(&w, s.data() + n, 8);
    // XOR turns each byte equal to the wanted character into zero. Subtracting one then sets that
    // byte's high bit: a quote gives 0x22 ^ 0x22 = 0 and then 0xFF, while 'a' gives 0x43 and then
    // 0x42.
    const std::uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
    // Subtracting 0x20 sets the high bit of a control byte in the same way. A borrow can mark the
    // byte above wrongly, but it only starts at a byte that already stops the loop, so the answer
    // for the whole word stays right.
    const std::uint64_t special = ((w - kOnes * 0x20) | (quote - kOnes) | (backslash - kOnes)) & ~w & kHighs;
    // A byte of 0x80 or above, or below 0x20, or a quote or a backslash: finish byte by byte.
    if ((special | (w & kHighs)) != 0) break;
    n += 8;
  }
  while (n < s.size() && is_plain_string_byte(static_cast<unsigned char>(s[n]))) ++n;
  return n;
}

// Appends the decoded text to out, so callers pass an empty string. pos must be on the opening
// quote and ends just past the closing one.
bool Reader::string(std::string& out) {
  ++pos;  // opening quote
  while (true) {
    // Runs of plain bytes are copied at once; only escapes and multi-byte characters are read
    // one by one.
    if (const std::size_t run = plain_run_length(text.substr(pos)); run > 0) {
      out.append(text.data() + pos, run);
      pos += run;
    }
    if (at_end()) return fail("EOF while parsing a string", text.size());
    const char c = text[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20)
      return fail("control character (\\u0000-\\u001F) found while parsing a string", pos);
    if (c != '\\') {
      const std::size_t n = utf8_sequence_length(text.substr(pos));
      if (n == 0) return fail("invalid unicode code point", pos);
      out.append(text.substr(pos, n));
      pos += n;
      continue;
    }
    ++pos;
    if (at_end()) return fail("EOF while parsing a string", pos);
    // pos moves past the escape letter here, so the error for an unknown escape points back by
    // one.
    const char e = text[pos++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        unsigned cp;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone leading surrogate in hex escape", pos - 1);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (pos + 1 >= text.size() || text[pos] != '\\' || text[pos + 1] != 'u')
            return fail("unexpected end of hex escape", pos);
          pos += 2;
          unsigned low;
          if (!hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape", pos - 1);
          // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
          // 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        break;
      }
      default:
        return fail("invalid escape", pos - 1);
    }
  }
}

// Items and members are read in place, into the value that holds them, so nothing is moved
// after it is read.
bool Reader::array(Value& out, int depth, bool handed_on) {
  ++pos;
  Array& list = out.v.emplace<Array>();
  // Called before the first item is read, and for an empty list too, so the caller can clear what
  // an earlier list under the same key left behind. start may be unset, but take is called without
  // a check.
  if (handed_on && items->start) items->start();
  skip_ws();
  if (at_end()) return fail("EOF while parsing a list", text.size());
  if (peek() == ']') {
    ++pos;
    return true;
  }
  while (true) {
    if (handed_on) {
      Value item;
      // handed_on falls back to false here, so lists inside an item are read whole into that item.
      if (!value(item, depth + 1)) return false;
      // Items leave before the rest of the document has been read. A later syntax error still
      // fails the parse, so the caller must be ready to discard what it has taken.
      items->take(std::move(item));
    } else if (!value(list.emplace_back(), depth + 1)) {
      return false;
    }
    skip_ws();
    if (at_end()) return fail("EOF while parsing a list", text.size());
    if (peek() == ']') {
      ++pos;
      return true;
    }
    if (peek() != ',') return fail("expected `,` or `]`", pos);
    ++pos;
    skip_ws();
    // Only a bracket directly after the comma is reported here; if the text ends instead, the next
    // value() call reports the end.
    if (!at_end() && peek() == ']') return fail("trailing comma", pos);
  }
}

// A key given twice keeps the place of its first appearance and the value of its last, as
// Object::insert does; the members are read in order first and merged only when a key repeats.
static void merge_repeated_keys(Object& obj) {
  std::vector<Member>& members = obj.members;
  bool repeated = false;
  // Up to 16 members are compared pairwise, at most 120 comparisons and no allocation. Larger
  // objects sort views of their keys, which brings equal keys next to each other without
  // disturbing the members.
  if (members.size() <= 16) {
    for (std::size_t i = 1; i < members.size() && !repeated; ++i)
      for (std::size_t j = 0; j < i && !repeated; ++j) repeated = members[i].key == members[j].key;
  } else {
    std::vector<std::string_view> keys;
    keys.reserve(members.size());
    for (const Member& m : members) keys.push_back(m.key);
    std::sort(keys.begin(), keys.end());
    repeated = std::adjacent_find(keys.begin(), keys.end()) != keys.end();
  }
  if (!repeated) return;
  // Rebuilding through insert gives the order wanted: a:1, b:2, a:3 becomes a:3, b:2. The keys are
  // moved out of the old members, which are then replaced as a whole.
  Object merged;
  for (Member& m : members) merged.insert(std::move(m.key), std::move(m.value));
  obj = std::move(merged);
}

bool Reader::object(Value& out, int depth) {
  ++pos;
  Object& obj = out.v.emplace<Object>();
  skip_ws();
  if (at_end()) return fail("EOF while parsing an object", text.size());
  if (peek() == '}') {
    ++pos;
    return true;
  }
  while (true) {
    skip_ws();
    if (at_end()) return fail("EOF while parsing an object", text.size());
    // A closing brace can only be met here after a comma, because the empty object has already
    // returned above.
    if (peek() != '"') return fail(peek() == '}' ? "trailing comma" : "key must be a string", pos);
    // The reference stays valid while the value is read: nested values grow inside this member,
    // and obj.members gets its next entry only in the next round.
    Member& member = obj.members.emplace_back();
    if (!string(member.key)) return false;
    skip_ws();
    if (at_end()) return fail("EOF while parsing an object", text.size());
    if (peek() != ':') return fail("expected `:`", pos);
    ++pos;
    // Depth 1 limits this to members of the top-level object, so the same key deeper down is read
    // normally. The key is compared after its escapes are decoded. The flag has an effect only if
    // the value turns out to be a list.
    const bool handed_on = items != nullptr && depth == 1 && member.key == items->key;
    if (!value(member.value, depth + 1, handed_on)) return false;
    skip_ws();
    if (at_end()) return fail("EOF while parsing an object", text.size());
    if (peek() == '}') {
      ++pos;
      // Merging waits for the closing brace, because moving members earlier would invalidate the
      // reference being filled.
      if (!options.keep_repeated_keys) merge_repeated_keys(obj);
      return true;
    }
    if (peek() != ',') return fail("expected `,` or `}`", pos);
    ++pos;
  }
}

bool Reader::value(Value& out, int depth, bool handed_on) {
  // Every nested list and object comes back through here, so this one check bounds the recursion
  // of the whole reader.
  if (depth > kMaxDepth) return fail("recursion limit exceeded", pos);
  skip_ws();
  if (at_end()) return fail("EOF while parsing a value", text.size());
  switch (peek()) {
    case 'n': return literal("null", Value(), out);
    case 't': return literal("true", Value(true), out);
    case 'f': return literal("false", Value(false), out);
    case '"': return string(out.v.emplace<std::string>());
    case '[': return array(out, depth, handed_on);
    case '{': return object(out, depth);
    default:
      if (peek() == '-' || is_digit(peek())) return number(out);
      return fail("expected value", pos);
  }
}

// 1-based line and column of a byte offset; an offset at the end names the last character.
void locate(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column) {
  line = 1;
  std::size_t line_start = 0;
  // An offset at or past the end is capped to the text's length, so the loop stays inside the
  // text.
  const std::size_t end = offset < text.size() ? offset : text.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  // Columns count bytes, not characters. In "[1" an error at offset 2 gives column 2, the last
  // character; if the text ends in a newline, the result is the next line with column 0.
  column = offset < text.size() ? offset - line_start + 1 : end - line_start;
}

ParseResult read_document(std::string_view text, ParseOptions options, const ListItems* items) {
  Reader r;
  r.text = text;
  r.options = options;
  r.items = items;
  Value v;
  ParseResult result;
  // With items given, a top-level list is handed on whatever items->key says. For a top-level
  // object the flag is ignored, and object() picks the list by its key.
  bool ok = r.value(v, 1, items != nullptr);
  if (ok) {
    r.skip_ws();
    if (!r.at_end()) ok = r.fail("trailing characters", r.pos);
  }
  if (ok) {
    // The value is set only on full success, which is what ok() tests. After an error nothing of
    // the partly read document is returned.
    result.value = std::move(v);
    return result;
  }
  result.error.description = r.error;
  locate(text, r.error_pos, result.error.line, result.error.column);
  result.error.message = r.error + " at line " + std::to_string(result.error.line) + " column " +
                         std::to_string(result.error.column);
  return result;
}

}  // namespace

ParseResult parse(std::string_view text) { return parse(text, ParseOptions{}); }

ParseResult parse(std::string_view text, ParseOptions options) { return read_document(text, options, nullptr); }

// Only the address of items is kept, and only during this call, so a temporary can be passed.
ParseResult parse(std::string_view text, const ListItems& items) { return read_document(text, {}, &items); }

// ---------------------------------------------------------------------------------------------
// [4] Writer

void write_string(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Texts that came from outside unchecked (program arguments, file names) may hold bytes that
    // are not UTF-8: each such byte is written as U+FFFD, so the document is always UTF-8.
    if (static_cast<unsigned char>(c) >= 0x80) {
      // A valid sequence is copied whole. For an invalid one, only the current byte is replaced
      // and the scan resumes at the next, so a broken three-byte sequence may yield several
      // U+FFFD.
      const std::size_t n = utf8_sequence_length(s.substr(i));
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        continue;
      }
      out.append(s.substr(i, n));
      // The loop's own increment adds the last step.
      i += n - 1;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += hex[(c >> 4) & 0xF];
          out += hex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void write_to(std::string& out, const Value& value) {
  // std::visit needs an overload for every alternative of the variant, so a new kind of value must
  // be added here too. Lists and objects call write_to again, and all levels append to the same
  // string.
  struct Visitor {
    std::string& out;
    void operator()(const Null&) { out += "null"; }
    void operator()(bool b) { out += b ? "true" : "false"; }
    // Written without any check, so whoever builds a Number by hand must give it valid JSON number
    // text.
    void operator()(const Number& n) { out += n.text; }
    void operator()(const std::string& s) { write_string(out, s); }
    void operator()(const Array& a) {
      out += '[';
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out += ',';
        write_to(out, a[i]);
      }
      out += ']';
    }
    void operator()(const Object& o) {
      out += '{';
      for (std::size_t i = 0; i < o.members.size(); ++i) {
        if (i) out += ',';
        // Keys go through the same escaping as string values. Members are written as they stand,
        // so keys kept twice by keep_repeated_keys appear twice.
        write_string(out, o.members[i].key);
        out += ':';
        write_to(out, o.members[i].value);
      }
      out += '}';
    }
  };
  std::visit(Visitor{out}, value.v);
}

std::string write(const Value& value) {
  std::string out;
  write_to(out, value);
  return out;
}

}  // namespace tq::json
