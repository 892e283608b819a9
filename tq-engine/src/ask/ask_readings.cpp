// A formula's reading of a question: the asked label picks the target symbol, each stated
// quantity goes to the input whose kind has its dimension and whose words surround it, phrases
// imply values ("from rest"), defaults fill the rest unless the situation rules them out, and a
// formula that cannot place every stated quantity gives no reading at all, except a gauge value
// that only an absolute quantity could take: that reading asks for the absolute value.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "ask_length_basis.h"
#include "ask_outer_limits.h"
#include "ask_quantity.h"
#include "ask_sections.h"
#include "ask_substances.h"
#include "ask_terms.h"
#include "expr.h"
#include "num.h"
#include "pack.h"
#include "text.h"

namespace tq {

namespace {

std::string blank_underscores(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// "v2?" asks for the symbol of that name even where the formula gives it another role than the
// label does ("v2" is a downstream speed by its label, the outlet speed of a continuity formula).
const RelationSymbol* symbol_written_as_label(const Relation& relation, const AskedLabel& label) {
  std::string written;
  for (const std::string& w : label.words) written += w;
  for (const RelationSymbol& s : relation.symbols)
    if (s.kind == label.kind && symbol_form(s.name) == symbol_form(written)) return &s;
  // "find h per kg of dry air" in a formula with no quantity of the label's kind: the letter is
  // this formula's own symbol (an enthalpy here, not a film coefficient).
  const bool kind_absent = std::none_of(relation.symbols.begin(), relation.symbols.end(),
                                        [&](const RelationSymbol& s) { return s.kind == label.kind; });
  if (!kind_absent || label.words.size() != 1) return nullptr;
  for (const RelationSymbol& s : relation.symbols)
    if (s.name == label.words[0]) return &s;
  return nullptr;
}

// "the total pressure" of moist air: a label whose role this formula does not have (a total pressure
// is a stagnation pressure in a flow) still names the one symbol of its kind that the formula itself
// describes with every word of the label.
const RelationSymbol* symbol_described_by_label(const Relation& relation, const AskedLabel& label) {
  const RelationSymbol* found = nullptr;
  for (const RelationSymbol& s : relation.symbols) {
    if (s.kind != label.kind) continue;
    const std::vector<std::string> desc = phrase_words(s.desc);
    const bool described = std::all_of(label.words.begin(), label.words.end(), [&](const std::string& w) {
      return is_stop_word(w) || std::find(desc.begin(), desc.end(), normalize_word(w)) != desc.end();
    });
    if (!described) continue;
    if (found != nullptr) return nullptr;
    found = &s;
  }
  return found;
}

// "Find ε" with an exchanger's effectiveness: a letter that is the whole asked phrase names the
// formula's symbol of that name even where a label gives the letter another kind (emissivity);
// a formula that has a symbol of the label's kind never comes here.
// "parallel flow eps": the words before the letter may name the formula itself.
const RelationSymbol* symbol_asked_by_letter(const Relation& relation, const QuestionTerms& terms) {
  if (terms.asked.empty() || text::count_code_points(terms.asked.back()) > 3) return nullptr;
  const std::vector<std::string> name = phrase_words(relation.name);
  for (std::size_t i = 0; i + 1 < terms.asked.size(); ++i)
    for (std::string_view piece : split_on(terms.asked[i], '-'))
      if (std::find(name.begin(), name.end(), normalize_word(piece)) == name.end()) return nullptr;
  const std::string& letter = terms.asked.back();
  std::vector<std::string> names = {letter};
  for (std::string_view spelled : spelled_greek(letter)) names.emplace_back(spelled);
  for (const RelationSymbol& s : relation.symbols)
    if (std::find(names.begin(), names.end(), text::to_lower(s.name)) != names.end()) return &s;
  return nullptr;
}

// The target among the symbols of the asked kind and role; a tie in shared words is no target.
// "the velocity in the second section", "the mean velocity downstream", "what speed does the water
// leave the nozzle": of two symbols of the asked kind that differ by where the flow is, the words
// of the asking sentence that name one side (its role's labels, or a word of going in or out)
// choose it; nothing when both sides or neither are named.
const std::unordered_set<std::string_view>& entering_words() {
  static const std::unordered_set<std::string_view> words = {
      "upstream", "before", "inlet", "entering", "enters", "enter", "first", "initial", "entrance", "approach"};
  return words;
}

const std::unordered_set<std::string_view>& leaving_words() {
  static const std::unordered_set<std::string_view> words = {
      "downstream", "after", "exit", "exits", "leaving", "leave", "leaves", "second", "outlet", "final", "throat"};
  return words;
}

// The words that name the side of a symbol of that role: "downstream" for an outlet speed.
const std::unordered_set<std::string_view>* side_words(std::string_view role) {
  if (role == "inlet" || role == "upstream" || role == "initial") return &entering_words();
  if (role == "outlet" || role == "downstream" || role == "final") return &leaving_words();
  return nullptr;
}

const RelationSymbol* side_named_in(const std::vector<const RelationSymbol*>& all_targets,
                                    std::span<const std::string> asked_words, LabelVocabularies& labels) {
  const std::unordered_set<std::string_view>& entering = entering_words();
  const std::unordered_set<std::string_view>& leaving = leaving_words();
  static const std::unordered_set<std::string_view> entering_roles = {"inlet", "upstream", "initial"};
  static const std::unordered_set<std::string_view> leaving_roles = {"outlet", "downstream", "final"};
  // "its temperature after 5 min" of a lumped body: of an initial, a final and a surrounding
  // temperature, the side words choose between the two that differ by when they hold.
  std::vector<const RelationSymbol*> sided;
  for (const RelationSymbol* s : all_targets)
    if (entering_roles.contains(s->role) || leaving_roles.contains(s->role)) sided.push_back(s);
  const std::vector<const RelationSymbol*>& targets = sided.size() == 2 ? sided : all_targets;
  if (targets.size() != 2 || asked_words.empty()) return nullptr;
  const WordSet& plain = labels.words(targets[0]->kind, "plain");
  const RelationSymbol* chosen = nullptr;
  std::size_t named = 0;
  for (const RelationSymbol* s : targets) {
    const bool in = entering_roles.contains(s->role), out = leaving_roles.contains(s->role);
    if (!in && !out) return nullptr;
    const WordSet& own = labels.words(s->kind, s->role);
    const WordSet& other = labels.words(s->kind, (s == targets[0] ? targets[1] : targets[0])->role);
    const bool said = std::any_of(asked_words.begin(), asked_words.end(), [&](const std::string& w) {
      if ((in && entering.contains(w)) || (out && leaving.contains(w))) return true;
      const std::string n = normalize_word(w);
      return own.contains(n) && !other.contains(n) && !plain.contains(n);
    });
    if (said) {
      chosen = s;
      ++named;
    }
  }
  return named == 1 ? chosen : nullptr;
}

// "the surface temperature" of a star from Wien's law: a formula that gives the asked role no
// symbol of its own may still describe its one plain symbol of that kind by the role's word
// ("absolute temperature of the emitting surface").
std::vector<const RelationSymbol*> plain_symbols_described_as(const Relation& relation, const AskedLabel& label) {
  std::vector<const RelationSymbol*> found;
  for (const RelationSymbol& s : relation.symbols) {
    if (s.kind != label.kind) continue;
    if (s.role != "plain" || !found.empty()) return {};
    const std::vector<std::string> desc = phrase_words(s.desc);
    for (std::string_view piece : split_on(label.role, '_'))
      if (std::find(desc.begin(), desc.end(), normalize_word(piece)) == desc.end()) return {};
    found.push_back(&s);
  }
  return found;
}

// "If the upstream pressure is 101.3 kPa, what is the pressure at the throat?": the words right
// after the asked quantity say its side before the rest of the sentence, which may name the other.
// "from 10 m/s ... to 40 m/s. What is the pressure there?", "... from 50 m/s to 0 at the nose.
// ... the pressure at the nose": a place the asked quantity is at, said by "there" (the place
// written last, where the flow went) or by the words that follow a stated value, is the side of a
// "from ... to ..." that value is on: 1 where the flow starts, 2 where it goes; 0 when none is said.
int asked_place_side(const QuestionTerms& terms, std::span<const std::string> after_asked) {
  if (after_asked.empty()) return 0;
  const std::vector<StatedQuantity>& stated = terms.quantities;
  // "there" is where the flow went when the last value written is the one it went to.
  if (after_asked[0] == "there") return !stated.empty() && stated.back().from_to_side == 2 ? 2 : 0;
  // "at the nose": the words of the place up to the end of the sentence, found after a value.
  if (after_asked[0] != "at" || after_asked.size() < 2) return 0;
  const std::span<const Token> tokens = terms.tokens;
  for (const StatedQuantity& q : stated) {
    if ((q.from_to_side != 1 && q.from_to_side != 2) || q.end + after_asked.size() > tokens.size()) continue;
    std::size_t k = q.end;
    std::size_t matched = 0;
    for (const std::string& w : after_asked) {
      while (k < tokens.size() && tokens[k].kind != TokenKind::Word) ++k;
      if (k >= tokens.size() || tokens[k].text != w) break;
      ++matched;
      ++k;
    }
    if (matched == after_asked.size()) return q.from_to_side;
  }
  return 0;
}

const RelationSymbol* target_by_side(const std::vector<const RelationSymbol*>& targets, const QuestionTerms& terms,
                                     LabelVocabularies& labels) {
  constexpr std::size_t kAfterAsked = 5;
  const std::vector<std::string>& sentence = terms.asked_sentence;
  std::span<const std::string> after;
  if (!terms.asked.empty()) {
    const auto last = std::find(sentence.rbegin(), sentence.rend(), terms.asked.back());
    if (last != sentence.rend()) {
      const std::size_t from = static_cast<std::size_t>(sentence.rend() - last);
      after = std::span<const std::string>(sentence.data() + from, std::min(kAfterAsked, sentence.size() - from));
      if (const RelationSymbol* s = side_named_in(targets, after, labels)) return s;
    }
  }
  if (const RelationSymbol* s = side_named_in(targets, sentence, labels)) return s;
  const int side = asked_place_side(terms, after);
  if (side == 0 || targets.size() != 2) return nullptr;
  const std::unordered_set<std::string_view>& words = side == 1 ? entering_words() : leaving_words();
  const auto on_side = [&](const RelationSymbol* s) { return side_words(s->role) == &words; };
  if (on_side(targets[0]) == on_side(targets[1])) return nullptr;
  return on_side(targets[0]) ? targets[0] : targets[1];
}

const RelationSymbol* pick_target(const Relation& relation, const QuestionTerms& terms, LabelVocabularies& labels) {
  const AskedLabel& label = *terms.label;
  std::vector<const RelationSymbol*> targets;
  for (const RelationSymbol& s : relation.symbols)
    if (s.kind == label.kind && (label.role == "plain" || s.role == label.role)) targets.push_back(&s);
  // A process's outlet is its final state and its inlet the initial one, when the formula
  // writes states rather than streams ("the exit temperature" of an isentropic compression).
  const std::string_view same_state = label.role == "outlet"    ? "final"
                                      : label.role == "inlet"   ? "initial"
                                      : label.role == "final"   ? "outlet"
                                      : label.role == "initial" ? "inlet"
                                                                : "";
  if (targets.empty() && !same_state.empty())
    for (const RelationSymbol& s : relation.symbols)
      if (s.kind == label.kind && s.role == same_state) targets.push_back(&s);
  // "the static pressure at the throat": where the formula has no stagnation value beside it,
  // every pressure it writes at a point is a static one, and the side words choose among them.
  if (targets.empty() && label.role == "static" &&
      std::none_of(relation.symbols.begin(), relation.symbols.end(),
                   [&](const RelationSymbol& s) { return s.kind == label.kind && s.role == "stagnation"; }))
    for (const RelationSymbol& s : relation.symbols)
      if (s.kind == label.kind && (s.role == "plain" || side_words(s.role) != nullptr)) targets.push_back(&s);
  if (targets.empty()) targets = plain_symbols_described_as(relation, label);
  if (targets.empty()) {
    if (const RelationSymbol* s = symbol_described_by_label(relation, label)) return s;
    if (const RelationSymbol* s = symbol_written_as_label(relation, label)) return s;
    return symbol_asked_by_letter(relation, terms);
  }
  if (targets.size() == 1) return targets[0];
  std::vector<std::pair<std::size_t, const RelationSymbol*>> counts;
  for (const RelationSymbol* s : targets)
    counts.emplace_back(shared_word_count(to_word_set(phrase_words(s->desc)), terms.asked_set), s);
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (counts[0].first != 0 && counts[0].first != counts[1].first) return counts[0].second;
  // "the temperature of the cold source": the words after the asked ones tell the tied symbols apart.
  if (!terms.asked_qualifier.empty()) {
    std::vector<std::pair<std::size_t, const RelationSymbol*>> by_qualifier;
    for (const RelationSymbol* s : targets)
      by_qualifier.emplace_back(shared_word_count(to_word_set(phrase_words(s->desc)), terms.asked_qualifier), s);
    std::stable_sort(by_qualifier.begin(), by_qualifier.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (by_qualifier[0].first != 0 && by_qualifier[0].first != by_qualifier[1].first) return by_qualifier[0].second;
  }
  // "To what pressure must it be compressed?" asks where the process ends.
  if (terms.asks_destination && targets.size() == 2) {
    const auto ends = [](const RelationSymbol* s) { return s->role == "final" || s->role == "outlet"; };
    if (ends(targets[0]) != ends(targets[1])) return ends(targets[0]) ? targets[0] : targets[1];
  }
  return target_by_side(targets, terms, labels);
}

WordSet symbol_vocabulary(LabelVocabularies& labels, const RelationSymbol& s) {
  WordSet words = to_word_set(phrase_words(s.desc));
  const WordSet& named = labels.words(s.kind, s.role);
  words.insert(named.begin(), named.end());
  return words;
}

std::string implied_text(const json::Value& row) {
  const std::optional<double> value = row.get("value") == nullptr ? std::nullopt : row.get("value")->to_f64();
  const json::Value* unit = row.get("unit");
  const std::string* unit_text = unit == nullptr ? nullptr : unit->as_string();
  const std::string number = format_py_float(value.value_or(std::numeric_limits<double>::quiet_NaN()));
  return unit_text == nullptr || unit_text->empty() ? number : number + " " + *unit_text;
}

// The words that may name a symbol: its vocabulary and its own name ("L = 0.2 m").
WordSet naming_vocabulary(const WordSet& vocabulary, const RelationSymbol& s) {
  WordSet words = vocabulary;
  words.insert(normalize_word(text::to_lower(s.name)));
  for (std::string& piece : symbol_pieces(s.name)) words.insert(std::move(piece));
  return words;
}

// The names of fluids: a value whose words name one belongs to the fluid, not to a body in it.
WordSet fluid_words(const Pack& pack) {
  WordSet words;
  const json::Value* v = pack.terms.get("fluids");
  if (v == nullptr || v->as_array() == nullptr) return words;
  for (const json::Value& row : *v->as_array())
    if (const std::string* w = row.as_string()) words.insert(normalize_word(text::to_lower(*w)));
  return words;
}

// A formula that takes an area and no length besides it has the sides of a stated area in it.
bool needs_sides(const Relation& relation) {
  return std::none_of(relation.symbols.begin(), relation.symbols.end(),
                      [](const RelationSymbol& s) { return s.kind == "area"; });
}

bool is_fluid_property(const Pack& pack, const StatedQuantity& q) {
  for (std::string_view name : {"density", "dynamic_viscosity", "kinematic_viscosity"})
    if (const QuantityKind* kind = find_kind(pack, name); kind != nullptr && kind->dim == q.dims && q.unit_read)
      return true;
  return false;
}

bool holds_any(const WordSet& tags, const std::vector<std::string>& list) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& t) { return tags.contains(t); });
}

}  // namespace

