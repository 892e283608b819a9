// Input coercion: a raw value (a request's JSON, a question's text) read as the declared type of
// a procedure input. Every refusal is a clause that starts with the input's symbol; the value
// after "got" is shown the way Python shows it, so users see what they typed.
#include "coerce.h"

#include <cmath>
#include <limits>

#include "num.h"
#include "py.h"
#include "pyre.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Raw values as coercion sees them

// A top-level value or an entry of a list or map. Texts point into the caller's value, which
// outlives the call.
struct Item {
  enum class Kind { Null, Bool, Integer, Float, Text, List, Map };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  double number = 0;
  std::string_view text;
  // Stays null for Integer, Float and Text, which carry their value in the fields above.
  // display_input and entries_of dereference it by kind, so kind and pointer must be set together.
  const json::Value* json = nullptr;  // the raw value of Null, Bool, List and Map
};

using Kind = Item::Kind;
using Row = std::vector<Item>;

Item text_item(std::string_view text) {
  Item item;
  item.kind = Kind::Text;
  item.text = text;
  return item;
}

Item item_from_json(const json::Value& value) {
  Item item;
  item.json = &value;
  if (const bool* b = value.as_bool()) {
    item.kind = Kind::Bool;
    item.boolean = *b;
  } else if (const json::Number* n = value.as_number()) {
    auto number = read_json_number(*n);
    if (auto* i = std::get_if<std::int64_t>(&number)) {
      item.kind = Kind::Integer;
      item.integer = *i;
    } else {
      item.kind = Kind::Float;
      item.number = std::get<double>(number);
    }
  } else if (const std::string* s = value.as_string()) {
    // Replaces the whole item, which also clears the json pointer set above; from here on the text
    // is reached through its view.
    item = text_item(*s);
  } else if (value.is_array()) {
    item.kind = Kind::List;
  } else if (value.is_object()) {
    item.kind = Kind::Map;
  }
  // A JSON null matches no branch and leaves with the default kind, Null, and its json pointer
  // set, so messages can still show it.
  return item;
}

// Native texts and numbers come out in the same form as their JSON counterparts, so the coercers
// need not know where a value came from. The item borrows from the argument and must not outlive
// it.
Item item_from_input(const InputValue& value) {
  if (const auto* j = std::get_if<json::Value>(&value.v)) return item_from_json(*j);
  if (const auto* s = std::get_if<std::string>(&value.v)) return text_item(*s);
  Item item;
  if (const auto* i = std::get_if<std::int64_t>(&value.v)) {
    item.kind = Kind::Integer;
    item.integer = *i;
  } else {
    item.kind = Kind::Float;
    item.number = std::get<double>(value.v);
  }
  return item;
}

// A list's entries, or a map's keys as texts; nothing for any other kind.
std::optional<Row> entries_of(const Item& item) {
  Row row;
  if (item.kind == Kind::List) {
    for (const json::Value& e : *item.json->as_array()) row.push_back(item_from_json(e));
    return row;
  }
  if (item.kind == Kind::Map) {
    // Only the keys are used and the members' values are ignored, as when Python iterates over a
    // dict.
    for (const json::Member& m : item.json->as_object()->members) row.push_back(text_item(m.key));
    return row;
  }
  return std::nullopt;
}

// "12" is the row "1", "2".
Row characters_of(std::string_view text) {
  Row row;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    // Moves i past one whole code point, so a multi-byte character becomes a single entry and is
    // not cut in the middle.
    text::next_code_point(text, i);
    row.push_back(text_item(text.substr(start, i - start)));
  }
  return row;
}

// A text row entry becomes its characters; a list or map its entries.
std::optional<Row> row_of(const Item& item) {
  // Used for the entries inside a list or map. The matrix ["12", "34"] therefore has the rows 1, 2
  // and 3, 4, and the edge list ["AB"] joins A to B. A number or null has no row.
  if (item.kind == Kind::Text) return characters_of(item.text);
  return entries_of(item);
}

// What messages show after "got": Python's repr.
std::string display_input(const Item& item) {
  switch (item.kind) {
    case Kind::Integer: return format_py_int(item.integer);
    case Kind::Float: return format_py_float(item.number);
    case Kind::Text: return quote_py_str(item.text);
    default: return display_value(*item.json);
  }
}

