// The truth-table figure. Every row is a sample solve of the capability with the typed logic text
// rewritten, so the table shows what the capability computes, never a truth value of our own.
// Two modes: an assignment list ("A=1, B=0") has its values varied; otherwise up to three logic
// formulas have their variables replaced by literals.
#include <algorithm>

#include "figures_logic.h"
#include "figures_truth.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

// [1] Shared readings ---------------------------------------------------------------------------

constexpr std::size_t kMaxFormulas = 3;

struct TextInput {
  std::string name;
  std::string text;
};

// Booleans read as 1 and 0, finite numbers as themselves; nothing else is shown or compared.
std::optional<double> numeric_reading(const json::Value& value) {
  if (const bool* b = value.as_bool()) return *b ? 1.0 : 0.0;
  return finite_number(value);
}

// An output that is absent and one that has no numeric reading both give an empty result, so
// callers treat them alike.
std::optional<double> reading_of(const std::vector<OutputEntry>& outputs, std::string_view name) {
  const OutputEntry* e = find_output_entry(outputs, name);
  return e ? numeric_reading(e->value) : std::nullopt;
}

std::string label_or_name(const OutputEntry& e) { return e.label.empty() ? e.name : e.label; }

// Keeps the order of the inputs. That order decides which assignment list is used and which
// formulas fill the limited places.
std::vector<TextInput> text_inputs(const GenericFigureData& data) {
  std::vector<TextInput> out;
  for (const FigureInput& in : data.inputs)
    if (in.kind && *in.kind == "text" && in.text) out.push_back({in.name, *in.text});
  return out;
}

// Rows without a value are not counted, so a failed solve never adds to the total quoted in a
// caption.
std::size_t nonzero_count(const std::vector<std::optional<double>>& values) {
  return static_cast<std::size_t>(
      std::count_if(values.begin(), values.end(), [](const auto& v) { return v && *v != 0; }));
}

std::size_t present_count(const std::vector<std::optional<double>>& values) {
  return static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); }));
}

// The first variable is the most significant bit: row 6 of three variables is 1, 1, 0. The base
// row, ringed_row_of and the drawing functions use the same order, so it must change in all of
// them together.
bool row_bit(std::size_t row, std::size_t variable, std::size_t count) { return (row >> (count - 1 - variable)) & 1; }

// [2] Assignment mode -----------------------------------------------------------------------------

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// The literal for a bit in the style of the value it replaces: digits stay digits, one letter
// stays one letter, and the capitals of the written value carry over.
std::string styled_literal(std::string_view written, bool bit) {
  // Digits return here, so the capital-letter arithmetic below meets letters alone. "F" with a
  // true bit becomes "T", and "FALSE" becomes "TRUE".
  if (written == "0" || written == "1") return bit ? "1" : "0";
  const bool one_letter = written.size() == 1;
  std::string literal = one_letter ? (bit ? "t" : "f") : (bit ? "true" : "false");
  // Also true for empty text, which means written[0] below is read just when there is a first
  // character.
  const bool all_caps = std::none_of(written.begin(), written.end(), is_lower);
  if (all_caps) {
    for (char& c : literal) c = static_cast<char>(c - 'a' + 'A');
  } else if (is_upper(written[0])) {
    literal = caption_words(literal);
  }
  return literal;
}

// Ignores the case of ASCII letters. Any text other than true, t or 1 counts as false.
bool written_true(std::string_view written) {
  std::string lower(written);
  for (char& c : lower)
    if (is_upper(c)) c = static_cast<char>(c - 'A' + 'a');
  return lower == "true" || lower == "1" || lower == "t";
}

