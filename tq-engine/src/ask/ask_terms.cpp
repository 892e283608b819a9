// The question-level reading of the pack's terms: doubts about wordings, context tags from
// phrases and from the kinds of stated quantities, the stated quantities with their units and
// context words, and the asked label, the longest label phrase among the asked words.
#include "ask_terms.h"
#include "ask_roles.h"
#include "ask_substances.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "ask_clauses.h"
#include "ask_quantity.h"
#include "num.h"
#include "pack.h"
#include "text.h"

namespace tq {

namespace {

const json::Value* term(const Pack& pack, std::string_view name) { return pack.terms.get(name); }

const json::Array& term_array(const Pack& pack, std::string_view name) {
  static const json::Array empty;
  const json::Value* v = term(pack, name);
  const json::Array* a = v == nullptr ? nullptr : v->as_array();
  return a == nullptr ? empty : *a;
}

std::string text_or_empty(const json::Value* v) {
  const std::string* s = v == nullptr ? nullptr : v->as_string();
  return s == nullptr ? std::string() : *s;
}

// One-word rows of six or more letters also match the words they begin ("decelerat").
bool matches_as_prefix(std::string_view phrase, std::span<const std::string> words) {
  const std::vector<std::string> p = text_words(phrase);
  if (p.size() != 1 || text::count_code_points(p[0]) < 6) return false;
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(p[0]); });
}

// The word pieces outside the clauses that state a condition ("if heat is rejected at 27 °C"):
// a wording there says what holds, not what is asked for.
std::vector<std::string> words_outside_conditions(std::span<const Token> tokens) {
  std::vector<Token> kept;
  bool condition = false;
  for (const Token& t : tokens) {
    if (t.kind == TokenKind::Word && (t.text == "if" || t.text == "when" || t.text == "while")) condition = true;
    if (t.kind == TokenKind::Symbol && (t.raw == "," || t.raw == "." || t.raw == ";" || t.raw == "?")) condition = false;
    if (!condition) kept.push_back(t);
  }
  return plain_words(kept);
}

void unread_wordings(const Pack& pack, std::span<const std::string> words, std::span<const std::string> asking,
                     std::vector<std::string>& doubts) {
  for (std::string_view member : {"unsupported", "sign", "refine"}) {
    const bool prefix = member != "unsupported";
    const std::span<const std::string> read = member == "refine" ? asking : words;
    for (const json::Value& row : term_array(pack, member)) {
      const std::string* phrase = row.as_string();
      if (phrase == nullptr) continue;
      if (phrase_matches(*phrase, read) || (prefix && matches_as_prefix(*phrase, read)))
        doubts.push_back("the wording '" + *phrase + "' is not read by this reader");
    }
  }
}

void context_tags(const ReaderIndex& index, std::span<const std::string> question_words, WordSet& tags) {
  // A symbol's subscript says what it belongs to ("Nu_D", "T_sur"): its pieces count as words too.
  std::vector<std::string> words;
  for (const std::string& w : question_words) {
    words.push_back(w);
    if (w.find('_') == std::string::npos) continue;
    for (std::string_view piece : split_on(w, '_'))
      if (!piece.empty()) words.emplace_back(piece);
  }
  const WordSet present = to_word_set(words);
  for (const PreparedContext& row : index.context_phrases)
    if (may_occur_in(row.phrase, present) && contains_run(words, row.phrase.words)) tags.insert(row.tag);
}

// The word just before a value, past an "=" or ":" ("rho = 1000", "k: 0.6", "g 9.81").
std::string lead_word(std::span<const Token> tokens, std::size_t k) {
  while (k > 0 && (tokens[k - 1].raw == "=" || tokens[k - 1].raw == ":")) --k;
  if (k == 0 || tokens[k - 1].kind != TokenKind::Word) return {};
  // "L/D = 1000", "e/D = 0.001": the name is the ratio, never its last symbol alone.
  if (k >= 3 && tokens[k - 2].raw == "/" && !tokens[k - 2].spaced && !tokens[k - 1].spaced &&
      tokens[k - 3].kind == TokenKind::Word)
    return normalize_word(tokens[k - 3].text) + "/" + normalize_word(tokens[k - 1].text);
  // "cp,a = 1.005", "c_p,v": a subscript after a comma belongs to the symbol ("cpa").
  if (k >= 3 && tokens[k - 2].raw == "," && !tokens[k - 2].spaced && !tokens[k - 1].spaced &&
      tokens[k - 3].kind == TokenKind::Word && text::count_code_points(tokens[k - 1].text) <= 2)
    return normalize_word(tokens[k - 3].text) + "_" + normalize_word(tokens[k - 1].text);
  return normalize_word(tokens[k - 1].text);
}

// "oil with a specific gravity of 0.85": a specific gravity is the density over that of water
// (1000 kg/m³), so it states the density. The value at `k` has no unit.
std::optional<double> density_of_specific_gravity(std::span<const Token> tokens, std::size_t k) {
  std::size_t end = k;
  while (end > 0 && (tokens[end - 1].raw == "=" || tokens[end - 1].raw == ":" || tokens[end - 1].raw == "(" ||
                     tokens[end - 1].text == "of" || tokens[end - 1].text == "is" || tokens[end - 1].text == "about"))
    --end;
  const auto word = [&](std::size_t back) { return end >= back ? tokens[end - back].text : std::string(); };
  const bool named = (word(2) == "specific" && word(1) == "gravity") || (word(2) == "relative" && word(1) == "density") ||
                     word(1) == "sg";
  if (!named || !std::isfinite(tokens[k].number) || tokens[k].number <= 0) return std::nullopt;
  return tokens[k].number * 1000.0;
}

