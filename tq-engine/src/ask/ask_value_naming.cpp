// Reads the words that stand right next to a stated value: a label phrase there names the value's
// quantity, and a comparative word ("colder", "times") or a "by" before it ("rises by 20 K") makes
// it a value relative to another. The readers then keep such a value off every symbol of another
// kind that merely shares its dimension (a radius is no diameter, a Rayleigh number no Reynolds
// number), and a relative value off every absolute symbol.
#include "ask_value_naming.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "ask_clauses.h"
#include "ask_quantity.h"
#include "ask_terms.h"
#include "pack.h"

namespace tq {

namespace {

// Words that may stand between a quantity's name and its value: "the radius is 0.05 m",
// "a diameter of 5 cm", "Re equal to 5000".
bool is_linking_word(std::string_view w) {
  static constexpr std::array<std::string_view, 19> kWords = {
      "is",   "are",  "was",   "were",  "be",            "been",    "of",     "equal",  "equals",  "to",
      "about", "approximately", "roughly", "around", "nearly", "almost", "exactly", "just", "only"};
  return std::find(kWords.begin(), kWords.end(), w) != kWords.end();
}

bool is_linking_symbol(std::string_view raw) { return raw == "=" || raw == ":" || raw == "~" || raw == "("; }

// A comparative right after a value ties it to another value.
bool is_comparative(std::string_view w) {
  static constexpr std::array<std::string_view, 31> kWords = {
      "colder",  "hotter",  "warmer",   "cooler",  "higher",    "lower",    "greater", "larger",
      "smaller", "bigger",  "more",     "less",    "fewer",     "faster",   "slower",  "longer",
      "shorter", "thicker", "thinner",  "wider",   "narrower",  "deeper",   "shallower", "heavier",
      "lighter", "denser",  "times",    "rise",    "increase",  "decrease", "reduction"};
  return std::find(kWords.begin(), kWords.end(), w) != kWords.end();
}

// Words that make a following "by" the size of a change ("rises by 20 K"), not a size ("3 m by
// 5 m") or a means ("separated by 12 m^2 of wall").
bool is_change_word(std::string_view w) {
  static constexpr std::array<std::string_view, 46> kWords = {
      "rise",     "rises",     "rose",     "risen",    "raise",   "raised",  "raises",  "increase", "increases",
      "increased", "drop",     "drops",    "dropped",  "fall",    "falls",   "fell",    "decrease", "decreases",
      "decreased", "reduce",   "reduces",  "reduced",  "lower",   "lowered", "higher",  "heated",   "cooled",
      "warmed",   "chilled",   "changes",  "changed",  "exceeds", "hotter",  "colder",  "warms",    "warm",
      "cools",    "cool",      "heats",    "climbs",   "climbed", "goes",    "went",    "gains",    "gained",
      "grows"};
  return std::find(kWords.begin(), kWords.end(), w) != kWords.end();
}

// Words of a symbol's vocabulary that make it a difference between two values.
bool names_a_difference(const WordSet& vocabulary) {
  for (std::string_view w : {"difference", "drop", "rise", "change", "loss", "increase", "gain"})
    if (vocabulary.contains(w)) return true;
  return false;
}

// The word's pieces as label phrases are read: "-" and "_" part them ("Ra_L" is "ra l").
void append_pieces(const Token& t, std::vector<std::string>& out) {
  std::string text = t.text;
  std::replace(text.begin(), text.end(), '_', '-');
  for (std::string_view piece : split_on(text, '-')) {
    std::string w = without_apostrophes(piece);
    if (!w.empty()) out.push_back(std::move(w));
  }
}

std::string joined(std::span<const std::string> words) {
  std::string run;
  for (const std::string& w : words) {
    if (!run.empty()) run += ' ';
    run += w;
  }
  return run;
}

struct Found {
  const LabelRun* label = nullptr;
  std::vector<std::string> words;
  bool shared = false;  // "inner and outer radii": the name is shared by two values
};

// "inner and outer radii of 2.5 cm and 3 cm": a role word joined by "and" or "or" to the name
// before it names one of two values, not this one alone, so only the kind is named.
void mark_shared(Found& found, std::span<const std::string> before) {
  if (found.label == nullptr || found.words.size() >= before.size()) return;
  const std::string& joiner = before[before.size() - found.words.size() - 1];
  found.shared = joiner == "and" || joiner == "or";
}

// The longest label among the runs that end at the last word (backward) or start at the first
// (forward) whose kind has the value's dimension.
Found longest_label(const Pack& pack, const ReaderIndex& index, std::span<const std::string> words, bool ending,
                    const Dimensions& dims) {
  const std::size_t most = std::min(words.size(), index.longest_label);
  for (std::size_t n = most; n >= 1; --n) {
    const std::span<const std::string> run = ending ? words.subspan(words.size() - n) : words.first(n);
    const auto it = index.label_runs.find(joined(run));
    if (it == index.label_runs.end()) continue;
    const QuantityKind* kind = find_kind(pack, it->second.kind);
    if (kind == nullptr || kind->dim != dims) continue;
    return Found{&it->second, std::vector<std::string>(run.begin(), run.end())};
  }
  return {};
}

// The word pieces of the words that stand together before `end` (not included), nearest last.
std::vector<std::string> words_before(std::span<const Token> tokens, std::size_t end, std::size_t limit) {
  std::vector<std::string> reversed;
  for (std::size_t k = end; k > 0 && reversed.size() < limit; --k) {
    const Token& t = tokens[k - 1];
    if (t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "'")) continue;
    if (t.kind != TokenKind::Word) break;
    std::vector<std::string> pieces;
    append_pieces(t, pieces);
    reversed.insert(reversed.end(), pieces.rbegin(), pieces.rend());
  }
  return {reversed.rbegin(), reversed.rend()};
}

std::vector<std::string> words_from(std::span<const Token> tokens, std::size_t start, std::size_t limit) {
  std::vector<std::string> words;
  for (std::size_t k = start; k < tokens.size() && words.size() < limit; ++k) {
    const Token& t = tokens[k];
    if (t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "'")) continue;
    if (t.kind != TokenKind::Word) break;
    append_pieces(t, words);
  }
  return words;
}