const WordSet& LabelVocabularies::words(const std::string& kind, const std::string& role) {
  const auto key = std::make_pair(kind, role);
  if (index_ != nullptr) {
    static const WordSet none;
    const auto it = index_->label_words.find(key);
    return it == index_->label_words.end() ? none : it->second;
  }
  if (const auto it = by_kind_role_.find(key); it != by_kind_role_.end()) return it->second;
  WordSet& words = by_kind_role_[key];
  for (const auto& [phrase, label] : pack_.labels)
    if (label.kind == kind && label.role == role)
      for (std::string& w : phrase_words(phrase)) words.insert(std::move(w));
  return words;
}

const WordSet& LabelVocabularies::gauge_words(const std::string& kind) {
  if (index_ != nullptr) {
    static const WordSet none;
    const auto it = index_->gauge_words.find(kind);
    return it == index_->gauge_words.end() ? none : it->second;
  }
  if (const auto it = gauge_by_kind_.find(kind); it != gauge_by_kind_.end()) return it->second;
  WordSet& words = gauge_by_kind_[kind];
  for (const auto& [phrase, label] : pack_.labels) {
    if (label.kind != kind || label.role != "gauge") continue;
    std::vector<std::string> pieces = phrase_words(phrase);
    if (pieces.size() == 1) words.insert(std::move(pieces[0]));
  }
  return words;
}