// The last stated value of the same dimension, when the flow goes on from it to the value at `k`;
// `word` is set to the first word between them that carries the flow on.
std::optional<std::size_t> flow_goes_on_from(const std::vector<StatedQuantity>& stated, const Dimensions& dims,
                                             std::span<const Token> tokens, std::size_t k, std::size_t& word) {
  static const std::unordered_set<std::string_view> onward = {
      "to", "into", "reduces", "reduced", "narrows", "narrowed", "expands", "expanded", "contracts", "enlarges",
      "reducer", "expander", "contraction", "enlargement"};
  for (std::size_t i = stated.size(); i-- > 0;) {
    if (stated[i].dims != dims) continue;
    for (std::size_t j = stated[i].end; j < k; ++j)
      if (tokens[j].kind == TokenKind::Word && onward.contains(tokens[j].text)) {
        word = j;
        return i;
      }
    return std::nullopt;
  }
  return std::nullopt;
}

bool is_leaving_verb(std::string_view w) {
  return w == "leaves" || w == "leave" || w == "leaving" || w == "exits" || w == "exit" || w == "exiting" ||
         w == "discharges" || w == "discharged";
}

// The side of a "from ... to ..." (or "at ... to ...") writing the tokens are on: after "from"
// until its "to", then after that "to" while only values, units and "and" or "," follow.
int next_from_to_side(int side, const Token& t) {
  const bool sentence_end = t.raw == "." || t.raw == ";" || t.raw == "?" || t.raw == "!";
  if (sentence_end) return 0;
  if (t.kind == TokenKind::Word && t.text == "from") return 1;
  // "Air at 100 kPa and 27 °C is compressed to 800 kPa": the state it starts at.
  if (side == 0 && t.kind == TokenKind::Word && t.text == "at") return 1;
  if (side == 1 && t.kind == TokenKind::Word && t.text == "to") return 2;
  // "enters at 100 kPa and 300 K and leaves (the compressor) at 900 kPa": the state it ends at
  // follows the "at" after the word of leaving (side 3 waits for that "at").
  if (side == 1 && t.kind == TokenKind::Word && is_leaving_verb(t.text)) return 3;
  if (side == 3) return t.kind == TokenKind::Word && t.text == "at" ? 2 : 3;
  if (side == 2 && ((t.kind == TokenKind::Word && t.text != "and") || t.raw == ":" || t.raw == "(")) return 0;
  return side;
}

// The numbered place ("section 1", "point 2", read as "first" and "second") whose clause the
// tokens are in: from the place's number to the next place or the end of the clause.
int next_place(int place, const Token& t) {
  if (t.raw == "." || t.raw == ";" || t.raw == "?" || t.raw == "!") return 0;
  if (t.kind != TokenKind::Word) return place;
  if (t.raw == "1" && t.text == "first") return 1;
  if (t.raw == "2" && t.text == "second") return 2;
  return place;
}

// "1 bar, 20 °C in; 6 bar out", "air in at 300 K & 100 kPa, out at 800 kPa": a port word that
// closes a run of values, or that opens one with "at", says where those values hold, as "inlet"
// and "outlet" would (1 and 2, the numbered places of the flow).
// Only the nouns and adverbs of a port: after a verb of entering or leaving ("enters at 100 kPa and
// 300 K and leaves at 900 kPa") the state's side is read by its "from ... to" reading.
int port_place(const Token& t) {
  if (t.kind != TokenKind::Word) return 0;
  if (t.text == "in" || t.text == "inlet" || t.text == "intake") return 1;
  if (t.text == "out" || t.text == "outlet" || t.text == "exit" || t.text == "discharge") return 2;
  return 0;
}

bool closes_clause(std::span<const Token> tokens, std::size_t k) { return k >= tokens.size() || ends_clause(tokens[k]); }

bool joins_values(const Token& t) {
  return t.raw == "," || t.raw == "&" || (t.kind == TokenKind::Word && t.text == "and");
}

void places_of_ports(std::span<const Token> tokens, std::vector<StatedQuantity>& quantities) {
  const auto joined = [&](const StatedQuantity& a, const StatedQuantity& b) {
    return b.position == a.end + 1 && joins_values(tokens[a.end]);
  };
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    StatedQuantity& q = quantities[i];
    if (q.place != 0 || q.end >= tokens.size() || !closes_clause(tokens, q.end + 1)) continue;
    const int port = port_place(tokens[q.end]);
    if (port == 0) continue;
    for (std::size_t j = i + 1; j-- > 0;) {
      if (quantities[j].place != 0) break;
      quantities[j].place = port;
      if (j == 0 || !joined(quantities[j - 1], quantities[j])) break;
    }
  }
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    StatedQuantity& q = quantities[i];
    if (q.place != 0 || q.position < 2 || tokens[q.position - 1].text != "at") continue;
    const int port = port_place(tokens[q.position - 2]);
    if (port == 0) continue;
    for (std::size_t j = i; j < quantities.size() && quantities[j].place == 0; ++j) {
      quantities[j].place = port;
      if (j + 1 == quantities.size() || !joined(quantities[j], quantities[j + 1])) break;
    }
  }
}

// "warms by 18 °C while …", "is cooled by 15 K.": the signed change a verb of warming or cooling
// gives a temperature, in kelvin; zero where the words after the value may name what does the
// warming ("heated by 90 °C oil").
double temperature_change(const Pack& pack, std::span<const Token> tokens, std::size_t k, const UnitReading& unit) {
  static const std::unordered_set<std::string_view> up = {"warms", "warmed", "heats", "heated", "rises", "rose",
                                                          "risen", "increases", "increased", "climbs", "climbed"};
  static const std::unordered_set<std::string_view> down = {"cools", "cooled", "chilled", "drops", "dropped",
                                                            "falls", "fell", "decreases", "decreased"};
  static const std::unordered_set<std::string_view> clause_words = {"and", "while", "as", "when", "in", "through",
                                                                    "before", "after", "during", "on", "over"};
  const QuantityKind* temperature = find_kind(pack, "temperature");
  if (temperature == nullptr || unit.unit.dims != temperature->dim || k < 2 || tokens[k - 1].text != "by" ||
      tokens[k - 2].kind != TokenKind::Word)
    return 0;
  const std::size_t next = k + unit.token_count + 1;
  if (next < tokens.size() && tokens[next].kind == TokenKind::Word && !clause_words.contains(tokens[next].text))
    return 0;
  const std::string& verb = tokens[k - 2].text;
  const double sign = up.contains(verb) ? 1.0 : down.contains(verb) ? -1.0 : 0.0;
  return sign * tokens[k].number * unit.unit.factor;
}

