// The free values of a question placed on a procedure's remaining inputs: written lists and runs
// of numbers on list inputs by shape, free numbers on number inputs by unit and by the words
// around them, and the choices whose words the question writes.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

#include "ask_binding.h"
#include "ask_clauses.h"
#include "ask_output.h"
#include "ask_quantity.h"
#include "ask_substances.h"
#include "ask_value_naming.h"
#include "pack.h"
#include "text.h"

namespace tq {

namespace {

bool fits_shape(const json::Value& list, std::string_view type) {
  const std::size_t depth = list_depth(list);
  if (type == "vector") return depth == 1;
  if (type == "matrix" || type == "edges") return depth == 2;
  return false;
}

std::vector<const ProcedureInput*> open_inputs(const BindingWork& work, bool (*type_test)(std::string_view)) {
  std::vector<const ProcedureInput*> open;
  for (const ProcedureInput& in : work.procedure.inputs)
    if (type_test(in.type) && !work.bound.contains(in.symbol)) open.push_back(&in);
  return open;
}

// The words of an output, built like those of an input.
WordSet output_words(const ProcedureOutput& out) {
  WordSet set;
  for (std::string& w : phrase_words(out.meaning)) set.insert(std::move(w));
  for (std::string& piece : symbol_pieces(out.symbol)) set.insert(std::move(piece));
  return set;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [1] Stated lists and runs of numbers

namespace {

// From the number at k, the run "a, b, c and d"; returns the positions of its numbers.
std::vector<std::size_t> number_run(const BindingWork& work, std::size_t k) {
  constexpr std::size_t kRunLimit = 2000;
  const std::span<const Token> tokens = work.tokens;
  std::vector<std::size_t> run = {k};
  std::size_t c = k;
  for (;;) {
    std::size_t j = c + 1;
    bool passed = false;
    bool after_and = false;
    if (j < tokens.size() && tokens[j].raw == ",") {
      ++j;
      passed = true;
    }
    if (j < tokens.size() && tokens[j].text == "and") {
      ++j;
      passed = true;
      after_and = true;
      if (j + 1 < tokens.size() && tokens[j + 1].raw == ",") break;
    }
    if (!passed || j >= tokens.size() || tokens[j].kind != TokenKind::Number || work.used[j]) break;
    if (run.size() >= kRunLimit) break;
    run.push_back(j);
    c = j;
    if (after_and) break;
  }
  return run;
}

}  // namespace

void collect_stated_lists(BindingWork& work) {
  const std::span<const Token> tokens = work.tokens;
  const bool list_inputs = std::any_of(work.procedure.inputs.begin(), work.procedure.inputs.end(),
                                       [](const ProcedureInput& in) { return is_list_type(in.type); });
  const auto pairs = std::count_if(tokens.begin(), tokens.end(), [](const Token& t) {
    return t.kind == TokenKind::Group && t.raw.starts_with("(");
  });
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (work.used[k]) continue;
    if (t.kind == TokenKind::Group) {
      if (t.raw.starts_with("(") && pairs >= 2)
        work.candidate.doubts.push_back("points written as pairs are read only by a documented form");
      if (std::optional<json::Value> list = parse_list_value(t.raw))
        work.lists.emplace_back(k, std::move(*list));
      else
        work.candidate.doubts.push_back("a list that is not a list of numbers");
      work.used[k] = true;
      continue;
    }
    if (t.kind != TokenKind::Number || !list_inputs) continue;
    const std::vector<std::size_t> run = number_run(work, k);
    if (run.size() < 3) continue;
    json::Array items;
    for (std::size_t p : run) {
      items.push_back(json::Value::from_f64(tokens[p].number));
      work.used[p] = true;
    }
    work.lists.emplace_back(k, json::Value(std::move(items)));
    k = run.back();
  }
}

// ---------------------------------------------------------------------------------------------
// [2] Stated lists on list inputs

void place_stated_lists(BindingWork& work) {
  std::vector<const ProcedureInput*> open = open_inputs(work, is_list_type);
  auto& lists = work.lists;
  if (lists.size() > 1 && open.size() > 1) {
    std::vector<std::vector<float>> scores(lists.size(), std::vector<float>(open.size(), 0.0f));
    bool any_score = false;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const std::vector<ContextWord> context = context_words(work.tokens, lists[i].first, 0);
      for (std::size_t j = 0; j < open.size(); ++j) {
        if (!fits_shape(lists[i].second, open[j]->type)) continue;
        scores[i][j] = context_score(context, input_words(*open[j]), work.index.word_weight);
        any_score = any_score || scores[i][j] > 0.0f;
      }
    }
    const Assignment a = assign_quantities(scores, 1.25f);
    if (a.open_rows.empty() && a.pairs.size() == lists.size()) {
      for (const auto& [i, j] : a.pairs) work.bound.insert_or_assign(open[j]->symbol, InputValue{std::move(lists[i].second)});
      return;
    }
    if (any_score) work.candidate.doubts.push_back("which list is which is not clear from the words before them");
  }
  // In order: each list takes the next input of its shape, passing over optional ones.
  std::size_t cursor = 0;
  for (auto& [position, list] : lists) {
    std::size_t at = cursor;
    while (at < open.size() && !fits_shape(list, open[at]->type) && !open[at]->required) ++at;
    if (at < open.size() && fits_shape(list, open[at]->type)) {
      work.bound.insert_or_assign(open[at]->symbol, InputValue{std::move(list)});
      cursor = at + 1;
    } else {
      ++work.candidate.unread;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// [3] Free numbers on number inputs

namespace {

struct FreeNumber {
  std::size_t position = 0;
  std::optional<UnitReading> unit;
  bool percent = false;
  std::vector<ContextWord> context;
  ValueNaming naming;
  int direction = 0;  // +1 written as where a stream enters, -1 where it leaves, 0 unsaid
  int stream = 0;     // +1 the hot stream by its own values, -1 the cold one, 0 unsaid
  std::string based_on;  // the length a group says it is based on ("radius"), or empty
  std::optional<std::string> other_substance;  // a property stated for another substance than the flow's
};

// +1 for an input of the hot stream ("Th_in", "hot stream inlet temperature"), -1 for the cold one.
int input_stream(const ProcedureInput& in) {
  for (const std::string& w : phrase_words(in.meaning)) {
    if (w == "hot") return 1;
    if (w == "cold") return -1;
  }
  return 0;
}

// "oil going from 140 °C to 90 °C", "cools oil from 90 °C to 50 °C": in an exchanger the stream
// that falls in temperature is the hot one and the one that rises the cold one, whatever verb or
// name the question gives it. Only a temperature pair written from one end to the other says so.
void stream_by_change(const BindingWork& work, FreeNumber& from, FreeNumber& to) {
  const QuantityKind* temperature = find_kind(work.pack, "temperature");
  if (temperature == nullptr || !from.unit || !to.unit || from.unit->unit.dims != temperature->dim ||
      to.unit->unit.dims != temperature->dim)
    return;
  const auto si = [&](const FreeNumber& n) {
    return work.tokens[n.position].number * n.unit->unit.factor + n.unit->unit.offset;
  };
  const double start = si(from), end = si(to);
  if (!(start != end)) return;
  from.stream = to.stream = start > end ? 1 : -1;
}

// +1 for an input where a stream enters ("Th_in", "inlet temperature"), -1 where it leaves.
int input_direction(const ProcedureInput& in) {
  for (const std::string& piece : symbol_pieces(text::to_lower(in.symbol))) {
    if (piece == "in") return 1;
    if (piece == "out") return -1;
  }
  for (const std::string& w : phrase_words(in.meaning)) {
    if (w == "inlet" || w == "entering") return 1;
    if (w == "outlet" || w == "leaving") return -1;
  }
  return 0;
}

bool both_temperatures(const BindingWork& work, const FreeNumber& a, const FreeNumber& b) {
  const QuantityKind* temperature = find_kind(work.pack, "temperature");
  return temperature != nullptr && a.unit && b.unit && a.unit->unit.dims == temperature->dim &&
         b.unit->unit.dims == temperature->dim;
}

// "150 °C in, 90 °C out": a word of going in or out written right after a value's unit, where
// the value's phrase ends, says where that value is.
int direction_written_after(std::span<const Token> tokens, std::size_t end) {
  if (end + 1 >= tokens.size() || tokens[end + 1].kind != TokenKind::Word) return 0;
  const int direction = port_direction(tokens[end + 1].text);
  if (direction == 0 || end + 2 >= tokens.size()) return direction;
  const Token& next = tokens[end + 2];
  const bool phrase_ends =
      (next.kind == TokenKind::Symbol && std::string_view(",;.?!)").find(next.raw) != std::string_view::npos) ||
      next.text == "and";
  return phrase_ends ? direction : 0;
}

// "150 → 90 °C", "150->90 C", "150 => 90": marks between two values that go from one to the other.
bool arrow_between(std::span<const Token> tokens, std::size_t from, std::size_t to) {
  std::string marks;
  for (std::size_t k = from; k < to; ++k) {
    if (tokens[k].kind != TokenKind::Symbol) return false;
    marks += tokens[k].raw;
  }
  return marks == "\u2192" || marks == ">" || marks == "->" || marks == "-->" || marks == "=>";
}

// Whether only a comma or "and" stands between two values ("150 °C in, 90 °C out").
bool only_joined(std::span<const Token> tokens, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t k = from; k < to; ++k)
    if (tokens[k].raw != "," && tokens[k].text != "and") return false;
  return true;
}

// "hot in 90C", "leaves at 40 °C", "cools from 150 °C to 90 °C", "200 → 120 °C", "150 °C in,
// 90 °C out": the words right at a value say whether it is where a stream enters or where it leaves.
void read_directions(const BindingWork& work, std::span<const Token> tokens, std::vector<FreeNumber>& numbers) {
  const auto end_of = [](const FreeNumber& n) { return n.position + (n.percent ? 1 : n.unit ? n.unit->token_count : 0); };
  // The words before a value first ("in 150C out 100C"), then a word after it.
  std::vector<bool> said_after(numbers.size(), false);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    FreeNumber& n = numbers[i];
    std::size_t k = n.position;
    while (k > 0 && (tokens[k - 1].raw == "=" || tokens[k - 1].raw == ":" || tokens[k - 1].text == "at")) --k;
    if (k > 0 && tokens[k - 1].kind == TokenKind::Word && n.direction == 0) n.direction = port_direction(tokens[k - 1].text);
    if (n.direction != 0) continue;
    n.direction = direction_written_after(tokens, end_of(n));
    said_after[i] = n.direction != 0;
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    FreeNumber& n = numbers[i];
    if (i + 1 >= numbers.size()) continue;
    FreeNumber& next = numbers[i + 1];
    const std::size_t end = end_of(n);
    // "hot fluid 150 °C in, 90 °C out": a value with no words of its own, joined to one of the
    // other end, belongs to the same stream. ("hot 150 °C in, cold 30 °C in, 90 °C out, 70 °C out"
    // lists the two outlets apart from their streams: neither is read as the cold one's.)
    const auto joined_after = [&](std::size_t a) {
      return a + 1 < numbers.size() && said_after[a] && said_after[a + 1] &&
             only_joined(tokens, end_of(numbers[a]) + 2, numbers[a + 1].position);
    };
    if (joined_after(i) && next.direction == -n.direction && !joined_after(i + 1)) {
      next.context = n.context;
      std::erase_if(next.context, [](const ContextWord& w) { return port_direction(w.word) != 0; });
      if (n.direction == 1) stream_by_change(work, n, next);
      else stream_by_change(work, next, n);
      continue;
    }
    const bool arrow = arrow_between(tokens, end + 1, next.position);
    if (!arrow && end + 2 != next.position) continue;
    const Token& joint = tokens[end + 1];
    // "hot in 150C out 100C": the stream named before the first value owns the second as well.
    if (!arrow && joint.kind == TokenKind::Word && n.direction != 0 && port_direction(joint.text) == -n.direction) {
      next.context = n.context;
      continue;
    }
    // "hot stream 150 °C to 90 °C": between two temperatures "to" goes from the first to the second.
    const bool from_to = joint.text == "to" && ((n.position > 0 && tokens[n.position - 1].text == "from") ||
                                                both_temperatures(work, n, next));
    if (!arrow && !from_to) continue;
    n.direction = 1;
    next.direction = -1;
    // The words before "from" tell whose values both are ("the hot fluid cools from ... to ...").
    next.context = n.context;
    // "200 → 120 °C": one unit written after the pair serves both.
    if (!n.unit && !n.percent && next.unit) n.unit = next.unit;
    stream_by_change(work, n, next);
  }
}

bool is_whole(double x) { return std::isfinite(x) && x == std::trunc(x); }

bool unitless(const FreeNumber& n) { return !n.unit || is_dimensionless(n.unit->unit); }

// The input's words and those of the labels of its kind, which may name a value for it.
WordSet naming_words(const BindingWork& work, const ProcedureInput& in) {
  WordSet words = input_words(in);
  if (const auto it = work.index.label_words.find({in.kind, "plain"}); it != work.index.label_words.end())
    words.insert(it->second.begin(), it->second.end());
  return words;
}

std::string written_symbol(std::span<const Token> tokens, std::size_t k);

// "k 180, h 30": people typing leave out the unit after the input's own symbol; the number is
// then in the kind's SI unit, the unit the reply shows. Never for a temperature, whose number
// depends on the scale.
bool bare_after_own_symbol(const BindingWork& work, const FreeNumber& n, const ProcedureInput& in,
                           const QuantityKind& kind) {
  if (n.unit || n.percent || in.kind == "temperature") return false;
  const std::string symbol = text::to_lower(in.symbol);
  return written_symbol(work.tokens, n.position) == symbol && !is_dimensionless(kind.dim);
}

bool compatible(const BindingWork& work, const FreeNumber& n, const ProcedureInput& in) {
  if (n.other_substance) return false;
  if (!naming_allows(work.pack, n.naming, in.kind, naming_words(work, in))) return false;
  if (n.direction != 0 && input_direction(in) == -n.direction) return false;
  if (n.stream != 0 && input_stream(in) == -n.stream) return false;
  if (length_basis_differs(n.based_on, in.meaning)) return false;
  if (n.unit && ratio_basis_differs(n.unit->text, in.meaning)) return false;
  const QuantityKind* kind = find_kind(work.pack, in.kind);
  if (kind != nullptr && !is_dimensionless(kind->dim)) {
    if (bare_after_own_symbol(work, n, in, *kind)) return in.type != "integer";
    if (!n.unit || !same_dimensions(n.unit->unit.dims, kind->dim)) return false;
  } else if (!unitless(n)) {
    return false;
  }
  if (in.type == "integer") return is_whole(work.tokens[n.position].number) && !n.percent;
  return true;
}

std::int64_t saturating_integer(double x) {
  if (std::isnan(x)) return 0;
  const double t = std::trunc(x);
  if (t >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (t <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(t);
}

// A lone unplaced number on the one required input left open, when nothing speaks against it.
bool fits_single_leftover(const BindingWork& work, const FreeNumber& n, const ProcedureInput& in) {
  if (n.other_substance) return false;
  if (!naming_allows(work.pack, n.naming, in.kind, naming_words(work, in))) return false;
  const QuantityKind* kind = find_kind(work.pack, in.kind);
  if (kind != nullptr && !is_dimensionless(kind->dim)) return false;
  if (in.type == "integer" && !is_whole(work.tokens[n.position].number)) return false;
  if (!unitless(n)) return false;
  for (const std::string& w : phrase_words(in.meaning))
    if (!is_list_word(w) && text::count_code_points(w) != 1) return false;
  for (const ProcedureOutput& out : work.procedure.outputs) {
    const std::vector<std::string> words = phrase_words(out.meaning);
    if (context_score(n.context, to_word_set(words), work.index.word_weight) != 0.0f) return false;
  }
  return true;
}

// A value whose unit has the dimension of exactly one open input, when no other open value has
// it: people state "at 25 °C" or "1 atm" without naming the input, and the unit alone says which
// one it is. A value its own words name with a qualified label ("a dew point of 10 °C") is left
// alone, since the label may name the result rather than the input.
// A percentage goes the same way to the one open input that is a fraction (0 to 1).
bool is_fraction_input(const ProcedureInput& in) {
  return is_number_type(in.type) && in.min && in.min->value == 0.0 && in.max && in.max->value == 1.0;
}

bool unit_alone_names(const BindingWork& work, const FreeNumber& n, const ProcedureInput& in) {
  if (n.percent) {
    if (!is_fraction_input(in) || n.naming.named) return false;
    return compatible(work, n, in);
  }
  const QuantityKind* kind = find_kind(work.pack, in.kind);
  if (kind == nullptr || is_dimensionless(kind->dim) || !n.unit) return false;
  if (n.naming.named && n.naming.named->role != "plain") return false;
  return compatible(work, n, in);
}

void place_by_unit_alone(const BindingWork& work, const std::vector<FreeNumber>& numbers,
                         const std::vector<const ProcedureInput*>& open, const std::vector<std::vector<float>>& scores,
                         Assignment& a) {
  const auto zero_row = [&](std::size_t i) {
    return std::all_of(scores[i].begin(), scores[i].end(), [](float s) { return s == 0.0f; });
  };
  std::vector<std::pair<std::size_t, std::size_t>> placed;
  for (std::size_t i : a.open_rows) {
    if (!zero_row(i)) continue;
    std::optional<std::size_t> only;
    bool several = false;
    for (std::size_t j : a.open_columns) {
      if (!unit_alone_names(work, numbers[i], *open[j])) continue;
      several = several || only.has_value();
      only = j;
    }
    if (!only || several) continue;
    const bool shared = std::any_of(a.open_rows.begin(), a.open_rows.end(), [&](std::size_t r) {
      return r != i && compatible(work, numbers[r], *open[*only]);
    });
    if (!shared) placed.emplace_back(i, *only);
  }
  for (const auto& [i, j] : placed) {
    a.pairs.emplace_back(i, j);
    std::erase(a.open_rows, i);
    std::erase(a.open_columns, j);
  }
}

bool other_dimension(const BindingWork& work, const FreeNumber& n, const ProcedureOutput& out) {
  if (!n.unit || n.percent || is_dimensionless(n.unit->unit)) return false;
  const QuantityKind* kind = find_kind(work.pack, out.kind);
  return kind != nullptr && !same_dimensions(n.unit->unit.dims, kind->dim);
}

bool states_condition_of_asked(std::span<const Token> tokens, std::size_t position) {
  if (position == 0 || tokens[position - 1].kind != TokenKind::Word) return false;
  const std::string& w = tokens[position - 1].text;
  // "the dew point if it's 28C": the state the asked result is for, as "at" says it.
  const bool it_is = w == "its" || w == "it's" ||
                     (w == "is" && position >= 2 && tokens[position - 2].kind == TokenKind::Word && tokens[position - 2].text == "it");
  return w == "at" || w == "for" || it_is;
}

// Whether `written` splits into leading parts of the symbol's pieces, in order ("ch", "c_h",
// "chot" for C_hot; "th" for Th_in), the way people shorten a symbol they type.
bool abbreviates(std::string_view written, std::span<const std::string> pieces, std::size_t piece = 0) {
  if (written.empty()) return piece > 0;
  if (piece >= pieces.size()) return false;
  for (std::size_t n = std::min(written.size(), pieces[piece].size()); n >= 1; --n)
    if (pieces[piece].compare(0, n, written.substr(0, n)) == 0 && abbreviates(written.substr(n), pieces, piece + 1))
      return true;
  return false;
}

// The word written before a value as its symbol, past "=", ":", "," and an inlet or outlet word
// ("Th in 100C", "T_h,in = 120 °C"); lower case, underscores dropped.
std::string written_symbol(std::span<const Token> tokens, std::size_t k) {
  while (k > 0 && (tokens[k - 1].raw == "=" || tokens[k - 1].raw == ":" || tokens[k - 1].raw == "," ||
                   (tokens[k - 1].kind == TokenKind::Word && port_direction(tokens[k - 1].text) != 0)))
    --k;
  if (k == 0 || tokens[k - 1].kind != TokenKind::Word || text::count_code_points(tokens[k - 1].raw) > 5) return {};
  std::string w = text::to_lower(tokens[k - 1].raw);
  std::erase(w, '_');
  return w;
}

// "Chot = Ccold = 2000 W/K": a symbol written with "=" before another one that names a placed
// value takes the same value, when it shortens an open input of the same kind.
void place_chained_names(const BindingWork& work, const std::vector<FreeNumber>& numbers,
                         const std::vector<const ProcedureInput*>& open, const std::vector<std::vector<std::string>>& pieces,
                         Assignment& a) {
  const std::span<const Token> tokens = work.tokens;
  const std::size_t placed = a.pairs.size();
  for (std::size_t p = 0; p < placed; ++p) {
    const auto [i, j] = a.pairs[p];
    std::size_t k = numbers[i].position;
    // Walk back over "name =" links: the value, "=", its name, "=", the chained name.
    while (k >= 4 && tokens[k - 1].raw == "=" && tokens[k - 2].kind == TokenKind::Word && tokens[k - 3].raw == "=" &&
           tokens[k - 4].kind == TokenKind::Word) {
      k -= 2;
      std::string name = text::to_lower(tokens[k - 2].raw);
      std::erase(name, '_');
      if (name.size() < 2 || text::count_code_points(name) > 5) break;
      std::optional<std::size_t> chained;
      for (std::size_t c : a.open_columns) {
        if (open[c]->kind != open[j]->kind || !abbreviates(name, pieces[c])) continue;
        if (chained) return;
        chained = c;
      }
      if (!chained) break;
      a.pairs.emplace_back(i, *chained);
      std::erase(a.open_columns, *chained);
    }
  }
}

InputValue number_value(const BindingWork& work, const FreeNumber& n, const ProcedureInput& in) {
  const Token& t = work.tokens[n.position];
  const QuantityKind* kind = find_kind(work.pack, in.kind);
  if (kind != nullptr && !is_dimensionless(kind->dim)) return InputValue{t.raw + " " + (n.unit ? n.unit->text : kind->unit)};
  if (n.percent && text::to_lower(in.meaning).find("percent") == std::string::npos)
    return InputValue{t.number / 100.0};
  if (in.type == "integer") return InputValue{saturating_integer(t.number)};
  return InputValue{t.number};
}

// "the Churchill-Chu Nusselt number for a 0.3 m vertical plate with Ra_L = 6e6 and Pr = 0.71": a
// correlation between dimensionless groups, given its flow group and every other required input,
// reads the dimensioned values left over as the setting that group was formed from. The count of
// those values, which no longer count as unread.
std::size_t setting_of_given_flow_group(const BindingWork& work, const std::vector<FreeNumber>& numbers,
                                        const std::vector<const ProcedureInput*>& open, const Assignment& a) {
  bool flow_group = false;
  for (const ProcedureInput& in : work.procedure.inputs) {
    const QuantityKind* kind = find_kind(work.pack, in.kind);
    if (kind == nullptr || !is_dimensionless(kind->dim)) return 0;
    bool given = work.bound.contains(in.symbol);
    for (const auto& [i, j] : a.pairs) given = given || open[j] == &in;
    if (given && is_flow_group_kind(in.kind)) flow_group = true;
    if (!given && in.required) return 0;
  }
  if (!flow_group) return 0;
  std::size_t setting = 0;
  for (std::size_t i : a.open_rows) {
    const bool placed = std::any_of(a.pairs.begin(), a.pairs.end(), [&](const auto& p) { return p.first == i; });
    const FreeNumber& n = numbers[i];
    if (!placed && n.unit && !n.percent && !is_dimensionless(n.unit->unit.dims)) ++setting;
  }
  return setting;
}

}  // namespace

// "At 1 atm and 20 °C, air has a relative humidity of 50 %": a value written after "at" in a
// dimension that no input of the procedure has, nor the result it is asked for, states the
// condition of the air (its dew point does not depend on it), not something to compute with.
// "at 20 °C and 1 atm": a value written after "at", or joined by "and" to one that is.
bool written_after_at(std::span<const Token> tokens, std::size_t k, int depth = 0) {
  if (k == 0 || depth > 3 || tokens[k - 1].kind != TokenKind::Word) return false;
  if (tokens[k - 1].text == "at") return true;
  if (tokens[k - 1].text != "and") return false;
  for (std::size_t back = 2; back <= 4 && back <= k; ++back)
    if (tokens[k - back].kind == TokenKind::Number) return written_after_at(tokens, k - back, depth + 1);
  return false;
}

bool states_unneeded_condition(const BindingWork& work, const FreeNumber& n) {
  const std::span<const Token> tokens = work.tokens;
  if (!n.unit || n.percent || !written_after_at(tokens, n.position)) return false;
  const auto has_dims = [&](const std::string& kind) {
    const QuantityKind* k = find_kind(work.pack, kind);
    return k != nullptr && k->dim == n.unit->unit.dims;
  };
  for (const ProcedureInput& in : work.procedure.inputs)
    if (has_dims(in.kind)) return false;
  const std::optional<std::string> asked = find_asked_output(work.procedure, tokens);
  if (!asked) return false;
  for (const ProcedureOutput& out : work.procedure.outputs)
    if (out.symbol == *asked && has_dims(out.kind)) return false;
  return true;
}

void place_free_numbers(BindingWork& work) {
  const std::span<const Token> tokens = work.tokens;
  std::vector<FreeNumber> numbers;
  std::optional<QuestionSubstances> substances;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != TokenKind::Number || work.used[k]) continue;
    if (k > 0 && tokens[k - 1].raw == "^") continue;
    FreeNumber n;
    n.position = k;
    n.unit = read_unit_text(tokens, tokens.size(), k);
    if (unit_not_read_whole(tokens, tokens.size(), k, n.unit)) {
      ++work.candidate.unread;
      continue;
    }
    n.percent = k + 1 < tokens.size() && tokens[k + 1].raw == "%";
    const std::size_t skip = n.percent ? 1 : n.unit ? n.unit->token_count : 0;
    n.context = context_words(tokens, k, skip);
    if (n.unit && !n.percent)
      for (const std::string& w : amount_ratio_words(tokens, k, *n.unit)) n.context.push_back({normalize_word(w), 1.0f});
    const Dimensions dims = n.unit && !n.percent ? n.unit->unit.dims : Dimensions{};
    n.naming = read_value_naming(work.pack, work.index, tokens, k, skip, dims);
    if (is_dimensionless(dims)) n.based_on = based_on_length(tokens, k, skip);
    if (!substances) substances = read_question_substances(work.pack, tokens);
    n.other_substance = other_substance_of(work.pack, tokens, *substances, k, k + skip + 1, dims, n.naming);
    numbers.push_back(std::move(n));
  }
  if (numbers.empty()) return;
  read_directions(work, tokens, numbers);
  const std::vector<const ProcedureInput*> open = open_inputs(work, is_number_type);
  std::vector<WordSet> words;
  for (const ProcedureInput* in : open) words.push_back(input_words(*in));

  std::vector<std::vector<std::string>> pieces;
  for (const ProcedureInput* in : open) pieces.push_back(symbol_pieces(text::to_lower(in->symbol)));
  std::vector<std::vector<float>> scores(numbers.size(), std::vector<float>(open.size(), 0.0f));
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::string symbol = written_symbol(tokens, numbers[i].position);
    for (std::size_t j = 0; j < open.size(); ++j) {
      if (!compatible(work, numbers[i], *open[j])) continue;
      scores[i][j] = context_score(numbers[i].context, words[j], work.index.word_weight);
      if (symbol.size() >= 2 && abbreviates(symbol, pieces[j])) scores[i][j] += 2.0f;
    }
  }
  Assignment a = assign_quantities(scores, 1.5f, true);
  place_by_unit_alone(work, numbers, open, scores, a);
  place_chained_names(work, numbers, open, pieces, a);

