// A subject model for the answer figure tests: the gauge-pressure relation and a native procedure
// whose cost in metered operations is one of its inputs, so that tests can steer the work meter,
// count the solves that reach the model, and hand the pipeline a figure hook of their own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "figkit_context.h"
#include "json.h"
#include "py.h"
#include "solve_fixture.h"
#include "subject.h"

namespace figure_fixture {

using namespace tq;

inline constexpr std::string_view kChurn = R"([
  {"key": "churn", "name": "Churn", "method": "m", "primary": "P", "native": true,
   "inputs": [{"symbol": "work", "kind": "ratio", "meaning": "operations to count", "min": 0, "max": 1000000},
              {"symbol": "mode", "kind": "ratio", "meaning": "mode of running", "type": "choice",
               "choices": ["fast", "slow"], "required": false}],
   "outputs": [{"symbol": "P", "kind": "pressure", "meaning": "Pressure rise"},
               {"symbol": "F", "kind": "pressure", "meaning": "Friction loss"},
               {"symbol": "regime", "kind": "ratio", "meaning": "Flow regime"}]}
])";

// Solves that reached the procedure on this thread.
inline std::size_t& churn_calls() {
  thread_local std::size_t calls = 0;
  return calls;
}

// Counts `work` metered operations first; a tripped meter ends the solve unsolved.
inline NativeOutcome run_churn(std::string_view key, const CoercedInputs& in) {
  if (key != "churn") return {NativeOutcome::NotHandled{}};
  ++churn_calls();
  const auto it = in.find("work");
  double work = 0;
  if (it != in.end()) {
    if (const auto* n = std::get_if<CoercedInput::Number>(&it->second.value)) work = n->value;
    if (const auto* i = std::get_if<CoercedInput::Integer>(&it->second.value)) work = static_cast<double>(i->value);
  }
  for (double i = 0; i < work; ++i)
    if (tick_work_meter()) return {NativeOutcome::Refused{"work limit"}};
  std::vector<std::pair<std::string, json::Value>> out;
  out.emplace_back("P", json::Value::from_f64(200 + work));
  out.emplace_back("F", json::Value::from_f64(5000));
  out.emplace_back("regime", json::Value("laminar"));
  return {NativeOutcome::Outputs{std::move(out), 0}};
}

inline SubjectModel make_model(FigureHook figures = nullptr) {
  SubjectModel m = fixture::model("[" + fixture::gauge_relation() + "]", std::string(kChurn), &run_churn);
  m.figures = figures;
  return m;
}

inline const SubjectModel& model() {
  static const SubjectModel m = make_model();
  return m;
}

inline SolveInputs churn_inputs(std::int64_t work) { return {{"work", InputValue{work}}}; }

inline Figure figure(std::string slug, std::string svg, std::string title = "A figure") {
  return {std::move(slug), "sketch", std::move(title), std::move(svg), "A caption."};
}

}  // namespace figure_fixture