// The step of a temperature written as warmer or colder than another one, in kelvin.
double temperature_step(const Pack& pack, std::span<const Token> tokens, std::size_t k, const UnitReading& unit) {
  const QuantityKind* temperature = find_kind(pack, "temperature");
  const std::size_t next = k + unit.token_count + 1;
  if (temperature == nullptr || unit.unit.dims != temperature->dim || next >= tokens.size()) return 0;
  const std::string& w = tokens[next].text;
  const double sign = w == "colder" || w == "cooler" ? -1.0 : w == "hotter" || w == "warmer" ? 1.0 : 0.0;
  return sign * tokens[k].number * unit.unit.factor;
}

// "1 MPa 800 K to 100 kPa": a value written straight before "to" and another value runs from the
// one state to the other, as "from ... to ..." does.
bool value_runs_to_value(std::span<const Token> tokens, std::size_t k, std::size_t previous_end,
                         const std::vector<StatedQuantity>& stated) {
  return !stated.empty() && previous_end + 1 == k && tokens[k].kind == TokenKind::Word && tokens[k].text == "to" &&
         k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Number;
}

// The values of the clause that ends at `k` (back to the last mark) are the starting state.
void mark_clause_start_side(std::span<const Token> tokens, std::size_t k, std::vector<StatedQuantity>& stated) {
  std::size_t from = k;
  while (from > 0 && !(tokens[from - 1].kind == TokenKind::Symbol &&
                       std::string_view(".?!;,:(").find(tokens[from - 1].raw) != std::string_view::npos))
    --from;
  for (StatedQuantity& q : stated)
    if (q.end > from && q.end <= k && q.from_to_side == 0) q.from_to_side = 1;
}

// "at a constant pressure of 1 atm", "constant-pressure heating at 1 atm", "the pressure staying
// constant at 200 kPa": "constant" among the few words before the value, with no other value
// between, beside a word that names a quantity of the value's dimension ("constant volume at
// 300 K" holds the volume, not the temperature).
bool held_constant(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens, std::size_t k,
                   const Dimensions& dims) {
  constexpr std::size_t kReach = 4;
  std::size_t at = tokens.size();
  for (std::size_t back = 1; back <= kReach && back <= k && at == tokens.size(); ++back) {
    const Token& t = tokens[k - back];
    if (t.kind == TokenKind::Number || t.raw == "." || t.raw == ";" || t.raw == "?" || t.raw == "!") return false;
    if (t.kind == TokenKind::Word && (t.text == "constant" || t.text.starts_with("constant-"))) at = k - back;
  }
  if (at == tokens.size()) return false;
  std::vector<std::string> beside;
  if (tokens[at].text.starts_with("constant-")) beside.push_back(tokens[at].text.substr(9));
  for (std::size_t j : {at - 2, at - 1, at + 1, at + 2})
    if (j < tokens.size() && tokens[j].kind == TokenKind::Word) beside.push_back(normalize_word(tokens[j].text));
  // Read only here, where "constant" stands before a value: the one-word labels of the value's dimension.
  for (const PreparedLabel& label : index.labels) {
    if (label.phrase.words.size() != 1) continue;
    if (std::find(beside.begin(), beside.end(), normalize_word(label.phrase.words[0])) == beside.end()) continue;
    const QuantityKind* kind = find_kind(pack, label.kind);
    if (kind != nullptr && kind->dim == dims) return true;
  }
  return false;
}

// Whether the model knows the word at all: a word of its capabilities, labels or situations.
bool model_knows_word(const ReaderIndex& index, const std::string& w) {
  if (index.word_entries.contains(w) || index.symbol_names.contains(w)) return true;
  if (!index.known_words.empty()) return index.known_words.contains(w);
  // An index made by hand has no gathered words: look through its phrases.
  for (const auto& [key, words] : index.label_words)
    if (words.contains(w)) return true;
  return std::any_of(index.context_phrases.begin(), index.context_phrases.end(), [&](const PreparedContext& c) {
    return std::find(c.phrase.words.begin(), c.phrase.words.end(), w) != c.phrase.words.end();
  });
}

// The step of a pressure written as lower or higher than another one, in pascal: only with
// "than" after the word, which says that the other pressure is the one it counts from.
double pressure_step(const Pack& pack, std::span<const Token> tokens, std::size_t k, const UnitReading& unit) {
  const QuantityKind* pressure = find_kind(pack, "pressure");
  const std::size_t next = k + unit.token_count + 1;
  if (pressure == nullptr || unit.unit.dims != pressure->dim || unit.unit.offset != 0 || next + 1 >= tokens.size() ||
      tokens[next + 1].text != "than")
    return 0;
  const std::string& w = tokens[next].text;
  const double sign = w == "lower" || w == "less" || w == "smaller" ? -1.0 : w == "higher" || w == "greater" ? 1.0 : 0.0;
  return sign * tokens[k].number * unit.unit.factor;
}