namespace {

// A gauge value is measured from the atmosphere and may be negative, so a symbol that must be
// positive (an absolute pressure) never takes it: the gauge value is not the quantity it needs.
bool gauge_value_for_absolute(const StatedQuantity& q, const RelationSymbol& s, LabelVocabularies& labels) {
  if (s.sign != "positive") return false;
  const WordSet& gauge = labels.gauge_words(s.kind);
  return std::any_of(q.context.begin(), q.context.end(),
                     [&](const ContextWord& w) { return gauge.contains(w.word); });
}

// A temperature written after "at" with no temperature in the formula states the condition at
// which the given properties hold ("water at 15 °C"), which the formula does not need. Any other
// value without a place may be a constant the formula fixes otherwise, so it still drops it.
bool states_condition(const Pack& pack, const StatedQuantity& q) {
  if (!q.after_at || q.naming.relative) return false;
  const QuantityKind* kind = find_kind(pack, "temperature");
  return kind != nullptr && kind->dim == q.dims;
}

// People typing a question often leave out the unit after a symbol they name ("k 0.6",
// "rho = 1000", "g 9.81"): such a number is taken in the kind's SI unit, the unit the reply shows.
bool named_bare_number(const StatedQuantity& q, const RelationSymbol& s, const QuantityKind& kind,
                       LabelVocabularies& labels) {
  if (q.unit_read || q.word_after || q.lead.empty() || is_dimensionless(kind.dim) || !is_dimensionless(q.dims)) return false;
  if (q.lead == normalize_word(text::to_lower(s.name))) return true;
  // "rho 2000" for a particle's density rho_p: the letter of the symbol without its subscript.
  if (const std::size_t bar = s.name.find('_'); bar != std::string::npos && bar > 1 &&
                                                q.lead == normalize_word(text::to_lower(s.name.substr(0, bar))))
    return true;
  return labels.words(s.kind, s.role).contains(q.lead);
}

// Two values written as a pair ("faces at 100 °C and 60 °C", "from 20 °C to 80 °C") that the
// words around them cannot tell apart go to two inputs only where the writing fixes the order:
// inner and outer in the order the question names them, the first plate and the second, initial
// and final (inlet and outlet, upstream and downstream) after "from ... to", and the hotter of two reservoirs to the hot one.
std::optional<bool> pair_in_order(const QuestionTerms& terms, const StatedQuantity& first, const StatedQuantity& second,
                                  const RelationSymbol& s1, const RelationSymbol& s2) {
  const auto roles = [&](std::string_view a, std::string_view b) { return s1.role == a && s2.role == b; };
  if (roles("hot", "cold") || roles("cold", "hot")) {
    if (!(first.si != second.si)) return std::nullopt;
    return (first.si > second.si) == (s1.role == "hot");
  }
  const bool from_to = first.after_from && second.joined_by == "to";
  // A flow goes from upstream to downstream: "accelerates from 10 m/s to 40 m/s".
  if (roles("initial", "final") || roles("inlet", "outlet") || roles("upstream", "downstream"))
    return from_to ? std::optional<bool>(true) : std::nullopt;
  if (roles("final", "initial") || roles("outlet", "inlet") || roles("downstream", "upstream"))
    return from_to ? std::optional<bool>(false) : std::nullopt;
  if (second.joined_by != "and") return std::nullopt;
  if (roles("inner", "outer") || roles("outer", "inner")) {
    // Only a question about the faces of a wall or shell names them in the order inner, outer.
    const auto& w = terms.question_words;
    const auto inner = std::find(w.begin(), w.end(), "inner");
    const auto outer = std::find(w.begin(), w.end(), "outer");
    const auto named = [&](std::string_view x) { return std::find(w.begin(), w.end(), x) != w.end(); };
    if ((inner == w.end() || outer == w.end()) && !named("faces") && !named("surfaces")) return std::nullopt;
    const bool inner_first = inner == w.end() || outer == w.end() || inner < outer;
    return inner_first == (s1.role == "inner");
  }
  const bool numbered = s1.role == "plain" && s2.role == "plain" && s1.name.ends_with('1') && s2.name.ends_with('2') &&
                        s1.name.substr(0, s1.name.size() - 1) == s2.name.substr(0, s2.name.size() - 1);
  return numbered ? std::optional<bool>(true) : std::nullopt;
}

void place_written_pair(const QuestionTerms& terms, const std::vector<const RelationSymbol*>& inputs,
                        const std::vector<std::vector<bool>>& fit, Assignment& a) {
  const auto is_open = [&](std::size_t i) { return std::find(a.open_rows.begin(), a.open_rows.end(), i) != a.open_rows.end(); };
  for (std::size_t i = 0; i + 1 < terms.quantities.size(); ++i) {
    const StatedQuantity& first = terms.quantities[i];
    const StatedQuantity& second = terms.quantities[i + 1];
    if (second.joined_by.empty() || first.dims != second.dims || !is_open(i) || !is_open(i + 1)) continue;
    if (first.naming.relative || second.naming.relative) continue;
    std::vector<std::size_t> columns;
    for (std::size_t j : a.open_columns)
      if (fit[i][j] && fit[i + 1][j]) columns.push_back(j);
    std::sort(columns.begin(), columns.end());
    // Of more inputs that fit ("radii of 2.5 cm and 3 cm" beside a length), the one pair of a kind
    // whose order the writing fixes.
    std::optional<bool> in_order;
    if (columns.size() == 2) {
      in_order = pair_in_order(terms, first, second, *inputs[columns[0]], *inputs[columns[1]]);
    } else if (columns.size() > 2) {
      std::vector<std::pair<std::size_t, std::size_t>> ordered;
      for (std::size_t x = 0; x < columns.size(); ++x)
        for (std::size_t y = x + 1; y < columns.size(); ++y) {
          const RelationSymbol& s1 = *inputs[columns[x]];
          const RelationSymbol& s2 = *inputs[columns[y]];
          if (s1.kind == s2.kind && s1.role != s2.role && pair_in_order(terms, first, second, s1, s2))
            ordered.emplace_back(columns[x], columns[y]);
        }
      if (ordered.size() != 1) continue;
      columns = {ordered[0].first, ordered[0].second};
      in_order = pair_in_order(terms, first, second, *inputs[columns[0]], *inputs[columns[1]]);
    }
    if (!in_order) continue;
    a.pairs.emplace_back(i, *in_order ? columns[0] : columns[1]);
    a.pairs.emplace_back(i + 1, *in_order ? columns[1] : columns[0]);
    std::erase_if(a.open_rows, [&](std::size_t r) { return r == i || r == i + 1; });
    std::erase_if(a.open_columns, [&](std::size_t c) { return c == columns[0] || c == columns[1]; });
    ++i;
  }
}

// "Air at 100 kPa is compressed isentropically": a state written with no state it goes to is the
// one the process starts at, when its value could be the initial or the final one of the formula;
// the final one stays open and the reply asks for it.
void place_start_state(const QuestionTerms& terms, const std::vector<const RelationSymbol*>& inputs,
                       const std::vector<std::vector<bool>>& fit, std::size_t row, Assignment& a) {
  std::vector<std::size_t> columns;
  for (std::size_t j : a.open_columns)
    if (fit[row][j]) columns.push_back(j);
  if (columns.size() != 2) return;
  const auto starts = [&](std::size_t j) { return inputs[j]->role == "initial" || inputs[j]->role == "inlet"; };
  const auto ends = [&](std::size_t j) { return inputs[j]->role == "final" || inputs[j]->role == "outlet"; };
  std::size_t start_column = columns[0];
  if (starts(columns[1]) && ends(columns[0]))
    start_column = columns[1];
  else if (!(starts(columns[0]) && ends(columns[1])))
    return;
  a.pairs.emplace_back(row, start_column);
  std::erase_if(a.open_rows, [&](std::size_t r) { return r == row; });
  std::erase_if(a.open_columns, [&](std::size_t c) { return c == start_column; });
  // "... at 290 K be compressed to raise its temperature to 700 K": the one other open value
  // of that dimension is where the process ends.
  const std::size_t end_column = start_column == columns[0] ? columns[1] : columns[0];
  std::vector<std::size_t> others;
  for (std::size_t r : a.open_rows)
    if (terms.quantities[r].dims == terms.quantities[row].dims && !terms.quantities[r].naming.relative)
      others.push_back(r);
  if (others.size() != 1 || !fit[others[0]][end_column]) return;
  a.pairs.emplace_back(others[0], end_column);
  std::erase_if(a.open_rows, [&](std::size_t r) { return r == others[0]; });
  std::erase_if(a.open_columns, [&](std::size_t c) { return c == end_column; });
}

// "heated at a constant pressure of 1 atm from 300 K to 600 K": a value held constant through the
// process is both its initial and its final value, when the formula has those two of its kind and
// no other value of its dimension is stated for either of them.
void hold_constant_values(const QuestionTerms& terms, const std::vector<const RelationSymbol*>& inputs,
                          const std::vector<std::vector<bool>>& fit, Assignment& a) {
  const auto starts = [&](std::size_t j) { return inputs[j]->role == "initial" || inputs[j]->role == "inlet"; };
  const auto ends = [&](std::size_t j) { return inputs[j]->role == "final" || inputs[j]->role == "outlet"; };
  const auto taken = [&](std::size_t j) { return std::find(a.open_columns.begin(), a.open_columns.end(), j) == a.open_columns.end(); };
  for (std::size_t i = 0; i < terms.quantities.size(); ++i) {
    const StatedQuantity& q = terms.quantities[i];
    if (!q.held_constant || q.naming.relative) continue;
    const bool alone = std::none_of(terms.quantities.begin(), terms.quantities.end(), [&](const StatedQuantity& o) {
      return &o != &q && o.dims == q.dims;
    });
    if (!alone) continue;
    std::vector<std::size_t> start, end;
    for (std::size_t j = 0; j < inputs.size(); ++j) {
      if (!fit[i][j]) continue;
      if (starts(j)) start.push_back(j);
      if (ends(j)) end.push_back(j);
    }
    if (start.size() != 1 || end.size() != 1 || inputs[start[0]]->kind != inputs[end[0]]->kind) continue;
    // Placed on one side already (or neither): the other side takes the same value.
    const auto placed = std::find_if(a.pairs.begin(), a.pairs.end(), [&](const auto& p) { return p.first == i; });
    // The column is copied out: placing the other side grows the pairs under the iterator.
    const bool is_placed = placed != a.pairs.end();
    const std::size_t placed_column = is_placed ? placed->second : inputs.size();
    if (is_placed && placed_column != start[0] && placed_column != end[0]) continue;
    for (std::size_t j : {start[0], end[0]}) {
      if (j == placed_column || taken(j)) continue;
      a.pairs.emplace_back(i, j);
      std::erase_if(a.open_columns, [&](std::size_t c) { return c == j; });
    }
    std::erase_if(a.open_rows, [&](std::size_t r) { return r == i; });
  }
}

// "from 100 kPa and 300 K to 600 kPa and 560 K": of each dimension, the one open value on the
// "from" side and the one on the "to" side go to the initial (inlet) and the final (outlet) input
// when the words around them cannot tell those two apart.
void place_from_to_states(const QuestionTerms& terms, const std::vector<const RelationSymbol*>& inputs,
                          const std::vector<std::vector<bool>>& fit, Assignment& a) {
  const auto is_open = [&](std::size_t i) { return std::find(a.open_rows.begin(), a.open_rows.end(), i) != a.open_rows.end(); };
  for (std::size_t i = 0; i < terms.quantities.size(); ++i) {
    const StatedQuantity& first = terms.quantities[i];
    if (first.from_to_side != 1 || !is_open(i) || first.naming.relative) continue;
    std::vector<std::size_t> seconds, firsts;
    for (std::size_t r : a.open_rows) {
      const StatedQuantity& q = terms.quantities[r];
      if (q.dims != first.dims || q.naming.relative) continue;
      if (q.from_to_side == 1) firsts.push_back(r);
      if (q.from_to_side == 2) seconds.push_back(r);
    }
    if (firsts.size() == 1 && seconds.empty()) {
      place_start_state(terms, inputs, fit, i, a);
      continue;
    }
    if (firsts.size() != 1 || seconds.size() != 1) continue;
    const std::size_t second = seconds[0];
    std::vector<std::size_t> columns;
    for (std::size_t j : a.open_columns)
      if (fit[i][j] && fit[second][j]) columns.push_back(j);
    if (columns.size() != 2) continue;
    const auto starts = [&](const RelationSymbol& s) { return s.role == "initial" || s.role == "inlet"; };
    const auto ends = [&](const RelationSymbol& s) { return s.role == "final" || s.role == "outlet"; };
    const RelationSymbol& c0 = *inputs[columns[0]];
    const RelationSymbol& c1 = *inputs[columns[1]];
    const bool in_order = starts(c0) && ends(c1);
    if (!in_order && !(ends(c0) && starts(c1))) continue;
    const std::size_t start_column = in_order ? columns[0] : columns[1];
    const std::size_t end_column = in_order ? columns[1] : columns[0];
    a.pairs.emplace_back(i, start_column);
    a.pairs.emplace_back(second, end_column);
    std::erase_if(a.open_rows, [&](std::size_t r) { return r == i || r == second; });
    std::erase_if(a.open_columns, [&](std::size_t c) { return c == start_column || c == end_column; });
  }
}

// Of two reservoirs the hot one is the hotter, whatever the words around the values say: a room
// is the hot side of a heat pump but the cold side of an air conditioner. So two absolute
// temperatures that could both go to the hot and the cold input go by their values, unless a
// value's own words call it hot or cold.
void order_reservoirs(const QuestionTerms& terms, const std::vector<const RelationSymbol*>& inputs,
                      const std::vector<std::vector<bool>>& fit, Assignment& a) {
  std::optional<std::size_t> hot, cold;
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    if (inputs[j]->role == "hot") hot = hot ? inputs.size() : j;
    if (inputs[j]->role == "cold") cold = cold ? inputs.size() : j;
  }
  if (!hot || !cold || *hot == inputs.size() || *cold == inputs.size()) return;
  if (inputs[*hot]->kind != inputs[*cold]->kind) return;
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < terms.quantities.size(); ++i)
    if (fit[i][*hot] && fit[i][*cold]) rows.push_back(i);
  if (rows.size() != 2) return;
  for (std::size_t i : rows) {
    const StatedQuantity& q = terms.quantities[i];
    if (q.naming.relative || !(q.si == q.si)) return;
    if (q.naming.named && (q.naming.named->role == "hot" || q.naming.named->role == "cold")) return;
  }
  const auto taken = [&](std::size_t i) {
    return std::any_of(a.pairs.begin(), a.pairs.end(), [&](const auto& p) { return p.first == i; });
  };
  const auto column_of = [&](std::size_t i) {
    return std::find_if(a.pairs.begin(), a.pairs.end(), [&](const auto& p) { return p.first == i; })->second;
  };
  const auto open_row = [&](std::size_t i) { return std::find(a.open_rows.begin(), a.open_rows.end(), i) != a.open_rows.end(); };
  const auto open_column = [&](std::size_t j) {
    return std::find(a.open_columns.begin(), a.open_columns.end(), j) != a.open_columns.end();
  };
  // Each of the two rows is either open or placed on one of the two reservoirs, each reservoir
  // either open or taken by one of the two rows.
  for (std::size_t i : rows)
    if (!(open_row(i) || (taken(i) && (column_of(i) == *hot || column_of(i) == *cold)))) return;
  for (std::size_t j : {*hot, *cold}) {
    const bool by_row = std::any_of(a.pairs.begin(), a.pairs.end(), [&](const auto& p) {
      return p.second == j && (p.first == rows[0] || p.first == rows[1]);
    });
    if (!(open_column(j) || by_row)) return;
  }
  const StatedQuantity& first = terms.quantities[rows[0]];
  const StatedQuantity& second = terms.quantities[rows[1]];
  if (!(first.si != second.si)) return;
  std::erase_if(a.pairs, [&](const auto& p) { return p.first == rows[0] || p.first == rows[1]; });
  std::erase_if(a.open_rows, [&](std::size_t r) { return r == rows[0] || r == rows[1]; });
  std::erase_if(a.open_columns, [&](std::size_t c) { return c == *hot || c == *cold; });
  const bool first_hotter = first.si > second.si;
  a.pairs.emplace_back(rows[0], first_hotter ? *hot : *cold);
  a.pairs.emplace_back(rows[1], first_hotter ? *cold : *hot);
}

// "Taking k = 1.4" for a relation whose assumptions fix "gamma = 1.4": the value restates the
// relation's own constant (k, γ and κ are the letters books use for gamma), so it needs no input.
// Any other value of it stays unplaced, and the relation does not read the question.
bool restates_fixed_constant(const Relation& relation, const StatedQuantity& q) {
  if (q.unit_read || !is_dimensionless(q.dims) || q.lead.empty() || q.naming.relative) return false;
  static const std::unordered_map<std::string_view, std::string_view> letters = {
      {"k", "gamma"}, {"kappa", "gamma"}, {"γ", "gamma"}, {"κ", "gamma"}, {"gamma", "gamma"}};
  const auto letter = letters.find(q.lead);
  const std::string lead = letter == letters.end() ? q.lead : std::string(letter->second);
  for (const std::string& assumption : relation.assumptions) {
    const std::vector<Token> tokens = tokenize_question(assumption);
    for (std::size_t k = 1; k + 1 < tokens.size(); ++k) {
      if (tokens[k].raw != "=" || tokens[k - 1].kind != TokenKind::Word || tokens[k + 1].kind != TokenKind::Number)
        continue;
      // "C_r = 0" restates "Cr = 0": symbols are compared without their underscores.
      if (symbol_form(normalize_word(tokens[k - 1].text)) == symbol_form(lead) && numbers_agree(tokens[k + 1].number, q.si))
        return true;
    }
  }
  return false;
}

