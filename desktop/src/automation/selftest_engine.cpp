// The self-test's checks through the engine. A worked example is sent, and its answer read and
// explained, by the capability page's own compute code, so a capability that passes here computes
// and explains in the window too.
#include "selftest_engine.h"

#include <algorithm>
#include <utility>

#include "engine.h"
#include "figures_pipeline.h"
#include "fonts_svg.h"
#include "ask_entry.h"
#include "compute.h"
#include "json.h"
#include "model_lookup.h"
#include "subject.h"
#include "text.h"

namespace velkor {

namespace json = tq::json;

namespace {

// Turns the engine's JSON replies into the plain check values the self-test tallies. A worked
// example becomes a request text; the reply decides the outcome, and only a solved one goes on to
// be explained and to have its figures drawn from the same request text. A question takes a
// shorter path: trimmed, asked once, then reduced to the chosen capability and a short list of
// alternatives. Text members are read through text_member, so a missing one gives a default or is
// skipped.
constexpr std::size_t kListedAlternatives = 6;

// Null when the member is missing or not text. The pointer leads into value, which must outlive
// it.
const std::string* text_member(const json::Value& value, std::string_view key) {
  const json::Value* member = value.get(key);
  return member ? member->as_string() : nullptr;
}

std::vector<FigureCheck> draw_figures(const tq::SubjectModel& model, const std::string& request_text) {
  std::vector<FigureCheck> checks;
  const json::ParseResult parsed = json::parse(tq::figures_for_request(model, request_text));
  const json::Array* figures = parsed.ok() ? parsed.value->as_array() : nullptr;
  if (!figures) return checks;
  for (const json::Value& figure : *figures) {
    const std::string* slug = text_member(figure, "slug");
    const std::string* svg = text_member(figure, "svg");
    // The order matters: the pointer is tested before it is used, and an empty SVG is not
    // rasterized. The image itself is thrown away; only success counts.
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
  const SolveRequest request = build_solve_request(*setup);
  const std::string answer_text = tq::solve_json(model, request.text);
  const json::ParseResult parsed = json::parse(answer_text);
  const json::Value answer = parsed.ok() ? *parsed.value : json::Value();

  CapabilityComputed computed;
  const std::string* outcome = text_member(answer, "outcome");
  // A reply without an outcome text counts as unsolved under this name.
  computed.outcome = outcome ? *outcome : "INTERNAL_ERROR";
  const std::string* message = text_member(answer, "message");
  computed.message = message ? *message : std::string();
  computed.solved = computed.outcome == "SOLVED";
  // Leaves explained false and figures empty, so check_one adds no figures for an unsolved
  // example.
  if (!computed.solved) return computed;
  computed.explained = read_computed_answer(answer_text, *setup, kModelId, request.explain_inputs).explanation.has_value();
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
  // The chosen capability stands even when no list came with it.
  if (!alternatives || !alternatives->as_array()) return check;
  for (const json::Value& alternative : *alternatives->as_array()) {
    const std::string* key = text_member(alternative, "capability");
    if (!key) continue;
    CapabilityRef ref{std::string(model_id), *key};
    // Repeats are dropped before the cut to six, so they take up no place: chosen A with A, B, B,
    // C listed gives B, C.
    if (ref == *check.chosen || std::find(check.alternatives.begin(), check.alternatives.end(), ref) !=
                                    check.alternatives.end())
      continue;
    check.alternatives.push_back(std::move(ref));
  }
  if (check.alternatives.size() > kListedAlternatives) check.alternatives.resize(kListedAlternatives);
  return check;
}

}  // namespace velkor