// "from 20 to 50 m/s", "between 20 and 80 °C", "from 50 m/s to 0": two values written as a range
// with the unit once share it; a bare number gets the unit of its partner. Outside a range a bare
// number keeps its pure value ("a Prandtl number of 7 and 20 °C").
void share_units_of_pairs(std::span<const Token> tokens, const std::vector<std::optional<UnitReading>>& units,
                          std::vector<StatedQuantity>& stated) {
  for (std::size_t i = 1; i < stated.size() && i < units.size(); ++i) {
    StatedQuantity& first = stated[i - 1];
    StatedQuantity& second = stated[i];
    if (second.joined_by != "to" && second.joined_by != "and") continue;
    const bool first_bare = !units[i - 1] && units[i] && (first.lead == "from" || first.lead == "between");
    const bool second_bare = !units[i] && units[i - 1] && second.joined_by == "to" && first.after_from;
    if (!first_bare && !second_bare) continue;
    StatedQuantity& bare = first_bare ? first : second;
    const UnitReading& unit = first_bare ? *units[i] : *units[i - 1];
    const std::size_t at = (first_bare ? first.end : second.end) - 1;
    if (at >= tokens.size() || tokens[at].kind != TokenKind::Number || !std::isfinite(tokens[at].number)) continue;
    bare.text = tokens[at].raw + " " + unit.text;
    bare.dims = unit.unit.dims;
    bare.si = tokens[at].number * unit.unit.factor + unit.unit.offset;
    bare.unit_read = true;
    bare.word_after = false;
  }
}

// "film coefficients of 9 and 30 W/m²K": a bare number joined by "and", "to" or "or" to a number
// with a unit shares that unit where the writing makes them a pair of one plural name (a range is
// shared by share_units_of_pairs); "a Prandtl number of 7 and 20 °C" and "Pr 0.7 and 300 K" keep
// their pure numbers.
bool names_a_pair(std::span<const Token> tokens, std::size_t k) {
  const Token& before = tokens[k - 1];
  if (before.kind != TokenKind::Word) return false;
  if (!is_boundary_word(before.text) || k < 2 || tokens[k - 2].kind != TokenKind::Word) return false;
  const std::string& name = tokens[k - 2].text;
  return name == "radii" || (name.size() > 3 && name.ends_with('s') && !name.ends_with("ss"));
}

std::optional<UnitReading> shared_unit(std::span<const Token> tokens, std::size_t k) {
  if (k == 0 || k + 2 >= tokens.size() || !names_a_pair(tokens, k)) return std::nullopt;
  const Token& joint = tokens[k + 1];
  if (joint.kind != TokenKind::Word || (joint.text != "and" && joint.text != "to" && joint.text != "or")) return std::nullopt;
  if (tokens[k + 2].kind != TokenKind::Number) return std::nullopt;
  std::optional<UnitReading> unit = read_unit_text(tokens, tokens.size(), k + 2);
  if (!unit || is_dimensionless(unit->unit.dims)) return std::nullopt;
  return unit;
}

void stated_quantities(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens,
                       QuestionTerms& terms) {
  std::size_t previous_end = 0;
  std::optional<WordSet> passed;
  int side = 0;
  int place = 0;
  std::vector<std::optional<UnitReading>> units;  // as read, one per stated quantity
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    side = next_from_to_side(side, t);
    if (side == 0 && value_runs_to_value(tokens, k, previous_end, terms.quantities)) {
      mark_clause_start_side(tokens, k, terms.quantities);
      side = 2;
    }
    place = next_place(place, t);
    if (t.kind == TokenKind::Group) {
      terms.doubts.push_back("a list of values");
      continue;
    }
    if (t.kind != TokenKind::Number || (k > 0 && tokens[k - 1].raw == "^")) continue;
    StatedQuantity q;
    std::optional<UnitReading> unit = read_unit_text(tokens, tokens.size(), k);
    // A unit read only in part would put the value in the wrong unit (5 m for "5 c/m"): the value
    // is left out, and every reading waits for it to be written again.
    if (unit_not_read_whole(tokens, tokens.size(), k, unit)) {
      terms.doubts.push_back(unread_unit_doubt(t.raw));
      continue;
    }
    q.text = t.raw;
    std::size_t skip = 0;
    if (unit) {
      q.text += " " + unit->text;
      q.dims = unit->unit.dims;
      skip = unit->token_count;
    } else if ((unit = shared_unit(tokens, k))) {
      // The unit stands after the next number: it is that number's tokens, not this one's.
      q.text += " " + unit->text;
      q.dims = unit->unit.dims;
    }
    q.context = context_words(tokens, k, skip);
    if (unit)
      for (const std::string& w : amount_ratio_words(tokens, k, *unit)) q.context.push_back({normalize_word(w), 1.0f});
    q.naming = read_value_naming(pack, index, tokens, k, skip, q.dims);
    q.unit_read = unit.has_value();
    const QuantityKind* density = unit ? nullptr : find_kind(pack, "density");
    const std::optional<double> sg_density = density ? density_of_specific_gravity(tokens, k) : std::nullopt;
    if (sg_density) {
      q.text = format_py_float(*sg_density) + " kg/m^3";
      q.dims = density->dim;
      q.naming = ValueNaming{};
      q.unit_read = true;
    }
    // A word after the value may be a unit not read, unless it names the next value ("rho 998 v 1 m/s").
    const std::size_t after = k + skip + 1;
    // A word of this model's own subject ("mu 1.08e-3 ship hull") is no unit either.
    q.word_after = after < tokens.size() && tokens[after].kind == TokenKind::Word &&
                   !(after + 1 < tokens.size() && (tokens[after + 1].raw == "=" ||
                                                   (tokens[after + 1].kind == TokenKind::Number && tokens[after + 1].spaced))) &&
                   (q.unit_read || !model_knows_word(index, normalize_word(tokens[after].text)));
    q.lead = lead_word(tokens, k);
    q.lead_assigned = k > 0 && (tokens[k - 1].raw == "=" || tokens[k - 1].raw == ":");
    q.si = unit ? t.number * unit->unit.factor + unit->unit.offset : t.number;
    if (sg_density) q.si = *sg_density;
    q.after_from = k > 0 && tokens[k - 1].kind == TokenKind::Word && tokens[k - 1].text == "from";
    if (!terms.quantities.empty() && previous_end + 2 == k &&
        (tokens[k - 1].text == "and" || tokens[k - 1].text == "to"))
      q.joined_by = tokens[k - 1].text;
    q.after_at = k > 0 && tokens[k - 1].kind == TokenKind::Word && tokens[k - 1].text == "at";
    // "water 20C" states the fluid's condition as "water at 20 °C" does.
    if (!q.after_at && k > 0 && tokens[k - 1].kind == TokenKind::Word) {
      if (!passed) passed = passed_over_words(pack);
      q.after_at = passed->contains(normalize_word(tokens[k - 1].text));
    }
    q.downstream_of = flow_goes_on_from(terms.quantities, q.dims, tokens, k, q.flow_word);
    q.held_constant = unit && held_constant(pack, index, tokens, k, q.dims);
    q.position = k;
    if (is_dimensionless(q.dims)) q.based_on = based_on_length(tokens, k, skip);
    q.end = k + skip + 1;
    q.from_to_side = side;
    q.place = place;
    units.push_back(unit);
    if (unit && skip > 0 && q.naming.relative) q.temperature_step = temperature_step(pack, tokens, k, *unit);
    if (unit && skip > 0 && q.naming.relative && q.temperature_step == 0.0) {
      q.temperature_step = temperature_change(pack, tokens, k, *unit);
      q.temperature_change = q.temperature_step != 0.0;
    }
    if (unit && skip > 0 && q.naming.relative) q.pressure_step = pressure_step(pack, tokens, k, *unit);
    terms.quantities.push_back(std::move(q));
    k += skip;
    previous_end = k;
  }
  share_units_of_pairs(tokens, units, terms.quantities);
  places_of_ports(tokens, terms.quantities);
}