// Two values written side by side ("radii of 2.5 cm and 3 cm", "at 120 °C and 119 °C") share the
// words around them, so their nearness to "inner" or "outer" says nothing about which is which;
// where the writing fixes the order the pair is placed before the values are placed by their words.
Assignment assign_with_written_pairs(const QuestionTerms& terms, const std::vector<const RelationSymbol*>& inputs,
                                     const std::vector<std::vector<bool>>& fit, std::vector<std::vector<float>> scores) {
  Assignment all;
  for (std::size_t i = 0; i < terms.quantities.size(); ++i) all.open_rows.push_back(i);
  for (std::size_t j = 0; j < inputs.size(); ++j) all.open_columns.push_back(j);
  place_written_pair(terms, inputs, fit, all);
  for (const auto& [i, j] : all.pairs) {
    std::fill(scores[i].begin(), scores[i].end(), 0.0f);
    for (std::vector<float>& row : scores) row[j] = 0.0f;
  }
  Assignment a = assign_quantities(scores, 1.25f, true);
  if (all.pairs.empty()) return a;
  const auto paired_row = [&](std::size_t r) {
    return std::any_of(all.pairs.begin(), all.pairs.end(), [&](const auto& p) { return p.first == r; });
  };
  const auto paired_column = [&](std::size_t c) {
    return std::any_of(all.pairs.begin(), all.pairs.end(), [&](const auto& p) { return p.second == c; });
  };
  std::erase_if(a.open_rows, paired_row);
  std::erase_if(a.open_columns, paired_column);
  a.pairs.insert(a.pairs.begin(), all.pairs.begin(), all.pairs.end());
  return a;
}

// "a hot plate at 120 °C is cooled by air at 25 °C": two values left open because each leans to
// both inputs of a pair are placed the way that fits both better, when the words of both values
// together choose it by the margin and each value has words of the input it takes.
void settle_open_pair(const std::vector<std::vector<bool>>& fit, const std::vector<std::vector<float>>& scores,
                      float margin, Assignment& a) {
  constexpr float kWordsOfInput = 0.5f;
  if (a.open_rows.size() != 2 || a.open_columns.size() != 2) return;
  const std::size_t r1 = a.open_rows[0], r2 = a.open_rows[1], c1 = a.open_columns[0], c2 = a.open_columns[1];
  if (!fit[r1][c1] || !fit[r1][c2] || !fit[r2][c1] || !fit[r2][c2]) return;
  const float straight = scores[r1][c1] + scores[r2][c2], crossed = scores[r1][c2] + scores[r2][c1];
  const bool take_straight = straight > crossed * margin && scores[r1][c1] >= kWordsOfInput && scores[r2][c2] >= kWordsOfInput;
  const bool take_crossed = crossed > straight * margin && scores[r1][c2] >= kWordsOfInput && scores[r2][c1] >= kWordsOfInput;
  if (!take_straight && !take_crossed) return;
  a.pairs.emplace_back(r1, take_straight ? c1 : c2);
  a.pairs.emplace_back(r2, take_straight ? c2 : c1);
  a.open_rows.clear();
  a.open_columns.clear();
}

// "heated from 20 °C in a gas at 300 °C", "quenched from 400 °C in oil": a value written right
// after "from", with no value of its dimension after a "to", is the state the body or the stream
// starts from, whatever the words after it name.
bool starts_from(const QuestionTerms& terms, const StatedQuantity& q) {
  if (!q.after_from || q.naming.relative) return false;
  return std::none_of(terms.quantities.begin(), terms.quantities.end(),
                      [&](const StatedQuantity& o) { return o.from_to_side == 2 && o.dims == q.dims; });
}

// "ε = 0.26 mm", "Re_x 5e5": the value is written after the symbol's own name, the plainest way
// to say which input it is. A one-letter name counts only with "=" or ":" after it.
bool lead_names_symbol(const StatedQuantity& q, const RelationSymbol& s) {
  if (q.lead.empty() || (s.name.size() == 1 && !q.lead_assigned)) return false;
  const std::string name = symbol_form(s.name);
  const std::string lead = symbol_form(q.lead);
  if (lead == name || (lead == "epsilon" && name == "eps")) return true;
  // A Greek letter the reading form keeps as written names the symbol spelled after it.
  const std::span<const std::string_view> spelled = spelled_greek(lead);
  return std::find(spelled.begin(), spelled.end(), name) != spelled.end();
}

// A symbol that is a difference of two values of its kind: a temperature difference, a pressure
// drop or rise, an entropy change. Words in brackets only comment on it ("negative when the
// sphere rises").
bool is_difference_input(const RelationSymbol& s, const QuantityKind& kind) {
  if (kind.difference) return true;
  if (is_dimensionless(kind.dim)) return false;
  std::string desc = s.desc;
  for (std::size_t open = desc.find('('); open != std::string::npos; open = desc.find('(')) {
    const std::size_t close = desc.find(')', open);
    desc.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
  }
  for (const std::string& w : phrase_words(desc))
    if (w == "difference" || w == "drop" || w == "rise" || w == "change") return true;
  return false;
}

// Whether a value is stated as a change ("a 15 K difference", "ΔT = 15 K", "the pressure falls by
// 20 kPa", "a pressure drop of 50 kPa") rather than as the state of something ("air at 20 °C",
// "an inlet pressure of 2 bar"): only such a value can be a difference.
bool stated_as_change(const Pack& pack, std::span<const Token> tokens, const StatedQuantity& q, const RelationSymbol& s) {
  // "a flow driven by 20 kPa": what drives a flow is the difference across it.
  static const std::unordered_set<std::string_view> kChangeWords = {
      "difference", "differential", "drop", "rise",     "change",  "fall",   "increase",
      "decrease",   "delta",        "lmtd", "gradient", "driven",  "driving"};
  if (q.naming.relative || q.temperature_step != 0.0 || q.pressure_step != 0.0) return true;
  if (q.naming.named) {
    if (q.naming.named->kind == s.kind) return true;
    if (const QuantityKind* named = find_kind(pack, q.naming.named->kind); named != nullptr && named->difference) return true;
    for (const std::string& w : q.naming.words)
      if (kChangeWords.contains(w)) return true;
  }
  if (lead_names_symbol(q, s) || q.lead.starts_with("\u03b4") || q.lead.starts_with("delta")) return true;
  // "25 K between the inside and outside air": the value lies between two things, not at one.
  if (!q.after_at && q.end < tokens.size() && tokens[q.end].kind == TokenKind::Word && tokens[q.end].text == "between")
    return true;
  return std::any_of(q.context.begin(), q.context.end(), [](const ContextWord& w) { return kChangeWords.contains(w.word); });
}

// "T_i 80 C T_o 30 C", "r_o 8 cm": a letter subscripted with the start of a role names the symbol
// of that letter and role (T1, the inner temperature). Without the underscore only a two-letter
// name that is no English word ("ti", not "to").
bool lead_subscripts_role(const StatedQuantity& q, const RelationSymbol& s) {
  if (q.lead.size() < 2 || s.role == "plain" || s.name.empty()) return false;
  const std::size_t bar = q.lead.find('_');
  if (bar == std::string::npos && (q.lead.size() != 2 || is_stop_word(q.lead) || is_boundary_word(q.lead))) return false;
  if (bar != std::string::npos && bar != 1) return false;
  const std::string_view subscript = std::string_view(q.lead).substr(bar == std::string::npos ? 1 : 2);
  if (subscript.empty() || subscript.size() > 2) return false;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(s.name[0])));
  return q.lead[0] == letter && s.role.starts_with(subscript);
}

// "cpa 1.006, cpv 1.86 kJ/kgK": a bare number written straight before a value of the same kind
// whose unit is not the SI one may be meant in that unit as well, so it is not taken in SI; the
// reply asks for it. ("D 0.05, eps 0.2 mm" keeps D in metres: a roughness is another kind.)
bool bare_before_own_kind_in_other_unit(const Relation& relation, const QuestionTerms& terms, std::size_t i,
                                        const RelationSymbol& s, const QuantityKind& kind) {
  if (i + 1 >= terms.quantities.size()) return false;
  const StatedQuantity& next = terms.quantities[i + 1];
  if (!next.unit_read || next.dims != kind.dim) return false;
  const std::size_t blank = next.text.find(' ');
  if (blank == std::string::npos || next.text.substr(blank + 1) == kind.unit) return false;
  if (next.naming.named && next.naming.named->kind == s.kind) return true;
  return std::any_of(relation.symbols.begin(), relation.symbols.end(), [&](const RelationSymbol& other) {
    return other.kind == s.kind && lead_names_symbol(next, other);
  });
}

// "ε = 0.82" beside an exchanger's eps: a value named by nothing but a letter that is this
// symbol's own name is this symbol's, whatever other quantity a label gives the letter
// (emissivity); a value named by words of another kind is not.
bool only_letter_names(const StatedQuantity& q, const RelationSymbol& s) {
  if (q.naming.relative || !q.lead_assigned || !lead_names_symbol(q, s)) return false;
  return std::all_of(q.naming.words.begin(), q.naming.words.end(), [&](const std::string& w) { return w == q.lead; });
}

// "the laminar friction factor", "a thin airfoil's CL": an asked word that names the situation
// the relation's own name states, or one it requires, describes the case, not another quantity.
// Only leftover words reach here, so the context phrases are scanned seldom.
bool names_own_situation(const ReaderIndex& index, const Relation& relation, const std::string& word) {
  const std::vector<std::string> title = phrase_words(relation.name);
  const bool in_title = std::find(title.begin(), title.end(), word) != title.end();
  const auto required = [&](const std::string& tag) {
    return std::find(relation.requires_tags.begin(), relation.requires_tags.end(), tag) != relation.requires_tags.end();
  };
  // A word of the title that names a situation, or a word of a situation the relation requires
  // ("froude number river depth 2 m").
  return std::any_of(index.context_phrases.begin(), index.context_phrases.end(), [&](const PreparedContext& c) {
    if (!in_title && !required(c.tag)) return false;
    return std::any_of(c.phrase.words.begin(), c.phrase.words.end(),
                       [&](const std::string& w) { return normalize_word(w) == word; });
  });
}