// Varies the values inside one typed list and leaves the text around them untouched. The value
// spans must be in rising order without overlap, because each row is rebuilt from left to right.
// The number of rows doubles with each assignment.
std::optional<FigureDraft> assignment_figure(const GenericFigureData& data, const FigureSampler& sampler,
                                             const TextInput& input, const std::vector<TruthAssignment>& list,
                                             const OutputEntry& output) {
  const std::size_t n = list.size();
  const std::size_t rows = std::size_t{1} << n;
  // One solve fewer than the rows, since the typed assignment already has its answer: three
  // variables need 7 solves for 8 rows.
  if (sampler.evaluations_left() < rows - 1) return std::nullopt;

  // Reads the typed values as a binary number, first one highest: "A=1, B=0" gives 1 * 2 + 0 = 2.
  std::size_t base_row = 0;
  for (const TruthAssignment& a : list)
    base_row = base_row * 2 + (written_true(std::string_view(input.text).substr(a.value_start, a.value_end - a.value_start)) ? 1 : 0);

  TruthColumn column{output.name, std::vector<std::optional<double>>(rows)};
  for (std::size_t r = 0; r < rows; ++r) {
    if (r == base_row) {
      column.values[r] = numeric_reading(output.value);
      continue;
    }
    // For "A=1, B=0" and row 1 the pieces are "A=", "0", ", B=" and "1". The variable at marks the
    // end of the last value replaced, so spacing and separators survive as typed.
    std::string text;
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const TruthAssignment& a = list[i];
      text += input.text.substr(at, a.value_start - at);
      text += styled_literal(std::string_view(input.text).substr(a.value_start, a.value_end - a.value_start),
                             row_bit(r, i, n));
      at = a.value_end;
    }
    text += input.text.substr(at);
    // A failed solve leaves the cell empty and the other rows go on.
    if (const auto outputs = sampler.solve({{input.name, text}})) column.values[r] = reading_of(*outputs, output.name);
  }
  if (present_count(column.values) < 2) return std::nullopt;

  std::vector<std::string> names;
  for (const TruthAssignment& a : list) names.push_back(a.name);
  // Above four variables a table would need 32 rows or more, so the map takes over with the same
  // column of values.
  const bool map = n > 4;
  FigureDraft draft;
  draft.body = map ? draw_karnaugh_map(names, column.values, true, base_row, data.marker_note)
                   : draw_truth_table(names, {column}, true, base_row, data.marker_note);
  draft.title = "Truth table: " + output.name + " for every value of " + shorten_text(text::join(names, ", "), 40);
  const std::optional<double> base = numeric_reading(output.value);
  draft.caption = caption_words(label_with_unit(label_or_name(output))) + " for each of the " + std::to_string(rows) +
                  " assignments of 0 and 1 to " + text::join(names, ", ") + (map ? " (cells ordered as a Karnaugh map)" : "") +
                  ", each computed with that assignment as " + input.name + " and your other inputs as entered; " +
                  std::to_string(nonzero_count(column.values)) + " of " + std::to_string(rows) +
                  " give a nonzero value. " + (map ? "Ringed cell" : "Ringed row") + ": your " + input.name + " (" +
                  shorten_text(input.text, 40) + ") gives " + output.name + " = " +
                  (base ? format_significant(*base, 4) : std::string()) + ".";
  return draft;
}

// [3] Formula mode --------------------------------------------------------------------------------

struct Formula {
  std::string name;
  std::string text;
  LogicScan scan;
};

// The pair of words that the capability accepted for true and false. Both are written into the
// formulas in place of variables.
struct Literals {
  std::string on;
  std::string off;
};

// The row that an object result names, such as {"A": true, "B": 0}: its members must all be
// variables, each a boolean or a finite number.
std::optional<std::size_t> ringed_row_of(const json::Value& value, const std::vector<std::string>& variables) {
  // Variables that the object leaves out count as false: {"A": true} over A and B gives row 2. An
  // empty object names no row.
  const json::Object* obj = value.as_object();
  if (!obj || obj->members.empty() || obj->members.size() > variables.size()) return std::nullopt;
  for (const json::Member& m : obj->members) {
    if (std::find(variables.begin(), variables.end(), m.key) == variables.end()) return std::nullopt;
    if (!m.value.is_bool() && !finite_number(m.value)) return std::nullopt;
  }
  std::size_t row = 0;
  for (const std::string& v : variables) {
    const json::Value* member = obj->find(v);
    bool on = false;
    // The loop above has checked every member, so each dereference here has a value. Any number
    // other than zero counts as true.
    if (member) on = member->is_bool() ? *member->as_bool() : *finite_number(*member) != 0;
    row = row * 2 + (on ? 1 : 0);
  }
  return row;
}

