// Matching typed questions against documented questions, token for token, and reading the
// values at their slots. Case matters for symbols and units ("Re" is not "re"), blanks do not.
#include "ask_match.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "ask_quantity.h"
#include "pack.h"
#include "text.h"

#include <unicode/uchar.h>

namespace tq {

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Reading a slot's token

constexpr double kWholeLimit = 9e15;

// The bound 9223372036854775807.0 rounds to 2^63 as a double, so the >= test also catches 2^63
// itself, which the cast could not hold. NaN passes both tests, so the caller has to exclude it
// first.
std::int64_t saturate_to_i64(double x) {
  if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

// Whole readings become integers and the rest stay doubles. With whole set, 3.0 gives the integer
// 3, while 3.5 is refused rather than rounded. The size limit lies below 2^53, where doubles still
// represent each integer exactly.
std::optional<InputValue> read_whole_or_float(double x, bool whole) {
  if (!std::isfinite(x)) return std::nullopt;
  if (!whole) return InputValue{x};
  if (x != std::trunc(x) || std::fabs(x) > kWholeLimit) return std::nullopt;
  return InputValue{saturate_to_i64(x)};
}

// Depth along first items: [] is 1, [[1], 2] is 2.
std::size_t list_depth(const json::Value& list) {
  const json::Array* items = list.as_array();
  // Only the first item decides the nesting, so [1, [2]] counts as 1; an empty list or a value
  // that is no array also ends the count at 1.
  if (!items || items->empty() || !(*items)[0].is_array()) return 1;
  return 1 + list_depth((*items)[0]);
}

// Returns the typed list when it nests as deeply as the documented one. Lengths may differ: [1, 2,
// 3] is accepted for a documented [4, 5], but [[1, 2]] is not.
std::optional<json::Value> same_depth_list(const Token& typed, const Token& documented) {
  std::optional<json::Value> l = parse_list_value(typed.raw);
  const std::optional<json::Value> d = parse_list_value(documented.raw);
  if (!l || !d || list_depth(*l) != list_depth(*d)) return std::nullopt;
  return l;
}

// Flips the sign on the text itself, so the digits stay as typed: "+5" becomes "-5", and "-5"
// becomes "--5", whose doubled minus is then dropped to leave "5".
std::string negated_text(const std::string& raw) {
  std::string t = raw;
  t.erase(0, t.find_first_not_of('+'));
  t = "-" + t;
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t.compare(i, 2, "--") == 0) {
      // Together with the loop's own increment this steps over both minus signs.
      ++i;
      continue;
    }
    out += t[i];
  }
  return out;
}

// Turns the typed token into the slot's value by the kind of reading the slot asks for. The
// documented token matters only for the list readings, which compare nesting depth. An empty
// result means the token cannot fill the slot, and the caller then drops the whole match.
std::optional<InputValue> read_slot(const SlotReading& reading, const Token& q, const Token& documented) {
  return std::visit(
      [&](const auto& r) -> std::optional<InputValue> {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, SlotReading::Number>) {
          return read_whole_or_float(q.number, r.whole);
        } else if constexpr (std::is_same_v<R, SlotReading::Percent>) {
          return InputValue{q.number / 100};
        } else if constexpr (std::is_same_v<R, SlotReading::Text>) {
          const std::string t = r.negate ? negated_text(q.raw) : q.raw;
          return InputValue{r.unit.empty() ? t : t + " " + r.unit};
        } else if constexpr (std::is_same_v<R, SlotReading::Converted>) {
          const UnitResult unit = parse_unit_expr(r.unit);
          if (!unit.ok()) return std::nullopt;
          // The factor applies before the offset: with factor 1 and offset 273.15, a typed 25 is
          // read as 298.15.
          return InputValue{q.number * unit.unit->factor + unit.unit->offset};
        } else if constexpr (std::is_same_v<R, SlotReading::Element>) {
          const std::optional<json::Value> list = parse_list_value(q.raw);
          const json::Array* items = list ? list->as_array() : nullptr;
          // The typed list may be shorter than the documented one, so the index is checked before
          // the item is read.
          if (!items || items->size() <= r.index) return std::nullopt;
          const std::optional<double> x = (*items)[r.index].to_f64();
          if (!x) return std::nullopt;
          return read_whole_or_float(*x, r.whole);
        } else if constexpr (std::is_same_v<R, SlotReading::List>) {
          if (documented.kind != TokenKind::Group) return std::nullopt;
          std::optional<json::Value> list = same_depth_list(q, documented);
          if (!list) return std::nullopt;
          return InputValue{std::move(*list)};
        } else {
          // Here the parse is only a check. The value is the typed text without its first and last
          // character, so "[1, 2]" gives "1, 2", or "[1, 2]" again when brackets are wanted.
          if (!same_depth_list(q, documented)) return std::nullopt;
          const std::string_view t = text::trim(q.raw);
          std::string inner(t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view());
          return InputValue{r.brackets ? "[" + inner + "]" : inner};
        }
      },
      reading.v);
}

