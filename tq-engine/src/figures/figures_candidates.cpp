// Which quantity of a request the curve figures vary: number and integer inputs, single entries of
// list and matrix inputs and whole numbers written inside texts are collected, tried with a few
// sample solves each, and ranked by how strongly the answer moves; those that move nothing go.
#include <algorithm>
#include <cmath>

#include "figures_candidates.h"
#include "figures_logic.h"

namespace tq {

namespace {

// [1] Collection --------------------------------------------------------------------------------

constexpr std::size_t kMaxTextBytes = 400;
// A longer digit run is passed over whole, never cut, so every run that is kept converts to double
// and back to a whole number exactly.
constexpr std::size_t kMaxDigitRun = 6;
constexpr std::size_t kTextNumbersPerInput = 2;
constexpr std::size_t kMaxCandidates = 10;
constexpr std::size_t kMaxVectorLength = 64;
constexpr std::size_t kVectorEntries = 6;
constexpr std::size_t kMaxMatrixCells = 400;
constexpr std::size_t kMatrixEntries = 4;
constexpr std::size_t kMaxNodeEdges = 200;
constexpr double kMaxIntegerMagnitude = 1e15;

// The groups stay apart until collect merges them, because they have different priority: whole
// inputs first, then entries as far as there is room, matrix cells only when nothing else was
// found.
struct Collected {
  std::vector<SweepCandidate> whole;      // number and integer inputs
  std::vector<SweepCandidate> entries;    // vector entries and numbers in texts
  std::vector<SweepCandidate> matrices;   // matrix entries
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string display_label(const InputSpec& spec) { return spec.label.empty() ? spec.name : spec.label; }

// Scans for runs of digits and makes a candidate of each run that stands for a whole number by
// itself. Skipped runs don't count towards the limit per input.
void collect_text_numbers(const FigureInput& input, Collected& out) {
  if (!input.text || input.text->size() > kMaxTextBytes) return;
  const std::string& s = *input.text;
  // Truth assignments and formulas hold digits that are truth values, not quantities.
  if (read_truth_assignments(s) || scan_logic_formula(s)) return;
  std::size_t found = 0;
  for (std::size_t i = 0; i < s.size() && found < kTextNumbersPerInput;) {
    if (!is_digit(s[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    const bool after_point = start > 0 && s[start - 1] == '.';
    const bool before_decimals = i + 1 < s.size() && s[i] == '.' && is_digit(s[i + 1]);
    // Both halves of a decimal are dropped: in "3.14" the 3 is followed by a point and a digit,
    // and the 14 comes after a point. A full stop that ends a sentence, as in "take 5.", leaves
    // the 5 in. The index is already past the run, so continue can't loop on it.
    if (after_point || before_decimals || i - start > kMaxDigitRun) continue;
    const std::string digits = s.substr(start, i - start);
    SweepCandidate c;
    c.integer = true;
    // The scan reads digits only and no sign, so the number is never taken as negative and the
    // sweep is kept from going below zero.
    c.lower = 0.0;
    c.stated = std::stod(digits);
    c.name = input.name;
    c.phrase = "the number " + std::to_string(static_cast<long long>(c.stated)) + " in " + input.name + " (" +
               shorten_text(s, 24) + ")";
    // The position is a half-open byte range, start up to but not including i, within the copied
    // text.
    c.text_number = TextNumber{s, start, i};
    out.entries.push_back(std::move(c));
    ++found;
  }
}

void collect_integer(const FigureInput& input, const InputSpec& spec, Collected& out) {
  if (!input.text) return;
  const auto read = read_number_and_unit(*input.text);
  // An integer typed with a unit is not swept, unlike a number input, which keeps its unit.
  if (!read || !read->second.empty()) return;
  const double v = read->first;
  // Infinity fails the magnitude test and NaN fails the comparison with its own truncation, so
  // only finite whole values pass.
  if (std::fabs(v) > kMaxIntegerMagnitude || v != std::trunc(v)) return;
  SweepCandidate c;
  c.integer = true;
  c.lower = spec.lower;
  c.upper = spec.upper;
  c.stated = v;
  c.name = input.name;
  c.phrase = display_label(spec);
  out.whole.push_back(std::move(c));
}

void collect_number(const FigureInput& input, const InputSpec& spec, Collected& out) {
  if (!input.text) return;
  auto read = read_number_and_unit(*input.text);
  if (!read) return;
  SweepCandidate c;
  c.lower = spec.lower;
  c.upper = spec.upper;
  c.stated = read->first;
  c.name = input.name;
  c.phrase = display_label(spec);
  c.typed_unit = read->second;
  // The unit falls back to the declared one, while typed_unit stays empty when the user typed
  // none, so the two cases can still be told apart.
  c.unit = read->second.empty() ? spec.unit : read->second;
  out.whole.push_back(std::move(c));
}

void collect_vector(const FigureInput& input, const InputSpec& spec, Collected& out) {
  if (!spec.declaration || !input.coerced) return;
  const auto* vector = std::get_if<CoercedInput::Vector>(&input.coerced->value);
  // A list that is too long is left out altogether; one within the limit offers only its first few
  // entries.
  if (!vector || vector->values.empty() || vector->values.size() > kMaxVectorLength) return;
  for (std::size_t i = 0; i < std::min(vector->values.size(), kVectorEntries); ++i) {
    SweepCandidate c;
    c.entry = 1;
    c.entry_index = i;
    c.stated = vector->values[i];
    c.name = input.name;
    c.phrase = display_label(spec) + ", entry " + std::to_string(i + 1);
    c.unit = spec.unit;
    // Each candidate carries the full list, not just the entries on offer, because a swept value
    // replaces one place and the rest must stay as they were.
    c.list_values = vector->values;
    out.entries.push_back(std::move(c));
  }
}

void collect_matrix(const FigureInput& input, const InputSpec& spec, Collected& out) {
  if (!spec.declaration || !input.coerced) return;
  const auto* matrix = std::get_if<CoercedInput::Matrix>(&input.coerced->value);
  if (!matrix || matrix->rows.empty()) return;
  // The first row's length stands for all rows, in the size limit and in the labels. Cells are
  // numbered row by row from 0: with 3 columns, index 3 is row 2, column 1.
  const std::size_t columns = matrix->rows.front().size();
  if (columns == 0 || matrix->rows.size() * columns > kMaxMatrixCells) return;
  std::vector<double> flat;
  for (const auto& row : matrix->rows) flat.insert(flat.end(), row.begin(), row.end());
  for (std::size_t i = 0; i < std::min(flat.size(), kMatrixEntries); ++i) {
    SweepCandidate c;
    c.entry = 1;
    c.entry_index = i;
    c.stated = flat[i];
    c.matrix_columns = columns;
    c.name = input.name;
    c.phrase = display_label(spec) + ", row " + std::to_string(i / columns + 1) + " column " +
               std::to_string(i % columns + 1);
    c.unit = spec.unit;
    c.list_values = flat;
    out.matrices.push_back(std::move(c));
  }
}

std::vector<SweepCandidate> collect(const GenericFigureContext& context, const GenericFigureData& data) {
  Collected found;
  for (const FigureInput& input : data.inputs) {
    const InputSpec* spec = spec_named(context.input_specs, input.name);
    if (!spec) continue;
    if (spec->kind == "text") collect_text_numbers(input, found);
    else if (spec->kind == "integer") collect_integer(input, *spec, found);
    else if (spec->kind == "number") collect_number(input, *spec, found);
    else if (spec->kind == "vector") collect_vector(input, *spec, found);
    else if (spec->kind == "matrix") collect_matrix(input, *spec, found);
  }
  std::vector<SweepCandidate> kept = std::move(found.whole);
  // Entries fill what the whole inputs leave of the ten places, but at most eight: 3 whole inputs
  // leave room for 7 entries, none leaves room for 8.
  const std::size_t room = std::min<std::size_t>(kMaxCandidates > kept.size() ? kMaxCandidates - kept.size() : 0, 8);
  if (kept.size() <= 9)
    for (std::size_t i = 0; i < std::min(room, found.entries.size()); ++i) kept.push_back(std::move(found.entries[i]));
  // Matrix cells are a last resort, used only when neither whole inputs nor entries gave a
  // candidate.
  if (kept.empty()) kept = std::move(found.matrices);
  if (kept.size() > kMaxCandidates) kept.resize(kMaxCandidates);
  return kept;
}

// Gathers the distinct end points of the edges in order of first appearance. The edge limit
// applies to each input separately, so names that occur only in later edges are not in the list.
std::vector<std::string> graph_node_names(const GenericFigureContext& context, const GenericFigureData& data) {
  std::vector<std::string> names;
  auto add = [&](const std::string& n) {
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  };
  for (const FigureInput& input : data.inputs) {
    const InputSpec* spec = spec_named(context.input_specs, input.name);
    if (!spec || spec->kind != "edges" || !spec->declaration || !input.coerced) continue;
    const auto* edges = std::get_if<CoercedInput::Edges>(&input.coerced->value);
    if (!edges) continue;
    for (std::size_t i = 0; i < std::min(edges->edges.size(), kMaxNodeEdges); ++i) {
      add(edges->edges[i].u);
      add(edges->edges[i].v);
    }
  }
  return names;
}

// [2] Probing -----------------------------------------------------------------------------------

constexpr std::size_t kMaxFollowedNumbers = 12;
constexpr std::size_t kMaxGroupNames = 4;
constexpr std::size_t kProbeValuesPerCandidate = 14;
constexpr std::size_t kLadderAnswers = 8;
// Probing stops once fewer evaluations than this are left, so that it doesn't use up the whole
// budget itself.
constexpr std::uint64_t kProbeReserve = 3;
constexpr double kEffective = 1e-9;

// The family of the set that moved the answer decides the flags probe puts on the candidate: wide
// sets wide, ratio sets log, ladder sets walk, small sets none of them.
enum class Family { small, wide, ratio, ladder };

struct ProbeSet {
  std::vector<double> values;
  std::optional<double> step;
  Family family = Family::small;
};

std::int64_t round_half_away(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  // The literal rounds to 2^63 as a double, which is already out of range for the integer. Testing
  // with >= catches it before the cast, which would be undefined there.
  if (r >= 9223372036854775807.0) return INT64_MAX;
  if (r <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(r);
}
double rounded(double x) { return static_cast<double>(round_half_away(x)); }

struct Window {
  double lo = 0;
  double hi = 0;
};

// The range in which integer probes may fall: 12 gives -8 to 32, 3 gives 0 to 7, -8 gives -14 to
// -2. A value that isn't negative and is below 10 doesn't reach below zero.
Window integer_window(const SweepCandidate& c) {
  const double v = c.stated;
  Window w;
  if (v >= 10) {
    w = {v - 20, v + 20};
  } else {
    const double d = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
    w = {v < 0 ? v - d : std::max(v - d, 0.0), v + d};
  }
  if (c.lower && *c.lower > w.lo) w.lo = *c.lower;
  if (c.upper && *c.upper < w.hi) w.hi = *c.upper;
  // Declared bounds can leave the window empty or a single point, so it is opened again upwards.
  // That may pass the upper bound, which probe therefore tests on its own.
  if (w.lo >= w.hi) w.hi = w.lo + 4;
  return w;
}

bool whole_typed_input(const SweepCandidate& c) { return c.entry == 0 && !c.text_number; }

// The order of the sets matters: probe takes the first one that moves the answer and doesn't try
// the rest.
std::vector<ProbeSet> probe_sets(const SweepCandidate& c) {
  const double v = c.stated;
  std::vector<ProbeSet> sets;
  auto pair = [&](double a, double b, std::optional<double> step = std::nullopt, Family f = Family::small) {
    sets.push_back({{a, b}, step, f});
  };
  if (c.integer) {
    // The first pair lies 40 percent away, at least 1: for 20 it is 12 and 28, for 1 it is 0 and
    // 2. The closer fixed distances follow in case that pair gives no answer or no change.
    const double d = std::max(rounded(0.4 * std::fabs(v)), 1.0);
    for (double k : {d, 1.0, 2.0, 3.0, 4.0, 6.0}) pair(v - k, v + k);
    if (std::fabs(v) >= 10 && whole_typed_input(c)) {
      ProbeSet ladder{{}, std::nullopt, Family::ladder};
      // The ladder alternates below and above, nearest first, for inputs where only some
      // neighbours have an answer. For 20 it runs 19, 21, 18, 22 and so on.
      for (int k = 1; k <= 40; ++k) {
        ladder.values.push_back(v - k);
        ladder.values.push_back(v + k);
      }
      sets.push_back(std::move(ladder));
    }
    return sets;
  }
  if (v != 0) {
    for (double f : {0.4, 0.1, 0.01}) pair((1 - f) * v, (1 + f) * v);
  } else {
    pair(-0.5, 0.5);
    pair(-0.05, 0.05);
  }
  // A small whole or half value may be accepted only on such a grid, so pairs on the grid are
  // tried as well and their step is recorded: 2.5 gives 2 and 3, then 1.5 and 3.5.
  if (std::fabs(v) <= 50 && 2 * v == std::trunc(2 * v) && whole_typed_input(c)) {
    pair(v - 0.5, v + 0.5, 0.5);
    pair(v - 1, v + 1, 1.0);
  }
  const double w = v == 0 ? 3 : 2 * std::fabs(v);
  pair(v - w, v + w, std::nullopt, Family::wide);
  // Ratios need a positive value, since they lead to a logarithmic sweep: 30 gives 3, 300, 10 and
  // 90.
  if (v > 0 && !c.text_number && !c.matrix_columns) sets.push_back({{v / 10, 10 * v, v / 3, 3 * v}, std::nullopt, Family::ratio});
  return sets;
}

// keys and base_values run in parallel, and so do groups and base_texts. follow_base_results fills
// all four before the first probe.
struct Prober {
  GenericFigureContext& context;
  FigureSampler sampler;
  std::vector<FollowedKey> keys;
  std::vector<std::optional<double>> base_values;
  std::vector<std::string> groups;
  std::vector<std::optional<std::string>> base_texts;
};

struct Row {
  std::vector<std::optional<double>> values;
  std::vector<std::optional<std::string>> texts;
};

// The change of each followed key and whether some category text moved, over a set's rows.
struct SetEffect {
  std::vector<double> changes;
  std::vector<bool> texts_changed;
  double effect = 0;
};

SetEffect effect_of(const Prober& p, const std::vector<Row>& rows) {
  SetEffect e;
  e.changes.assign(p.keys.size(), 0);
  e.texts_changed.assign(p.groups.size(), false);
  for (const Row& row : rows) {
    for (std::size_t k = 0; k < p.keys.size(); ++k) {
      if (!p.base_values[k] || !row.values[k]) continue;
      const double b = *p.base_values[k];
      const double s = *row.values[k];
      // The change is relative to both magnitudes together and so lies between 0 and 1 for finite
      // values: 10 to 15 gives 5 / 25 = 0.2. The tiny term avoids 0 / 0 when both are zero.
      e.changes[k] = std::max(e.changes[k], std::fabs(s - b) / (std::fabs(b) + std::fabs(s) + 1e-300));
    }
    // A text that is missing on just one side counts as changed too, whereas a missing number is
    // skipped above.
    for (std::size_t g = 0; g < p.groups.size(); ++g)
      if (row.texts[g] != p.base_texts[g]) e.texts_changed[g] = true;
  }
  for (double c : e.changes) e.effect = std::max(e.effect, c);
  // Numeric changes don't exceed 1, so adding 1 ranks a candidate that changes a text at or above
  // those that move numbers only.
  if (std::find(e.texts_changed.begin(), e.texts_changed.end(), true) != e.texts_changed.end()) e.effect += 1;
  return e;
}

std::string display_form(const FollowedKey& k) {
  return k.index ? k.name + "[" + std::to_string(*k.index + 1) + "]" : k.name;
}

// Picks the result the sweep will show: the request's own followed keys if the first of them
// moved, otherwise the key that moved most. When only texts moved and no key was indexed,
// c.followed stays as it was.
void choose_followed(const Prober& p, const SetEffect& won, SweepCandidate& c) {
  const std::vector<FollowedKey>& mine = p.context.followed;
  if (!mine.empty()) {
    const std::string first = display_form(mine.front());
    for (std::size_t k = 0; k < p.keys.size(); ++k)
      if (display_form(p.keys[k]) == first) {
        if (won.changes[k] > kEffective) {
          c.followed = mine;
          return;
        }
        break;
      }
    // A key that points at one element of a result was asked for specifically, so it is kept even
    // when it didn't move.
    if (mine.front().index) {
      c.followed = mine;
      return;
    }
  }
  std::optional<std::size_t> best;
  for (std::size_t k = 0; k < p.keys.size(); ++k)
    if (won.changes[k] > kEffective && (!best || won.changes[k] >= won.changes[*best])) best = k;
  if (best) c.followed = {p.keys[*best]};
}

// Missing results are stored as empty places rather than left out, because effect_of matches rows
// to keys and groups by position.
Row sample_row(const Prober& p, const std::vector<OutputEntry>& outputs) {
  Row row;
  for (const FollowedKey& k : p.keys) row.values.push_back(output_number_at(outputs, k));
  for (const std::string& g : p.groups) {
    const OutputEntry* e = find_output_entry(outputs, g);
    row.texts.push_back(e ? input_value_text(e->value) : std::nullopt);
  }
  return row;
}

// The candidate with its followed keys, flags and effect, or nothing when no set moves the answer.
std::optional<double> probe(Prober& p, SweepCandidate& c) {
  const double v = c.stated;
  const Window window = c.integer ? integer_window(c) : Window{};
  std::size_t tried = 0;
  for (const ProbeSet& set : probe_sets(c)) {
    const bool ladder = set.family == Family::ladder;
    if (p.sampler.evaluations_left() < kProbeReserve) return std::nullopt;
    // The count is tested between sets only, so a set that has begun is finished. It includes
    // solves that gave no answer. The ladder is exempt, having its own limit below.
    if (tried >= kProbeValuesPerCandidate && !ladder) return std::nullopt;
    std::vector<Row> rows;
    for (double x : set.values) {
      if ((c.lower && x < *c.lower) || (c.upper && x > *c.upper)) continue;
      if (c.integer && !ladder && (x < window.lo || x > window.hi || x == v)) continue;
      // Only solves that gave an answer count towards the ladder's limit, so it goes on past
      // failing neighbours until it has enough answers or the reserve is reached.
      if (ladder && (rows.size() >= kLadderAnswers || p.sampler.evaluations_left() < kProbeReserve)) break;
      ++tried;
      const auto outputs = p.sampler.solve({{c.name, swept_value_text(c, x)}});
      if (outputs) rows.push_back(sample_row(p, *outputs));
    }
    if (rows.empty()) continue;
    const SetEffect e = effect_of(p, rows);
    // Written as a negation so that an effect that isn't a number would also be turned down.
    if (!(e.effect > kEffective)) continue;

    c.wide = set.family == Family::wide;
    c.log = set.family == Family::ratio ? 1 : 0;
    c.walk = ladder;
    c.step = set.step;
    choose_followed(p, e, c);
    c.text_output.reset();
    for (std::size_t g = 0; g < p.groups.size() && !c.text_output; ++g)
      if (e.texts_changed[g]) c.text_output = p.groups[g];
    if (!c.text_output) c.text_output = p.context.category_output;
    return e.effect;
  }
  return std::nullopt;
}

void follow_base_results(Prober& p) {
  const std::vector<FollowedKey>& mine = p.context.followed;
  // An indexed key replaces the list of all numeric results, so then only the followed keys are
  // measured.
  if (!mine.empty() && mine.front().index) {
    p.keys = mine;
  } else {
    for (const OutputEntry& e : p.context.outputs)
      if (p.keys.size() < kMaxFollowedNumbers && finite_number(e.value)) p.keys.push_back({e.name, std::nullopt});
  }
  for (const FollowedKey& k : p.keys) p.base_values.push_back(output_number_at(p.context.outputs, k));

  // The category output goes first because probe reports the first group whose text changed. The
  // check for duplicates below keeps it from being added again.
  if (p.context.category_output) p.groups.push_back(*p.context.category_output);
  for (const OutputEntry& e : p.context.outputs) {
    if (p.groups.size() >= kMaxGroupNames) break;
    if (!input_value_text(e.value) || e.name.ends_with("_exact")) continue;
    if (std::find(p.groups.begin(), p.groups.end(), e.name) == p.groups.end()) p.groups.push_back(e.name);
  }
  for (const std::string& g : p.groups) {
    const OutputEntry* e = find_output_entry(p.context.outputs, g);
    p.base_texts.push_back(e ? input_value_text(e->value) : std::nullopt);
  }
}

// Too few evaluations to probe: the first candidate goes untested, with a handful of positions
// when even a short sweep would not fit.
std::vector<SweepCandidate> untested_first(const GenericFigureContext& context, std::vector<SweepCandidate> kept,
                                           std::uint64_t left) {
  if (kept.empty()) return {};
  SweepCandidate c = std::move(kept.front());
  c.followed = context.followed;
  c.text_output = context.category_output;
  const double v = c.stated;
  // With almost no budget a large integer gets fixed fractions of its value, halves and quarters
  // first. For 16 these are 8, 4, 12, 2, 6, 1 and 14; the last fraction gives 0.5, which rounds to
  // 1 and is dropped as a duplicate.
  if (whole_typed_input(c) && c.integer && v >= 16 && left <= 2) {
    std::vector<double> values;
    const double floor_value = c.lower.value_or(0);
    for (double f : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125}) {
      const double x = rounded(f * v);
      if (x >= floor_value && x < v && std::find(values.begin(), values.end(), x) == values.end()) values.push_back(x);
    }
    c.values = std::move(values);
    c.log = 1;
  } else if (!c.integer && v != 0 && left <= 5) {
    c.values = std::vector<double>{0.7 * v, 1.3 * v};
  }
  return {std::move(c)};
}

}  // namespace

std::vector<SweepCandidate> collect_sweep_candidates(const GenericFigureContext& context, const GenericFigureData& data) {
  std::vector<SweepCandidate> kept = collect(context, data);
  const std::vector<std::string> nodes = graph_node_names(context, data);
  // Node names are removed after the cut to ten, so the result can be shorter than ten although
  // more candidates were found.
  if (!nodes.empty())
    std::erase_if(kept, [&](const SweepCandidate& c) { return !not_a_node_name(nodes, context.input_specs, c); });
  return kept;
}

std::vector<SweepCandidate> rank_sweep_candidates(GenericFigureContext& context, const GenericFigureData& data) {
  std::vector<SweepCandidate> kept = collect_sweep_candidates(context, data);

  FigureSampler sampler = figure_sampler(context);
  // Allows about ten evaluations per candidate: 45 left means 4 candidates, and at least one is
  // always kept. The cut takes the first in request order, since nothing is ranked yet.
  const std::uint64_t cap = std::max<std::uint64_t>(sampler.evaluations_left() / 10, 1);
  if (kept.size() > cap) kept.resize(static_cast<std::size_t>(cap));

  Prober p{context, sampler, {}, {}, {}, {}};
  follow_base_results(p);

  const std::uint64_t left = sampler.evaluations_left();
  if (left <= 9) return untested_first(context, std::move(kept), left);

  std::vector<std::pair<double, SweepCandidate>> scored;
  for (SweepCandidate& c : kept) {
    // Candidates not reached before the reserve are dropped, not returned untested.
    if (sampler.evaluations_left() < kProbeReserve) break;
    if (const std::optional<double> effect = probe(p, c)) scored.emplace_back(*effect, std::move(c));
  }
  // The stable sort keeps request order among candidates with equal effect.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<SweepCandidate> ranked;
  for (auto& [effect, c] : scored) ranked.push_back(std::move(c));
  return ranked;
}

}  // namespace tq