// Learns each formula's truth value from outside, by watching how a yes/no answer changes. It
// first solves with every formula true, then probes which formulas affect the answer, then fills
// one column per such formula and usually one for the answer itself.
std::optional<FigureDraft> formula_figure(const GenericFigureData& data, const FigureSampler& sampler,
                                          const std::vector<TextInput>& texts) {
  // The primary output is used if it is a boolean, otherwise the first boolean output. Numbers are
  // not accepted here, unlike in assignment mode.
  const OutputEntry* answer = find_output_entry(data.outputs, data.primary_name);
  if (!answer || !answer->value.is_bool()) {
    answer = nullptr;
    for (const OutputEntry& e : data.outputs)
      if (e.value.is_bool()) {
        answer = &e;
        break;
      }
  }
  if (!answer) return std::nullopt;
  const std::string& answer_name = answer->name;

  std::vector<Formula> formulas;
  for (const TextInput& t : texts) {
    if (formulas.size() == kMaxFormulas) break;
    // Texts that do not scan as a formula are passed over and take none of the three places.
    if (auto scan = scan_logic_formula(t.text)) formulas.push_back({t.name, t.text, std::move(*scan)});
  }
  if (formulas.empty()) return std::nullopt;

  std::vector<std::string> variables;
  for (const Formula& f : formulas)
    for (const LogicOccurrence& o : f.scan.occurrences) variables.push_back(o.name);
  // Sorting puts repeated names side by side, which unique needs, and also fixes the bit order.
  // Formulas over q, p and over p, r share the variables p, q, r, with p as the highest bit.
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  // Must precede the shift below, as it bounds the number of rows.
  if (variables.size() > kLogicMaxVariables) return std::nullopt;
  const std::size_t V = variables.size();
  const std::size_t rows = std::size_t{1} << V;
  // The least that can work: one solve for the reference and one full column. Three variables need
  // 9.
  if (sampler.evaluations_left() < rows + 1) return std::nullopt;

  auto all_set_to = [&](std::string_view text) {
    std::vector<InputOverride> overrides;
    for (const Formula& f : formulas) overrides.push_back({f.name, std::string(text)});
    return overrides;
  };
  auto answer_reading = [&](const std::vector<InputOverride>& overrides) -> std::optional<double> {
    const auto outputs = sampler.solve(overrides);
    return outputs ? reading_of(*outputs, answer_name) : std::nullopt;
  };

  // Which literals the capability reads, and its answer with every formula true.
  Literals lit{"1", "0"};
  std::optional<double> reference = answer_reading(all_set_to("1"));
  // The second wording costs another evaluation. If neither gives a readable answer, there is
  // nothing to compare against and no figure is drawn.
  if (!reference) {
    lit = {"true", "false"};
    reference = answer_reading(all_set_to("true"));
  }
  if (!reference) return std::nullopt;
  const double c = *reference;
  const std::vector<InputOverride> all_true = all_set_to(lit.on);

  // Takes the list by value, so all_true stays intact for the next call. The added entry names an
  // input that the list already holds, so this relies on the later of the two taking effect.
  auto with = [](std::vector<InputOverride> overrides, const std::string& name, std::string text) {
    overrides.push_back({name, std::move(text)});
    return overrides;
  };
  // Uses the shared variable list for every formula, so row r means the same assignment in all of
  // them.
  auto row_text = [&](const Formula& f, std::size_t r) {
    return substitute_logic_variables(
        f.text, f.scan.occurrences,
        [&](std::string_view name) {
          const auto it = std::find(variables.begin(), variables.end(), name);
          return it != variables.end() && row_bit(r, static_cast<std::size_t>(it - variables.begin()), V);
        },
        lit.on, lit.off);
  };

  // A formula gets its own column only when the answer visibly depends on it.
  std::vector<const Formula*> usable;
  for (const Formula& f : formulas) {
    const std::uint64_t left = sampler.evaluations_left();
    // Sets one evaluation aside for the probe, then asks for full columns for the formulas already
    // accepted, this one and the answer. With 4 rows and none accepted yet that is 1 + 8 = 9. The
    // test on left prevents an unsigned wrap at zero.
    if ((left > 0 ? left - 1 : 0) < (usable.size() + 2) * rows) continue;
    // Makes this formula alone false. If the answer stays at c, its truth value cannot be read
    // from the answer.
    const std::optional<double> w = answer_reading(with(all_true, f.name, lit.off));
    if (w && *w != c) usable.push_back(&f);
  }

  std::vector<TruthColumn> columns;
  for (const Formula* f : usable) {
    TruthColumn col{f->name, std::vector<std::optional<double>>(rows)};
    // The other formulas stay true, so an answer equal to c means this formula is true in the row.
    // This also holds for an inverted answer: with c = 0, a reading of 0 gives 1.
    for (std::size_t r = 0; r < rows; ++r)
      if (const auto w = answer_reading(with(all_true, f->name, row_text(*f, r)))) col.values[r] = *w == c ? 1.0 : 0.0;
    columns.push_back(std::move(col));
  }
  // With a single formula that has its own column, the answer would only repeat it or its
  // opposite, so that column is left out.
  const bool answer_column = !(formulas.size() == 1 && usable.size() == 1);
  if (answer_column) {
    TruthColumn col{answer_name, std::vector<std::optional<double>>(rows)};
    // Here all formulas take the values of the same row at once, which gives the answer for that
    // assignment.
    for (std::size_t r = 0; r < rows; ++r) {
      std::vector<InputOverride> overrides;
      for (const Formula& f : formulas) overrides.push_back({f.name, row_text(f, r)});
      col.values[r] = answer_reading(overrides);
    }
    columns.push_back(std::move(col));
  }
  if (std::none_of(columns.begin(), columns.end(), [](const TruthColumn& col) { return present_count(col.values) >= 2; }))
    return std::nullopt;

  // The first output that names an assignment over these variables is ringed, for example a
  // solution the capability found.
  bool ring = false;
  std::size_t ring_row = 0;
  std::string ring_label;
  for (const OutputEntry& e : data.outputs)
    if (const auto row = ringed_row_of(e.value, variables)) {
      ring = true;
      ring_row = *row;
      ring_label = e.name;
      break;
    }

  const bool map = V > 4;
  // A map has room for one value per cell, so it shows the last column: the answer when that
  // column exists, otherwise the single formula. The count in the caption is taken from this
  // column too.
  const TruthColumn& last = columns.back();
  FigureDraft draft;
  draft.body = map ? draw_karnaugh_map(variables, last.values, ring, ring_row, data.marker_note)
                   : draw_truth_table(variables, columns, ring, ring_row, data.marker_note);
  const std::size_t Z = nonzero_count(last.values);

  std::vector<std::string> formula_names;
  for (const Formula& f : formulas) formula_names.push_back(f.name);
  draft.title = "Truth table of " + shorten_text(text::join(formula_names, " and "), 30) + " over " +
                shorten_text(text::join(variables, ", "), 30);

  const std::string N = std::to_string(rows);
  std::string caption = "Every assignment of true (1) and false (0) to " + text::join(variables, ", ") + " (" + N + " " +
                        (map ? "cells, ordered as a Karnaugh map" : "rows") + "), each computed with the variables of " +
                        text::join(formula_names, " and ") + " replaced by those values. ";
  std::vector<std::string> formula_labels;
  for (const TruthColumn& col : columns)
    if (col.label != answer_name) formula_labels.push_back(col.label);
  if (formula_labels.size() == 1 && !answer_column) {
    caption += "Column " + formula_labels[0] + ": the formula's value in that row; " + std::to_string(Z) + " of " + N +
               " rows make it true.";
  } else {
    // The formula columns are described for a table alone, because a map does not show them.
    if (!map && !usable.empty()) caption += "Columns " + text::join(formula_labels, ", ") + ": each formula's value in that row; ";
    caption += "column " + answer_name + " (" + label_words(label_or_name(*answer)) +
               "): the answer for that row's values alone; " + std::to_string(Z) + " of " + N + " rows give true.";
  }
  if (ring) {
    std::vector<std::string> bits;
    // Spells out the ringed row with the same bit order as the table: row 2 of A, B reads A = 1, B
    // = 0.
    for (std::size_t i = 0; i < V; ++i) bits.push_back(variables[i] + " = " + (row_bit(ring_row, i, V) ? "1" : "0"));
    caption += " Ringed: " + ring_label + " (" + text::join(bits, ", ") + ").";
  }
  draft.caption = std::move(caption);
  return draft;
}

}  // namespace

// [4] The figure ----------------------------------------------------------------------------------

std::optional<FigureDraft> truth_table_figure(const GenericFigureData& data, const FigureSampler& sampler) {
  const std::vector<TextInput> texts = text_inputs(data);
  if (data.outputs.empty()) return std::nullopt;
  // Prefers the primary output and falls back to the first one with a numeric reading, so both
  // modes are skipped when no output can be read.
  const OutputEntry* output = find_output_entry(data.outputs, data.primary_name);
  if (!output || !numeric_reading(output->value)) {
    output = nullptr;
    for (const OutputEntry& e : data.outputs)
      if (numeric_reading(e.value)) {
        output = &e;
        break;
      }
  }
  if (!output) return std::nullopt;
  // The first text that reads as an assignment list settles the mode. If its figure cannot be
  // made, formula mode is not tried instead.
  for (const TextInput& t : texts)
    if (const auto list = read_truth_assignments(t.text)) return assignment_figure(data, sampler, t, *list, *output);
  return formula_figure(data, sampler, texts);
}

}  // namespace tq
