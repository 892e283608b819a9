// Plain-data stand-ins for the answer figure pipeline in builder tests: results written as JSON,
// request inputs with their declarations, and a toy capability whose sample solves go through a
// counted budget and are logged.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures_generic.h"
#include "json.h"

namespace generic_fixture {

using tq::OutputEntry;

inline tq::json::Value json_of(std::string_view text) {
  auto parsed = tq::json::parse(text);
  EXPECT_TRUE(parsed.ok()) << text << ": " << parsed.error.message;
  return parsed.ok() ? std::move(*parsed.value) : tq::json::Value();
}

inline OutputEntry out(std::string name, std::string_view json_value, std::string unit = "", std::string label = "") {
  return {std::move(name), std::move(unit), std::move(label), json_of(json_value)};
}

// A request input typed as text, declared with the given kind.
inline tq::FigureInput text_input(std::string name, std::string text, std::string kind = "text") {
  tq::FigureInput in;
  in.name = std::move(name);
  in.text = std::move(text);
  in.kind = std::move(kind);
  return in;
}

// A procedure input whose value coerced to the given form.
inline tq::FigureInput coerced_input(std::string name, std::string kind, tq::CoercedInput value,
                                     std::optional<std::string> text = std::nullopt, std::string unit = "") {
  tq::FigureInput in;
  in.name = std::move(name);
  in.kind = std::move(kind);
  in.declared = true;
  in.coerced = std::move(value);
  in.text = std::move(text);
  in.unit = std::move(unit);
  return in;
}

inline tq::CoercedInput matrix(std::vector<std::vector<double>> rows) { return {tq::CoercedInput::Matrix{std::move(rows)}}; }
inline tq::CoercedInput vector(std::vector<double> values) { return {tq::CoercedInput::Vector{std::move(values)}}; }

using Texts = std::map<std::string, std::string>;

// A capability computed from its inputs' texts; an empty result means "not solved".
struct ToyCapability {
  Texts inputs;  // the request as entered
  std::function<std::optional<std::vector<OutputEntry>>(const Texts&)> compute;
  std::uint64_t left = 400;  // evaluations the budget still allows
  std::vector<Texts> asked;  // every request that reached the capability, in order

  tq::FigureSampler sampler() {
    return {
        [this] { return left; },
        [this] { return left == 0; },
        [this](const std::vector<tq::InputOverride>& overrides) -> std::optional<std::vector<OutputEntry>> {
          if (left == 0) return std::nullopt;
          --left;
          Texts request = inputs;
          for (const tq::InputOverride& o : overrides)
            if (request.count(o.name)) request[o.name] = o.text;
          asked.push_back(request);
          return compute(request);
        },
    };
  }
};

}  // namespace generic_fixture
