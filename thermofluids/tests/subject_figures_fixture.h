// One figure request of the thermofluids model as the figure hook receives it: the inputs, the
// base answer (solved by the model, or written by hand where a test needs values the model would
// not give) and the context that the builders sample through.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answer.h"
#include "engine.h"
#include "figkit_context.h"
#include "subject_model.h"

namespace tq::figtest {

inline SolveInputs numbers(std::initializer_list<std::pair<const char*, double>> values) {
  SolveInputs inputs;
  for (const auto& [name, value] : values) inputs.emplace_back(name, InputValue{value});
  return inputs;
}

struct Request {
  SolveInputs inputs;
  Answer answer;
  FigureContext context;

  Request(std::string key, SolveInputs in, Answer base) : inputs(std::move(in)), answer(std::move(base)) {
    context.model = &subject_model();
    context.key = std::move(key);
    context.inputs = &inputs;
    context.answer = &answer;
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
};

// The model's own answer to the request, which must be solved.
inline std::unique_ptr<Request> solved(const std::string& key, SolveInputs inputs) {
  Answer answer = solve_capability(subject_model(), key, inputs, std::nullopt);
  EXPECT_EQ(answer.outcome, "SOLVED") << key << ": " << answer.message;
  return std::make_unique<Request>(key, std::move(inputs), std::move(answer));
}

// A solved answer holding exactly these SI values, for cases the model itself refuses.
inline std::unique_ptr<Request> by_hand(const std::string& key,
                                        std::initializer_list<std::pair<const char*, double>> si) {
  Answer answer;
  answer.outcome = "SOLVED";
  answer.unit = "";
  for (const auto& [name, value] : si) answer.si.push_back({name, value});
  return std::make_unique<Request>(key, SolveInputs{}, std::move(answer));
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace tq::figtest