Found name_before(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens, std::size_t position,
                  const Dimensions& dims) {
  const std::size_t limit = index.longest_label;
  // The name may end right at the value ("leaves at 40 °C") or before its linking words.
  const std::vector<std::string> right_before = words_before(tokens, position, limit + 2);
  Found found = longest_label(pack, index, right_before, true, dims);
  mark_shared(found, right_before);
  if (found.label != nullptr) return found;
  std::size_t end = position;
  while (end > 0) {
    const Token& t = tokens[end - 1];
    const bool linking = t.kind == TokenKind::Word ? is_linking_word(t.text)
                                                   : t.kind == TokenKind::Symbol && is_linking_symbol(t.raw);
    if (!linking) break;
    --end;
  }
  if (end == position) return {};
  const std::vector<std::string> before = words_before(tokens, end, limit + 2);
  found = longest_label(pack, index, before, true, dims);
  mark_shared(found, before);
  return found;
}

Found name_after(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens, std::size_t start,
                 const Dimensions& dims) {
  // "inside surface 22C outside surface 2C": words that run straight on into the next value name it.
  std::size_t end = start;
  while (end < tokens.size() && tokens[end].kind == TokenKind::Word) ++end;
  if (end > start && end < tokens.size() && tokens[end].kind == TokenKind::Number && !is_stop_word(tokens[end - 1].text))
    return {};
  const bool opened_by_in = start < tokens.size() && tokens[start].kind == TokenKind::Word && tokens[start].text == "in";
  if (opened_by_in) ++start;
  Found found = longest_label(pack, index, words_from(tokens, start, index.longest_label), false, dims);
  if (found.label == nullptr) return found;
  // "inside surface 20C outside surface -5C": a name that a value follows is that value's.
  std::size_t pieces = 0, k = start;
  for (; k < tokens.size() && pieces < found.words.size(); ++k) {
    if (tokens[k].kind != TokenKind::Word) continue;
    std::vector<std::string> parts;
    append_pieces(tokens[k], parts);
    pieces += parts.size();
  }
  // The name may go on a word ("outside surface -5C") before the value it names.
  for (std::size_t more = 0; more < 2 && k < tokens.size() && tokens[k].kind == TokenKind::Word &&
                             !is_boundary_word(tokens[k].text) && !is_linking_word(tokens[k].text);
       ++more)
    ++k;
  // "600 K in large surroundings at 300 K": a name that "in" opens and "at" ties to the next
  // value is that value's.
  while (k < tokens.size() && (tokens[k].raw == "=" || tokens[k].raw == ":" ||
                               (tokens[k].kind == TokenKind::Word &&
                                (is_linking_word(tokens[k].text) || (opened_by_in && tokens[k].text == "at")))))
    ++k;
  if (k < tokens.size() && tokens[k].kind == TokenKind::Number) return {};
  return found;
}