// "from a 40 mm line at 4 m/s to a 100 mm line", "a 10 cm pipe that reduces to 5 cm": two values
// of one dimension with the flow going on from the first to the second go to the inlet and the
// outlet (upstream and downstream) inputs of their kind in that order, when the words around them
// placed neither.
void place_flow_pair(const QuestionTerms& terms, const std::vector<const RelationSymbol*>& inputs,
                     const std::vector<std::vector<bool>>& fit, Assignment& a) {
  const auto is_open = [&](std::size_t i) { return std::find(a.open_rows.begin(), a.open_rows.end(), i) != a.open_rows.end(); };
  const auto side = [](const RelationSymbol& s) {
    if (s.role == "inlet" || s.role == "upstream") return 1;
    if (s.role == "outlet" || s.role == "downstream") return 2;
    return 0;
  };
  for (std::size_t second = 0; second < terms.quantities.size(); ++second) {
    const std::optional<std::size_t> first = terms.quantities[second].downstream_of;
    if (!first || !is_open(*first) || !is_open(second)) continue;
    if (terms.quantities[*first].naming.relative || terms.quantities[second].naming.relative) continue;
    std::vector<std::size_t> columns;
    for (std::size_t j : a.open_columns)
      if (fit[*first][j] && fit[second][j]) columns.push_back(j);
    if (columns.size() != 2 || inputs[columns[0]]->kind != inputs[columns[1]]->kind) continue;
    const int s0 = side(*inputs[columns[0]]), s1 = side(*inputs[columns[1]]);
    if (s0 == 0 || s1 == 0 || s0 == s1) continue;
    const std::size_t in = s0 == 1 ? columns[0] : columns[1];
    const std::size_t out = s0 == 1 ? columns[1] : columns[0];
    a.pairs.emplace_back(*first, in);
    a.pairs.emplace_back(second, out);
    std::erase_if(a.open_rows, [&](std::size_t r) { return r == *first || r == second; });
    std::erase_if(a.open_columns, [&](std::size_t c) { return c == in || c == out; });
  }
}

// "over 2 km of 150 mm pipeline": once the other values have taken their inputs, a value that
// fits exactly one input still open, which no other open value fits, goes there, as a value that
// fits one input alone does from the start; but never into one of two inputs of the same kind.
void place_by_elimination(const QuestionTerms& terms, const std::vector<const RelationSymbol*>& inputs,
                          const std::vector<std::vector<bool>>& fit, Assignment& a) {
  // A twin taken by a value whose own words name its side ("an exit diameter of 0.8 cm") leaves
  // the other side to the value that remains.
  const auto claimed = [&](std::size_t column) {
    for (const auto& [row, col] : a.pairs) {
      if (col != column) continue;
      // Only a name written before the value: in "inside 20C outside -5C" the name after 20C is
      // the next value's.
      const ValueNaming& naming = terms.quantities[row].naming;
      return naming.named && naming.named_before && naming.named->role != "plain" &&
             naming.named->kind == inputs[column]->kind && naming.named->role == inputs[column]->role;
    }
    return false;
  };
  const auto open_fits = [&](std::size_t i) {
    std::vector<std::size_t> columns;
    for (std::size_t j : a.open_columns)
      if (fit[i][j]) columns.push_back(j);
    return columns;
  };
  for (bool placed = true; placed;) {
    placed = false;
    for (std::size_t i : a.open_rows) {
      const std::vector<std::size_t> columns = open_fits(i);
      if (columns.size() != 1) continue;
      const std::size_t j = columns[0];
      const bool shared = std::any_of(a.open_rows.begin(), a.open_rows.end(),
                                      [&](std::size_t r) { return r != i && fit[r][j]; });
      // Two inputs of one kind (inlet and outlet, inner and outer) are told apart only by words:
      // the value whose twin took the other one by its words may not be the one left.
      bool twin = false;
      for (std::size_t c = 0; c < inputs.size(); ++c)
        if (c != j && fit[i][c] && inputs[c]->kind == inputs[j]->kind && !claimed(c)) twin = true;
      if (shared || twin) continue;
      a.pairs.emplace_back(i, j);
      std::erase(a.open_rows, i);
      std::erase(a.open_columns, j);
      placed = true;
      break;
    }
  }
}

// Whether swapping the two symbols leaves the relation as it is ("1/h1 + L/k + 1/h2"): its
// residual is compared at two points with their values exchanged. Read once per relation and pair.
bool symmetric_in(const Relation& relation, const std::string& a, const std::string& b) {
  thread_local std::map<std::tuple<const Relation*, std::string, std::string>, bool> known;
  const auto key = std::make_tuple(&relation, a, b);
  if (const auto it = known.find(key); it != known.end()) return it->second;
  const auto residual = [&](const SymbolValues& values) -> std::optional<double> {
    double sum = 0;
    for (const ExprNode& term : relation.residual_terms) {
      const EvalResult r = eval_expr(term, values);
      if (!r.ok() || !std::isfinite(r.value->re) || r.value->im != 0) return std::nullopt;
      sum += r.value->re;
    }
    return sum;
  };
  bool symmetric = !relation.residual_terms.empty();
  for (double shift : {0.0, 0.61}) {
    if (!symmetric) break;
    SymbolValues values, swapped;
    double x = 1.37 + shift;
    for (const RelationSymbol& s : relation.symbols) values[s.name] = (x += 0.71);
    swapped = values;
    swapped[a] = values[b];
    swapped[b] = values[a];
    const std::optional<double> r1 = residual(values), r2 = residual(swapped);
    symmetric = r1 && r2 && std::fabs(*r1 - *r2) <= 1e-12 * std::max({std::fabs(*r1), std::fabs(*r2), 1.0});
  }
  known.emplace(key, symmetric);
  return symmetric;
}

// The first and the second of a kind that only the number tells apart ("T1" and "T2" of the first
// and the second plate); the first of the two is written first.
std::optional<bool> numbered_pair(const RelationSymbol& s1, const RelationSymbol& s2) {
  if (s1.role != "plain" || s2.role != "plain" || s1.name.size() != s2.name.size() || s1.name.size() < 2) return std::nullopt;
  const std::string_view stem(s1.name.data(), s1.name.size() - 1);
  if (!s2.name.starts_with(stem)) return std::nullopt;
  if (s1.name.back() == '1' && s2.name.back() == '2') return true;
  if (s1.name.back() == '2' && s2.name.back() == '1') return false;
  return std::nullopt;
}

// "water (h = 2000 W/m²K) ... air (h = 50 W/m²K)" for "1/h1 + L/k + 1/h2": two values of a kind
// that the words cannot tell apart may go to two inputs in either order when the relation treats
// those inputs alike, so they go in the order written. "plates at 800 K (ε = 0.8) and 500 K (ε =
// 0.6)": inputs that only their numbers tell apart take them in the order written too; of two
// temperatures the first is the warmer, the one the heat leaves, as a wall's faces are.
bool called_hot_or_cold(const StatedQuantity& q) {
  static const std::unordered_set<std::string_view> words = {"hot", "cold", "warm", "cool",
                                                             "hotter", "colder", "warmer", "cooler"};
  return std::any_of(q.context.begin(), q.context.end(), [](const ContextWord& w) { return words.contains(w.word); });
}

// `reversed`: an earlier numbered pair went against the order written (the plates' emissivities
// follow their temperatures).
void place_symmetric_pair(const Relation& relation, const QuestionTerms& terms,
                          const std::vector<const RelationSymbol*>& inputs, const std::vector<std::vector<bool>>& fit,
                          Assignment& a, bool reversed = false) {
  for (std::size_t x = 0; x < a.open_columns.size(); ++x)
    for (std::size_t y = x + 1; y < a.open_columns.size(); ++y) {
      std::size_t j1 = a.open_columns[x], j2 = a.open_columns[y];
      if (inputs[j1]->kind != inputs[j2]->kind) continue;
      std::vector<std::size_t> rows;
      for (std::size_t i : a.open_rows)
        if (fit[i][j1] || fit[i][j2]) rows.push_back(i);
      if (rows.size() != 2 || !fit[rows[0]][j1] || !fit[rows[0]][j2] || !fit[rows[1]][j1] || !fit[rows[1]][j2]) continue;
      // The two values go nowhere else open.
      const bool elsewhere = std::any_of(a.open_columns.begin(), a.open_columns.end(), [&](std::size_t c) {
        return c != j1 && c != j2 && (fit[rows[0]][c] || fit[rows[1]][c]);
      });
      if (elsewhere) continue;
      if (const std::optional<bool> in_order = numbered_pair(*inputs[j1], *inputs[j2])) {
        std::sort(rows.begin(), rows.end());
        if (!*in_order) std::swap(j1, j2);
        const StatedQuantity& first = terms.quantities[rows[0]];
        const StatedQuantity& second = terms.quantities[rows[1]];
        if (first.naming.relative || second.naming.relative) continue;
        if (inputs[j1]->kind == "temperature") {
          // The colder written first is the second plate only where the words call one hot or cold;
          // "A at 300 K and B at 600 K" may well ask for the flux from A to B.
          reversed = first.si < second.si;
          if (reversed && !called_hot_or_cold(first) && !called_hot_or_cold(second)) continue;
        }
        if (reversed) std::swap(rows[0], rows[1]);
      } else if (!symmetric_in(relation, inputs[j1]->name, inputs[j2]->name)) {
        continue;
      }
      a.pairs.emplace_back(rows[0], j1);
      a.pairs.emplace_back(rows[1], j2);
      std::erase_if(a.open_rows, [&](std::size_t r) { return r == rows[0] || r == rows[1]; });
      std::erase_if(a.open_columns, [&](std::size_t c) { return c == j1 || c == j2; });
      // The plates' emissivities after their temperatures.
      place_symmetric_pair(relation, terms, inputs, fit, a, reversed);
      return;
    }
}

// "the warm face is at 25 °C and the cold face at −18 °C" of a plane wall: where no radius tells
// its faces apart, the first face of the formula is the one the heat leaves, so of two face
// temperatures the words do not place the warmer is the first (inner) and the colder the second.
void order_plane_faces(const Relation& relation, const QuestionTerms& terms,
                       const std::vector<const RelationSymbol*>& inputs, const std::vector<std::vector<bool>>& fit,
                       const std::vector<std::vector<float>>& scores, Assignment& a) {
  for (const RelationSymbol& s : relation.symbols)
    if (s.kind == "radius" || s.kind == "diameter") return;
  std::optional<std::size_t> inner, outer;
  for (std::size_t j : a.open_columns) {
    if (inputs[j]->kind != "temperature") continue;
    if (inputs[j]->role == "inner") inner = inner ? inputs.size() : j;
    if (inputs[j]->role == "outer") outer = outer ? inputs.size() : j;
  }
  if (!inner || !outer || *inner == inputs.size() || *outer == inputs.size()) return;
  std::vector<std::size_t> rows;
  for (std::size_t i : a.open_rows)
    if (fit[i][*inner] || fit[i][*outer]) rows.push_back(i);
  if (rows.size() != 2 || !fit[rows[0]][*inner] || !fit[rows[0]][*outer] || !fit[rows[1]][*inner] ||
      !fit[rows[1]][*outer])
    return;
  // Each value's own words must call it a face's ("the warm face", "inside surface"): two
  // temperatures a cycle works between are no faces of a wall. The second of a pair joined by
  // "and" ("surface temperatures of 25 °C and 5 °C") is named by the words before the first.
  static const std::unordered_set<std::string_view> face_words = {
      "face", "side", "surface", "warm", "hot", "cold", "cool", "warmer", "hotter", "colder", "cooler"};
  constexpr float kNamed = 0.5f;
  const auto named_face = [&](std::size_t i) {
    const std::vector<ContextWord>& context = terms.quantities[i].context;
    const bool face = std::any_of(context.begin(), context.end(), [](const ContextWord& w) { return face_words.contains(w.word); });
    return face || (scores[i][*inner] >= kNamed && scores[i][*outer] >= kNamed);
  };
  const bool pair = rows[1] == rows[0] + 1 && terms.quantities[rows[1]].joined_by == "and";
  if (!named_face(rows[0]) || (!named_face(rows[1]) && !pair)) return;
  const StatedQuantity& first = terms.quantities[rows[0]];
  const StatedQuantity& second = terms.quantities[rows[1]];
  if (first.naming.relative || second.naming.relative || !(first.si != second.si)) return;
  const bool first_warmer = first.si > second.si;
  a.pairs.emplace_back(rows[0], first_warmer ? *inner : *outer);
  a.pairs.emplace_back(rows[1], first_warmer ? *outer : *inner);
  std::erase_if(a.open_rows, [&](std::size_t r) { return r == rows[0] || r == rows[1]; });
  std::erase_if(a.open_columns, [&](std::size_t c) { return c == *inner || c == *outer; });
}

