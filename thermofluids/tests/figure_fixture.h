// A figure context on the built-in model: a capability solved at given inputs, with the context
// pointing at that answer and those inputs (both kept alive by the fixture), or at an answer
// written by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine.h"
#include "figures.h"
#include "subject_model.h"

namespace figure_fixture {

struct Solved {
  tq::SolveInputs inputs;
  tq::Answer answer;
  tq::FigureContext context;
};

// The capability solved at the inputs; the context's count starts at 0 with the given limit.
inline std::unique_ptr<Solved> solved(const std::string& key, tq::SolveInputs inputs,
                                      std::optional<std::string> target = std::nullopt,
                                      std::uint64_t limit = 400) {
  auto s = std::make_unique<Solved>();
  s->inputs = std::move(inputs);
  const tq::SubjectModel& model = tq::subject_model();
  s->answer = tq::solve_capability(model, key, s->inputs,
                                   target ? std::optional<std::string_view>(*target) : std::nullopt);
  EXPECT_EQ(s->answer.outcome, "SOLVED") << key << ": " << s->answer.message;
  s->context = tq::FigureContext{&model, key, &s->inputs, &s->answer, target, 0, limit};
  return s;
}

// A context whose answer holds exactly these SI values and no inputs.
inline std::unique_ptr<Solved> answered(const std::string& key,
                                        std::vector<std::pair<std::string, double>> si_values) {
  auto s = std::make_unique<Solved>();
  s->answer.outcome = "SOLVED";
  for (auto& [name, value] : si_values) s->answer.si.push_back({name, value});
  s->context = tq::FigureContext{&tq::subject_model(), key, &s->inputs, &s->answer, std::nullopt, 0, 400};
  return s;
}

inline tq::InputValue number(double v) { return tq::InputValue{v}; }
inline tq::InputValue text(std::string v) { return tq::InputValue{std::move(v)}; }

}  // namespace figure_fixture