  std::size_t unplaced = a.open_rows.size();
  if (a.open_rows.size() == 1) {
    std::vector<std::size_t> required;
    for (std::size_t j : a.open_columns)
      if (open[j]->required) required.push_back(j);
    const std::size_t i = a.open_rows[0];
    const bool zero_row = std::all_of(scores[i].begin(), scores[i].end(), [](float s) { return s == 0.0f; });
    if (required.size() == 1 && zero_row && fits_single_leftover(work, numbers[i], *open[required[0]])) {
      a.pairs.emplace_back(i, required[0]);
      --unplaced;
    }
  }
  unplaced -= std::min(unplaced, setting_of_given_flow_group(work, numbers, open, a));
  // A property of another substance is said to be one by every procedure that takes a property.
  const bool takes_property = std::any_of(work.procedure.inputs.begin(), work.procedure.inputs.end(),
                                          [](const ProcedureInput& in) { return is_property_kind(in.kind); });
  for (std::size_t i : a.open_rows)
    if (const FreeNumber& n = numbers[i]; n.other_substance && takes_property)
      work.candidate.doubts.push_back(other_substance_doubt(tokens[n.position].raw + (n.unit ? " " + n.unit->text : ""),
                                                            *n.other_substance, substances->subject));
  for (std::size_t i : a.open_rows)
    if (unplaced > 0 && states_unneeded_condition(work, numbers[i])) --unplaced;
  work.candidate.unread += unplaced;

