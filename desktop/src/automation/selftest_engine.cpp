// The self-test's checks through the engine. A worked example is sent exactly as a capability page
// sends its inputs (trimmed, units only where the quantity has one, the target left out), so a
// capability that passes here computes in the window too.
#include "selftest_engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine.h"
#include "explain.h"
#include "figures_pipeline.h"
#include "fonts_svg.h"
#include "ask_entry.h"
#include "json.h"
#include "model_lookup.h"
#include "subject.h"
#include "text.h"

namespace velkor {

namespace json = tq::json;

namespace {

constexpr std::size_t kListedAlternatives = 6;

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An input's value as the explanation templates see it: a boolean, a whole number, a number, or
// the text as typed.
json::Value typed_input_value(std::string_view value, std::string_view type) {
  const std::string lower = ascii_lower(value);
  if (type == "boolean" && (lower == "true" || lower == "false")) return json::Value(lower == "true");
  const bool signed_ = !value.empty() && (value[0] == '+' || value[0] == '-');
  const std::string_view body = signed_ ? value.substr(1) : value;
  if (all_digits(body)) {
    const std::size_t first = std::min(body.find_first_not_of('0'), body.size() - 1);
    return json::Value(json::Number{(value[0] == '-' ? "-" : "") + std::string(body.substr(first))});
  }
  const bool number_shaped = !body.empty() && (std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.') &&
                             std::all_of(body.begin(), body.end(), [](char c) {
                               return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
                                      c == '.' || c == 'e' || c == 'E';
                             });
  if (number_shaped)
    if (std::optional<double> number = json::number_to_f64(value); number && std::isfinite(*number))
      return json::Value::from_f64(*number);
  return json::Value(value);
}

json::Value value_with_unit(json::Value value, std::string unit) {
  json::Object o;
  o.insert("value", std::move(value));
  o.insert("unit", json::Value(std::move(unit)));
  return json::Value(std::move(o));
}

struct ExampleRequest {
  std::string text;
  json::Object explain_inputs;
  std::optional<std::string> target;
};

ExampleRequest example_request(const CapabilitySetup& setup) {
  ExampleRequest request;
  request.target = setup.target;
  json::Object inputs;
  for (const InputField& field : setup.inputs) {
    if (setup.target && field.symbol == *setup.target) continue;
    const std::string value(tq::text::trim(field.value));
    if (value.empty()) continue;
    const bool has_unit = !field.si_unit.empty() && field.si_unit != "1";
    const std::string unit = has_unit ? std::string(tq::text::trim(field.unit)) : std::string();
    inputs.insert(field.symbol, json::Value(unit.empty() ? value : value + " " + unit));
    request.explain_inputs.insert(field.symbol, value_with_unit(typed_input_value(value, field.type), unit));
  }
  json::Object o;
  o.insert("key", json::Value(setup.id));
  o.insert("inputs", json::Value(std::move(inputs)));
  o.insert("target", setup.target ? json::Value(*setup.target) : json::Value());
  request.text = json::write(json::Value(std::move(o)));
  return request;
}

const std::string* text_member(const json::Value& value, std::string_view key) {
  const json::Value* member = value.get(key);
  return member ? member->as_string() : nullptr;
}

// The computed values as {"name": {"value", "unit"}}, as the answer writes them.
json::Object answer_outputs(const json::Value& answer, const std::optional<std::string>& form_target) {
  json::Object outputs;
  const json::Value* values = answer.get("values");
  if (values && values->as_array() && !values->as_array()->empty()) {
    for (const json::Value& row : *values->as_array()) {
      const json::Array* cells = row.as_array();
      const auto cell = [&](std::size_t i) { return cells && i < cells->size() ? &(*cells)[i] : nullptr; };
      const json::Value* name = cell(0);
      const json::Value* value = cell(1);
      const json::Value* unit = cell(2);
      outputs.insert(name && name->as_string() ? *name->as_string() : std::string(),
                     value_with_unit(value ? *value : json::Value(),
                                     unit && unit->as_string() ? *unit->as_string() : std::string()));
    }
    return outputs;
  }
  const json::Value* value = answer.get("value");
  if (!value || value->is_null()) return outputs;
  const std::string* target = text_member(answer, "target");
  const std::string name = target ? *target : form_target.value_or("value");
  const std::string* unit = text_member(answer, "unit");
  outputs.insert(name, value_with_unit(*value, unit ? *unit : std::string()));
  return outputs;
}

bool has_explanation(const ModelDescriptor& descriptor, std::string_view key, const json::Value& answer,
                     const ExampleRequest& request) {
  const auto entry = descriptor.explain.find(key);
  if (entry == descriptor.explain.end()) return false;
  json::Object context;
  context.insert("inputs", json::Value(request.explain_inputs));
  context.insert("outputs", json::Value(answer_outputs(answer, request.target)));
  const json::Value context_value(std::move(context));
  for (const std::optional<std::string>* text : {&entry->second.standard, &entry->second.short_text})
    if (*text && !(*text)->empty() && tq::explain_answer(**text, context_value)) return true;
  return false;
}

std::vector<FigureCheck> draw_figures(const tq::SubjectModel& model, const std::string& request_text) {
  std::vector<FigureCheck> checks;
  const json::ParseResult parsed = json::parse(tq::figures_for_request(model, request_text));
  const json::Array* figures = parsed.ok() ? parsed.value->as_array() : nullptr;
  if (!figures) return checks;
  for (const json::Value& figure : *figures) {
    const std::string* slug = text_member(figure, "slug");
    const std::string* svg = text_member(figure, "svg");
    const bool drawn = svg && !svg->empty() &&
                       std::holds_alternative<SvgImage>(rasterize_svg(*svg, dejavu_fonts(), 1.0));
    checks.push_back({slug ? *slug : std::string(), drawn});
  }
  return checks;
}

}  // namespace

CapabilityCheck check_worked_example(const tq::SubjectModel& model, const ModelDescriptor& descriptor,
                                     std::string_view key) {
  const std::optional<CapabilitySetup> setup = capability_setup(model.pack, descriptor, key);
  if (!setup) return CapabilityNotInData{};
  const ExampleRequest request = example_request(*setup);
  const json::ParseResult parsed = json::parse(tq::solve_json(model, request.text));
  const json::Value answer = parsed.ok() ? *parsed.value : json::Value();

  CapabilityComputed computed;
  const std::string* outcome = text_member(answer, "outcome");
  computed.outcome = outcome ? *outcome : "INTERNAL_ERROR";
  const std::string* message = text_member(answer, "message");
  computed.message = message ? *message : std::string();
  computed.solved = computed.outcome == "SOLVED";
  if (!computed.solved) return computed;
  computed.explained = has_explanation(descriptor, key, answer, request);
  computed.figures = draw_figures(model, request.text);
  return computed;
}

ReadingCheck read_question_check(const tq::SubjectModel& model, std::string_view model_id, std::string_view question) {
  ReadingCheck check;
  const std::string_view trimmed = tq::text::trim(question);
  if (trimmed.empty()) return check;
  const json::Value reply = tq::ask_question(model, trimmed);
  const std::string* chosen = text_member(reply, "capability");
  if (!chosen) return check;
  check.chosen = CapabilityRef{std::string(model_id), *chosen};
  const json::Value* alternatives = reply.get("alternatives");
  if (!alternatives || !alternatives->as_array()) return check;
  for (const json::Value& alternative : *alternatives->as_array()) {
    const std::string* key = text_member(alternative, "capability");
    if (!key) continue;
    CapabilityRef ref{std::string(model_id), *key};
    if (ref == *check.chosen || std::find(check.alternatives.begin(), check.alternatives.end(), ref) !=
                                    check.alternatives.end())
      continue;
    check.alternatives.push_back(std::move(ref));
  }
  if (check.alternatives.size() > kListedAlternatives) check.alternatives.resize(kListedAlternatives);
  return check;
}

}  // namespace velkor
