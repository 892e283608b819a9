// Relations whose physics has a domain (a shell's outer radius beyond its inner one, a ratio of
// specific heats above 1) refuse values outside it, whichever symbol is asked, and the curves that
// sweep one of their quantities stay inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine.h"
#include "figures_pipeline.h"
#include "subject_model.h"

namespace tq {
namespace {

InputValue q(const char* text) { return InputValue{std::string(text)}; }

TEST(RelationConditions, ValuesOutsideTheDomainAreRefusedWhicheverSymbolIsAsked) {
  const struct {
    const char* key;
    const char* target;
    SolveInputs inputs;
    const char* condition;
  } cases[] = {
      // A shell whose outer radius is the smaller would conduct "against" its temperatures.
      {"sphere_conduction", "q", {{"r1", q("0.1 m")}, {"r2", q("0.05 m")}, {"k", q("0.5 W/(m*K)")},
                                  {"T1", q("80 °C")}, {"T2", q("20 °C")}}, "r2 > r1"},
      {"cylinder_conduction", "q", {{"r1", q("0.1 m")}, {"r2", q("0.05 m")}, {"k", q("15 W/(m*K)")},
                                    {"T1", q("120 °C")}, {"T2", q("100 °C")}, {"L", q("2 m")}}, "r2 > r1"},
      {"sphere_conduction", "r2", {{"r1", q("0.1 m")}, {"q", q("-37.7 W")}, {"k", q("0.5 W/(m*K)")},
                                   {"T1", q("80 °C")}, {"T2", q("20 °C")}}, "r2 > r1"},
      {"cylinder_conduction", "q", {{"r1", q("0.1 m")}, {"r2", q("0.1 m")}, {"k", q("15 W/(m*K)")},
                                    {"T1", q("120 °C")}, {"T2", q("100 °C")}, {"L", q("2 m")}}, "r2 > r1"},
      {"speed_of_sound_ideal_gas", "a", {{"T", q("300 K")}, {"gamma", q("0.9")}}, "gamma > 1"},
      // a = 200 m/s at 300 K in air would need gamma = 0.46.
      {"speed_of_sound_ideal_gas", "gamma", {{"T", q("300 K")}, {"a", q("200 m/s")}}, "gamma > 1"},
      {"stagnation_temperature_mach", "T0", {{"T", q("250 K")}, {"M", q("2")}, {"gamma", q("0.35")}}, "gamma > 1"},
  };
  for (const auto& c : cases) {
    const Answer answer = solve_capability(subject_model(), c.key, c.inputs, c.target);
    EXPECT_EQ(answer.outcome, "INVALID_INPUT") << c.key << " for " << c.target << ": " << answer.message;
    EXPECT_NE(answer.message.find(std::string("the condition ") + c.condition + " does not hold"), std::string::npos)
        << answer.message;
  }
  // The worked examples stay answered.
  EXPECT_EQ(solve_capability(subject_model(), "sphere_conduction",
                             {{"r1", q("0.1 m")}, {"r2", q("0.2 m")}, {"k", q("0.5 W/(m*K)")}, {"T1", q("80 °C")},
                              {"T2", q("20 °C")}},
                             "q")
                .outcome,
            "SOLVED");
  EXPECT_EQ(solve_capability(subject_model(), "speed_of_sound_ideal_gas", {{"T", q("300 K")}}, "a").outcome, "SOLVED");
}

// The lower end of the range a curve's caption states for the swept symbol, or NaN without one.
double swept_from(const Figure& figure, const std::string& symbol) {
  const std::string lead = "as " + symbol + " runs from ";
  const std::size_t at = figure.caption.find(lead);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(figure.caption.c_str() + at + lead.size(), nullptr);
}

TEST(RelationConditions, CurvesSweepingADomainsSymbolStayInsideIt) {
  const struct {
    const char* key;
    SolveInputs inputs;
    const char* swept;
    double above;  // the domain's bound on the swept symbol, SI
  } cases[] = {
      {"sphere_conduction", {{"r1", q("0.1 m")}, {"r2", q("0.2 m")}, {"k", q("0.5 W/(m*K)")}, {"T1", q("80 °C")},
                             {"T2", q("20 °C")}}, "r2", 0.1},
      {"speed_of_sound_ideal_gas", {{"T", q("300 K")}, {"gamma", q("1.4")}}, "gamma", 1.0},
  };
  for (const auto& c : cases) {
    const std::vector<Figure> figures = build_answer_figures(subject_model(), c.key, c.inputs, std::nullopt,
                                                             std::nullopt, std::nullopt, std::nullopt, false);
    bool swept = false;
    for (const Figure& f : figures) {
      const double from = swept_from(f, c.swept);
      if (std::isnan(from)) continue;
      swept = true;
      EXPECT_GT(from, c.above) << c.key << ": " << f.caption;
    }
    EXPECT_TRUE(swept) << c.key << " has no curve over " << c.swept;
  }
}

}  // namespace
}  // namespace tq
