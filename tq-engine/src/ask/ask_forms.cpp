// The rules by which documented matches answer a question: a documented refusal that the engine
// confirms, an exact wording among several capabilities, a single capability, or ambiguity.
#include "ask_forms.h"

#include <algorithm>

#include "ask_match.h"
#include "ask_output.h"
#include "ask_reply.h"
#include "pack.h"
#include "subject.h"

namespace tq {

namespace {

using Values = std::vector<std::pair<std::string, InputValue>>;

// One documented question that the asked one lined up with, and the values read for it. The entry
// is borrowed from the index, so a Match must not outlive that index. An entry with a key names a
// capability to run; one without stands for an outcome alone.
struct Match {
  const DocumentedEntry* entry = nullptr;
  Values values;
  bool keyed() const { return !entry->key.empty(); }
  // The "!" keeps outcomes apart from capability keys in one list: key k gives "k", a keyless
  // entry with outcome X gives "!X". The list of alternatives later drops labels by this mark.
  std::string label() const { return keyed() ? entry->key : "!" + entry->outcome; }
};

// Compares position by position, so the same pairs in another order count as different. Values are
// equal when their JSON forms are.
bool same_values(const Values& a, const Values& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first || input_to_json(a[i].second) != input_to_json(b[i].second)) return false;
  return true;
}

bool agree_on_target_and_values(const Match& a, const Match& b) {
  return a.entry->target == b.entry->target && same_values(a.values, b.values);
}

// Stricter than agreement on target and values: exact wordings may come from entries with
// different keys or outcomes, and those must not pass as one.
bool agree_fully(const Match& a, const Match& b) {
  return a.entry->key == b.entry->key && a.entry->outcome == b.entry->outcome && agree_on_target_and_values(a, b);
}

// For a procedure, the output found in the question's own tokens replaces the documented target; a
// key not found among the procedures keeps the documented one.
ReadingCandidate form_reading(const Pack& pack, const Match& m, std::span<const Token> tokens) {
  ReadingCandidate c;
  c.name = m.entry->key;
  c.inputs = m.values;
  c.target = m.entry->target;
  if (const Procedure* p = find_capability_record(pack.procedures, c.name)) c.target = find_asked_output(*p, tokens);
  return c;
}

json::Value documented_refusal(std::string_view outcome) {
  json::Value reply = refusal_answer(outcome, kDocumentedRefusal);
  reply.as_object()->insert("reading", json::Value(kFormReading));
  return reply;
}

// Compares raw token texts, so a question that differs in a single number is no exact wording.
bool exact_wording(const DocumentedEntry& entry, std::span<const Token> question) {
  if (entry.tokens.size() != question.size()) return false;
  for (std::size_t i = 0; i < question.size(); ++i)
    if (entry.tokens[i].raw != question[i].raw) return false;
  return true;
}

}  // namespace

// Tries the rules from the most specific to the least; a rule that cannot decide falls through to
// the next, and AMBIGUOUS is what remains. Nothing is returned only when no entry matches.
std::optional<json::Value> documented_answer(const SubjectModel& model, const ReaderIndex& index,
                                             std::span<const Token> tokens, std::pair<std::size_t, std::size_t> trimmed) {
  // `trimmed` is half-open and must lie within the tokens: {2, 9} leaves the seven tokens from
  // index 2.
  const std::span<const Token> question = tokens.subspan(trimmed.first, trimmed.second - trimmed.first);
  std::vector<Match> matches;
  for (std::size_t i = 0; i < index.documented.size(); ++i) {
    const DocumentedEntry* entry = index.documented.candidate(i, question, question.size(), model.pack);
    if (!entry) continue;
    if (std::optional<Values> values = match_documented_question(*entry, question, question.size()))
      matches.push_back({entry, std::move(*values)});
    // Each pass adds at most one match, so the equality test cannot step over the limit.
    if (matches.size() == kDocumentedMatchLimit) break;
  }
  if (matches.empty()) return std::nullopt;

  const Pack& pack = model.pack;
  std::vector<std::string> labels;
  for (const Match& m : matches) labels.push_back(m.label());
  std::sort(labels.begin(), labels.end());
  // unique removes only neighbours, hence the sort before it. The number of labels left selects
  // the rule below.
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());

  std::vector<const Match*> keyed, keyless;
  for (const Match& m : matches) (m.keyed() ? keyed : keyless).push_back(&m);

  // A documented refusal that the engine confirms on the keyed reading: its reply says why.
  if (!keyed.empty() && !keyless.empty()) {
    // The first keyless outcome is the yardstick: all keyless matches must share it, and all keyed
    // ones must share one key, target and values, before anything is run.
    const std::string& refusal = keyless[0]->entry->outcome;
    const bool one_refusal = std::all_of(keyless.begin(), keyless.end(),
                                         [&](const Match* m) { return m->entry->outcome == refusal; });
    const bool one_reading = std::all_of(keyed.begin(), keyed.end(), [&](const Match* m) {
      return m->entry->key == keyed[0]->entry->key && agree_on_target_and_values(*m, *keyed[0]);
    });
    if (one_refusal && one_reading && !refusal.empty() && refusal != "SOLVED") {
      json::Value reply = run_capability(model, form_reading(pack, *keyed[0], tokens), kFormReading, {});
      const json::Value* outcome = reply.get("outcome");
      // Any other outcome discards this reply, and the rules below decide.
      if (outcome != nullptr && outcome->as_string() != nullptr && *outcome->as_string() == refusal) return reply;
    }
  }

  // Several capabilities: the documented question written exactly as asked decides.
  if (labels.size() >= 2) {
    std::vector<const Match*> exact;
    for (const Match& m : matches)
      if (exact_wording(*m.entry, question)) exact.push_back(&m);
    const bool agreed = !exact.empty() && std::all_of(exact.begin(), exact.end(),
                                                      [&](const Match* m) { return agree_fully(*m, *exact[0]); });
    if (agreed) {
      const Match& first = *exact[0];
      if (first.keyed()) return run_capability(model, form_reading(pack, first, tokens), kFormReading, {});
      if (!first.entry->outcome.empty() && first.entry->outcome != "SOLVED")
        return documented_refusal(first.entry->outcome);
    }
  }

  if (labels.size() == 1) {
    // One capability can still be matched with different values or targets; such matches end as
    // AMBIGUOUS.
    const bool agreed = std::all_of(matches.begin(), matches.end(),
                                    [&](const Match& m) { return agree_on_target_and_values(m, matches[0]); });
    if (agreed) {
      const Match& first = matches[0];
      if (first.keyed()) return run_capability(model, form_reading(pack, first, tokens), kFormReading, {});
      return documented_refusal(first.entry->outcome.empty() ? std::string_view("UNRECOGNIZED_FORMAT")
                                                             : std::string_view(first.entry->outcome));
    }
  }

  // Refusal labels are no choices to offer, so the list may be empty, or hold one key when its
  // matches disagree.
  std::vector<std::string> alternatives;
  for (const std::string& l : labels)
    if (!l.starts_with("!")) alternatives.push_back(l);
  json::Value reply = refusal_answer("AMBIGUOUS", kDocumentedAmbiguity);
  reply.as_object()->insert("alternatives", json::Value(alternatives_list(pack, alternatives)));
  reply.as_object()->insert("reading", json::Value(kFormReading));
  return reply;
}

}  // namespace tq