// "a 20 mm tube", "150 mm pipeline", "12mm copper tube": a pipe's size in millimetres, centimetres
// or inches written right before the pipe (past its material and shape) is its diameter; a metre
// or more there ("a 25 m pipe") may be its length, so it is left to the words around it.
Found conduit_size(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens, std::size_t position,
                   std::size_t skip, const Dimensions& dims) {
  static constexpr std::array<std::string_view, 6> kSizeUnits = {"mm", "cm", "in", "inch", "inches", "m"};
  static constexpr std::array<std::string_view, 11> kConduits = {"pipe", "pipes", "tube", "tubes", "tubing", "pipeline",
                                                                 "line", "duct", "hose", "main", "conduit"};
  static constexpr std::array<std::string_view, 9> kShapes = {"round", "circular", "smooth", "straight", "horizontal",
                                                              "vertical", "drawn", "commercial", "plain"};
  const auto in = [](const auto& list, std::string_view w) { return std::find(list.begin(), list.end(), w) != list.end(); };
  if (skip != 1 || position + 1 >= tokens.size() || !in(kSizeUnits, tokens[position + 1].text)) return {};
  // Below a metre a size in metres is a bore too ("a 0.2 m pipe"); a longer one may be its length.
  if (tokens[position + 1].text == "m" && !(tokens[position].number < 1.0)) return {};
  std::size_t k = position + 2;
  std::size_t shape_words = 0;
  while (k < tokens.size() && tokens[k].kind == TokenKind::Word && !in(kConduits, tokens[k].text) && shape_words < 2) {
    ++shape_words;
    ++k;
  }
  if (k >= tokens.size() || tokens[k].kind != TokenKind::Word || !in(kConduits, tokens[k].text)) return {};
  if (shape_words > 0) {
    const WordSet passed = passed_over_words(pack);
    for (std::size_t j = position + 2; j < k; ++j)
      for (std::string_view piece : split_on(tokens[j].text, '-'))
        if (!in(kShapes, piece) && !passed.contains(normalize_word(piece))) return {};
  }
  const std::vector<std::string> diameter = {"diameter"};
  return longest_label(pack, index, diameter, false, dims);
}

bool stated_relative(std::span<const Token> tokens, std::size_t position, std::size_t skip) {
  const std::size_t next = position + skip + 1;
  if (next < tokens.size() && tokens[next].kind == TokenKind::Word && is_comparative(tokens[next].text)) return true;
  if (position < 2) return false;
  const Token& before = tokens[position - 1];
  const Token& word = tokens[position - 2];
  return before.kind == TokenKind::Word && before.text == "by" && word.kind == TokenKind::Word &&
         is_change_word(word.text);
}