void substances_of_properties(const Pack& pack, std::span<const Token> tokens, QuestionTerms& terms) {
  const QuestionSubstances substances = read_question_substances(pack, tokens);
  terms.subject_substance = substances.subject;
  for (StatedQuantity& q : terms.quantities)
    q.other_substance = other_substance_of(pack, tokens, substances, q.position, q.end, q.dims, q.naming);
}

void sides_of_stated_areas(const Pack& pack, QuestionTerms& terms) {
  const QuantityKind* length = find_kind(pack, "length");
  const QuantityKind* area = find_kind(pack, "area");
  if (length == nullptr || area == nullptr) return;
  std::vector<StatedQuantity>& q = terms.quantities;
  const auto plain = [](const StatedQuantity& v) { return v.unit_read && !v.naming.relative && v.si > 0; };
  for (const StatedQuantity& whole : q) {
    if (whole.dims != area->dim || !plain(whole)) continue;
    for (std::size_t i = 0; i < q.size(); ++i)
      for (std::size_t j = i + 1; j < q.size(); ++j) {
        if (q[i].dims != length->dim || q[j].dims != length->dim || !plain(q[i]) || !plain(q[j])) continue;
        if (std::fabs(q[i].si * q[j].si - whole.si) > 1e-9 * whole.si) continue;
        q[i].side_of_stated_area = true;
        q[j].side_of_stated_area = true;
      }
  }
}

void kind_tags(const Pack& pack, QuestionTerms& terms) {
  const json::Value* v = term(pack, "kind_tags");
  const json::Object* o = v == nullptr ? nullptr : v->as_object();
  if (o == nullptr) return;
  for (const json::Member& m : o->members) {
    const QuantityKind* kind = find_kind(pack, m.key);
    if (kind == nullptr || is_dimensionless(kind->dim)) continue;
    const bool stated = std::any_of(terms.quantities.begin(), terms.quantities.end(),
                                    [&](const StatedQuantity& q) { return q.dims == kind->dim; });
    if (stated) terms.context.insert(text_or_empty(&m.value));
  }
}

void role_defaults(const Pack& pack, QuestionTerms& terms) {
  if (terms.context.empty()) return;
  for (const json::Value& row : term_array(pack, "role_default_tags")) {
    const std::string* tag = row.as_string();
    if (tag != nullptr && terms.context.contains(*tag))
      terms.doubts.push_back("the wording sets which state a stated quantity belongs to");
  }
}

// The sentence around the question verb, from the mark that ends the one before it.
void asked_sentence(std::span<const Token> tokens, QuestionTerms& terms) {
  auto [verb, end] = find_question_verb(tokens);
  // "Point 2: velocity 4.5 m/s. Pressure at point 2?": without a question verb the sentence that
  // ends in the question mark asks.
  if (verb < tokens.size() && !(tokens[verb].kind == TokenKind::Word && is_question_verb(tokens[verb].text)))
    for (std::size_t q = tokens.size(); q-- > 0;)
      if (tokens[q].raw == "?") {
        verb = q;
        end = q;
        break;
      }
  std::size_t start = std::min(verb, tokens.size());
  while (start > 0) {
    const std::string& raw = tokens[start - 1].raw;
    if (tokens[start - 1].kind == TokenKind::Symbol && (raw == "." || raw == "?" || raw == "!" || raw == ";")) break;
    --start;
  }
  const std::size_t stop = std::min(end, tokens.size());
  terms.asked_sentence = plain_words(tokens.subspan(start, stop - start));
}