// "ε = 0.045 mm" assigns the value to the one input of that name: the words around it, which
// may well name the pipe's other quantities, no longer compete for it.
void keep_assigned_symbol(const StatedQuantity& q, const std::vector<const RelationSymbol*>& inputs,
                          std::vector<float>& row) {
  if (!q.lead_assigned) return;
  std::size_t named = inputs.size(), count = 0;
  for (std::size_t j = 0; j < inputs.size(); ++j)
    if (row[j] > 0.0f && lead_names_symbol(q, *inputs[j])) {
      named = j;
      ++count;
    }
  if (count != 1) return;
  for (std::size_t j = 0; j < inputs.size(); ++j)
    if (j != named) row[j] = 0.0f;
}

// "a 1-m-long plate with Re_L = 3e5 and Pr = 0.71", "air cooled from 200 °C at Re = 1e5": a
// convection correlation between dimensionless groups, given its flow group (Reynolds, Grashof or
// Rayleigh number) and every other input, reads a length, a temperature or a speed as the setting
// that group was formed from, not as a value it lacks. Where the flow group is asked or missing,
// or the relation holds a dimensioned quantity, such a value may be what the question needs.
bool flow_groups_given(const Pack& pack, const Relation& relation, const std::vector<const RelationSymbol*>& inputs,
                       const Assignment& a) {
  const bool groups_only = std::all_of(relation.symbols.begin(), relation.symbols.end(), [&](const RelationSymbol& s) {
    const QuantityKind* kind = find_kind(pack, s.kind);
    return kind != nullptr && is_dimensionless(kind->dim);
  });
  if (!groups_only) return false;
  bool flow_group = false;
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    const bool placed = std::any_of(a.pairs.begin(), a.pairs.end(), [&](const auto& p) { return p.second == j; });
    if (placed && is_flow_group_kind(inputs[j]->kind)) flow_group = true;
    if (!placed && !inputs[j]->default_value) return false;
  }
  return flow_group;
}

// "Pump: Q = 0.02 m³/s, H = 40 m, efficiency 0.8, pipe length 120 m": a value that its own words
// name as a kind that no quantity of the formula has, kept by those words off the inputs of its
// dimension, is not one the formula computes with. Never a pure number, a relative value, or one
// of the asked quantity's dimension. (A value of a dimension the formula has no quantity of is no
// such value: a gauge pressure above a tank's water, the mass that makes an entropy change a total
// one, the temperatures of a regenerated cycle change the answer; the formula does not read it.)
std::optional<SetAsideValue> set_aside_value(const Pack& pack, const Relation& relation, const RelationSymbol& target,
                                             const StatedQuantity& q, bool kept_by_naming) {
  if (!kept_by_naming || !q.unit_read || is_dimensionless(q.dims) || q.naming.relative) return std::nullopt;
  if (!q.naming.named || q.naming.named->role != "plain") return std::nullopt;
  const QuantityKind* asked = find_kind(pack, target.kind);
  if (asked == nullptr || asked->dim == q.dims) return std::nullopt;
  const std::string& kind = q.naming.named->kind;
  if (std::any_of(relation.symbols.begin(), relation.symbols.end(), [&](const RelationSymbol& s) { return s.kind == kind; }))
    return std::nullopt;
  return SetAsideValue{q.text, q.dims};
}

// "ε = 0.8 (radiation to be ignored)": a value followed right away by an aside in brackets that
// ends by saying it is ignored or neglected is stated only to be left out. ("(neglecting losses)"
// sets an idealisation and leaves the value in.)
bool said_to_be_ignored(std::span<const Token> tokens, const StatedQuantity& q) {
  if (q.end >= tokens.size() || tokens[q.end].raw != "(") return false;
  for (std::size_t k = q.end + 1; k < tokens.size() && k <= q.end + 7; ++k) {
    if (tokens[k].raw != ")") continue;
    const Token& last = tokens[k - 1];
    return last.kind == TokenKind::Word && (last.text == "ignored" || last.text == "neglected");
  }
  return false;
}

bool per_length(std::string_view word) {
  static const std::unordered_set<std::string_view> lengths = {"length", "metre", "meter", "m",   "width",
                                                               "depth",  "span",  "foot",  "ft"};
  return lengths.contains(word);
}

}  // namespace