  std::vector<WordSet> result_words;
  for (const ProcedureOutput& out : work.procedure.outputs) result_words.push_back(output_words(out));
  const std::optional<std::string> asked = a.pairs.empty() ? std::nullopt : find_asked_output(work.procedure, tokens);
  for (const auto& [i, j] : a.pairs) {
    const FreeNumber& n = numbers[i];
    const float s = context_score(n.context, words[j], work.index.word_weight);
    for (std::size_t r = 0; r < result_words.size(); ++r) {
      // Words of a result whose dimension the value's unit does not have cannot describe it, nor
      // can the asked result's own words before "at" ("the dew point of air at 20 °C").
      if (asked == work.procedure.outputs[r].symbol && states_condition_of_asked(tokens, n.position)) continue;
      if (!other_dimension(work, n, work.procedure.outputs[r]) &&
          context_score(n.context, result_words[r], work.index.word_weight) > s) {
        work.candidate.doubts.push_back("the words before " + tokens[n.position].raw + " describe a result, not " +
                                        open[j]->symbol);
        break;
      }
    }
    work.bound.insert_or_assign(open[j]->symbol, number_value(work, n, *open[j]));
  }
}

// ---------------------------------------------------------------------------------------------
// [3b] A relative roughness from the roughness and the diameter

namespace {

// The SI value of a free length at `k` whose own words name it as `kind` ("a roughness of
// 0.045 mm", "ε = 0.045 mm", "a 50 mm pipe"), or nothing.
std::optional<double> named_length(const BindingWork& work, std::size_t k, std::string_view kind,
                                   std::span<const std::string_view> symbols) {
  const std::span<const Token> tokens = work.tokens;
  if (tokens[k].kind != TokenKind::Number || work.used[k] || (k > 0 && tokens[k - 1].raw == "^")) return std::nullopt;
  const std::optional<UnitReading> unit = read_unit_text(tokens, tokens.size(), k);
  const QuantityKind* length = find_kind(work.pack, std::string(kind));
  if (!unit || length == nullptr || unit->unit.dims != length->dim) return std::nullopt;
  const ValueNaming naming = read_value_naming(work.pack, work.index, tokens, k, unit->token_count, unit->unit.dims);
  if (naming.relative) return std::nullopt;
  bool named = naming.named && naming.named->kind == kind && naming.named->role == "plain";
  if (!named && k >= 2 && tokens[k - 1].raw == "=" && tokens[k - 2].kind == TokenKind::Word)
    named = std::find(symbols.begin(), symbols.end(), tokens[k - 2].text) != symbols.end();
  if (!named) return std::nullopt;
  return tokens[k].number * unit->unit.factor + unit->unit.offset;
}

}  // namespace

// "Colebrook at Re = 2e5 in a 50 mm pipe whose wall roughness is 0.045 mm": the relative roughness
// a procedure needs is the roughness over the diameter, when the question states exactly one of
// each by name and no relative roughness.
void derive_relative_roughness(BindingWork& work) {
  const ProcedureInput* input = nullptr;
  for (const ProcedureInput& in : work.procedure.inputs)
    if (in.kind == "relative_roughness" && is_number_type(in.type) && !work.bound.contains(in.symbol)) input = &in;
  if (input == nullptr) return;
  static constexpr std::string_view kRoughness[] = {"\u03b5", "eps", "epsilon", "e", "k"};
  static constexpr std::string_view kDiameter[] = {"d", "diameter"};
  std::vector<std::pair<std::size_t, double>> roughness, diameter;
  for (std::size_t k = 0; k < work.tokens.size(); ++k) {
    if (const std::optional<double> e = named_length(work, k, "roughness", kRoughness)) roughness.emplace_back(k, *e);
    else if (const std::optional<double> d = named_length(work, k, "diameter", kDiameter)) diameter.emplace_back(k, *d);
  }
  if (roughness.size() != 1 || diameter.size() != 1 || !(diameter[0].second > 0) || !(roughness[0].second >= 0)) return;
  for (const auto& [k, value] : {roughness[0], diameter[0]}) {
    work.used[k] = true;
    const std::optional<UnitReading> unit = read_unit_text(work.tokens, work.tokens.size(), k);
    for (std::size_t j = 1; unit && j <= unit->token_count && k + j < work.tokens.size(); ++j) work.used[k + j] = true;
  }
  work.bound.insert_or_assign(input->symbol, InputValue{roughness[0].second / diameter[0].second});
}

// ---------------------------------------------------------------------------------------------
// [4] Choices

void bind_written_choices(BindingWork& work) {
  const std::vector<std::string> words = plain_words(work.tokens);
  std::vector<std::string> normalized;
  for (const std::string& w : words) normalized.push_back(normalize_word(w));
  for (const ProcedureInput* in : open_inputs(work, [](std::string_view t) { return t == "choice"; })) {
    std::vector<std::string_view> written;
    for (const std::string& choice : in->choices)
      if (contains_run(words, text_words(choice))) written.push_back(choice);
    if (written.empty()) {
      for (const std::string& choice : in->choices)
        if (find_phrase_in_words(std::span<const std::string>(&choice, 1), normalized)) written.push_back(choice);
    }
    if (written.empty()) {
      // "counter-flow" and "counter flow" write the one-word choice "counterflow".
      for (const std::string& choice : in->choices)
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
          if (words[i] + words[i + 1] == choice) {
            written.push_back(choice);
            break;
          }
    }
    if (written.size() == 1) {
      work.bound.insert_or_assign(in->symbol, InputValue{std::string(written[0])});
    } else if (written.size() > 1) {
      work.candidate.doubts.push_back("several values of " + in->symbol + " are written");
    }
  }
}

}  // namespace tq