bool word_is(std::span<const Token> tokens, std::size_t k, std::initializer_list<std::string_view> words) {
  if (k >= tokens.size()) return false;
  const Token& t = tokens[k];
  const std::string_view w = t.kind == TokenKind::Word ? std::string_view(t.text) : std::string_view(t.raw);
  return std::find(words.begin(), words.end(), w) != words.end();
}

// A factor that counts one value from another: "ten times", "an order of magnitude", "50 %".
bool ends_factor(std::span<const Token> tokens, std::size_t k) {
  return word_is(tokens, k, {"times", "magnitude", "%", "twice", "thrice", "half"});
}

// "ten times higher than 20000", "an order of magnitude above 2000", "twice 5 m", "three times as
// large as 0.2 m": the value after the factor's comparison is the one counted from.
bool counted_from(std::span<const Token> tokens, std::size_t position) {
  const std::size_t k = position;
  if (k >= 1 && word_is(tokens, k - 1, {"twice", "thrice", "double", "triple", "times"})) return true;
  if (k >= 3 && word_is(tokens, k - 1, {"than"}) && is_comparative(tokens[k - 2].text) && ends_factor(tokens, k - 3))
    return true;
  if (k >= 2 && word_is(tokens, k - 1, {"above", "below", "over", "under"}) && ends_factor(tokens, k - 2)) return true;
  return k >= 4 && word_is(tokens, k - 1, {"as"}) && word_is(tokens, k - 3, {"as"}) && ends_factor(tokens, k - 4);
}

}  // namespace

// "r = 2.5 cm", "R: 0.05 m": the letter books write for a radius names one when it stands for a
// length, though as a plain number it is a compression ratio; so a radius is never read as the
// diameter or the length of a formula that has no radius.
Found radius_letter(const Pack& pack, std::span<const Token> tokens, std::size_t position, const Dimensions& dims) {
  static const LabelRun radius{"radius", "plain"};
  if (position < 2 || (tokens[position - 1].raw != "=" && tokens[position - 1].raw != ":")) return {};
  if (tokens[position - 2].kind != TokenKind::Word || tokens[position - 2].text != "r") return {};
  const QuantityKind* kind = find_kind(pack, radius.kind);
  if (kind == nullptr || kind->dim != dims) return {};
  return Found{&radius, {"r"}};
}

ValueNaming read_value_naming(const Pack& pack, const ReaderIndex& index, std::span<const Token> tokens,
                              std::size_t position, std::size_t skip, const Dimensions& dims) {
  ValueNaming naming;
  naming.reference = counted_from(tokens, position);
  naming.relative = naming.reference || stated_relative(tokens, position, skip);
  // "the momentum thickness 15 cm from the leading edge": a value that says where something is
  // measured is a position, whatever the quantity named before it.
  const std::size_t next = position + skip + 1;
  const bool position_of = next < tokens.size() && tokens[next].kind == TokenKind::Word &&
                           (tokens[next].text == "from" || tokens[next].text == "away");
  // A pipe's size right before the pipe comes first: in "what length of 0.2 m pipe" the name
  // before the value is the asked quantity's.
  Found found = conduit_size(pack, index, tokens, position, skip, dims);
  if (found.label == nullptr && !position_of) {
    found = name_before(pack, index, tokens, position, dims);
    naming.named_before = found.label != nullptr;
  }
  if (found.label == nullptr) found = name_after(pack, index, tokens, position + skip + 1, dims);
  if (found.label == nullptr && !position_of) found = radius_letter(pack, tokens, position, dims);
  if (found.label != nullptr) {
    naming.named = *found.label;
    if (found.shared) naming.named->role = "plain";
    for (const std::string& w : found.words) {
      std::string n = normalize_word(w);
      if (!is_stop_word(n)) naming.words.push_back(std::move(n));
    }
  }
  return naming;
}