namespace {

// The one-word phrases of each situation tag ("wien", "laminar"), read once per index.
const WordSet& situation_words(const ReaderIndex& index, const std::string& tag) {
  thread_local const ReaderIndex* read_for = nullptr;
  thread_local std::unordered_map<std::string, WordSet> by_tag;
  if (read_for != &index) {
    by_tag.clear();
    for (const PreparedContext& row : index.context_phrases)
      if (row.phrase.words.size() == 1) by_tag[row.tag].insert(normalize_word(row.phrase.words[0]));
    read_for = &index;
  }
  static const WordSet none;
  const auto it = by_tag.find(tag);
  return it == by_tag.end() ? none : it->second;
}

// "cooling" and "cooled", "averaged" and "average": one word written in another form.
bool same_stem(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const std::size_t shortest = std::min(a.size(), b.size());
  if (shortest < 5) return false;
  std::size_t common = 0;
  while (common < shortest && a[common] == b[common]) ++common;
  return common >= std::max<std::size_t>(4, shortest - 3);
}

std::optional<ReadingCandidate> read_for_target(const Pack& pack, const ReaderIndex& index, const Relation& relation,
                                                const QuestionTerms& terms, float score, LabelVocabularies& labels,
                                                const RelationSymbol* target) {

  std::vector<std::string> situations;
  for (const std::string& tag : relation.requires_tags)
    if (!terms.context.contains(tag)) situations.push_back("the situation '" + blank_underscores(tag) + "' is not stated");
  if (!terms.context.empty() && holds_any(terms.context, relation.excludes_tags)) return std::nullopt;

  std::vector<const RelationSymbol*> inputs;
  for (const RelationSymbol& s : relation.symbols)
    if (&s != target) inputs.push_back(&s);

  // Stated quantities (rows) against inputs (columns) of the same dimension.
  const std::size_t rows = terms.quantities.size();
  std::vector<std::vector<float>> scores(rows, std::vector<float>(inputs.size(), 0.0f));
  std::vector<bool> blocked(rows, false);
  std::vector<bool> gauge_barred(rows, false);
  std::vector<bool> has_place(rows, false);
  std::vector<bool> restated(rows, false);
  std::vector<std::vector<std::size_t>> kept_from_difference(rows);
  std::vector<std::vector<bool>> fit(rows, std::vector<bool>(inputs.size(), false));
  std::vector<const QuantityKind*> kinds;
  if (rows > 0) {
    std::vector<WordSet> vocabularies;
    std::vector<WordSet> name_words;
    std::optional<WordSet> fluids;
    for (const RelationSymbol* s : inputs) {
      kinds.push_back(find_kind(pack, s->kind));
      vocabularies.push_back(symbol_vocabulary(labels, *s));
      name_words.push_back(naming_vocabulary(vocabularies.back(), *s));
      // "falls through glycerin (ρ = 1260 kg/m³)": the fluid's name places its property.
      if (s->role != "fluid") continue;
      if (!fluids) fluids = fluid_words(pack);
      vocabularies.back().insert(fluids->begin(), fluids->end());
    }
    for (std::size_t i = 0; i < rows; ++i) {
      const StatedQuantity& q = terms.quantities[i];
      if (restates_fixed_constant(relation, q) || (q.side_of_stated_area && !needs_sides(relation))) {
        restated[i] = true;
        continue;
      }
      std::vector<bool> allowed(inputs.size(), false);
      for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (kinds[j] == nullptr) continue;
        if (kinds[j]->dim != q.dims && (!named_bare_number(q, *inputs[j], *kinds[j], labels) ||
                                        bare_before_own_kind_in_other_unit(relation, terms, i, *inputs[j], *kinds[j])))
          continue;
        has_place[i] = true;
        // "Oil flows ...; the viscosity of water is ...": no property of the flow.
        if (q.other_substance) {
          blocked[i] = true;
          continue;
        }
        // "L/D = 1000" names a ratio: it is no value of a symbol that is not a ratio ("C_min/C_max"
        // is the capacity ratio).
        if (const std::size_t slash = q.lead.find('/');
            slash != std::string::npos &&
            symbol_form(inputs[j]->name) != symbol_form(q.lead.substr(0, slash) + q.lead.substr(slash + 1)) &&
            !(is_dimensionless(kinds[j]->dim) && (text::to_lower(inputs[j]->desc).find("ratio") != std::string::npos ||
                                                  text::to_lower(inputs[j]->desc).find("relative") != std::string::npos))) {
          blocked[i] = true;
          continue;
        }
        if (const std::size_t blank = q.text.find(' ');
            blank != std::string::npos && ratio_basis_differs(std::string_view(q.text).substr(blank + 1), inputs[j]->desc)) {
          blocked[i] = true;
          continue;
        }
        // "Re based on the radius" is no Reynolds number of a correlation defined on the diameter.
        if (is_dimensionless(kinds[j]->dim) && length_basis_differs(q.based_on, inputs[j]->desc)) {
          blocked[i] = true;
          continue;
        }
        // An absolute value ("air at 20 °C", "an inlet pressure of 2 bar") is no difference.
        if (is_difference_input(*inputs[j], *kinds[j]) && !stated_as_change(pack, terms.tokens, q, *inputs[j])) {
          kept_from_difference[i].push_back(j);
          blocked[i] = true;
          continue;
        }
        if (gauge_value_for_absolute(q, *inputs[j], labels)) {
          gauge_barred[i] = true;
          continue;
        }
        allowed[j] = naming_allows(pack, q.naming, inputs[j]->kind, name_words[j]) || only_letter_names(q, *inputs[j]);
        // "Point 1: v = 2 m/s": a value stated at a numbered place is never the other place's.
        if (q.place != 0 && side_words(inputs[j]->role) == (q.place == 1 ? &leaving_words() : &entering_words()))
          allowed[j] = false;
        if (!allowed[j]) blocked[i] = true;
      }
      // "an outlet diameter of 75 mm" goes to the outlet diameter when the formula has one.
      // A value named as the asked symbol's role ("P1 100 kPa" when P1 is asked) goes nowhere.
      if (const std::optional<LabelRun>& named = q.naming.named; named && named->role != "plain") {
        const auto has_role = [&](const RelationSymbol& s) { return s.kind == named->kind && s.role == named->role; };
        if (std::any_of(relation.symbols.begin(), relation.symbols.end(), has_role))
          for (std::size_t j = 0; j < inputs.size(); ++j)
            if (inputs[j]->kind == named->kind && !has_role(*inputs[j]) && allowed[j]) {
              allowed[j] = false;
              if (has_role(*target)) blocked[i] = true;
            }
      }
      for (std::size_t j = 0; j < inputs.size(); ++j) fit[i][j] = allowed[j];
      const std::size_t fits = static_cast<std::size_t>(std::count(allowed.begin(), allowed.end(), true));
      for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (!allowed[j]) continue;
        // A value allowed on an input takes it when every other input it fits is taken, even
        // when no word of it names the input ("in water (ρ = 1000 kg/m³)" beside a particle's);
        // only where the question names what it asks, so no stated value can be the asked one.
        scores[i][j] = context_score(q.context, vocabularies[j], index.word_weight) + (terms.label ? 0.05f : 0.0f);
        if (fits == 1) scores[i][j] += 1.0f;
        if (lead_names_symbol(q, *inputs[j]) || lead_subscripts_role(q, *inputs[j])) scores[i][j] += 2.0f;
        if (starts_from(terms, q) && (inputs[j]->role == "initial" || inputs[j]->role == "inlet")) scores[i][j] += 2.0f;
        if (q.place != 0 && side_words(inputs[j]->role) == (q.place == 1 ? &entering_words() : &leaving_words()))
          scores[i][j] += 1.0f;
      }
      keep_assigned_symbol(q, inputs, scores[i]);
    }
  }
  // Placing by the order of writing, or by the values, is a weaker reading: only for a situation
  // the question states.
  Assignment a = situations.empty() ? assign_with_written_pairs(terms, inputs, fit, scores)
                                    : assign_quantities(scores, 1.25f, true);
  settle_open_pair(fit, scores, 1.25f, a);
  if (situations.empty()) place_written_pair(terms, inputs, fit, a);
  if (situations.empty()) place_flow_pair(terms, inputs, fit, a);
  if (situations.empty()) order_reservoirs(terms, inputs, fit, a);
  // The hotter of two reservoirs is the hot one whatever the situation: where that fills the
  // formula, "a Carnot COP between -10 °C and 20 °C" reads as a refrigerator's or a heat pump's,
  // short only of which it is, so that the reply can let the user choose.
  if (!situations.empty()) {
    Assignment ordered = a;
    order_reservoirs(terms, inputs, fit, ordered);
    const bool filled = ordered.open_rows.empty() && std::all_of(ordered.open_columns.begin(), ordered.open_columns.end(),
                                                                 [&](std::size_t j) { return inputs[j]->default_value.has_value(); });
    if (filled) a = std::move(ordered);
  }
  if (situations.empty()) place_from_to_states(terms, inputs, fit, a);
  if (situations.empty()) hold_constant_values(terms, inputs, fit, a);
  place_by_elimination(terms, inputs, fit, a);
  if (situations.empty()) place_symmetric_pair(relation, terms, inputs, fit, a);
  if (situations.empty()) order_plane_faces(relation, terms, inputs, fit, scores, a);
  // A value that only its own words kept off an input of its dimension leaves the reading open
  // rather than dropping it: the reply then asks for the input instead of answering another
  // capability, or a wrong quantity, with it. A gauge value left without a place asks for the
  // absolute value.
  // "a pipe of diameter 10 cm which connects to a section of radius 2.5 cm": once a value is
  // kept off, the reply asks anyway, and a value that could go to either of two inputs of its
  // kind waits with it rather than dropping the reading.
  // "hot fluid at 80 °C ... a 15 °C difference between the fluids": an absolute value that only a
  // difference could take, where a value stated as the change fills that difference, states a
  // condition the formula does not need.
  std::vector<bool> states_only(rows, false);
  // Two absolute values kept off one difference are the two ends of it, which a formula that takes
  // both would read: this one does not read the question.
  const auto kept_rows = std::count_if(kept_from_difference.begin(), kept_from_difference.end(),
                                       [](const std::vector<std::size_t>& kept) { return !kept.empty(); });
  if (kept_rows >= 2)
    for (std::size_t i = 0; i < rows; ++i)
      if (!kept_from_difference[i].empty() && std::none_of(fit[i].begin(), fit[i].end(), [](bool f) { return f; }))
        blocked[i] = false;
  for (std::size_t i : a.open_rows) {
    const std::vector<std::size_t>& kept = kept_from_difference[i];
    states_only[i] = !kept.empty() && std::none_of(fit[i].begin(), fit[i].end(), [](bool f) { return f; }) &&
                     std::all_of(kept.begin(), kept.end(), [&](std::size_t j) {
                       return std::any_of(a.pairs.begin(), a.pairs.end(), [&](const auto& p) { return p.second == j; });
                     });
  }
  const bool asks_anyway =
      std::any_of(a.open_rows.begin(), a.open_rows.end(), [&](std::size_t i) { return blocked[i] && !states_only[i]; });
  std::size_t unplaced = 0;
  std::vector<SetAsideValue> set_aside;
  const bool groups_given = flow_groups_given(pack, relation, inputs, a);
  std::optional<WordSet> fluid_names;
  // "Poiseuille's law for water, ρ = 1000 kg/m³": a value only a limit of the relation's physics
  // needs is kept to test that limit on the answer.
  std::vector<bool> kept_for_limit(rows, false);
  std::vector<ConditionValue> checked_with = keep_condition_values(pack, relation, terms, a.open_rows, kept_for_limit);
  std::vector<std::string> substance_doubts;
  const bool takes_property = std::any_of(relation.symbols.begin(), relation.symbols.end(),
                                          [](const RelationSymbol& s) { return is_property_kind(s.kind); });
  for (std::size_t i : a.open_rows) {
    if (kept_for_limit[i]) continue;
    // Said by every reading that takes a property, so that the reply asks whichever one it shows.
    if (const StatedQuantity& q = terms.quantities[i]; q.other_substance && (has_place[i] || takes_property)) {
      substance_doubts.push_back(other_substance_doubt(q.text, *q.other_substance, terms.subject_substance));
      ++unplaced;
      continue;
    }
    if (states_only[i] || said_to_be_ignored(terms.tokens, terms.quantities[i])) continue;
    if (!has_place[i] && states_condition(pack, terms.quantities[i])) continue;
    if (!has_place[i] && groups_given && !is_dimensionless(terms.quantities[i].dims)) continue;
    // "Oil (ρ = 900 kg/m³) ... the head loss": a density or viscosity written in the fluid's
    // description that no quantity of the formula has the dimension of leaves its result as it is.
    if (!has_place[i] && !terms.quantities[i].naming.relative && is_fluid_property(pack, terms.quantities[i])) {
      if (!fluid_names) fluid_names = fluid_words(pack);
      const std::vector<ContextWord>& around = terms.quantities[i].context;
      if (std::any_of(around.begin(), around.end(), [&](const ContextWord& w) { return fluid_names->contains(w.word); }))
        continue;
    }
    if (restated[i]) continue;
    if (asks_anyway && std::count(fit[i].begin(), fit[i].end(), true) >= 2) {
      ++unplaced;
      continue;
    }
    if (std::optional<SetAsideValue> aside = set_aside_value(pack, relation, *target, terms.quantities[i],
                                                             has_place[i] && blocked[i] && kept_from_difference[i].empty())) {
      set_aside.push_back(std::move(*aside));
      continue;
    }
    if (!blocked[i] && !gauge_barred[i]) return std::nullopt;
    ++unplaced;
  }
  std::vector<std::string> gauge_doubts;
  for (std::size_t i : a.open_rows) {
    const StatedQuantity& q = terms.quantities[i];
    for (const RelationSymbol* s : inputs) {
      if (!gauge_value_for_absolute(q, *s, labels)) continue;
      const std::string kind = blank_underscores(s->kind);
      gauge_doubts.push_back("'" + q.text + "' is a gauge " + kind + ", but this formula needs the absolute " + kind +
                             ": give the absolute " + kind + ", or the atmospheric " + kind + " to add to it");
      break;
    }
  }

  std::vector<std::optional<std::string>> values(inputs.size());
  for (const auto& [i, j] : a.pairs) {
    const StatedQuantity& q = terms.quantities[i];
    values[j] = q.dims == kinds[j]->dim ? q.text : q.text + " " + kinds[j]->unit;
  }
  const std::optional<BasisChange> basis = basis_change(pack, terms, inputs, a.pairs);
  if (basis && basis->value) values[basis->column] = *basis->value;

  const std::vector<std::string>& words = terms.question_words;
  const json::Value* implied = pack.terms.get("implied");
  if (implied != nullptr && implied->as_array() != nullptr) {
    for (const json::Value& row : *implied->as_array()) {
      const json::Value* phrase = row.get("phrase");
      if (phrase == nullptr || phrase->as_string() == nullptr || !phrase_matches(*phrase->as_string(), words)) continue;
      const json::Value* kind = row.get("kind");
      const std::string kind_text = kind != nullptr && kind->as_string() ? *kind->as_string() : std::string();
      const json::Value* role = row.get("role");
      const std::string role_text = role != nullptr && role->as_string() ? *role->as_string() : std::string("plain");
      for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (values[j] || inputs[j]->kind != kind_text || inputs[j]->role != role_text) continue;
        values[j] = implied_text(row);
        break;
      }
    }
  }

  // A gas constant stated for a gas the question never calls air says the gas is another one, so
  // none of air's other properties may be assumed for it.
  bool other_gas = false;
  if (std::find(words.begin(), words.end(), "air") == words.end())
    for (const auto& [i, j] : a.pairs)
      if (const auto& d = inputs[j]->default_value;
          d && std::find(d->unless.begin(), d->unless.end(), "non_air") != d->unless.end())
        other_gas = true;

  ReadingCandidate c;
  c.name = relation.key;
  c.target = target->name;
  c.score = score;
  c.unread = unplaced;
  c.checked_with = std::move(checked_with);
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    if (values[j]) {
      c.inputs.emplace_back(inputs[j]->name, InputValue{*values[j]});
      continue;
    }
    const auto& d = inputs[j]->default_value;
    if (!d || (!terms.context.empty() && holds_any(terms.context, d->unless)) ||
        (other_gas && std::find(d->unless.begin(), d->unless.end(), "non_air") != d->unless.end()))
      c.needs.push_back(inputs[j]->name);
  }

  c.doubts = std::move(situations);
  c.doubts.insert(c.doubts.end(), gauge_doubts.begin(), gauge_doubts.end());
  c.doubts.insert(c.doubts.end(), substance_doubts.begin(), substance_doubts.end());
  if (basis && basis->doubt) c.doubts.push_back(*basis->doubt);
  c.doubts.insert(c.doubts.end(), terms.doubts.begin(), terms.doubts.end());
  // "What is the pressure 10 m under water?": a gauge value answers a question that says neither
  // gauge nor absolute only by guessing which one it asks for.
  if (terms.label && terms.label->role == "plain" && target->role == "gauge") {
    const WordSet& gauge = labels.gauge_words(target->kind);
    if (std::none_of(words.begin(), words.end(), [&](const std::string& w) { return gauge.contains(w); }))
      c.doubts.push_back("the asked " + blank_underscores(target->kind) + " may be a gauge or an absolute one");
  }
  // "the drag per unit length" asks for a quantity per length, which a plain drag force is not.
  if (per_length(terms.asked_per) && text::to_lower(target->desc).find("per ") == std::string::npos)
    c.doubts.push_back("the asked quantity is per unit length, which " + target->desc + " is not");
  WordSet target_words = to_word_set(phrase_words(target->desc));
  for (const std::string& name : {target->kind, target->role})
    for (std::string_view piece : split_on(name, '_')) target_words.insert(normalize_word(piece));
  // "the mean velocity downstream" asks for the outlet speed in the words of its side.
  if (const std::unordered_set<std::string_view>* side = side_words(target->role))
    for (std::string_view w : *side) target_words.insert(normalize_word(w));
  // The capability's own name says what it is about ("entropy change of an ideal gas").
  for (const std::string& w : phrase_words(relation.name)) target_words.insert(w);
  // "wien peak wavelength", "laminar flat plate average nusselt": words of the situation the
  // formula requires describe it, not another quantity.
  const auto inflected = [&](const std::string& w) {
    for (const std::string& tag : relation.requires_tags)
      if (situation_words(index, tag).contains(w)) return true;
    return std::any_of(target_words.begin(), target_words.end(), [&](const std::string& x) { return same_stem(w, x); });
  };
  // "the displacement thickness δ*": a word that is a whole name of the target's own quantity
  // writes its symbol beside its name.
  const auto own_name = [&](const std::string& w) {
    const auto it = index.label_runs.find(w);
    return it != index.label_runs.end() && it->second.kind == target->kind && it->second.role == target->role;
  };
  // "the local Nusselt number Nu_x": a word that begins the target's own symbol is that symbol
  // written after its name.
  const auto begins_own_symbol = [&](const std::string& w) {
    std::string symbol = text::to_lower(target->name);
    std::erase(symbol, '_');
    return w.size() >= 2 && symbol.size() > w.size() && symbol.starts_with(w);
  };
  for (const std::string& w : terms.leftover)
    if (terms.label && !target_words.contains(w) && !is_list_word(w) && !names_own_situation(index, relation, w) &&
        !shortens_a_word_of(w, target_words) && !inflected(w) && !own_name(w) && !begins_own_symbol(w))
      c.doubts.push_back("the asked '" + w + "' is not part of " + target->desc);
  // Values are set aside only from a reading that answers with the rest; any other reading reads
  // the question as it did without them.
  // "a contraction from 80 mm to 40 mm diameter": a value left aside may be what says what another
  // value of its dimension is; only values named for their inputs ("H = 40 m", "a head of 40 m")
  // stand beside it.
  const bool others_named = std::all_of(a.pairs.begin(), a.pairs.end(), [&](const auto& pair) {
    const StatedQuantity& q = terms.quantities[pair.first];
    const RelationSymbol& s = *inputs[pair.second];
    const bool same_dims = std::any_of(set_aside.begin(), set_aside.end(), [&](const SetAsideValue& v) { return v.dims == q.dims; });
    return !same_dims || lead_names_symbol(q, s) || (q.naming.named && q.naming.named->kind == s.kind);
  });
  if (!set_aside.empty() && !(others_named && c.needs.empty() && c.doubts.empty() && c.unread == 0)) {
    c.unread += set_aside.size();
    set_aside.clear();
  }
  c.set_aside = std::move(set_aside);
  return c;
}