// The value as a text to compare with words: a text is itself.
std::string input_text_form(const Item& item) {
  if (item.kind == Kind::Text) return std::string(item.text);
  // Lets values that are not texts match words: the integer 1 compares as "1", while the float 1.0
  // compares as "1.0".
  return display_input(item);
}

std::string display_input_list(const Row& row) {
  std::string out = "[";
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i) out += ", ";
    out += display_input(row[i]);
  }
  return out + "]";
}

// ---------------------------------------------------------------------------------------------
// [2] Results and numbers

CoerceResult success(CoercedInput value) { return {std::move(value), {}}; }
// A failure that carries no message, for a value whose kind does not fit the input type at all.
// Whoever reports it has to cope with the absent text; refuse() is the form that explains itself.
CoerceResult kind_mismatch() { return {std::nullopt, {std::nullopt}}; }

CoerceResult refuse(const ProcedureInput& input, std::string_view clause) {
  std::string message = input.symbol;
  message += ": ";
  message += clause;
  return {std::nullopt, {std::move(message)}};
}

// Either the number or the refusal.
struct NumberRead {
  // Meaningful only while failure is empty; after a refusal it may be 0, infinite or NaN.
  double value = 0;
  std::optional<CoerceResult> failure;
};

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  // Copies from left to right and does not rescan what it inserted. `from` must not be empty,
  // because i would then stop advancing.
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, from.size()) == from) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

constexpr std::string_view kMinusSign = "\u2212";

// The shared reader for vector entries, matrix cells, edge weights and integers not given as whole
// numbers. Booleans are refused explicitly, so true does not slip through as 1.
NumberRead coerce_number(const ProcedureInput& input, const Item& item) {
  NumberRead out;
  switch (item.kind) {
    // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
    // coerce_integer takes its own path for integers to avoid this.
    case Kind::Integer: out.value = static_cast<double>(item.integer); break;
    case Kind::Float: out.value = item.number; break;
    case Kind::Bool:
      out.failure = refuse(input, "expected a number, got " + display_input(item));
      return out;
    case Kind::Text: {
      // "1,000" is a thousand; so is "1,0,00": the comma only separates digits.
      const std::string cleaned = replace_all(replace_all(item.text, kMinusSign, "-"), ",", "");
      // "inf" and "nan" are read successfully here and caught by the finite check at the end, so
      // the user is told the number is not finite instead of that it is not a number.
      std::optional<double> d = parse_number_text(cleaned);
      if (!d) {
        out.failure = refuse(input, display_input(item) + " is not a number");
        return out;
      }
      out.value = *d;
      break;
    }
    default:
      out.failure = refuse(input, display_input(item) + " is not a number");
      return out;
  }
  if (!std::isfinite(out.value)) out.failure = refuse(input, display_input(item) + " is not a finite number");
  return out;
}

