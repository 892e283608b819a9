// Word classes, asked phrases, value contexts and the greedy value placement of the question
// interpretation. The tables are fixed; every operation is a pure function of its arguments.
#include "ask_clauses.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "ask_quantity.h"
#include "pack.h"
#include "text.h"

namespace tq {

namespace {

using WordTable = std::unordered_set<std::string_view>;

bool in_table(const WordTable& table, std::string_view w) { return table.count(w) != 0; }

bool is_word(const Token& t) { return t.kind == TokenKind::Word; }

// "Gr 4e6", "mu = 8.9e-4", "alpha: 1e-7": a short symbol written right before a number states
// that value, so it ends the asked quantity's words ("rayleigh number Gr 4e6 Pr 7").
bool states_a_value(std::span<const Token> tokens, std::size_t k) {
  static const WordTable greek = {"alpha", "beta",  "gamma", "delta", "epsilon", "eps", "eta",   "theta",
                                  "lambda", "mu",   "nu",    "rho",   "sigma",   "tau", "omega", "phi"};
  const Token& t = tokens[k];
  std::size_t next = k + 1;
  while (next < tokens.size() && (tokens[next].raw == "=" || tokens[next].raw == ":")) ++next;
  if (next >= tokens.size() || tokens[next].kind != TokenKind::Number) return false;
  const bool short_name = text::count_code_points(t.raw) <= 3 || t.raw.find('_') != std::string::npos;
  return short_name || in_table(greek, t.text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [1] Word classes

bool is_list_word(std::string_view w) {
  static const WordTable table = {
      "set",     "data",   "list",   "item",   "value",  "given",  "score",   "point",    "these",
      "those",   "above",  "below",  "entry",  "group",  "sample", "number",  "series",   "result",
      "figure",  "record", "dataset", "reading", "following", "collection", "observation",
      "measurement"};
  return in_table(table, w);
}

bool is_boundary_word(std::string_view w) {
  static const WordTable table = {
      "given", "with",   "when",   "if",    "where", "using", "that",  "which",  "whose", "assuming",
      "for",   "from",   "of",     "in",    "at",    "to",    "by",    "on",     "after", "before",
      "under", "between", "while", "as",    "than",  "and",   "or",    "is",     "are",   "was",
      "were",  "be",     "will",   "does",  "do",    "would", "should", "can",   "could", "must",
      "has",   "have",   "had",    "about", "around", "over", "across", "among", "within", "per",
      "versus", "vs",    "into",   "onto",  "through",
      // verbs that tie the asked quantity to a stated one ("what Nusselt number corresponds to")
      "corresponds", "correspond", "gives", "yields", "applies", "produces", "satisfies", "matches",
      // A pronoun starts the clause after the quantity ("the gauge pressure she experiences"),
      // and a participle qualifies it ("the diameter needed to pass ...").
      "he", "she", "it", "they", "we", "you", "needed", "required", "necessary", "occupied", "occupies",
      // "the pressure there" says where the quantity is asked, as "at the throat" does.
      "there"};
  return in_table(table, w);
}

bool is_lead_filler(std::string_view w) {
  static const WordTable table = {
      "a",      "an",       "is",       "be",        "are",       "was",      "the",     "its",
      "new",    "were",     "this",     "that",      "will",      "much",     "many",    "their",
      "these",  "would",    "value",    "exact",     "total",     "values",   "needed",  "required",
      "expected", "resulting", "numerical", "approximate", "corresponding"};
  return in_table(table, w);
}

bool is_qualifier_skip(std::string_view w) {
  static const WordTable table = {"a", "an", "of", "the", "its", "for", "this", "each", "these", "their"};
  return in_table(table, w);
}

bool is_question_verb(std::string_view w) {
  static const WordTable table = {"how",     "what",    "find",    "give",     "which",
                                  "state",   "obtain",  "compute", "express",  "predict",
                                  "estimate", "evaluate", "calculate", "determine", "solve", "convert", "get"};
  if (in_table(table, w)) return true;
  // Contractions ask too: "what's", "how's", "what're", and "whats" typed without the apostrophe.
  if (w == "whats" || w == "hows") return true;
  const std::size_t apostrophe = w.find('\'');
  if (apostrophe == std::string_view::npos) return false;
  const std::string_view tail = w.substr(apostrophe + 1);
  return (tail == "s" || tail == "re" || tail == "ll" || tail == "d") && in_table(table, w.substr(0, apostrophe));
}

bool ends_clause(const Token& t) {
  return t.kind == TokenKind::Symbol &&
         (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.raw == ",");
}

bool ends_sentence(const Token& t) {
  return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";");
}

int port_direction(std::string_view w) {
  static const WordTable entering = {"in", "inlet", "enters", "enter", "entering", "entry", "inflow", "incoming",
                                     "intake", "supply", "supplied"};
  static const WordTable leaving = {"out",     "outlet",  "leaves",   "leave",    "leaving",
                                    "exit",    "exits",   "exiting",  "outflow",  "outgoing", "discharge"};
  if (in_table(entering, w)) return 1;
  if (in_table(leaving, w)) return -1;
  return 0;
}

bool is_opening_word(std::string_view w) {
  static const WordTable table = {
      "verify", "check", "show",    "prove", "decide", "test",  "confirm", "is",   "are",  "does",
      "do",     "can",   "will",    "would", "should", "could", "if",      "given", "suppose", "assume",
      "consider", "let", "use",     "using", "with",   "for",   "in",      "a",    "an",   "there",
      "we",     "i",     "you",     "they",  "it",     "here",  "this",    "that", "these", "those",
      "imagine", "assess", "tell",  "say",   "on",     "at",    "after",   "when", "two",  "three"};
  return in_table(table, w);
}

bool shortens_a_word_of(std::string_view w, const WordSet& words) {
  if (w.size() < 3) return false;
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& full) { return full.size() > w.size() && full.starts_with(w); });
}

// ---------------------------------------------------------------------------------------------
// [2] The asked part of a question

namespace {

// "friction factor laminar Re=850", "blasius friction factor re 8e4", "rp: 15": a word followed by
// "=" or a number names a value the question states, so the asked quantity ends before it.
// The words that say where a value is measured ("15 cm from the edge", "2 m deep", "20 W/m²K
// outside").
bool is_place_word(std::string_view w) {
  static const std::unordered_set<std::string_view> where = {
      "from", "below", "above", "beneath", "under", "downstream", "upstream", "behind", "away", "along",
      "after", "before", "inside", "outside", "off", "deep", "high", "down"};
  return where.contains(w);
}

bool names_stated_value(std::span<const Token> tokens, std::size_t k, std::size_t end) {
  if (k + 1 >= end) return false;
  const Token& next = tokens[k + 1];
  if (next.raw == "=") return true;
  if (next.raw == ":") return k + 2 < end && tokens[k + 2].kind == TokenKind::Number;
  if (next.kind != TokenKind::Number) return false;
  // A length that says where the asked quantity is ("the momentum thickness 15 cm from the
  // leading edge") is no value of the word before it.
  const std::optional<UnitReading> unit = read_unit_text(tokens, tokens.size(), k + 1);
  const std::size_t after = k + 2 + (unit ? unit->token_count : 0);
  return !(unit && after < tokens.size() && is_place_word(tokens[after].text));
}

// "What friction factor produces a 45 kPa drop", "what Mach number makes the pressure jump": a
// word in "-s" after the quantity's first word that an article follows is the verb of the
// question (a preposition there, "behind the shock", does not end in "-s").
bool verb_before_article(std::span<const Token> tokens, std::size_t k, std::size_t end) {
  const std::string& w = tokens[k].text;
  if (w.size() < 4 || !w.ends_with('s') || w.ends_with("ss")) return false;
  if (k + 1 >= end || tokens[k + 1].kind != TokenKind::Word) return false;
  const std::string& next = tokens[k + 1].text;
  return next == "a" || next == "an" || next == "the";
}

}  // namespace

// "at state 2" names a place (its number reads "second"), not the verb of "State the ...".
bool names_numbered_state(std::span<const Token> tokens, std::size_t k) {
  return tokens[k].text == "state" && k + 1 < tokens.size() && is_word(tokens[k + 1]) &&
         (tokens[k + 1].raw == "1" || tokens[k + 1].raw == "2");
}

namespace {

// "Get the Nusselt number ...", "use Gnielinski to get Nu": "get" asks as a command or as the
// purpose of a method; "what speed do we get" asks by its "what".
bool asks_by_get(std::span<const Token> tokens, std::size_t k) {
  return tokens[k].text != "get" || k == 0 || (is_word(tokens[k - 1]) && tokens[k - 1].text == "to");
}

// "Find the velocity at which Re reaches 2300", "the length over which ...": "which" after a
// preposition that follows a word opens a relative clause about that word; it asks nothing
// itself. ("At which depth ...?" and "In which pipe ...?" open the question and ask.)
bool opens_relative_clause(std::span<const Token> tokens, std::size_t k) {
  return tokens[k].text == "which" && k >= 2 && is_word(tokens[k - 1]) && is_boundary_word(tokens[k - 1].text) &&
         is_word(tokens[k - 2]);
}

// "How high must the level be to get a jet speed of 5 m/s?", "what head is needed to give a flow
// of 2 L/s": a purpose verb whose object is written with its value names the target the question
// states; what is asked is named by the verb before it. ("use Gnielinski to get Nu" asks.)
bool states_purpose_target(std::span<const Token> tokens, std::size_t k) {
  static const WordTable purpose = {"get", "give", "obtain"};
  if (k == 0 || !in_table(purpose, tokens[k].text) || !is_word(tokens[k - 1]) || tokens[k - 1].text != "to")
    return false;
  constexpr std::size_t kObjectWords = 5;
  std::size_t words = 0;
  for (std::size_t j = k + 1; j < tokens.size() && words < kObjectWords; ++j) {
    if (ends_sentence(tokens[j]) || !is_word(tokens[j])) return false;
    const std::string w = without_apostrophes(tokens[j].text);
    if (w == "of") return j + 1 < tokens.size() && tokens[j + 1].kind == TokenKind::Number;
    if (words > 0 && names_stated_value(tokens, j, tokens.size())) return true;
    if (is_boundary_word(w)) return false;
    ++words;
  }
  return false;
}

}  // namespace

std::pair<std::size_t, std::size_t> find_question_verb(std::span<const Token> tokens) {
  std::size_t start = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if (is_word(tokens[k]) && is_question_verb(tokens[k].text) && !names_numbered_state(tokens, k) &&
        asks_by_get(tokens, k) && !states_purpose_target(tokens, k) && !opens_relative_clause(tokens, k))
      start = k;
  std::size_t end = tokens.size();
  for (std::size_t k = start + 1; k < tokens.size(); ++k) {
    if (ends_sentence(tokens[k])) {
      end = k;
      break;
    }
  }
  return {start, end};
}

namespace {

// Where the clause that ends in the "?" at `q` begins: after the last mark that ends a clause, or
// after the last stated value and its unit ("n=0.5 mol V=10 L P?" asks for P alone). A value that
// a boundary word leads ("lift coefficient at 5 degrees angle of attack?") is a condition of the
// asked quantity, inside its clause. Words that go on from the value with a preposition of what or
// where, a conjunction or a word of place ("0.05 m³/s of water?", "20 W/m²K outside?", "and both
// faces at 50 °C?") still describe the values, so the clause's own start names what is asked
// ("Hydraulic power of a pump delivering ...?").
std::size_t asked_clause_start(std::span<const Token> tokens, std::size_t q) {
  const auto stated_value = [&](std::size_t k) {
    return tokens[k].kind == TokenKind::Number &&
           !(k > 0 && is_word(tokens[k - 1]) && is_boundary_word(without_apostrophes(tokens[k - 1].text)));
  };
  std::size_t from = q;
  while (from > 0 && !ends_clause(tokens[from - 1]) && !stated_value(from - 1)) --from;
  if (from == 0 || !stated_value(from - 1)) return from;
  const std::optional<UnitReading> unit = read_unit_text(tokens, q, from - 1);
  const std::size_t after = std::min(q, from + (unit ? unit->token_count : 0));
  if (after == q || !is_word(tokens[after])) return after;
  // "0.05 m³/s of water", "through water", "and both faces at ...": what the value is of, where it
  // is and the values joined to it ("for the dynamic pressure?" says what the values are for).
  static const std::unordered_set<std::string_view> describing = {
      "of", "and", "in", "at", "on", "through", "between", "across", "along", "into", "onto", "over", "within"};
  const std::string w = without_apostrophes(tokens[after].text);
  // "a 3 m² wall at 35 °C ...?": a value after an article is the size of the thing named after it.
  const bool attribute =
      from >= 2 && is_word(tokens[from - 2]) && (tokens[from - 2].text == "a" || tokens[from - 2].text == "an");
  if (!describing.contains(w) && !is_place_word(w) && !attribute) return after;
  std::size_t clause = from;
  while (clause > 0 && !ends_clause(tokens[clause - 1])) --clause;
  return clause;
}

// "..., and a characteristic length of 5 cm?", "..., 40 % RH and 101.325 kPa?": a clause whose
// quantity is followed by "of", "is" or "and" and then by the value that ends the question states
// that value; the "?" only closes the list of what is given. ("Pressure at a depth of 10 m?" asks
// for the pressure: its value belongs to the depth.)
bool names_value_ending_clause(std::span<const Token> tokens, const QuantityPhrase& phrase, std::size_t q) {
  if (phrase.head.empty() || !phrase.qualifier.empty()) return false;
  std::size_t v = q;
  while (v > 0 && tokens[v - 1].kind != TokenKind::Number) --v;
  if (v < 3) return false;
  const std::size_t value = v - 1;
  const std::optional<UnitReading> unit = read_unit_text(tokens, q, value);
  const bool percent = value + 1 < q && tokens[value + 1].raw == "%";
  if (value + 1 + (percent ? 1 : unit ? unit->token_count : 0) != q) return false;
  static const WordTable leads = {"of", "is", "are", "was", "were", "be", "and"};
  return is_word(tokens[value - 1]) && in_table(leads, tokens[value - 1].text) && is_word(tokens[value - 2]) &&
         without_apostrophes(tokens[value - 2].text) == phrase.head.back();
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> arrow_names(std::span<const Token> tokens) {
  for (std::size_t k = tokens.size(); k-- > 0;) {
    const bool arrow = tokens[k].raw == "\u2192" || (tokens[k].raw == ">" && k > 0 && !tokens[k].spaced &&
                                                     (tokens[k - 1].raw == "-" || tokens[k - 1].raw == "="));
    if (!arrow) continue;
    // "hot 150->90 C" runs from one value to another.
    if (k + 1 >= tokens.size() || !is_word(tokens[k + 1])) return std::nullopt;
    std::size_t stop = k + 1;
    while (stop < tokens.size() && !ends_sentence(tokens[stop])) ++stop;
    return std::make_pair(k + 1, stop);
  }
  return std::nullopt;
}

std::size_t end_before_closing_aside(std::span<const Token> tokens, std::size_t q) {
  if (q < 2 || tokens[q - 1].raw != ")") return q;
  bool value = false;
  for (std::size_t k = q - 1; k-- > 0;) {
    if (tokens[k].raw == ")" || ends_sentence(tokens[k])) return q;
    if (tokens[k].kind == TokenKind::Number) value = true;
    if (tokens[k].raw == "(") return value && k > 0 && is_word(tokens[k - 1]) ? k : q;
  }
  return q;
}

bool states_a_condition(std::span<const Token> tokens, std::size_t from, std::size_t mark) {
  if (from >= mark || !is_word(tokens[from]) || tokens[from].text == "for" || !is_boundary_word(tokens[from].text))
    return false;
  return std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(mark),
                     [](const Token& t) { return t.kind == TokenKind::Number; });
}

std::vector<std::string> asked_words(std::span<const Token> tokens) { return asked_phrase(tokens).head; }

QuantityPhrase asked_phrase(std::span<const Token> tokens) {
  const auto [start, end] = find_question_verb(tokens);
  // "Solve the Colebrook equation for the friction factor": what is solved for is asked; and
  // "convert a dynamic viscosity of 1.8 cP to kinematic": what it is converted to.
  if (start < tokens.size() && (tokens[start].text == "solve" || tokens[start].text == "convert")) {
    const bool solve = tokens[start].text == "solve";
    for (std::size_t k = start + 1; k < end; ++k)
      if (is_word(tokens[k]) && (solve ? tokens[k].text == "for" : tokens[k].text == "to" || tokens[k].text == "into"))
        return filler_words(tokens, k + 1, end);
  }
  if (start < tokens.size() && is_word(tokens[start]) && is_question_verb(tokens[start].text))
    return filler_words(tokens, start + 1, end);
  // Without a question verb, the name an arrow points to is what is asked.
  if (const std::optional<std::pair<std::size_t, std::size_t>> named = arrow_names(tokens))
    return filler_words(tokens, named->first, named->second);
  // Without a question verb, a clause that ends in "?" ("..., reynolds number?") is what is asked.
  for (std::size_t mark = tokens.size(); mark-- > 1;) {
    if (tokens[mark].raw != "?") continue;
    const std::size_t q = end_before_closing_aside(tokens, mark);
    // "LMTD = ?", "T2 = ?": the name written before an empty "=" is what is asked.
    if (q >= 2 && tokens[q - 1].raw == "=" && is_word(tokens[q - 2])) return filler_words(tokens, q - 2, q - 1);
    std::size_t from = asked_clause_start(tokens, q);
    if (states_a_condition(tokens, from, mark)) break;
    // "mu 0.001 for Re?": what the values are for is asked.
    if (from + 1 < q && tokens[from].text == "for" && is_word(tokens[from + 1])) ++from;
    // "kinematic viscosity of glycerin, mu = 1.41 Pa s, rho = 1260 kg/m3?" ends in a stated value.
    if (from >= q || !is_word(tokens[from]) || names_stated_value(tokens, from, q)) break;
    QuantityPhrase phrase = filler_words(tokens, from, q);
    if (names_value_ending_clause(tokens, phrase, q)) break;
    return phrase;
  }
  if (tokens.empty() || !is_word(tokens[0]) || is_opening_word(tokens[0].text)) return {};
  return filler_words(tokens, start, end);
}

namespace {

bool opens_sentence(std::span<const Token> tokens, std::size_t k) {
  return k < tokens.size() && (k == 0 || ends_sentence(tokens[k - 1]));
}

}  // namespace

QuantityPhrase filler_words(std::span<const Token> tokens, std::size_t start, std::size_t limit) {
  constexpr std::size_t kHeadLimit = 8;
  constexpr std::size_t kQualifierLimit = 6;
  QuantityPhrase phrase;
  const std::size_t end = std::min(tokens.size(), limit);
  std::size_t k = start;
  while (k < end) {
    const Token& t = tokens[k];
    if (is_word(t)) {
      std::string w = without_apostrophes(t.text);
      if (phrase.head.empty()) {
        if (is_lead_filler(w)) {
          ++k;
          continue;
        }
      } else if (is_boundary_word(w) || states_a_value(tokens, k) || names_stated_value(tokens, k, end) ||
                 verb_before_article(tokens, k, end)) {
        break;
      }
      phrase.head.push_back(std::move(w));
      ++k;
      if (phrase.head.size() == kHeadLimit) break;
      continue;
    }
    // Numbers and a stray mark before the quantity's first word are part of how people write it.
    if (phrase.head.empty() && (t.kind == TokenKind::Number || t.raw == "'" || t.raw == "%")) {
      ++k;
      continue;
    }
    // "Find: the Nusselt number": a colon after a verb that opens its sentence labels what follows
    // as the asked part ("flame temperature estimate: T0 = 300 K" lists stated values instead).
    if (k == start && t.raw == ":" && opens_sentence(tokens, start - 1)) {
      ++k;
      continue;
    }
    // A word or two in brackets inside the name ("the specific (absolute) humidity") is an aside.
    if (!phrase.head.empty() && t.raw == "(") {
      std::size_t close = k + 1;
      while (close < end && close < k + 4 && is_word(tokens[close])) ++close;
      if (close > k + 1 && close < end && tokens[close].raw == ")") {
        k = close + 1;
        continue;
      }
    }
    break;
  }
  if (k < end) {
    const std::string& at = tokens[k].text;
    if (at == "of" || at == "in" || at == "for" || at == "about" || at == "around") {
      for (std::size_t q = k + 1; q < end && is_word(tokens[q]); ++q) {
        if (phrase.qualifier.size() >= kQualifierLimit) break;
        std::string w = without_apostrophes(tokens[q].text);
        if (is_qualifier_skip(w)) continue;
        if (is_boundary_word(w) || names_stated_value(tokens, q, end)) break;
        phrase.qualifier.push_back(std::move(w));
      }
    }
  }
  return phrase;
}

// ---------------------------------------------------------------------------------------------
// [3] Values and the words around them

namespace {

// Appends the reading forms of a context word's pieces; false when the walk must stop here.
bool take_context_token(const Token& t, float weight, std::vector<ContextWord>& out) {
  for (std::string_view part : split_on(t.text, '-')) {
    std::string w = normalize_word(without_apostrophes(part));
    if (w.empty() || is_stop_word(w)) continue;
    out.push_back({std::move(w), weight});
  }
  return true;
}

enum class Step { Stop, Pass, Take };

Step context_step(const Token& t) {
  if (ends_clause(t)) return Step::Stop;
  if (t.kind == TokenKind::Symbol) return Step::Pass;
  if (t.kind == TokenKind::Number || t.kind == TokenKind::Group) return Step::Stop;
  if (t.text == "and") return Step::Stop;
  return Step::Take;
}

// "600 K in large surroundings at 300 K", "a plate at 60 °C in still air at 20 °C": a
// phrase that a preposition opens after the value and that runs on through "at" into the next
// value names that value. A name right after the value ("40 % relative humidity is at 101 kPa",
// "20 MPa gauge at 20 °C") is still this value's.
bool runs_into_next_value(std::span<const Token> tokens, std::size_t start) {
  constexpr std::size_t kPhraseLimit = 6;
  if (start >= tokens.size() || tokens[start].kind != TokenKind::Word || !is_boundary_word(tokens[start].text) ||
      tokens[start].text == "at" || tokens[start].text == "and")
    return false;
  std::size_t words = 0;
  for (std::size_t k = start; k < tokens.size() && words <= kPhraseLimit; ++k) {
    const Token& t = tokens[k];
    if (t.kind == TokenKind::Number) return words >= 2 && tokens[k - 1].text == "at";
    if (context_step(t) == Step::Stop) return false;
    if (t.kind == TokenKind::Word) ++words;
  }
  return false;
}

}  // namespace

std::vector<ContextWord> context_words(std::span<const Token> tokens, std::size_t p, std::size_t skip) {
  std::vector<ContextWord> out;
  std::size_t taken = 0;
  for (std::size_t k = std::min(p, tokens.size()); k-- > 0 && taken < 6;) {
    const Step step = context_step(tokens[k]);
    if (step == Step::Stop) break;
    // "LMTD of a counterflow exchanger: oil 120 °C in": a colon before the value's own words
    // closes the heading that the list of values comes under ("rho: 1000" names the value).
    if (taken > 0 && tokens[k].raw == ":") break;
    if (step == Step::Pass) continue;
    take_context_token(tokens[k], taken < 2 ? 1.0f : 0.8f, out);
    ++taken;
  }
  taken = 0;
  std::vector<ContextWord> after;
  for (std::size_t k = p + skip + 1; k < tokens.size() && taken < 3; ++k) {
    const Step step = context_step(tokens[k]);
    // "inside surface 20C outside surface -5C": words that run on into the next value name it;
    // "20 MPa gauge at 20 °C" links the next value with "at", so "gauge" stays with this one.
    if (step == Step::Stop && tokens[k].kind == TokenKind::Number && tokens[k - 1].kind == TokenKind::Word &&
        !is_stop_word(tokens[k - 1].text))
      after.clear();
    if (step == Step::Stop) break;
    if (step == Step::Pass) continue;
    take_context_token(tokens[k], taken == 0 ? 1.5f : 0.5f, after);
    ++taken;
  }
  if (runs_into_next_value(tokens, p + skip + 1)) after.clear();
  out.insert(out.end(), after.begin(), after.end());
  return out;
}

float context_score(std::span<const ContextWord> context, const WordSet& words, const WordWeights& weights) {
  if (context.empty() || words.empty()) return 0.0f;
  float sum = 0.0f;
  std::vector<std::string_view> counted;
  for (const ContextWord& c : context) {
    if (!words.contains(c.word)) continue;
    if (std::find(counted.begin(), counted.end(), c.word) != counted.end()) continue;
    counted.push_back(c.word);
    const auto w = weights.find(c.word);
    const float f = w == weights.end() ? 1.0f : std::max(w->second, 0.5f);
    sum += c.weight * f;
  }
  return sum;
}

Assignment assign_quantities(const std::vector<std::vector<float>>& scores, float margin, bool only_open_runners_up) {
  const std::size_t rows = scores.size();
  const std::size_t cols = rows == 0 ? 0 : scores[0].size();
  std::vector<bool> row_closed(rows, false), row_marked(rows, false);
  std::vector<bool> col_closed(cols, false), col_marked(cols, false);
  Assignment result;
  // Each round places a value or marks one; with `only_open_runners_up` a placement may settle
  // a tie that marked another, so the marks are cleared and every open value is looked at again.
  for (std::size_t round = 0; round < rows + cols + (only_open_runners_up ? (rows + 1) * (rows + cols) : 0); ++round) {
    std::size_t bi = 0, bj = 0;
    float best = 0.0f;
    bool found = false;
    for (std::size_t i = 0; i < rows; ++i) {
      if (row_closed[i] || row_marked[i]) continue;
      for (std::size_t j = 0; j < cols; ++j) {
        if (col_closed[j] || col_marked[j]) continue;
        const float s = scores[i][j];
        if (s > 0.0f && (!found || s > best)) {
          best = s;
          bi = i;
          bj = j;
          found = true;
        }
      }
    }
    if (!found) break;
    float r2 = 0.0f, c2 = 0.0f;
    for (std::size_t j = 0; j < cols; ++j)
      if (j != bj && !(only_open_runners_up && col_closed[j]) && scores[bi][j] > r2) r2 = scores[bi][j];
    for (std::size_t i = 0; i < rows; ++i)
      if (i != bi && !(only_open_runners_up && row_closed[i]) && scores[i][bj] > c2) c2 = scores[i][bj];
    if (r2 * margin > best) {
      row_marked[bi] = true;
    } else if (c2 * margin > best) {
      col_marked[bj] = true;
    } else {
      row_closed[bi] = true;
      col_closed[bj] = true;
      result.pairs.emplace_back(bi, bj);
      if (only_open_runners_up) {
        std::fill(row_marked.begin(), row_marked.end(), false);
        std::fill(col_marked.begin(), col_marked.end(), false);
      }
    }
  }
  for (std::size_t i = 0; i < rows; ++i)
    if (!row_closed[i]) result.open_rows.push_back(i);
  for (std::size_t j = 0; j < cols; ++j)
    if (!col_closed[j]) result.open_columns.push_back(j);
  return result;
}

// ---------------------------------------------------------------------------------------------
// [4] Word lists and sets

std::string without_apostrophes(std::string_view w) {
  std::string out;
  out.reserve(w.size());
  for (char c : w)
    if (c != '\'') out += c;
  return out;
}

std::vector<std::string_view> split_on(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t at = text.find(separator, begin);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(begin));
      return parts;
    }
    parts.push_back(text.substr(begin, at - begin));
    begin = at + 1;
  }
}

