// Computing a capability through the engine's JSON solve entry. Numbers in the answer keep their
// decimal text, so the exact text of a row shows every digit the engine wrote.
#include "compute.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "engine.h"
#include "explain.h"
#include "launch.h"
#include "text.h"

namespace velkor {

namespace {

using tq::json::Object;
using tq::json::Value;

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "+007" and "-000": a sign and digits only.
std::optional<Value> integer_value(std::string_view s) {
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (s.empty() || !std::all_of(s.begin(), s.end(), ascii_digit)) return std::nullopt;
  const std::size_t first = s.find_first_not_of('0');
  // Zeros alone leave no first digit, and `substr` would throw on that position, hence the
  // explicit "0". So "+007" becomes 7 and "-000" becomes -0. The digits stay text, so a long
  // integer neither overflows nor gets rounded.
  std::string digits = first == std::string_view::npos ? "0" : std::string(s.substr(first));
  return Value(tq::json::Number{(negative ? "-" : "") + digits});
}

std::optional<Value> float_value(std::string_view s) {
  const bool negative = !s.empty() && s[0] == '-';
  std::string_view body = s;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  // The sign is taken off first because `from_chars` accepts no leading plus. Requiring a digit or
  // point next stops "--5", whose remaining "-5" would otherwise read as a number and be negated
  // to 5.
  if (body.empty() || !(ascii_digit(body[0]) || body[0] == '.')) return std::nullopt;
  const bool allowed = std::all_of(body.begin(), body.end(), [](char c) {
    return ascii_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
  });
  if (!allowed) return std::nullopt;
  double number = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), number);
  // The number must use up the whole text and fit a double: "1e5e" leaves a rest and "1e400" is
  // out of range, so neither counts as a number.
  if (error != std::errc() || end != body.data() + body.size() || !std::isfinite(number)) return std::nullopt;
  return Value::from_f64(negative ? -number : number);
}

const Value* member(const Value& object, std::string_view key) { return object.get(key); }

std::string text_or_empty(const Value* value) {
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? *text : std::string();
}

struct RawValue {
  std::string name;
  Value value;
  std::string unit;
};

// Collects the answer's results in one shape. A non-empty "values" list of [name, value, unit]
// triples wins; otherwise the single "value" makes one row, and a missing or null one makes none.
std::vector<RawValue> raw_values(const Value& answer, const CapabilityForm& form) {
  std::vector<RawValue> raw;
  const Value* values = member(answer, "values");
  if (const auto* array = values ? values->as_array() : nullptr; array && !array->empty()) {
    for (const Value& element : *array) {
      const auto* triple = element.as_array();
      if (!triple) {
        // An element that is not a list still takes a blank row, so the rows keep the positions of
        // the engine's list. Short triples likewise keep defaults for the cells they lack.
        raw.push_back({});
        continue;
      }
      RawValue item;
      if (triple->size() > 0) item.name = text_or_empty(&(*triple)[0]);
      if (triple->size() > 1) item.value = (*triple)[1];
      if (triple->size() > 2) item.unit = text_or_empty(&(*triple)[2]);
      raw.push_back(std::move(item));
    }
    return raw;
  }
  const Value* value = member(answer, "value");
  if (!value || value->is_null()) return raw;
  RawValue item;
  // The name comes from the answer's own target first, then from the form's, and last is the plain
  // word "value".
  if (const std::string* target = member(answer, "target") ? member(answer, "target")->as_string() : nullptr)
    item.name = *target;
  else
    item.name = form.target.value_or("value");
  item.value = *value;
  item.unit = text_or_empty(member(answer, "unit"));
  raw.push_back(std::move(item));
  return raw;
}

// Input meanings are searched before output meanings. `data` may be null, and a symbol found in
// neither gives an empty label.
std::string row_label(const std::string& symbol, const CapabilityForm& form, const CapData* data) {
  for (const InputRow& row : form.inputs)
    if (row.symbol == symbol) return row.meaning;
  if (data)
    for (const Output& output : data->outputs)
      if (output.symbol == symbol) return output.meaning;
  return {};
}