// ---------------------------------------------------------------------------------------------
// [2] Token agreement

// A list token whose fixed items must stay as documented while the slot items vary.
bool list_items_agree(const Token& e, const Token& q, const std::set<std::size_t>& slot_items) {
  const std::optional<json::Value> d = parse_list_value(e.raw);
  const std::optional<json::Value> l = parse_list_value(q.raw);
  if (!d || !l) return false;
  const json::Array& di = *d->as_array();
  const json::Array& li = *l->as_array();
  if (di.size() != li.size()) return false;
  for (std::size_t i = 0; i < li.size(); ++i) {
    // Typed items must be numbers even at slot positions, so a nested list is refused. With item 1
    // as the slot, a documented [1, 2, 3] accepts [1, 9, 3] but not [4, 9, 3].
    if (!li[i].is_number()) return false;
    if (!slot_items.contains(i) && !values_equal(di[i], li[i])) return false;
  }
  return true;
}

// Literal positions and symbols compare by raw spelling, which keeps case; other tokens compare by
// kind and text.
bool tokens_agree(const Token& e, const Token& q, bool literal) {
  bool agree;
  if (literal || is_symbol_like(e) || is_symbol_like(q))
    agree = e.raw == q.raw;
  else
    agree = e.kind == q.kind && e.text == q.text;
  // Groups get a second chance, even at literal positions, so "[1,2]" agrees with "[1, 2]".
  if (!agree && e.kind == TokenKind::Group && q.kind == TokenKind::Group)
    agree = strip_whitespace(e.text) == strip_whitespace(q.text);
  return agree;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [3] Matching

std::optional<DocumentedValues> match_documented_question(const DocumentedEntry& entry,
                                                          std::span<const Token> tokens,
                                                          std::size_t count) {
  // The first count typed tokens must cover the documented question completely; typed tokens after
  // them are not looked at.
  if (count != entry.tokens.size() || count > tokens.size()) return std::nullopt;
  // Several slots may read the same token, for example two elements of one list, so each position
  // holds a list of readings.
  std::map<std::size_t, std::vector<const SlotReading*>> at_position;
  for (const DocumentedSlot& slot : entry.slots)
    if (const SlotAt* at = std::get_if<SlotAt>(&slot.source)) at_position[at->position].push_back(&at->reading);

  for (std::size_t k = 0; k < count; ++k) {
    const Token& e = entry.tokens[k];
    const Token& q = tokens[k];
    const auto slots = at_position.find(k);
    if (slots == at_position.end()) {
      // The literal flags may be fewer than the tokens; a position without a flag counts as not
      // literal.
      const bool literal = k < entry.literal.size() && entry.literal[k];
      if (!tokens_agree(e, q, literal)) return std::nullopt;
      continue;
    }
    // At a slot the token's content is free and only its kind must agree, so a documented 5
    // accepts a typed 7.
    if (e.kind != q.kind) return std::nullopt;
    std::set<std::size_t> slot_items;
    for (const SlotReading* r : slots->second)
      if (const auto* el = std::get_if<SlotReading::Element>(&r->v)) slot_items.insert(el->index);
    if (!slot_items.empty() && !list_items_agree(e, q, slot_items)) return std::nullopt;
  }

  // Values are read only after every token has agreed, and they follow the order of the entry's
  // slots. Fixed values come from the entry and need no typed token.
  DocumentedValues values;
  for (const DocumentedSlot& slot : entry.slots) {
    if (const json::Value* fixed = std::get_if<json::Value>(&slot.source)) {
      values.emplace_back(slot.name, json_to_input(*fixed));
      continue;
    }
    const SlotAt& at = std::get<SlotAt>(slot.source);
    // The token loop does not visit a slot placed past the end, so its position is checked here
    // before it is used as an index.
    if (at.position >= count) return std::nullopt;
    std::optional<InputValue> v = read_slot(at.reading, tokens[at.position], entry.tokens[at.position]);
    if (!v) return std::nullopt;
    values.emplace_back(slot.name, std::move(*v));
  }
  return values;
}

// A cheaper test that reads no slots and builds no maps. Documented numbers and groups are passed
// over without looking at the typed token, so true does not promise that match_documented_question
// succeeds.
bool may_match_documented_question(const DocumentedEntry& entry, std::span<const Token> tokens,
                                   std::size_t count) {
  if (count != entry.tokens.size() || count > tokens.size()) return false;
  for (std::size_t k = 0; k < count; ++k) {
    const Token& e = entry.tokens[k];
    if (e.kind == TokenKind::Number || e.kind == TokenKind::Group) continue;
    if (e.raw != tokens[k].raw && !tokens_agree(e, tokens[k], false)) return false;
  }
  return true;
}

// Checks proposed slot readings against the documented inputs, one name at a time. A name without
// a proposal, a failed reading or a differing value fails the whole check; an empty list of names
// passes.
bool verify_slot_readings(std::span<const std::string> names, const NameSet& proposed,
                          const SlotProposals& proposals, std::string_view key,
                          std::span<const Token> tokens, const json::Object& expected, bool si_mode,
                          const Pack& pack) {
  const Relation* relation = find_capability_record(pack.relations, key);
  for (const std::string& name : names) {
    const auto proposal = proposals.find(name);
    if (!proposed.contains(name) || proposal == proposals.end()) return false;
    // The question's own tokens serve as the documented ones, so the tokens are matched against
    // themselves and what is really tested is whether this single slot can be read.
    DocumentedEntry one;
    one.tokens.assign(tokens.begin(), tokens.end());
    one.literal.assign(tokens.size(), false);
    one.outcome = "SOLVED";
    one.key = std::string(key);
    one.slots.push_back({name, proposal->second});
    std::optional<DocumentedValues> read = match_documented_question(one, tokens, tokens.size());
    if (!read || read->size() != 1) return false;
    const InputValue& v = read->front().second;

    json::Value value;
    // For a relation the reading must be text that starts with a number, such as "5 cm". It is
    // tokenized again and converted by its unit, if it has one, before the comparison.
    if (relation) {
      const RelationSymbol* symbol = nullptr;
      for (const RelationSymbol& s : relation->symbols)
        if (s.name == name) symbol = &s;
      const QuantityKind* kind = symbol ? find_kind(pack, symbol->kind) : nullptr;
      const std::string* text = std::get_if<std::string>(&v.v);
      if (!kind || !text) return false;
      const std::vector<Token> written = tokenize_question(*text);
      if (written.empty() || written[0].kind != TokenKind::Number) return false;
      double x = written[0].number;
      // A difference takes the unit's factor but not its offset: with factor 1 and offset 273.15,
      // 20 becomes 293.15 for a plain value but stays 20 for a difference.
      if (const auto r = read_unit_text(written, written.size(), 0))
        x = x * r->unit.factor + (kind->difference ? 0.0 : r->unit.offset);
      if (!std::isfinite(x)) return false;
      // The "si" member is the shape values_match looks for when si_mode is set.
      json::Object si;
      si.insert("si", json::Value::from_f64(x));
      value = json::Value(std::move(si));
    } else {
      value = input_to_json(v);
    }
    const json::Value* documented = expected.find(name);
    if (!documented || !values_match(value, *documented, si_mode)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// [4] Comparisons

namespace {

bool within_1e6(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return false;
  return numbers_agree(a, b, 1e-6);
}

// Infinities and non-numbers become NaN, which within_1e6 rejects, so even two equal infinities do
// not match.
double finite_or_nan(const json::Value& v) {
  const std::optional<double> x = v.to_f64();
  return x && std::isfinite(*x) ? *x : std::numeric_limits<double>::quiet_NaN();
}

// Text that is no list by itself is tried again inside brackets, so "1, 2" can be read as [1, 2].
std::optional<json::Value> string_as_list(const std::string& s) {
  if (std::optional<json::Value> l = parse_list_value(s)) return l;
  return parse_list_value("[" + s + "]");
}

}  // namespace

// Compares by meaning rather than by form: numbers within a tolerance, and text against lists once
// the text is read as one. With si_mode set only the "si" numbers count, and a side without one
// fails.
bool values_match(const json::Value& a, const json::Value& b, bool si_mode) {
  if (si_mode) {
    const json::Value* x = a.is_object() ? a.get("si") : nullptr;
    const json::Value* y = b.is_object() ? b.get("si") : nullptr;
    if (!x || !y || !x->is_number() || !y->is_number()) return false;
    return within_1e6(finite_or_nan(*x), finite_or_nan(*y));
  }
  if (a.is_number() && b.is_number()) return within_1e6(finite_or_nan(a), finite_or_nan(b));
  const std::string* sa = a.as_string();
  const std::string* sb = b.as_string();
  if (sa && sb) {
    const std::optional<json::Value> la = string_as_list(*sa), lb = string_as_list(*sb);
    if (la && lb) return values_match(*la, *lb, false);
    const std::vector<Token> ta = tokenize_question(*sa), tb = tokenize_question(*sb);
    // The sizes are compared here because tokens_differ ignores the tail of the longer side.
    return ta.size() == tb.size() && !tokens_differ(ta, tb);
  }
  if (sa && b.is_array()) {
    const std::optional<json::Value> la = string_as_list(*sa);
    return la && values_match(*la, b, false);
  }
  // Swapping the sides leads into the branch above, so the text-to-list rule is written once.
  if (a.is_array() && sb) return values_match(b, a, false);
  if (a.is_array() && b.is_array()) {
    const json::Array& x = *a.as_array();
    const json::Array& y = *b.as_array();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!values_match(x[i], y[i], false)) return false;
    return true;
  }
  // Remaining pairs, such as booleans, nulls or mixed types, must be exactly equal.
  return a == b;
}

// Compares only the shared leading part, so a sequence and its own prefix do not differ. Number
// tokens compare by value and others by raw spelling, including case.
bool tokens_differ(std::span<const Token> a, std::span<const Token> b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i].kind == TokenKind::Number && b[i].kind == TokenKind::Number) {
      if (!numbers_agree(a[i].number, b[i].number)) return true;
    } else if (a[i].raw != b[i].raw) {
      return true;
    }
  }
  return false;
}