WordSet to_word_set(std::span<const std::string> words) { return WordSet(words.begin(), words.end()); }

std::vector<std::string> plain_words(std::span<const Token> tokens) {
  std::vector<std::string> out;
  for (const Token& t : tokens) {
    if (!is_word(t)) continue;
    for (std::string_view piece : split_on(t.text, '-')) {
      std::string w = without_apostrophes(piece);
      if (!w.empty()) out.push_back(std::move(w));
    }
  }
  return out;
}

namespace {

// Pack phrases are mostly plain ASCII words; for those the tokenizer's words are the pieces
// between blanks, hyphens and underscores, lower-cased, without apostrophes. Digits (numbers are
// no words), other characters and doubled apostrophes take the tokenizer's road.
bool simple_phrase(std::string_view text) {
  if (text.size() > 200) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter || c == ' ' || c == '-' || c == '_') continue;
    if (c == '\'' && (i + 1 >= text.size() || text[i + 1] != '\'')) continue;
    return false;
  }
  return true;
}

std::vector<std::string> simple_phrase_words(std::string_view text) {
  std::vector<std::string> words;
  words.reserve(1 + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
                  return c == ' ' || c == '-' || c == '_';
                })));
  // A simple phrase is at most 200 bytes: each word is gathered on the stack.
  char current[200];
  std::size_t n = 0;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '_') {
      if (n > 0) words.emplace_back(current, n);
      n = 0;
    } else if (c != '\'') {
      current[n++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  if (n > 0) words.emplace_back(current, n);
  return words;
}

}  // namespace