// "how many watts", "how many kW": the unit a question counts its answer in, written out or as a
// symbol, after "how many" or "how much".
std::optional<Dimensions> counted_unit(std::span<const Token> tokens, std::size_t verb) {
  static const std::unordered_map<std::string_view, std::string_view> spelled = {
      {"watts", "W"},   {"watt", "W"},     {"kilowatts", "kW"}, {"kilowatt", "kW"}, {"megawatts", "MW"},
      {"joules", "J"},  {"kilojoules", "kJ"}, {"pascals", "Pa"}, {"kilopascals", "kPa"}, {"newtons", "N"},
      {"metres", "m"},  {"meters", "m"},   {"litres", "L"},     {"liters", "L"}};
  if (verb + 2 >= tokens.size() || tokens[verb + 2].kind != TokenKind::Word) return std::nullopt;
  if (tokens[verb + 1].text != "many" && tokens[verb + 1].text != "much") return std::nullopt;
  const auto it = spelled.find(tokens[verb + 2].text);
  const UnitResult unit = parse_unit_expr(it != spelled.end() ? it->second : std::string_view(tokens[verb + 2].raw));
  if (!unit.ok() || is_dimensionless(unit.unit->dims)) return std::nullopt;
  return unit.unit->dims;
}

void asked_part(std::span<const Token> tokens, QuestionTerms& terms) {
  asked_sentence(tokens, terms);
  const std::size_t verb = find_question_verb(tokens).first;
  if (verb < tokens.size() && tokens[verb].kind == TokenKind::Word && tokens[verb].text == "how") {
    terms.asked.emplace_back("how");
    terms.asked_unit = counted_unit(tokens, verb);
  }
  terms.asks_destination = verb > 0 && verb < tokens.size() &&
                           (tokens[verb].text == "what" || tokens[verb].text == "which") &&
                           tokens[verb - 1].kind == TokenKind::Word && tokens[verb - 1].text == "to";
  // "What would T2 be if the compression were isentropic?" asks about another process than the one
  // the stated values describe.
  bool would = false, if_were = false;
  for (std::size_t k = verb; k < tokens.size(); ++k) {
    if (tokens[k].text == "would") would = true;
    if (tokens[k].text == "were" && would) if_were = true;
  }
  if (if_were) terms.doubts.emplace_back("the wording 'would ... if ... were' is not read by this reader");
  for (std::size_t k = verb + 1; k < tokens.size(); ++k) {
    if (tokens[k].raw == "." || tokens[k].raw == ";") break;
    if (tokens[k].kind != TokenKind::Word || tokens[k].text != "per" || k + 1 >= tokens.size()) continue;
    const std::size_t unit = tokens[k + 1].text == "unit" && k + 2 < tokens.size() ? k + 2 : k + 1;
    terms.asked_per = normalize_word(tokens[unit].text);
    break;
  }
  const QuantityPhrase phrase = asked_phrase(tokens);
  // "Estimate Nu_D", "compute Gr_L": a symbol's subscript is a word of its name, as the labels
  // write it ("nu_d" reads as "nu d"). A subscript that goes on after a comma ("c_f,x") is not
  // all in the word, so that word stays whole.
  WordSet subscript_goes_on;
  for (std::size_t k = 0; k + 2 < tokens.size(); ++k)
    if (tokens[k].kind == TokenKind::Word && tokens[k + 1].raw == "," && !tokens[k + 1].spaced &&
        !tokens[k + 2].spaced)
      subscript_goes_on.insert(without_apostrophes(tokens[k].text));
  for (const std::string& w : phrase.head)
    for (std::string_view piece : split_on(w, '-'))
      for (std::string_view part : split_on(piece, subscript_goes_on.contains(w) ? '\0' : '_')) {
        if (part.empty()) continue;
        // "find η": a Greek letter asks by the name its labels spell ("eta").
        const bool letter = part.size() > 1 && text::count_code_points(part) == 1;
        terms.asked.emplace_back(letter ? normalize_word(part) : std::string(part));
      }
  for (const std::string& w : phrase.qualifier)
    for (std::string_view piece : split_on(w, '-'))
      if (std::string n = normalize_word(piece); !piece.empty() && !is_stop_word(n)) terms.asked_qualifier.insert(std::move(n));
  for (const std::string& w : terms.asked) {
    std::string n = normalize_word(w);
    if (!is_stop_word(n)) terms.asked_set.insert(std::move(n));
  }
}

// The longest label phrase among the asked words; two of equal length that disagree cancel. Of
// equal matches the first in (phrase, kind, role) order stands, so no sort of all labels is needed.
// The labels come read ahead from the index when there is one, else straight from the pack.
class AskedLabelChoice {
 public:
  explicit AskedLabelChoice(const QuestionTerms& terms) : terms_(terms) {}

  void offer(const std::string& phrase, const std::string& kind, const std::string& role,
             std::span<const std::string> words) {
    if (words.size() < best_words_.size() || !contains_run(terms_.asked, words)) return;
    if (best_phrase_ == nullptr || words.size() > best_words_.size()) {
      take(phrase, kind, role, words);
      tie_ = false;
      return;
    }
    tie_ = tie_ || kind != *best_kind_ || role != *best_role_;
    if (std::tie(phrase, kind, role) < std::tie(*best_phrase_, *best_kind_, *best_role_)) take(phrase, kind, role, words);
  }

  std::optional<AskedLabel> result() const {
    if (best_phrase_ == nullptr || tie_) return std::nullopt;
    return AskedLabel{*best_kind_, *best_role_, best_words_};
  }

 private:
  void take(const std::string& phrase, const std::string& kind, const std::string& role,
            std::span<const std::string> words) {
    best_phrase_ = &phrase;
    best_kind_ = &kind;
    best_role_ = &role;
    best_words_.assign(words.begin(), words.end());
  }

  const QuestionTerms& terms_;
  const std::string* best_phrase_ = nullptr;
  const std::string* best_kind_ = nullptr;
  const std::string* best_role_ = nullptr;
  std::vector<std::string> best_words_;
  bool tie_ = false;
};