// A word counts as a symbol when it has fewer than three characters or an upper-case letter after
// the first: "k", "Re" and "NTU" do, unless they are stop words, while "Reynolds" does not, since
// a leading capital may just begin a name or sentence.
bool is_symbol_like(const Token& token) {
  if (token.kind != TokenKind::Word || is_stop_word(token.text)) return false;
  // Every token of every documented question is asked about: ASCII, the usual case, is read
  // here without decoding.
  const std::string& raw = token.raw;
  if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    if (raw.size() < 3) return true;
    return std::any_of(raw.begin() + 1, raw.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  }
  // Length is counted in code points, not bytes: "Δp" takes three bytes but is two characters
  // long, hence a symbol.
  if (text::count_code_points(raw) < 3) return true;
  std::size_t i = 0;
  text::next_code_point(raw, i);
  while (i < raw.size()) {
    const char32_t c = text::next_code_point(raw, i);
    if (c >= U'A' && c <= U'Z') return true;
    // No other ASCII character is upper case; ICU answers the rest.
    if (c >= 0x80 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE)) return true;
  }
  return false;
}

std::string strip_whitespace(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const char32_t c = text::next_code_point(s, i);
    if (c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == U' ' || text::is_white_space(c))
      continue;
    // The original bytes of the whole code point are copied, so multi-byte characters stay intact.
    out.append(s.substr(start, i - start));
  }
  return out;
}

// Integers and doubles take separate constructors, so a whole reading stays an integer in the
// JSON; the other alternatives are handed to json::Value directly.
json::Value input_to_json(const InputValue& value) {
  return std::visit(
      [](const auto& v) -> json::Value {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::int64_t>)
          return json::Value::from_i64(v);
        else if constexpr (std::is_same_v<V, double>)
          return json::Value::from_f64(v);
        else
          return json::Value(v);
      },
      value.v);
}

}  // namespace tq