// The lengths a dimensionless group is formed on; "x" is the distance from a leading edge.
std::string length_basis_word(const std::string& w) {
  static const std::unordered_set<std::string_view> lengths = {
      "radius",  "diameter",  "width", "length", "distance", "height", "thickness", "chord",
      "span",    "perimeter", "depth", "side",   "x",        "hydraulic", "circumference", "radii"};
  if (!lengths.contains(w)) return {};
  if (w == "x") return "distance";
  if (w == "radii") return "radius";
  return w == "hydraulic" ? "hydraulic diameter" : w;
}

namespace {

// The length named in the words after "based on" that start at `k`.
std::string length_after_based_on(std::span<const Token> tokens, std::size_t k) {
  std::string found;
  for (std::size_t n = 0; k < tokens.size() && n < 6; ++k) {
    const Token& t = tokens[k];
    if (t.kind == TokenKind::Number || ends_sentence(t) || t.raw == ")" || t.raw == ",") break;
    if (t.kind != TokenKind::Word) continue;
    ++n;
    for (std::string_view piece : split_on(t.text, '-')) {
      const std::string basis = length_basis_word(normalize_word(std::string(piece)));
      if (basis == "hydraulic diameter") return basis;
      if (found.empty()) found = basis;
    }
  }
  return found;
}

bool based_on_at(std::span<const Token> tokens, std::size_t k) {
  return k + 1 < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].text == "based" &&
         tokens[k + 1].kind == TokenKind::Word && (tokens[k + 1].text == "on" || tokens[k + 1].text == "upon");
}

}  // namespace

std::string based_on_length(std::span<const Token> tokens, std::size_t position, std::size_t skip) {
  // Right after the value: "Re = 600 (based on radius)", "Re of 5e4, based on the width".
  for (std::size_t k = position + skip + 1, n = 0; k < tokens.size() && n < 2; ++k, ++n) {
    if (based_on_at(tokens, k)) return length_after_based_on(tokens, k + 2);
    if (tokens[k].raw != "(" && tokens[k].raw != ",") break;
  }
  // Before it in its sentence, with no other pure number between: "Re based on the tube radius is 25,000".
  for (std::size_t k = position; k > 0; --k) {
    const Token& t = tokens[k - 1];
    if (ends_sentence(t)) break;
    if (t.kind == TokenKind::Number) {
      const std::optional<UnitReading> unit = read_unit_text(tokens, tokens.size(), k - 1);
      if (!unit || is_dimensionless(unit->unit)) break;
    }
    if (based_on_at(tokens, k - 1)) return length_after_based_on(tokens, k + 1);
  }
  return {};
}

bool length_basis_differs(std::string_view based, std::string_view desc) {
  if (based.empty()) return false;
  std::vector<std::string> own;
  for (const std::string& w : phrase_words(desc))
    if (std::string basis = length_basis_word(w); !basis.empty()) own.push_back(std::move(basis));
  if (own.empty()) return false;
  const bool hydraulic = std::find(own.begin(), own.end(), "hydraulic diameter") != own.end();
  if (hydraulic || based == "hydraulic diameter") return !(hydraulic && based == "hydraulic diameter");
  return std::find(own.begin(), own.end(), based) == own.end();
}

bool naming_allows(const Pack& pack, const ValueNaming& naming, const std::string& kind, const WordSet& vocabulary) {
  if (naming.reference) return false;
  if (naming.relative) {
    const QuantityKind* k = find_kind(pack, kind);
    if ((k == nullptr || !k->difference) && !names_a_difference(vocabulary)) return false;
  }
  if (!naming.named || naming.named->kind == kind) return true;
  return std::all_of(naming.words.begin(), naming.words.end(),
                     [&](const std::string& w) { return vocabulary.contains(w); });
}

}  // namespace tq
