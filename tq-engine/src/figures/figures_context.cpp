// The generic figure context: read once from the base answer before any figure is drawn, so that
// every generic figure follows the same results, knows the same declared inputs and shows the
// same note at the stated point. Also the bridge to the plain data and sampler the builders take.
#include "figures_context.h"

#include <algorithm>
#include <cmath>

#include "coerce.h"
#include "figkit_context.h"
#include "figures_labels.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

constexpr std::size_t kMarkerNoteChars = 64;
// Largest allowed ratio between the sizes of the lead result and another one drawn on the same
// axis.
constexpr double kFollowedRatio = 30;

bool is_plain_unit(std::string_view unit) { return unit.empty() || unit == "1"; }

// [1] Primary name, followed results, category --------------------------------------------------

std::string primary_name_of(const SubjectModel& model, std::string_view key, const Answer& base) {
  // A procedure's own primary wins over the answer's target. With neither, the name is empty and
  // the later steps fall back to the first usable result.
  if (const Procedure* p = find_capability_record(model.pack.procedures, key)) return p->primary;
  return base.target.value_or("");
}

// Picks what the samples follow. Scalar numbers come first: a lead and up to two companions. Only
// when no result is a scalar number does the primary list supply its elements instead.
std::vector<FollowedKey> followed_keys_of(const std::vector<OutputEntry>& outputs, std::string_view primary) {
  std::vector<const OutputEntry*> numeric;
  for (const OutputEntry& e : outputs)
    if (finite_number(e.value)) numeric.push_back(&e);

  std::vector<FollowedKey> keys;
  if (numeric.empty()) {
    for (const OutputEntry& e : outputs) {
      if (e.name != primary) continue;
      const json::Array* items = e.value.as_array();
      // The list must hold one to six items, all finite numbers. Of these at most the first four
      // are followed, so a list of five gives indexes 0 to 3 and a list of seven gives nothing.
      if (!items || items->empty() || items->size() > 6 || !finite_numbers_of(*items)) continue;
      for (std::size_t i = 0; i < std::min<std::size_t>(items->size(), 4); ++i) keys.push_back({e.name, i});
      break;
    }
    return keys;
  }

  // The lead is the primary result if it is a number, otherwise the first numeric one.
  const OutputEntry* lead = numeric.front();
  for (const OutputEntry* e : numeric)
    if (e->name == primary) {
      lead = e;
      break;
    }
  keys.push_back({lead->name, std::nullopt});
  // Only results in the lead's own unit and of a like size share its axis without flattening it.
  if (is_plain_unit(lead->unit)) return keys;
  // This has a value because numeric holds only entries for which finite_number gave one. The same
  // goes for the companions in the loop.
  const double lead_value = *finite_number(lead->value);
  for (const OutputEntry* e : numeric) {
    if (keys.size() >= 3) break;
    if (e->name == lead->name || e->unit != lead->unit) continue;
    const double value = *finite_number(e->value);
    // A zero on either side has no usable ratio, so a lead of 0 is followed alone.
    if (lead_value == 0 || value == 0) continue;
    const double a = std::fabs(lead_value);
    const double b = std::fabs(value);
    // Signs are ignored and the ratio is taken both ways. With a lead of 10, a value of 0.4 gives
    // 25 and is kept, while 0.2 gives 50 and is dropped.
    if (std::max(a / b, b / a) <= kFollowedRatio) keys.push_back({e->name, std::nullopt});
  }
  return keys;
}

// Gives the first result that has a text value, passing over names that end in _exact or contain
// form anywhere.
std::optional<std::string> category_output_of(const std::vector<OutputEntry>& outputs) {
  for (const OutputEntry& e : outputs) {
    if (!input_value_text(e.value)) continue;
    if (e.name.ends_with("_exact") || e.name.find("form") != std::string::npos) continue;
    return e.name;
  }
  return std::nullopt;
}

// [2] Marker note -----------------------------------------------------------------------------

std::string joined_phrases(const std::string& first, const std::string& second) {
  // An empty first phrase would leave a bare separator in front of the second.
  if (first.empty()) return second;
  return first + ";  " + second;
}