// The situation phrases of the index, each as its words joined by blanks, read once per index.
bool is_situation_phrase(const ReaderIndex& index, const std::vector<std::string>& words) {
  thread_local const ReaderIndex* read_for = nullptr;
  thread_local WordSet phrases;
  if (read_for != &index) {
    phrases.clear();
    for (const PreparedContext& row : index.context_phrases) phrases.insert(text::join(row.phrase.words, " "));
    read_for = &index;
  }
  return phrases.contains(text::join(words, " "));
}

void asked_label(const ReaderIndex& index, QuestionTerms& terms) {
  AskedLabelChoice choice(terms);
  const WordSet asked = to_word_set(terms.asked);
  for (const PreparedLabel& label : index.labels)
    if (may_occur_in(label.phrase, asked)) choice.offer(label.phrase.text, label.kind, label.role, label.phrase.words);
  std::optional<AskedLabel> label = choice.result();
  // "infinitely long fin: h 25 W/m2K, ...": asked words that are all one situation's name ask for
  // no quantity, though a label ("long") stands inside them; one that ends them ("the local
  // Reynolds number") is the quantity all the same.
  if (label && label->words.back() != terms.asked.back() && is_situation_phrase(index, terms.asked)) return;
  if (label) terms.label = std::move(*label);
}

// "total temperature" and "total pressure" are stagnation values: the "total" that the asked
// phrase drops as a filler comes back when a label begins with it and the asked words.
void total_label(const ReaderIndex& index, std::span<const Token> tokens, QuestionTerms& terms) {
  if (terms.asked.empty()) return;
  const std::size_t verb = find_question_verb(tokens).first;
  bool before = false;
  for (std::size_t k = verb; k + 1 < tokens.size() && !before; ++k)
    before = tokens[k].text == "total" && tokens[k + 1].text == terms.asked.front();
  if (!before) return;
  QuestionTerms widened;
  widened.asked = terms.asked;
  widened.asked.insert(widened.asked.begin(), "total");
  asked_label(index, widened);
  if (!widened.label || widened.label->words.empty() || widened.label->words.front() != "total") return;
  terms.asked = std::move(widened.asked);
  terms.asked_set.insert("total");
  terms.label = std::move(widened.label);
}

}  // namespace

std::span<const std::string_view> spelled_greek(std::string_view letter) {
  static const std::unordered_map<std::string_view, std::vector<std::string_view>> names = {
      {"α", {"alpha"}}, {"β", {"beta"}},  {"γ", {"gamma"}}, {"δ", {"delta"}}, {"ε", {"eps", "epsilon"}},
      {"η", {"eta"}},   {"θ", {"theta"}}, {"λ", {"lambda"}}, {"μ", {"mu"}},   {"ν", {"nu"}},
      {"ρ", {"rho"}},   {"σ", {"sigma"}}, {"τ", {"tau"}},   {"ω", {"omega"}}, {"φ", {"phi"}}};
  const auto it = names.find(letter);
  if (it == names.end()) return {};
  return it->second;
}

namespace {

// "Find U.", "Compute α.", "Determine ε for a parallel-flow exchanger": a one-letter symbol that is
// the whole asked phrase is asked as surely as one marked by "?" or "=".
bool asked_as_whole_phrase(const Token& t, const QuestionTerms& terms) {
  return terms.asked.size() == 1 && terms.asked[0] == t.text;
}

void written_quantities(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens,
                        QuestionTerms& terms) {
  if (terms.label) return;
  const WordSet present = to_word_set(terms.question_words);
  // "placed in a gas stream at 200 °C": a name that its value follows is given, not asked. A
  // value after "at" is the name's own only when it is of the name's kind ("the lift coefficient
  // at 5 degrees" asks for the coefficient at an angle).
  std::unordered_map<std::string, std::optional<Dimensions>> valued;
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Word) continue;
    std::size_t after = k + 1;
    bool at = false;
    while (after < tokens.size() && (tokens[after].raw == "=" || tokens[after].raw == ":" || tokens[after].text == "at")) {
      at = at || tokens[after].text == "at";
      ++after;
    }
    if (after >= tokens.size() || tokens[after].kind != TokenKind::Number) continue;
    std::optional<Dimensions> dims;
    if (at)
      for (const StatedQuantity& q : terms.quantities)
        if (q.end > after) {
          dims = q.dims;
          break;
        }
    if (!at || dims) valued[tokens[k].text] = dims;
  }
  const auto given = [&](const PreparedLabel& label) {
    const auto it = valued.find(label.phrase.words.back());
    if (it == valued.end()) return false;
    if (!it->second) return true;
    const QuantityKind* kind = find_kind(pack, label.kind);
    return kind != nullptr && kind->dim == *it->second;
  };
  for (const PreparedLabel& label : index.labels)
    if (may_occur_in(label.phrase, present) && contains_run(terms.question_words, label.phrase.words) &&
        !given(label))
      terms.written_labels.emplace_back(label.kind, label.role);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Word) continue;
    std::string name = tokens[k].raw;
    // "c_f,x" writes the subscript after a comma.
    if (k + 2 < tokens.size() && tokens[k + 1].raw == "," && !tokens[k + 1].spaced && !tokens[k + 2].spaced &&
        tokens[k + 2].kind == TokenKind::Word)
      name += tokens[k + 2].raw;
    // A one-letter name counts only as written and marked as a name ("T?", "q =", "h:"), so that
    // the article "a" is no speed of sound.
    // A name with its value after it ("T0 25C", "T1 = 300 K", "U = 0.4 W/m²K") is given, not asked.
    std::size_t after = k + 1;
    if (after < tokens.size() && (tokens[after].raw == "=" || tokens[after].raw == ":")) ++after;
    const bool valued = after < tokens.size() && tokens[after].kind == TokenKind::Number;
    const bool one_letter = text::count_code_points(name) == 1;
    if (one_letter) {
      // "Find v.", "compute W": a letter straight after the asking verb is the asked name too.
      const bool after_verb = k > 0 && tokens[k - 1].kind == TokenKind::Word && is_question_verb(tokens[k - 1].text) &&
                              name != "a" && name != "A" && name != "I";
      const bool marked = after_verb || k + 1 == tokens.size() || tokens[k + 1].raw == "?" || tokens[k + 1].raw == "=" ||
                          tokens[k + 1].raw == ":" || asked_as_whole_phrase(tokens[k], terms);
      if (valued && after > k + 1) continue;
      if (!marked) continue;
      terms.written_names.insert(name);
      // "Find p at point 2", "T at state 1?": a symbol asked at a numbered place is the symbol
      // written with that place's number.
      if (k + 3 < tokens.size() && (tokens[k + 1].text == "at" || tokens[k + 1].text == "in") &&
          tokens[k + 2].kind == TokenKind::Word && tokens[k + 3].kind == TokenKind::Word &&
          (tokens[k + 3].raw == "1" || tokens[k + 3].raw == "2"))
        terms.written_names.insert(symbol_form(name + tokens[k + 3].raw));
      for (std::string_view spelled : spelled_greek(tokens[k].text)) terms.written_names.emplace(spelled);
      continue;
    }
    if (valued) continue;
    terms.written_names.insert(symbol_form(name));
  }
}

