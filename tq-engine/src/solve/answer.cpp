// The answer record's constructors and JSON form. Writing never fails: numbers that are not
// finite become null.
#include "answer.h"

namespace tq {

// Builds refusal answers and turns any Answer into JSON text. A refusal fills only outcome and
// message, so its value and unit stay absent and are written as null. The writer appends members
// to one object in a fixed order, leaving lists to small helpers, and write_answer_json serializes
// the result.
Answer error_answer(std::string outcome, std::string message) {
  Answer a;
  a.outcome = std::move(outcome);
  a.message = std::move(message);
  return a;
}

Answer internal_error_answer() {
  return error_answer("INTERNAL_ERROR", std::string(kInternalErrorMessage));
}

Answer clone_answer(const Answer& answer) { return answer; }

namespace {

json::Value optional_text(const std::optional<std::string>& s) {
  return s ? json::Value(*s) : json::Value();
}

json::Value si_pairs(const std::vector<SiValue>& si) {
  json::Array out;
  out.reserve(si.size());
  // Each entry is a two-element array, so the order of the list is kept and a repeated name stays
  // a separate entry.
  for (const SiValue& p : si) out.emplace_back(json::Array{json::Value(p.name), json::Value::from_f64(p.value)});
  return out;
}

json::Value value_rows(const std::vector<ValueRow>& rows) {
  json::Array out;
  out.reserve(rows.size());
  // r.value is already a json::Value and goes in as it is, without from_f64.
  for (const ValueRow& r : rows) out.emplace_back(json::Array{json::Value(r.name), r.value, json::Value(r.unit)});
  return out;
}

json::Value texts(const std::vector<std::string>& list) {
  json::Array out(list.begin(), list.end());
  return out;
}

}  // namespace

json::Value answer_to_json(const Answer& a) {
  json::Object o;
  // Twelve is the number of members when every optional one below is present.
  o.members.reserve(12);
  o.members.push_back({"outcome", json::Value(a.outcome)});
  o.members.push_back({"message", json::Value(a.message)});
  o.members.push_back({"value", a.value ? json::Value::from_f64(*a.value) : json::Value()});
  // An absent unit becomes null, while a present but empty one becomes "".
  o.members.push_back({"unit", optional_text(a.unit)});
  if (a.solved_for) o.members.push_back({"solved_for", json::Value(*a.solved_for)});
  if (!a.si.empty()) o.members.push_back({"si", si_pairs(a.si)});
  if (!a.values.empty()) o.members.push_back({"values", value_rows(a.values)});
  if (a.target) o.members.push_back({"target", json::Value(*a.target)});
  if (!a.phrase.empty()) o.members.push_back({"phrase", json::Value(a.phrase)});
  if (!a.assumptions.empty()) o.members.push_back({"assumptions", texts(a.assumptions)});
  if (!a.name.empty()) o.members.push_back({"name", json::Value(a.name)});
  if (!a.equation.empty()) o.members.push_back({"equation", json::Value(a.equation)});
  return o;
}

std::string write_answer_json(const Answer& answer) { return json::write(answer_to_json(answer)); }

}  // namespace tq