std::string value_text(const Value& value) {
  if (value.is_null()) return "none";
  if (const bool* flag = value.as_bool()) return *flag ? "true" : "false";
  if (auto text = tq::format_explain_value(value)) return *text;
  return tq::json::write(value);
}

// Numbers and strings come back without rounding or quotes; `value_text` is the readable
// counterpart shown beside this.
std::string exact_text(const Value& value) {
  if (const auto* number = value.as_number()) return number->text;
  if (const std::string* text = value.as_string()) return *text;
  return tq::json::write(value);
}

std::optional<std::string> filled_explanation(const Explain& entry, const Value& context) {
  // The standard text is preferred. The short one is used when the standard is absent, empty or
  // cannot be filled from the context.
  for (const auto* template_text : {&entry.standard, &entry.short_text}) {
    if (!*template_text || (*template_text)->empty()) continue;
    if (auto filled = tq::explain_answer(**template_text, context)) return filled;
  }
  return std::nullopt;
}


}  // namespace

// Relies on the built-in list having at least one model, with this one first.
const ModelRegistration& thermofluids_registration() { return built_in_models().front(); }

Value typed_input_value(std::string_view type, std::string_view value) {
  if (type == "boolean") {
    const std::string lower = ascii_lower(value);
    if (lower == "true" || lower == "false") return Value(lower == "true");
  }
  // Integers are tried before floats so that "120" keeps its digits as text instead of passing
  // through a double. Text that is no number stays a string, and so do "true" and "false" unless
  // the type is boolean.
  if (auto integer = integer_value(value)) return std::move(*integer);
  if (auto number = float_value(value)) return std::move(*number);
  return Value(value);
}

Value explanation_inputs(const Value& sent, const Value& answer, const CapabilityForm& form) {
  Object inputs = sent.as_object() ? *sent.as_object() : Object{};
  const Value* used = member(answer, "si");
  const auto* pairs = used ? used->as_array() : nullptr;
  if (!pairs) return Value(std::move(inputs));
  for (const Value& pair : *pairs) {
    const auto* cells = pair.as_array();
    const std::string* symbol = cells && cells->size() == 2 ? (*cells)[0].as_string() : nullptr;
    // What the user sent wins over the answer's "si" pairs, which only fill in inputs the form
    // left out. If a symbol comes twice in "si", the first pair stays.
    if (!symbol || inputs.contains(*symbol)) continue;
    std::string unit;
    for (const InputRow& row : form.inputs)
      if (row.symbol == *symbol && row.si_unit != "1") unit = row.si_unit;
    Object entry;
    entry.insert("value", (*cells)[1]);
    entry.insert("unit", Value(std::move(unit)));
    inputs.insert(*symbol, Value(std::move(entry)));
  }
  return Value(std::move(inputs));
}

// Builds two views of the same inputs: text such as "120 ohm" for the engine, and a typed value
// with its unit, 120 and "ohm", for the explanation. Blank rows and the row being solved for go
// into neither.
SolveRequest build_solve_request(const CapabilityForm& form) {
  Object inputs;
  Object explain_inputs;
  for (const InputRow& row : form.inputs) {
    if (form.target && row.symbol == *form.target) continue;
    const std::string_view value = tq::text::trim(row.value);
    if (value.empty()) continue;
    // For a dimensionless row the unit typed in the form is ignored, so only the bare value is
    // sent.
    const bool dimensionless = row.si_unit.empty() || row.si_unit == "1";
    const std::string unit = dimensionless ? std::string() : std::string(tq::text::trim(row.unit));
    std::string sent(value);
    if (!unit.empty()) sent += " " + unit;
    inputs.insert(row.symbol, Value(std::move(sent)));
    Object entry;
    entry.insert("value", typed_input_value(row.type, value));
    entry.insert("unit", Value(unit));
    explain_inputs.insert(row.symbol, Value(std::move(entry)));
  }
  Object request;
  request.insert("key", Value(form.id));
  request.insert("inputs", Value(std::move(inputs)));
  request.insert("target", form.target ? Value(*form.target) : Value());
  return {tq::json::write(Value(std::move(request))), Value(std::move(explain_inputs))};
}

