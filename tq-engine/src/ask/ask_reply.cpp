// The replies of a question: how it was read (capability, inputs, target, source, alternatives)
// followed by the solve core's answer, or by what is missing when the reading is incomplete.
#include "ask_reply.h"

#include <algorithm>

#include "ask_match.h"
#include "ask_outer_limits.h"
#include "engine.h"
#include "pack.h"
#include "subject.h"
#include "text.h"

namespace tq {

// Keeps the capability, inputs and target keys that run_capability also writes, but has no name,
// kind, reading or request, so code that handles replies must not count on those here.
json::Value refusal_answer(std::string_view outcome, std::string_view message) {
  json::Object o;
  o.insert("outcome", json::Value(outcome));
  o.insert("capability", json::Value());
  o.insert("inputs", json::Value(json::Object{}));
  o.insert("target", json::Value());
  o.insert("message", json::Value(message));
  return json::Value(std::move(o));
}

// Relations are searched before procedures, so a key found in both is titled as a formula. The
// kind is a view of a string literal and stays valid after the return, while the title is returned
// as a string of its own.
std::pair<std::string, std::string_view> capability_title(const Pack& pack, std::string_view key) {
  if (const Relation* r = find_capability_record(pack.relations, key)) return {r->name, "formula"};
  if (const Procedure* p = find_capability_record(pack.procedures, key)) return {p->name, "procedure"};
  return {std::string(), std::string_view()};
}

json::Array alternatives_list(const Pack& pack, std::span<const std::string> keys) {
  json::Array out;
  for (const std::string& key : keys) {
    json::Object o;
    o.insert("capability", json::Value(key));
    // A key the pack does not know still gets its entry, with an empty name.
    o.insert("name", json::Value(capability_title(pack, key).first));
    out.emplace_back(std::move(o));
  }
  return out;
}

// Compares whole strings and keeps first-seen order: "a", "b", "a" gives "a; b".
std::string join_reasons(std::span<const std::string> reasons) {
  std::vector<std::string> said;
  for (const std::string& r : reasons)
    if (std::find(said.begin(), said.end(), r) == said.end()) said.push_back(r);
  return text::join(said, "; ");
}

json::Value run_capability(const SubjectModel& model, const ReadingCandidate& reading, std::string_view source,
                           json::Array alternatives) {
  const auto [title, kind] = capability_title(model.pack, reading.name);
  // An unknown key has an empty kind, so it takes the same path as a procedure below.
  const bool formula = kind == "formula";

  json::Object inputs;
  for (const auto& [symbol, value] : reading.inputs) inputs.insert(symbol, input_to_json(value));
  const json::Value target = reading.target ? json::Value(*reading.target) : json::Value();
  json::Object request;
  request.insert("key", json::Value(reading.name));
  // Copied, not moved, because the same inputs go into the reply a few lines down, where they are
  // moved.
  request.insert("inputs", json::Value(inputs));
  // A procedure's target is shown in the reply but stays null in the request, just as it is
  // withheld from the solve core below.
  request.insert("target", formula ? target : json::Value());

  json::Object reply;
  reply.insert("capability", json::Value(reading.name));
  reply.insert("name", json::Value(title));
  reply.insert("kind", json::Value(kind));
  reply.insert("inputs", json::Value(std::move(inputs)));
  reply.insert("target", target);
  reply.insert("request", json::Value(std::move(request)));
  reply.insert("reading", json::Value(source));
  if (!alternatives.empty()) reply.insert("alternatives", json::Value(std::move(alternatives)));

  // An incomplete reading returns here and never reaches the solve core, but its reply already
  // carries the request with the inputs that were read.
  if (!reading.complete()) {
    // With needs "m" and "T" and one unread value, the message lists "it needs: m, T; 1 stated
    // value(s) could not be placed", followed by the doubts.
    std::vector<std::string> reasons;
    if (!reading.needs.empty()) reasons.push_back("it needs: " + text::join(reading.needs, ", "));
    if (reading.unread > 0) reasons.push_back(std::to_string(reading.unread) + " stated value(s) could not be placed");
    reasons.insert(reasons.end(), reading.doubts.begin(), reading.doubts.end());
    json::Array needs;
    for (const std::string& n : reading.needs) needs.emplace_back(n);
    reply.insert("outcome", json::Value("NEEDS_INPUT"));
    reply.insert("needs", json::Value(std::move(needs)));
    reply.insert("message", json::Value("This looks like " + title + ", but the question could not be read completely (" +
                                        join_reasons(reasons) + "). Check the inputs and solve it from the form."));
    return json::Value(std::move(reply));
  }

  std::optional<std::string_view> solve_target;
  if (formula && reading.target) solve_target = *reading.target;
  const Answer answer = solve_capability(model, reading.name, reading.inputs, solve_target);
  // An answer outside the physics of the relation, by a value the relation does not take, is no answer.
  if (answer.outcome == "SOLVED")
    if (std::optional<std::string> refusal = failed_outer_limit(model.pack, reading, answer)) {
      // The computed answer is left out of this reply, so the rejected number is not passed on as
      // a result.
      reply.insert("outcome", json::Value("INVALID_INPUT"));
      reply.insert("message", json::Value(*refusal));
      return json::Value(std::move(reply));
    }
  reply.insert("outcome", json::Value(answer.outcome));
  // A solved reply uses the title as its message; any other outcome passes on the solve core's own
  // explanation.
  reply.insert("message", json::Value(answer.outcome == "SOLVED" ? title + "." : answer.message));
  // Attached for unsolved outcomes too, so its presence does not mean success; the outcome tells
  // that.
  reply.insert("answer", answer_to_json(answer));
  return json::Value(std::move(reply));
}

}  // namespace tq