bool has_start_and_end(const Pack& pack, const Relation& relation, const Dimensions& dims) {
  bool start = false, end = false;
  for (const RelationSymbol& s : relation.symbols) {
    const QuantityKind* kind = find_kind(pack, s.kind);
    if (kind == nullptr || kind->dim != dims) continue;
    start = start || s.role == "initial" || s.role == "inlet";
    end = end || s.role == "final" || s.role == "outlet";
  }
  return start && end;
}

// "a source that is 35 K colder" than the one other temperature the question states is that
// temperature less 35 K, for a formula with no difference of temperatures to take the step
// itself. With another temperature or none to count from, the value stays relative.
std::optional<QuestionTerms> with_derived_temperatures(const Pack& pack, const Relation& relation,
                                                       const QuestionTerms& terms) {
  const auto stepped = [](const StatedQuantity& q) { return q.temperature_step != 0.0 || q.pressure_step != 0.0; };
  if (std::none_of(terms.quantities.begin(), terms.quantities.end(), stepped)) return std::nullopt;
  std::optional<QuestionTerms> derived;
  for (std::size_t i = 0; i < terms.quantities.size(); ++i) {
    const StatedQuantity& q = terms.quantities[i];
    if (!stepped(q)) continue;
    for (const RelationSymbol& s : relation.symbols) {
      const QuantityKind* kind = find_kind(pack, s.kind);
      if (kind != nullptr && kind->difference && kind->dim == q.dims) return std::nullopt;
      // A pressure counts from another only between the two points of a flow: a formula with a
      // pressure drop or any other pressure takes the step as it is, or not at all.
      if (q.pressure_step != 0.0 && kind != nullptr && kind->dim == q.dims && side_words(s.role) == nullptr)
        return std::nullopt;
    }
    // A change of one thing's own temperature ends where it started plus the change: only a formula
    // with that thing's start and end temperatures takes it, the start as the one stated.
    if (q.temperature_change && !has_start_and_end(pack, relation, q.dims)) return std::nullopt;
    const StatedQuantity* base = nullptr;
    for (const StatedQuantity& other : terms.quantities) {
      if (&other == &q || other.dims != q.dims) continue;
      if (base != nullptr || other.naming.relative || !(other.si == other.si)) return std::nullopt;
      base = &other;
    }
    if (base == nullptr) return std::nullopt;
    if (q.temperature_change && base->from_to_side == 2) return std::nullopt;
    if (!derived) derived = terms;
    StatedQuantity& d = derived->quantities[i];
    if (q.temperature_change) {
      derived->quantities[static_cast<std::size_t>(base - terms.quantities.data())].from_to_side = 1;
      d.from_to_side = 2;
    }
    d.si = base->si + q.temperature_step + q.pressure_step;
    d.text = format_py_float(d.si) + (q.pressure_step != 0.0 ? " Pa" : " K");
    d.naming.relative = false;
    d.temperature_step = 0.0;
    d.temperature_change = false;
    d.pressure_step = 0.0;
  }
  return derived;
}

bool written_in_question(const RelationSymbol& s, const QuestionTerms& terms) {
  if (terms.written_names.contains(s.name.size() == 1 ? s.name : symbol_form(s.name))) return true;
  return std::any_of(terms.written_labels.begin(), terms.written_labels.end(),
                     [&](const auto& label) { return label.first == s.kind && label.second == s.role; });
}

// A question that opens with the formula's name and no asked quantity ("newtons law of cooling
// h=15 W/m2K ...", "grashof: beta 0.0034 1/K, ...") asks for what the formula gives.
bool opens_with_formula_name(const Relation& relation, const QuestionTerms& terms) {
  std::vector<std::string> name = phrase_words(relation.name);
  for (std::string_view piece : split_on(relation.key, '_')) name.push_back(normalize_word(piece));
  std::size_t named = 0;
  for (const std::string& w : terms.asked) {
    const std::string n = normalize_word(w);
    if (is_stop_word(n) || is_list_word(n)) continue;
    if (std::none_of(name.begin(), name.end(), [&](const std::string& x) { return same_stem(n, x); })) return false;
    ++named;
  }
  return named > 0;
}

// "How many watts are we losing through it?": the one symbol of the counted unit's dimension
// that the stated values leave to be found is the asked one.
std::optional<ReadingCandidate> read_by_counted_unit(const Pack& pack, const ReaderIndex& index, const Relation& relation,
                                                     const QuestionTerms& terms, float score, LabelVocabularies& labels) {
  std::optional<ReadingCandidate> found;
  for (const RelationSymbol& s : relation.symbols) {
    const QuantityKind* kind = find_kind(pack, s.kind);
    if (s.default_value || kind == nullptr || kind->dim != *terms.asked_unit) continue;
    std::optional<ReadingCandidate> c = read_for_target(pack, index, relation, terms, score, labels, &s);
    if (!c || !c->needs.empty() || c->unread > 0) continue;
    if (found) return std::nullopt;
    found = std::move(c);
  }
  return found;
}

std::optional<ReadingCandidate> read_formula_with_terms(const Pack& pack, const ReaderIndex& index,
                                                      const Relation& relation, const QuestionTerms& terms,
                                                      float score, LabelVocabularies& labels);

// "the velocity in the larger pipe": the question read with the sections it names by their sizes
// written as the formula's roles. A reading that places the compared sizes otherwise, or one for a
// section whose size the question does not give, asks.
std::optional<ReadingCandidate> read_named_sections(const Pack& pack, const ReaderIndex& index, const Relation& relation,
                                                    const NamedSections& named, float score, LabelVocabularies& labels) {
  std::optional<ReadingCandidate> c;
  const RelationSymbol* target = named.asked_undecided ? pick_target(relation, named.terms, labels) : nullptr;
  if (named.asked_undecided && target == nullptr) {
    c = read_for_target(pack, index, relation, named.terms, score, labels, named.asked_first);
    if (!c) return c;
    c->doubts.push_back(*named.asked_undecided);
    const std::string& twin = named.asked_second->name;
    if (std::erase_if(c->inputs, [&](const auto& input) { return input.first == twin; }) > 0) c->needs.push_back(twin);
  } else {
    c = read_formula_with_terms(pack, index, relation, named.terms, score, labels);
  }
  if (!c) return c;
  for (const auto& [symbol, text] : named.sizes)
    for (const auto& [name, value] : c->inputs)
      if (name == symbol && !(std::holds_alternative<std::string>(value.v) && std::get<std::string>(value.v) == text)) {
        c->doubts.push_back("the sizes compared to tell the sections apart are not read as " + symbol + " and its twin");
        return c;
      }
  return c;
}

}  // namespace

std::optional<ReadingCandidate> read_formula(const Pack& pack, const ReaderIndex& index, const Relation& relation,
                                             const QuestionTerms& terms, float score, LabelVocabularies& labels) {
  if (std::optional<QuestionTerms> derived = with_derived_temperatures(pack, relation, terms))
    return read_formula(pack, index, relation, *derived, score, labels);
  if (std::optional<NamedSections> named = with_named_sections(pack, relation, terms))
    return read_named_sections(pack, index, relation, *named, score, labels);
  return read_formula_with_terms(pack, index, relation, terms, score, labels);
}

namespace {

std::optional<ReadingCandidate> read_formula_with_terms(const Pack& pack, const ReaderIndex& index,
                                                      const Relation& relation, const QuestionTerms& terms,
                                                      float score, LabelVocabularies& labels) {
  if (terms.label) {
    const RelationSymbol* target = pick_target(relation, terms, labels);
    if (target == nullptr) return std::nullopt;
    return read_for_target(pack, index, relation, terms, score, labels, target);
  }
  // A question that names no asked quantity ("froude number, depth 2 m, velocity 1.2 m/s") asks
  // for the one quantity it writes and leaves without a value, when every other one is given.
  std::optional<ReadingCandidate> found;
  // "inside diameter of 4 cm ... Find q": a value its own words keep off its input leaves the
  // reading of the symbol asked by name open, so the reply asks for that input.
  std::optional<ReadingCandidate> kept_open;
  std::size_t open_readings = 0;
  for (const RelationSymbol& s : relation.symbols) {
    if (s.default_value || !written_in_question(s, terms)) continue;
    std::optional<ReadingCandidate> c = read_for_target(pack, index, relation, terms, score, labels, &s);
    if (c && c->unread > 0) {
      if (terms.asked.size() == 1 && symbol_form(s.name) == symbol_form(terms.asked[0])) {
        ++open_readings;
        kept_open = std::move(c);
      }
      continue;
    }
    if (!c || !c->needs.empty()) continue;
    if (found) return std::nullopt;
    found = std::move(c);
  }
  if (!found && open_readings == 1) return kept_open;
  if (!found && terms.asked_unit) return read_by_counted_unit(pack, index, relation, terms, score, labels);
  if (found || !opens_with_formula_name(relation, terms)) return found;
  for (const RelationSymbol& s : relation.symbols) {
    if (s.name != relation.lhs || s.default_value) continue;
    std::optional<ReadingCandidate> c = read_for_target(pack, index, relation, terms, score, labels, &s);
    if (c && c->needs.empty() && c->unread == 0) return c;
  }
  return found;
}

}  // namespace

}  // namespace tq