// Both limits are inclusive, and an absent limit is not checked. The count is of characters for
// texts, numbers for vectors and edges for edge lists.
std::optional<CoerceResult> check_count(const ProcedureInput& input, std::size_t count) {
  if (input.min_length && count < *input.min_length)
    return refuse(input, "needs at least " + std::to_string(*input.min_length) + " entries, got " +
                             std::to_string(count));
  if (input.max_length && count > *input.max_length)
    return refuse(input, "allows at most " + std::to_string(*input.max_length) + " entries, got " +
                             std::to_string(count));
  return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ---------------------------------------------------------------------------------------------
// [3] The seven types

CoerceResult coerce_text(const ProcedureInput& input, const Item& item) {
  // Numbers and booleans are not turned into text; the value has to arrive as one.
  if (item.kind != Kind::Text) return refuse(input, "expected text, got " + display_input(item));
  if (auto f = check_count(input, text::count_code_points(item.text))) return std::move(*f);
  return success(CoercedInput{CoercedInput::Text{std::string(item.text)}});
}

CoerceResult coerce_choice(const ProcedureInput& input, const Item& item) {
  // Case and surrounding white space are ignored, and a number can match too: 2 finds the choice
  // "2".
  const std::string wanted = text::to_lower(text::trim(input_text_form(item)));
  // The first match is returned in its declared spelling, not as the user typed it, so later code
  // can compare it with the choices exactly.
  for (const std::string& choice : input.choices)
    if (text::to_lower(choice) == wanted) return success(CoercedInput{CoercedInput::Text{choice}});
  std::string listed;
  for (std::size_t i = 0; i < input.choices.size(); ++i) {
    if (i) listed += ", ";
    listed += input.choices[i];
  }
  return refuse(input, "one of " + listed + "; got " + display_input(item));
}

CoerceResult coerce_boolean(const ProcedureInput& input, const Item& item) {
  if (item.kind == Kind::Bool) return success(CoercedInput{CoercedInput::Boolean{item.boolean}});
  // The integers 1 and 0 pass through their text form. The float 1.0 reads "1.0" and is refused.
  const std::string word = text::to_lower(text::trim(input_text_form(item)));
  if (word == "1" || word == "yes" || word == "true") return success(CoercedInput{CoercedInput::Boolean{true}});
  if (word == "0" || word == "no" || word == "false") return success(CoercedInput{CoercedInput::Boolean{false}});
  return refuse(input, "expected true or false, got " + display_input(item));
}

// Three paths lead to the value: an integer is taken as it is, a whole-number text is parsed digit
// by digit, and the rest goes through a double. The first two keep 9007199254740993 exact. The
// limits are checked once at the end for all three.
CoerceResult coerce_integer(const ProcedureInput& input, const Item& item) {
  if (item.kind == Kind::Bool) return refuse(input, "expected a whole number, got " + display_input(item));
  const auto not_exact = [&] { return refuse(input, "expected a whole number written exactly, got " + display_input(item)); };
  std::int64_t value = 0;
  if (item.kind == Kind::Integer) {
    value = item.integer;
  } else if (item.kind == Kind::Text && is_whole_number_text(item.text)) {
    std::string digits;
    // Strips the separators that is_whole_number_text lets through, so "1,000" and "1_000" both
    // become "1000", and turns the minus sign into "-" for the parser.
    for (char c : replace_all(text::trim(item.text), kMinusSign, "-"))
      if (c != ',' && c != '_') digits += c;
    std::string_view view = digits;
    if (view.starts_with('+')) view.remove_prefix(1);
    std::optional<std::int64_t> parsed = json::number_to_i64(view);
    // The shape was already checked, so what fails here is chiefly a number too large for 64 bits.
    if (!parsed) return not_exact();
    value = *parsed;
  } else {
    // Takes floats and texts such as "3.0" or "1e3". A fraction like 3.5 is refused below, and the
    // magnitude limit also ensures that the cast to int64 stays in range.
    NumberRead n = coerce_number(input, item);
    if (n.failure) return std::move(*n.failure);
    // Beyond 2^53 a double no longer says which integer was meant.
    if (n.value != std::trunc(n.value) || std::fabs(n.value) > 9007199254740992.0) return not_exact();
    value = static_cast<std::int64_t>(n.value);
  }
  // The limits are held as doubles, so the value is compared as one. Both are inclusive, and the
  // message quotes the limit by its own text instead of reformatting it.
  const double as_double = static_cast<double>(value);
  if (input.min && input.min->value > as_double)
    return refuse(input, "must be at least " + input.min->text + ", got " + format_significant(as_double, 6));
  if (input.max && as_double > input.max->value)
    return refuse(input, "must be at most " + input.max->text + ", got " + format_significant(as_double, 6));
  return success(CoercedInput{CoercedInput::Integer{value}});
}

// Every entry read as a number; the first refusal ends the reading.
std::optional<CoerceResult> read_numbers(const ProcedureInput& input, const Row& row, std::vector<double>& out) {
  // On a refusal `out` still holds the entries read so far; the callers return at once and drop
  // it.
  out.reserve(row.size());
  for (const Item& entry : row) {
    NumberRead n = coerce_number(input, entry);
    if (n.failure) return std::move(*n.failure);
    out.push_back(n.value);
  }
  return std::nullopt;
}

Row text_row(const std::vector<std::string_view>& pieces) {
  Row row;
  row.reserve(pieces.size());
  for (std::string_view p : pieces) row.push_back(text_item(p));
  return row;
}

CoerceResult coerce_vector(const ProcedureInput& input, const Item& item) {
  // An empty text gives an empty row, not a mismatch, and check_count then decides whether that is
  // allowed. A bare number such as 5 has no entries and ends as a mismatch.
  std::optional<Row> row = item.kind == Kind::Text ? text_row(split_vector_text(item.text)) : entries_of(item);
  if (!row) return kind_mismatch();
  std::vector<double> values;
  // Numbers are read before they are counted, so in a list that is both too short and malformed
  // the bad entry is reported.
  if (auto f = read_numbers(input, *row, values)) return std::move(*f);
  if (auto f = check_count(input, values.size())) return std::move(*f);
  return success(CoercedInput{CoercedInput::Vector{std::move(values)}});
}

bool is_blank(std::string_view s) { return text::trim(s).empty(); }

// After `pos`: optional white space, an optional ",", optional white space; the position of a
// following "[", or nothing.
std::optional<std::size_t> next_row_bracket(std::string_view s, std::size_t pos) {
  const auto skip_space = [&](std::size_t i) {
    while (i < s.size()) {
      // Decodes on a copy of the position, so i stays on the first character that is not white
      // space.
      std::size_t next = i;
      if (!text::is_white_space(text::next_code_point(s, next))) break;
      i = next;
    }
    return i;
  };
  std::size_t i = skip_space(pos);
  if (i < s.size() && s[i] == ',') i = skip_space(i + 1);
  if (i < s.size() && s[i] == '[') return i;
  return std::nullopt;
}

// "[[1, 2], [3, 4]]" or "1 2; 3 4" cut into row texts.
std::vector<std::string_view> matrix_row_texts(std::string_view text) {
  std::vector<std::string_view> rows;
  std::string_view s = text::trim(text);
  // All outer brackets go first, leaving "1, 2], [3, 4". The "]" at 4 is followed by a "[" at 7,
  // so the first row is "1, 2", and the second starts at 8 and runs to the end.
  if (s.starts_with("[[")) {
    while (s.starts_with('[')) s.remove_prefix(1);
    while (s.ends_with(']')) s.remove_suffix(1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] != ']') continue;
      std::optional<std::size_t> bracket = next_row_bracket(s, i + 1);
      // A "]" with no following "[" does not end a row; it stays in the row's text for the number
      // reader to judge.
      if (!bracket) continue;
      rows.push_back(s.substr(start, i - start));
      start = *bracket + 1;
      i = *bracket;
    }
    rows.push_back(s.substr(start));
  } else {
    // Without a leading "[[" only ";" separates rows. "[1, 2]" is then a single row, whose
    // brackets split_vector_text removes.
    std::size_t start = 0;
    for (std::size_t semicolon; (semicolon = s.find(';', start)) != std::string_view::npos; start = semicolon + 1)
      rows.push_back(s.substr(start, semicolon - start));
    rows.push_back(s.substr(start));
  }
  // Blank rows are dropped, so the trailing semicolon of "1 2; 3 4;" does not add an empty row
  // that would spoil the rectangle.
  std::erase_if(rows, is_blank);
  return rows;
}