// Builds the note from a lead result and at most one other. The lead is the primary result if it
// has a phrase, then the first followed scalar, then simply the first output. No outputs give an
// empty note.
std::string marker_note_of(const std::vector<OutputEntry>& outputs, std::string_view primary,
                           const std::vector<FollowedKey>& followed) {
  const OutputEntry* lead = nullptr;
  for (const OutputEntry& e : outputs)
    if (e.name == primary && output_phrase(e)) {
      lead = &e;
      break;
    }
  if (!lead && !followed.empty() && !followed.front().index) lead = find_output_entry(outputs, followed.front().name);
  if (!lead && !outputs.empty()) lead = &outputs.front();
  if (!lead) return {};

  const std::string first = output_phrase(*lead).value_or("");
  const std::size_t first_chars = text::count_code_points(first);
  std::string note = first;
  bool settled = false;
  // A lead that is not a scalar number is paired with the first other result that is one, whatever
  // the lengths; the final shortening keeps the limit.
  if (!finite_number(lead->value)) {
    for (const OutputEntry& e : outputs) {
      if (e.name == lead->name || !finite_number(e.value)) continue;
      const std::optional<std::string> second = output_phrase(e);
      if (!second) continue;
      // The separator adds three characters, so two phrases of 60 together make 63 and fit in 64.
      // From 61 on, the numeric phrase goes first.
      note = first_chars + text::count_code_points(*second) < 61 ? joined_phrases(first, *second)
                                                                  : joined_phrases(*second, first);
      settled = true;
      break;
    }
  }
  // A short lead still standing alone may take a second phrase. Only the first other result with a
  // phrase is tried: 30 and 25 characters are joined, while 30 and 26 leave the lead alone.
  if (!settled && first_chars <= 34) {
    for (const OutputEntry& e : outputs) {
      if (e.name == lead->name) continue;
      const std::optional<std::string> second = output_phrase(e);
      if (!second) continue;
      if (first_chars + text::count_code_points(*second) <= 55) note = joined_phrases(first, *second);
      break;
    }
  }
  return shorten_text(note, kMarkerNoteChars);
}

// [3] Declared inputs -------------------------------------------------------------------------

std::string kind_unit(const Pack& pack, std::string_view kind) {
  const QuantityKind* k = find_kind(pack, kind);
  return k ? k->unit : std::string();
}

