// Capability and model lookups over the built-in model: the pack says what a capability computes,
// the descriptor gives its worked example, the topic index its place among the headings.
#include "model_lookup.h"

#include <algorithm>

#include "subject.h"

namespace velkor {

namespace {

// The one model id these lookups answer for. It goes with position 0 in built_in_models() and
// model_descriptors(), so the id and that position have to change together.
constexpr std::string_view kModelId = "thermofluids";

const tq::Pack& built_in_pack() { return built_in_models()[0].subject_model().pack; }

// Gives a pointer into the map itself, so it is good only as long as the map keeps that entry; a
// missing key gives null, which callers test for.
template <class T>
const T* find_in(const TextMap<T>& map, std::string_view key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

std::string with_blanks(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// The unit, value and example copies of one field, from the worked example when it has the symbol.
InputField example_field(const tq::Pack& pack, const CapData* cap, const std::string& symbol,
                         std::string_view kind) {
  InputField field;
  field.symbol = symbol;
  field.si_unit = kind_unit_text(pack, kind);
  // cap is null when the descriptor has no entry for the capability; the field then keeps an empty
  // value and the SI unit.
  const ExampleValue* example = cap ? find_in(cap->example, symbol) : nullptr;
  field.value = example ? example->value : std::string();
  // An example value without a unit counts as given in the kind's SI unit: value "300" with no
  // unit, for a kind whose unit is "K", is shown in "K".
  field.unit = example && !example->unit.empty() ? example->unit : field.si_unit;
  // Copied last, once value and unit are settled, so that both pairs start out equal.
  field.example_value = field.value;
  field.example_unit = field.unit;
  return field;
}

}  // namespace

std::string kind_unit_text(const tq::Pack& pack, std::string_view kind) {
  const tq::QuantityKind* found = tq::find_kind(pack, kind);
  return found ? found->unit : std::string();
}

// The pack alone decides whether there is a set-up; the descriptor only fills in values. Relations
// are searched before procedures, so an id found in both is set up as a relation.
std::optional<CapabilitySetup> capability_setup(const tq::Pack& pack, const ModelDescriptor& descriptor,
                                                std::string_view id) {
  const CapData* cap = find_in(descriptor.caps, id);
  CapabilitySetup setup;
  setup.id = std::string(id);
  setup.model = std::string(kModelId);
  if (const tq::Relation* relation = tq::find_capability_record(pack.relations, id)) {
    for (const tq::RelationSymbol& symbol : relation->symbols) {
      InputField field = example_field(pack, cap, symbol.name, symbol.kind);
      // A symbol without a description is named by its kind: "mass_flow" becomes "mass flow".
      field.meaning = symbol.desc.empty() ? with_blanks(symbol.kind) : symbol.desc;
      field.type = "number";
      field.required = !symbol.default_value.has_value();
      setup.inputs.push_back(std::move(field));
    }
    // The descriptor names the quantity its example asks for; a relation whose left side is no
    // single symbol (P*V) has no better default than that side as written.
    const bool named = cap && cap->target &&
                       std::any_of(relation->symbols.begin(), relation->symbols.end(),
                                   [&](const tq::RelationSymbol& s) { return s.name == *cap->target; });
    // For a relation with symbols P, V and T, a descriptor target of "T" is taken; a target that
    // is missing or not among the symbols gives way to lhs.
    setup.target = named ? *cap->target : relation->lhs;
    setup.example_target = setup.target;
    setup.formula = true;
    return setup;
  }
  // Target, example_target and formula keep their defaults here, which is how a caller tells a
  // procedure from a relation.
  if (const tq::Procedure* procedure = tq::find_capability_record(pack.procedures, id)) {
    for (const tq::ProcedureInput& input : procedure->inputs) {
      InputField field = example_field(pack, cap, input.symbol, input.kind);
      field.meaning = input.meaning;
      field.type = input.type.empty() ? "number" : input.type;
      field.choices = input.choices;
      field.required = input.required;
      setup.inputs.push_back(std::move(field));
    }
    return setup;
  }
  return std::nullopt;
}

std::optional<CapabilitySetup> find_capability_data(std::string_view id) {
  const tq::Pack& pack = built_in_pack();
  return capability_setup(pack, model_descriptors(0), id);
}

// Goes through topics and their entries in index order and skips capabilities that have no
// descriptor entry or an empty question. Gives nothing when the model is not in the index or no
// entry qualifies.
std::optional<std::string> first_example_question(const std::vector<IndexModel>& index,
                                                  const ModelDescriptor& descriptor, std::string_view model_id) {
  const auto model = std::find_if(index.begin(), index.end(), [&](const IndexModel& m) { return m.id == model_id; });
  if (model == index.end()) return std::nullopt;
  for (const IndexTopic& topic : model->topics)
    for (const CapabilityEntry& entry : topic.caps)
      if (const CapData* cap = find_in(descriptor.caps, entry.id); cap && !cap->question.empty())
        return cap->question;
  return std::nullopt;
}

std::optional<std::string> find_model(std::string_view model_id) {
  // Checked first because descriptor 0 belongs to this model only; another id would be paired with
  // the wrong examples.
  if (model_id != kModelId) return std::nullopt;
  const ModelDescriptor& descriptor = model_descriptors(0);
  return first_example_question(topic_index(), descriptor, model_id);
}

void find_capability_entry(CommandReaderState& state, std::string_view model_id, std::string_view capability_id) {
  state.view = "capability";
  state.model = std::string(model_id);
  state.capability_path = std::string(model_id) + "/" + std::string(capability_id);
  // Nothing of the page that was open before may survive: a name or finder left over from
  // another capability would describe the wrong page.
  state.capability_name.clear();
  state.formula = false;
  state.inputs.clear();
  state.answer_state.clear();
  state.answer_values.clear();
  state.answer_message.clear();
  state.figure_titles.clear();
  state.enlarged_figure.reset();
  state.explanation.reset();
  state.reading_shown = false;
  state.edited = true;
  state.page_changed = true;
  // From here on an unknown model or capability leaves the page open under the requested path,
  // with no name, no formula and no inputs.
  if (model_id != kModelId) return;
  std::optional<CapabilitySetup> setup = find_capability_data(capability_id);
  if (!setup) return;
  state.formula = setup->formula;
  const CapData* cap = find_in(model_descriptors(0).caps, capability_id);
  state.capability_name = cap ? cap->name : std::string();
  for (InputField& field : setup->inputs) {
    // The target is what gets computed, so it is not asked for. A target such as "P*V" equals no
    // single symbol, and a procedure has no target, so in both cases every input is listed.
    if (setup->target && field.symbol == *setup->target) continue;
    CommandInputField shown;
    shown.has_unit = !field.si_unit.empty() && field.si_unit != "1";
    shown.symbol = std::move(field.symbol);
    shown.meaning = std::move(field.meaning);
    shown.value = std::move(field.value);
    // A pure number ("1") or a kind the pack lacks shows no unit, even if the example gave one.
    shown.unit = shown.has_unit ? std::move(field.unit) : std::string();
    shown.type = std::move(field.type);
    shown.choices = std::move(field.choices);
    state.inputs.push_back(std::move(shown));
  }
}

}  // namespace velkor