ComputedAnswer read_computed_answer(std::string_view answer_text, const CapabilityForm& form,
                                    std::string_view model_id, const Value& explain_inputs) {
  auto parsed = tq::json::parse(answer_text);
  // An answer that does not parse goes on as an empty value. It has no outcome, so it ends below
  // as INTERNAL_ERROR instead of needing a path of its own.
  const Value answer = parsed.ok() ? std::move(*parsed.value) : Value();
  ComputedAnswer result;
  const std::string* outcome = member(answer, "outcome") ? member(answer, "outcome")->as_string() : nullptr;
  result.outcome = outcome ? *outcome : "INTERNAL_ERROR";
  result.solved = result.outcome == "SOLVED";
  result.message = text_or_empty(member(answer, "message"));
  // An unsolved answer carries only its outcome and message; rows, heading and explanation stay
  // empty.
  if (!result.solved) return result;

  // Output meanings and explanations come from the descriptor, which is fetched for this one model
  // id only. For other models `data` stays null and labels come from the form's inputs alone.
  const bool own_model = model_id == kModelId;
  const ModelDescriptor* descriptor = own_model ? &model_descriptors(0) : nullptr;
  const CapData* data = nullptr;
  if (descriptor)
    if (auto found = descriptor->caps.find(form.id); found != descriptor->caps.end()) data = &found->second;

  const std::vector<RawValue> raw = raw_values(answer, form);
  Object outputs;
  for (const RawValue& item : raw) {
    // The row hides the unit "1" of a dimensionless result, while the explanation's outputs below
    // keep the unit as the engine gave it.
    result.rows.push_back({item.name, row_label(item.name, form, data), value_text(item.value),
                           exact_text(item.value), item.unit == "1" ? std::string() : item.unit});
    Object entry;
    entry.insert("value", item.value);
    entry.insert("unit", Value(item.unit));
    outputs.insert(item.name, Value(std::move(entry)));
  }

  const std::string name = text_or_empty(member(answer, "name"));
  const std::string equation = text_or_empty(member(answer, "equation"));
  // The equation is added only when it says something new: a name "Flow" with equation "Flow"
  // gives just "Flow".
  result.heading = !equation.empty() && equation != name ? name + ": " + equation : name;
  if (const Value* assumptions = member(answer, "assumptions"))
    if (const auto* array = assumptions->as_array())
      for (const Value& item : *array)
        if (const std::string* text = item.as_string()) result.assumptions.push_back(*text);

  if (descriptor) {
    if (auto entry = descriptor->explain.find(form.id); entry != descriptor->explain.end()) {
      Object context;
      context.insert("inputs", explanation_inputs(explain_inputs, answer, form));
      context.insert("outputs", Value(std::move(outputs)));
      result.explanation = filled_explanation(entry->second, Value(std::move(context)));
    }
  }
  return result;
}

std::pair<ComputedAnswer, std::string> compute_capability(const ModelRegistration& model, const CapabilityForm& form) {
  const tq::SubjectModel& subject = model.subject_model();
  SolveRequest request = build_solve_request(form);
  // The clock runs around the solve call alone, so building the request and reading the answer do
  // not count towards the time shown.
  const auto start = std::chrono::steady_clock::now();
  const std::string answer_text = tq::solve_json(subject, request.text);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ComputedAnswer answer = read_computed_answer(answer_text, form, model.id, request.explain_inputs);
  answer.elapsed_ms = std::chrono::duration<double, std::milli>(elapsed).count();
  // The request text is moved out last, after the solve has read it; the caller gets exactly the
  // JSON that was sent.
  return {std::move(answer), std::move(request.text)};
}

}  // namespace velkor