void leftover_words(const Pack& pack, QuestionTerms& terms) {
  WordSet covered = passed_over_words(pack);
  if (terms.label)
    for (const std::string& w : terms.label->words) covered.insert(normalize_word(w));
  // "What pressure ratio gives an efficiency of 50 %?": the name of a stated value is a given.
  for (const StatedQuantity& q : terms.quantities) covered.insert(q.naming.words.begin(), q.naming.words.end());
  for (const std::string& w : terms.asked_set)
    if (!covered.contains(w) && w != "how") terms.leftover.push_back(w);
  std::sort(terms.leftover.begin(), terms.leftover.end());
}

// The asked thing itself is foreign when the last word of its name is ("the Reynolds risk
// score"), or the word before a name that says only what sort of number it is ("the gear
// ratio"); a foreign word before a quantity of its own ("the chip temperature") only says where.
std::vector<std::string> foreign_asked_words(const Pack& pack, const ReaderIndex& index, const QuestionTerms& terms) {
  static const std::unordered_set<std::string_view> generic = {"ratio", "number", "factor", "coefficient", "index"};
  std::vector<std::string> head;
  for (const std::string& w : terms.asked)
    if (std::string n = normalize_word(w); !is_stop_word(n) && n != "how") head.push_back(std::move(n));
  std::vector<std::string> words;
  if (!head.empty()) words.push_back(head.back());
  if (head.size() >= 2 && generic.contains(head.back())) words.push_back(head[head.size() - 2]);
  std::vector<std::string> foreign;
  std::optional<WordSet> passed;
  for (const std::string& w : words) {
    const bool plain = text::count_code_points(w) >= 3 &&
                       std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (!plain || is_list_word(w) || model_knows_word(index, w)) continue;
    if (!passed) passed = passed_over_words(pack);
    if (!passed->contains(w)) foreign.push_back(w);
  }
  return foreign;
}

}  // namespace

WordSet passed_over_words(const Pack& pack) {
  WordSet words;
  for (const json::Value& row : term_array(pack, "passed_over"))
    if (const std::string* w = row.as_string()) words.insert(normalize_word(text::to_lower(*w)));
  return words;
}

std::string symbol_form(std::string_view name) {
  std::string out = text::to_lower(name);
  std::erase(out, '_');
  return out;
}

bool phrase_matches(std::string_view phrase, std::span<const std::string> words) {
  return contains_run(words, text_words(phrase));
}

std::string unread_unit_doubt(std::string_view number) {
  return "the unit written after " + std::string(number) + " cannot be read whole";
}

QuestionTerms read_question_terms(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens) {
  QuestionTerms terms;
  terms.tokens = tokens;
  terms.question_words = plain_words(tokens);
  const std::vector<std::string>& words = terms.question_words;
  unread_wordings(pack, words, words_outside_conditions(tokens), terms.doubts);
  context_tags(index, words, terms.context);
  stated_quantities(pack, index, tokens, terms);
  substances_of_properties(pack, tokens, terms);
  sides_of_stated_areas(pack, terms);
  kind_tags(pack, terms);
  role_defaults(pack, terms);
  asked_part(tokens, terms);
  asked_label(index, terms);
  total_label(index, tokens, terms);
  written_quantities(pack, index, tokens, terms);
  leftover_words(pack, terms);
  return terms;
}

TermsReading apply_terms(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens,
                         std::span<const IndexHit> hits) {
  constexpr std::size_t kFormulaHits = 40;
  QuestionTerms terms = read_question_terms(pack, index, tokens);
  LabelVocabularies labels(pack, &index);
  TermsReading reading;
  for (std::size_t h = 0; h < hits.size() && h < kFormulaHits; ++h) {
    const Relation* r = find_capability_record(pack.relations, index.entries[hits[h].entry].key);
    if (r == nullptr) continue;
    if (std::optional<ReadingCandidate> c = read_formula(pack, index, *r, terms, hits[h].score, labels))
      reading.candidates.push_back(std::move(*c));
  }
  reading.foreign_asked = foreign_asked_words(pack, index, terms);
  reading.contradiction = contradicted_roles(pack, tokens, terms.quantities);
  reading.doubts = std::move(terms.doubts);
  if (!terms.label) reading.doubts.emplace_back("the asked quantity is not named");
  return reading;
}

}  // namespace tq