CoerceResult coerce_matrix(const ProcedureInput& input, const Item& item) {
  std::vector<Row> rows;
  if (item.kind == Kind::Text) {
    for (std::string_view row_text : matrix_row_texts(item.text)) rows.push_back(text_row(split_vector_text(row_text)));
  } else {
    std::optional<Row> entries = entries_of(item);
    if (!entries) return kind_mismatch();
    // The entries must themselves be rows. [1, 2] is a mismatch because 1 has none, while [[1, 2]]
    // is a matrix of one row.
    for (const Item& entry : *entries) {
      std::optional<Row> row = row_of(entry);
      if (!row) return kind_mismatch();
      rows.push_back(std::move(*row));
    }
  }
  std::vector<std::vector<double>> values(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (auto f = read_numbers(input, rows[r], values[r])) return std::move(*f);
  // A matrix with no rows or with an empty first row counts as not rectangular. The length of the
  // first row is the measure for the others, and the test for an empty matrix must come first
  // because values[0] is read next.
  bool rectangular = !values.empty() && !values[0].empty();
  for (const auto& row : values) rectangular = rectangular && row.size() == values[0].size();
  if (!rectangular) return refuse(input, "expected a rectangular matrix (rows of equal length)");
  return success(CoercedInput{CoercedInput::Matrix{std::move(values)}});
}

// The weight may carry "+", "-" or the minus sign; node names are runs without white space,
// "-" or the en dash.
constexpr std::string_view kEdgeSeparatorPattern = R"([;,]\s*)";
constexpr std::string_view kDashEdgePattern =
    "\\s*([^\\s\\-\u2013]+)\\s*[-\u2013]\\s*([^\\s\\-\u2013]+)(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
// Names here may contain dashes, unlike those of the dash pattern. "x-1 y-2 3" fails the dash
// pattern and is read here as x-1 to y-2 with weight 3.
constexpr std::string_view kSpaceEdgePattern = "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";

// The compiled pattern through the calling thread's cache, so each is compiled once per thread.
const CompiledPattern* cached_pattern(std::string_view pattern, PyValue& holder) {
  PyResult<PyValue> compiled = compile_py_pattern(pattern, 0);
  if (!compiled.ok()) return nullptr;
  // The returned pointer leads into the value kept in `holder`, so the caller must keep the holder
  // alive for as long as it uses the pattern.
  holder = std::move(compiled).value();
  return &py_compiled_pattern(holder);
}

std::string_view span_text(std::string_view text, const ByteSpan& span) {
  return text.substr(span.first, span.second - span.first);
}

// The rows of an edge text, or the refusal; nothing when the pattern engine fails.
std::optional<std::variant<std::vector<Row>, CoerceResult>> edge_text_rows(const ProcedureInput& input,
                                                                           std::string_view text) {
  PyValue separator_value, dash_value, space_value;
  const CompiledPattern* separator = cached_pattern(kEdgeSeparatorPattern, separator_value);
  const CompiledPattern* dash = cached_pattern(kDashEdgePattern, dash_value);
  const CompiledPattern* space = cached_pattern(kSpaceEdgePattern, space_value);
  if (!separator || !dash || !space) return std::nullopt;
  const std::string_view trimmed = text::trim(text);
  auto pieces = re_split_spans(*separator, trimmed);
  // The first alternative of the variant is the result; the other means that the engine failed,
  // which is kept apart from a text that does not match.
  if (pieces.index() != 0) return std::nullopt;
  std::vector<Row> rows;
  for (const std::optional<ByteSpan>& span : std::get<0>(pieces)) {
    if (!span) continue;
    const std::string_view piece = span_text(trimmed, *span);
    if (is_blank(piece)) continue;
    // The order matters: the space pattern would also accept "A-B 4", but as an edge from "A-B" to
    // "4". It is tried only after the dash pattern has failed.
    auto match = re_fullmatch_spans(*dash, piece);
    if (match.index() != 0) return std::nullopt;
    if (!std::get<0>(match)) {
      match = re_fullmatch_spans(*space, piece);
      if (match.index() != 0) return std::nullopt;
    }
    const std::optional<GroupSpans>& groups = std::get<0>(match);
    if (!groups)
      return refuse(input, "cannot read the edge " + quote_py_str(text::trim(piece)) + "; write 'A-B 4' or 'A B 4'");
    Row row;
    // Group 0 is the whole match and is skipped. An edge without a weight leaves group 3 unset, so
    // its row has two entries instead of three.
    for (std::size_t g = 1; g < groups->size(); ++g)
      if (const auto& group = (*groups)[g]) row.push_back(text_item(span_text(piece, *group)));
    rows.push_back(std::move(row));
  }
  return rows;
}

CoerceResult coerce_edges(const ProcedureInput& input, const Item& item) {
  std::vector<Row> rows;
  if (item.kind == Kind::Text) {
    auto read = edge_text_rows(input, item.text);
    // A failure of the pattern engine is reported as a mismatch without a message, since no
    // particular edge is to blame.
    if (!read) return kind_mismatch();
    if (auto* refused = std::get_if<CoerceResult>(&*read)) return std::move(*refused);
    rows = std::move(std::get<std::vector<Row>>(*read));
  } else {
    std::optional<Row> entries = entries_of(item);
    if (!entries) return kind_mismatch();
    // An entry may be a list such as ["A", "B", 4] or a short text such as "AB", which is taken as
    // its two characters.
    for (const Item& entry : *entries) {
      std::optional<Row> row = row_of(entry);
      if (!row) return kind_mismatch();
      rows.push_back(std::move(*row));
    }
  }
  std::vector<InputEdge> edges;
  edges.reserve(rows.size());
  for (const Row& row : rows) {
    if (row.size() != 2 && row.size() != 3)
      return refuse(input, "each edge is (u, v) or (u, v, weight); got " + display_input_list(row));
    InputEdge edge;
    // Names go through their text form, so the number 1 and the text "1" name the same node. Blank
    // names are caught after trimming.
    edge.u = text::trim(input_text_form(row[0]));
    edge.v = text::trim(input_text_form(row[1]));
    if (edge.u.empty() || edge.v.empty())
      return refuse(input, "an edge needs two node names; got " + display_input_list(row));
    if (row.size() == 3) {
      NumberRead weight = coerce_number(input, row[2]);
      if (weight.failure) return std::move(*weight.failure);
      edge.weight = weight.value;
    }
    edges.push_back(std::move(edge));
  }
  // Comparing with the first edge is enough to make all of them agree. With no edges the body does
  // not run, so front() is not called on an empty vector.
  for (const InputEdge& e : edges)
    if (e.weight.has_value() != edges.front().weight.has_value())
      return refuse(input, "give a weight for every edge or for none");
  if (auto f = check_count(input, edges.size())) return std::move(*f);
  return success(CoercedInput{CoercedInput::Edges{std::move(edges)}});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [4] Entry points

CoerceResult coerce_inputs(const ProcedureInput& input, const InputValue& value) {
  // The item borrows from `value`; the coercers copy what they keep into the result, so nothing
  // returned points back into it.
  const Item item = item_from_input(value);
  const std::string& type = input.type;
  if (type == "text") return coerce_text(input, item);
  if (type == "edges") return coerce_edges(input, item);
  if (type == "vector") return coerce_vector(input, item);
  if (type == "matrix") return coerce_matrix(input, item);
  if (type == "choice") return coerce_choice(input, item);
  if (type == "integer") return coerce_integer(input, item);
  if (type == "boolean") return coerce_boolean(input, item);
  return refuse(input, "unknown input type " + quote_py_str(type));
}

// Checks the shape, not the size: a text of thirty digits passes and is refused later by
// coerce_integer. After the sign a digit must come first, so ",5" fails while "1,000" passes.
bool is_whole_number_text(std::string_view text) {
  std::string_view s = text::trim(text);
  if (s.starts_with(kMinusSign)) s.remove_prefix(kMinusSign.size());
  else if (s.starts_with('+') || s.starts_with('-')) s.remove_prefix(1);
  if (s.empty() || !is_digit(s[0])) return false;
  for (char c : s)
    if (!is_digit(c) && c != ',' && c != '_') return false;
  return true;
}

std::optional<double> parse_number_text(std::string_view text) {
  std::string_view s = text::trim(text);
  if (s.empty()) return std::nullopt;
  bool negative = false;
  // The sign is taken off here and applied again at the end. A second one, as in "--5", then
  // stands first in the body and is refused.
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  const double sign = negative ? -1.0 : 1.0;
  const std::string lower = ascii_lower(s);
  if (lower == "infinity" || lower == "inf") return sign * HUGE_VAL;
  if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();

  std::string body;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '_') {
      body += s[i];
      continue;
    }
    // An underscore must stand between two digits: "1_000" passes, while "_1", "1_" and "1__0" do
    // not.
    if (i == 0 || i + 1 == s.size() || !is_digit(s[i - 1]) || !is_digit(s[i + 1])) return std::nullopt;
  }
  bool has_digit = false;
  for (char c : body) {
    if (is_digit(c)) has_digit = true;
    else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') return std::nullopt;
  }
  // The body cannot be empty: `s` is not, and an underscore is dropped only between two digits
  // that are themselves kept.
  const char first = body[0];
  // Refuses "." for having no digit, and "e5" for having no number before its exponent.
  if (!has_digit || first == 'e' || first == 'E' || first == '+' || first == '-') return std::nullopt;
  auto parsed = parse_float_literal(body);
  if (!std::holds_alternative<double>(parsed)) return std::nullopt;
  // Multiplying instead of testing for zero keeps the sign of "-0".
  return sign * std::get<double>(parsed);
}

std::vector<std::string_view> split_vector_text(std::string_view text) {
  std::string_view s = text::trim(text);
  // Removes one pair of brackets, and only when both are there. The pieces returned are views into
  // the caller's text and must not outlive it.
  if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    const char32_t cp = text::next_code_point(s, i);
    if (cp != ',' && cp != ';' && !text::is_white_space(cp)) continue;
    // Neighbouring separators enclose nothing and add no piece, so "1, 2;;3" gives "1", "2" and
    // "3".
    if (at > start) pieces.push_back(s.substr(start, at - start));
    // i is already past the separator, which may be a white space character of several bytes.
    start = i;
  }
  if (start < s.size()) pieces.push_back(s.substr(start));
  return pieces;
}

}  // namespace tq