bool may_occur_in(std::string_view phrase, const WordSet& words) {
  if (!simple_phrase(phrase)) return true;
  // Every label phrase is tried against every question: the first word is built on the stack
  // (a simple phrase is at most 200 bytes).
  char first[200];
  std::size_t n = 0;
  for (char c : phrase) {
    if (c == ' ' || c == '-' || c == '_') {
      if (n > 0) break;
    } else if (c != '\'') {
      first[n++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return n > 0 && words.contains(std::string_view(first, n));
}

PreparedPhrase prepare_phrase(std::string_view phrase) {
  PreparedPhrase prepared{std::string(phrase), std::nullopt, text_words(phrase)};
  // The first word of a simple phrase is the first of its words (both skip empty pieces).
  if (simple_phrase(phrase)) prepared.first_word = prepared.words.empty() ? std::string() : prepared.words[0];
  return prepared;
}

bool may_occur_in(const PreparedPhrase& phrase, const WordSet& words) {
  if (!phrase.first_word) return true;
  return !phrase.first_word->empty() && words.contains(*phrase.first_word);
}

std::vector<std::string> text_words(std::string_view text) {
  if (simple_phrase(text)) return simple_phrase_words(text);
  std::string lowered = text::to_lower(text);
  for (char& c : lowered)
    if (c == '-' || c == '_') c = ' ';
  return plain_words(tokenize_question(lowered));
}

std::vector<std::string> hyphen_parts(std::string_view word) {
  std::vector<std::string> out;
  for (std::string_view piece : split_on(word, '-')) out.push_back(normalize_word(piece));
  return out;
}

bool is_content_word(std::string_view w) {
  return text::count_code_points(w) > 2 && !is_stop_word(w) && !is_list_word(w);
}

void add_content_word(WordSet& set, std::string_view w) {
  std::string n = normalize_word(w);
  if (is_stop_word(n) || is_list_word(n)) return;
  set.insert(std::move(n));
}

std::optional<std::string> first_new_content_word(std::vector<std::string> words, const WordSet& known) {
  for (std::string& w : words)
    if (is_content_word(w) && !known.contains(w)) return std::move(w);
  return std::nullopt;
}

std::vector<ContentWord> content_words(std::string_view text) {
  std::vector<ContentWord> out;
  for (const Token& t : tokenize_question(text)) {
    if (!is_word(t)) continue;
    const std::string w = without_apostrophes(t.text);
    if (w.find('-') != std::string::npos) {
      for (std::string_view piece : split_on(w, '-')) {
        std::string n = normalize_word(piece);
        if (is_content_word(n)) out.push_back({std::move(n), w});
      }
    }
    std::string n = normalize_word(w);
    if (is_content_word(n) && !is_stop_word(w)) out.push_back({std::move(n), std::nullopt});
  }
  return out;
}

WordSet input_words(const ProcedureInput& input) {
  WordSet set;
  for (std::string& w : phrase_words(input.meaning)) set.insert(std::move(w));
  for (std::string& piece : symbol_pieces(input.symbol)) set.insert(std::move(piece));
  return set;
}

std::vector<std::string> symbol_pieces(std::string_view symbol) {
  const std::string lowered = text::to_lower(symbol);
  std::vector<std::string> pieces;
  for (std::string_view piece : split_on(lowered, '_'))
    if (!piece.empty()) pieces.push_back(normalize_word(piece));
  return pieces;
}

bool contains_run(std::span<const std::string> words, std::span<const std::string> needle) {
  if (needle.empty() || needle.size() > words.size()) return false;
  for (std::size_t s = 0; s + needle.size() <= words.size(); ++s)
    if (std::equal(needle.begin(), needle.end(), words.begin() + static_cast<std::ptrdiff_t>(s))) return true;
  return false;
}

std::optional<std::string> find_phrase_in_words(std::span<const std::string> phrases,
                                                std::span<const std::string> words) {
  for (const std::string& phrase : phrases) {
    std::vector<std::string> p = text_words(phrase);
    for (std::string& w : p) w = normalize_word(w);
    if (contains_run(words, p)) return phrase;
  }
  return std::nullopt;
}

bool entry_has_word(std::span<const IndexEntry> entries, std::size_t index, std::string_view word) {
  if (index >= entries.size()) return false;
  for (const WordGroup& g : entries[index].groups)
    if (g.words.contains(word)) return true;
  return false;
}

std::size_t shared_word_count(const WordSet& a, const WordSet& b) {
  if (b.empty()) return 0;
  std::size_t n = 0;
  for (const std::string& w : a)
    if (b.contains(w)) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// [5] Inputs still open

bool is_list_type(std::string_view type) { return type == "vector" || type == "matrix" || type == "edges"; }
bool is_number_type(std::string_view type) { return type.empty() || type == "number" || type == "integer"; }

namespace {

template <class Pred>
const ProcedureInput* first_unbound(std::span<const ProcedureInput> inputs, const BoundValues& bound, Pred pred) {
  for (const ProcedureInput& in : inputs)
    if (pred(in.type) && !bound.contains(in.symbol)) return &in;
  return nullptr;
}

}  // namespace

const ProcedureInput* first_unbound_list_input(std::span<const ProcedureInput> inputs, const BoundValues& bound) {
  return first_unbound(inputs, bound, is_list_type);
}
const ProcedureInput* first_unbound_number_input(std::span<const ProcedureInput> inputs, const BoundValues& bound) {
  return first_unbound(inputs, bound, is_number_type);
}
const ProcedureInput* first_unbound_choice_input(std::span<const ProcedureInput> inputs, const BoundValues& bound) {
  return first_unbound(inputs, bound, [](std::string_view t) { return t == "choice"; });
}

}  // namespace tq