// Looks the key up among the procedures first and the relations second. A procedure that matches
// ends the search even if it declares no inputs, and an unknown key gives an empty list.
std::vector<InputSpec> input_specs_of(const SubjectModel& model, std::string_view key) {
  std::vector<InputSpec> specs;
  if (const Procedure* p = find_capability_record(model.pack.procedures, key)) {
    for (const ProcedureInput& declared : p->inputs) {
      InputSpec spec;
      if (declared.min) spec.lower = declared.min->value;
      if (declared.max) spec.upper = declared.max->value;
      // The whole declaration is kept because generic_figure_data needs it to coerce the request's
      // value. Relation symbols have none, so their inputs are passed on as text only.
      spec.declaration = declared;
      spec.name = declared.symbol;
      spec.label = declared.meaning;
      spec.kind = declared.type.empty() ? "number" : declared.type;
      if (declared.kind != "number") spec.unit = kind_unit(model.pack, declared.kind);
      // A boolean gets its two words as choices, so it can be handled like any other input with a
      // fixed set of values.
      spec.choices = declared.type == "boolean" ? std::vector<std::string>{"true", "false"} : declared.choices;
      specs.push_back(std::move(spec));
    }
    return specs;
  }
  if (const Relation* r = find_capability_record(model.pack.relations, key)) {
    for (const RelationSymbol& symbol : r->symbols) {
      InputSpec spec;
      // Both signs give the same lower bound of 0. Any other sign leaves the symbol unbounded, and
      // no symbol gets an upper bound.
      if (symbol.sign == "positive" || symbol.sign == "nonnegative") spec.lower = 0.0;
      spec.name = symbol.name;
      spec.label = symbol.desc;
      spec.kind = "number";
      spec.unit = kind_unit(model.pack, symbol.kind);
      specs.push_back(std::move(spec));
    }
  }
  return specs;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [4] The context and the phrase of one result

std::optional<std::string> output_phrase(const OutputEntry& entry) {
  // The forms are tried in order: scalar number, complex number, list of numbers, text. The unit
  // is added to numbers and lists only.
  const std::string unit_suffix = is_plain_unit(entry.unit) ? std::string() : " " + entry.unit;
  if (const std::optional<double> v = finite_number(entry.value))
    return entry.name + " = " + format_significant(*v, 4) + unit_suffix;
  if (const std::optional<ComplexParts> z = complex_input_parts(entry.value))
    return entry.name + " = " + complex_text(*z);
  // A list that is empty, longer than 400 or not made up of finite numbers falls through to the
  // text form.
  if (const json::Array* items = entry.value.as_array(); items && !items->empty() && items->size() <= 400) {
    if (const std::optional<std::vector<double>> values = finite_numbers_of(*items)) {
      std::string shown;
      for (std::size_t i = 0; i < std::min<std::size_t>(values->size(), 4); ++i) {
        if (i > 0) shown += ", ";
        shown += format_significant((*values)[i], 4);
      }
      // Four values are shown, so 1, 2, 3, 4, 5 becomes [1, 2, 3, 4, ...], while a list of four
      // gets no dots.
      if (values->size() >= 5) shown += ", ...";
      return entry.name + " = [" + shown + "]" + unit_suffix;
    }
  }
  if (const std::optional<std::string> text = input_value_text(entry.value)) return entry.name + " = " + *text;
  return std::nullopt;
}

GenericFigureContext build_generic_figure_context(const SubjectModel& model, std::string_view key,
                                                  const Answer& base_answer, std::vector<OutputEntry> outputs,
                                                  const SolveInputs& request_inputs) {
  GenericFigureContext context;
  // The order of these steps matters: the followed keys need the primary name and the outputs, and
  // the note needs all three. After the move the parameter must not be read, so every later step
  // uses context.outputs.
  context.primary_name = primary_name_of(model, key, base_answer);
  context.outputs = std::move(outputs);
  context.followed = followed_keys_of(context.outputs, context.primary_name);
  context.marker_note = marker_note_of(context.outputs, context.primary_name, context.followed);
  context.input_specs = input_specs_of(model, key);
  context.category_output = category_output_of(context.outputs);
  context.request_inputs = &request_inputs;
  return context;
}

// ---------------------------------------------------------------------------------------------
// [5] The builders' plain data and sampler

namespace {

const InputSpec* find_input_spec(const std::vector<InputSpec>& specs, std::string_view name) {
  for (const InputSpec& spec : specs)
    if (spec.name == name) return &spec;
  return nullptr;
}

}  // namespace

GenericFigureData generic_figure_data(const GenericFigureContext& context) {
  GenericFigureData data;
  data.primary_name = context.primary_name;
  data.outputs = context.outputs;
  data.followed = context.followed;
  data.marker_note = context.marker_note;
  if (!context.request_inputs) return data;
  for (const auto& [name, value] : *context.request_inputs) {
    FigureInput in;
    in.name = name;
    in.text = json_value_text(value);
    // An input with no spec still goes through, with just its name and text.
    if (const InputSpec* spec = find_input_spec(context.input_specs, name)) {
      in.kind = spec->kind;
      in.unit = spec->unit;
      if (spec->declaration) {
        in.declared = true;
        CoerceResult coerced = coerce_inputs(*spec->declaration, value);
        // When coercion fails, the input stays marked as declared and its coerced value is left at
        // the default.
        if (coerced.ok()) in.coerced = std::move(*coerced.value);
      }
    }
    data.inputs.push_back(std::move(in));
  }
  return data;
}

FigureSampler figure_sampler(GenericFigureContext& context) {
  // The three functions hold a pointer to the context, so it must outlive the sampler and stay at
  // the same address. The budget is looked up at each call and may be set after the sampler is
  // made; until then the sampler reports 0 evaluations left and refuses.
  GenericFigureContext* c = &context;
  return {
      [c]() -> std::uint64_t { return c->budget ? evaluations_left(*c->budget) : 0; },
      [c] { return !c->budget || figure_budget_refuses(*c->budget); },
      [c](const std::vector<InputOverride>& overrides) -> std::optional<std::vector<OutputEntry>> {
        if (!c->budget || !c->request_inputs || !c->budget->model) return std::nullopt;
        SolveInputs inputs = *c->request_inputs;
        for (const InputOverride& o : overrides) inputs = override_input(inputs, o.name, o.text);
        std::optional<Answer> answer = solve_for_figure(*c->budget, inputs);
        if (!answer) return std::nullopt;
        return answer_outputs(*c->budget->model, c->budget->key, *answer);
      },
  };
}

}  // namespace tq
