// The one public entry of the answer figures: a figure request as JSON text in, the figures of
// that answer as a compact JSON array out. Nothing here fails: what cannot be read takes its
// default, and the reply is "[]" at worst.
#include <cmath>
#include <limits>

#include "figures_pipeline.h"

namespace tq {

namespace {

// Stands in for a value that a pair in the request does not supply.
InputValue null_input() { return json_to_input(json::Value()); }

// Takes inputs either as an object of names to values or as an array of [name, value] pairs, and
// keeps their order. Any other shape gives no inputs.
SolveInputs read_request_inputs(const json::Value* given) {
  SolveInputs inputs;
  if (!given) return inputs;
  if (const json::Object* o = given->as_object()) {
    for (const json::Member& m : o->members) {
      // Inputs past the limit are dropped and the earlier ones kept.
      if (inputs.size() >= kMaxFigureRequestInputs) break;
      inputs.emplace_back(m.key, json_to_input(m.value));
    }
  } else if (const json::Array* a = given->as_array()) {
    for (const json::Value& element : *a) {
      if (inputs.size() >= kMaxFigureRequestInputs) break;
      const json::Array* pair = element.as_array();
      // A malformed element still takes its place in the list: ["a"] becomes "a" with a null
      // value, and a bare 5 becomes an empty name with a null value.
      std::string name;
      InputValue value = null_input();
      if (pair && !pair->empty() && (*pair)[0].is_string()) name = *(*pair)[0].as_string();
      if (pair && pair->size() >= 2) value = json_to_input((*pair)[1]);
      inputs.emplace_back(std::move(name), std::move(value));
    }
  }
  return inputs;
}

// Digits only, with an optional "+": a sign, a fraction, an exponent or an overflow is no budget.
std::optional<std::uint64_t> read_budget(const json::Value* given) {
  // Works on the number's own text, not on a double, because a double cannot hold every integer up
  // to 2^64 - 1 exactly.
  const json::Number* n = given ? given->as_number() : nullptr;
  if (!n) return std::nullopt;
  std::string_view text = n->text;
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, since unsigned arithmetic would wrap silently. With value
    // 1844674407370955161, a digit of 5 gives exactly the maximum and passes, while for 6 the
    // bound drops to 1844674407370955160 and the number is refused.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<double> read_ms(const json::Value* given) {
  const json::Number* n = given ? given->as_number() : nullptr;
  if (!n) return std::nullopt;
  const std::optional<double> ms = json::number_to_f64(n->text);
  // Zero, negative and non-finite times count as no time given.
  if (!ms || !std::isfinite(*ms) || !(*ms > 0)) return std::nullopt;
  return ms;
}

json::Value figure_json(const Figure& figure) {
  json::Object o;
  o.insert("slug", json::Value(figure.slug));
  o.insert("kind", json::Value(figure.kind));
  o.insert("title", json::Value(figure.title));
  o.insert("svg", json::Value(figure.svg));
  o.insert("caption", json::Value(figure.caption));
  return json::Value(std::move(o));
}

}  // namespace

// A field that is absent or of the wrong type is skipped, which leaves the default of
// FigureRequest in place.
FigureRequest read_figure_request(const json::Value& request) {
  FigureRequest r;
  r.inputs = read_request_inputs(request.get("inputs"));
  r.budget = read_budget(request.get("budget"));
  r.ms = read_ms(request.get("ms"));
  if (const json::Value* clock = request.get("clock"); clock && clock->is_bool()) r.clock = *clock->as_bool();
  if (const json::Value* key = request.get("key"); key && key->is_string()) r.key = *key->as_string();
  if (const json::Value* target = request.get("target"); target && target->is_string()) r.target = *target->as_string();
  return r;
}

std::string figures_for_request(const SubjectModel& model, std::string_view request_text) {
  json::ParseResult parsed = json::parse(request_text);
  if (!parsed.ok()) return "[]";
  FigureRequest request = read_figure_request(*parsed.value);
  // The cache key comes from the parsed request, so this lookup has to follow the parse check.
  std::optional<CachedAnswer> cached = cached_figure_answer(figure_cache_key(*parsed.value));
  // Only the target is moved out of the request; the key, inputs and clock are still read from it
  // in the same call.
  const std::vector<Figure> figures =
      build_answer_figures(model, request.key, request.inputs, std::move(request.target), request.budget, request.ms,
                           std::move(cached), request.clock);
  json::Array list;
  list.reserve(figures.size());
  for (const Figure& figure : figures) list.push_back(figure_json(figure));
  return json::write(json::Value(std::move(list)));
}

}  // namespace tq
