// A capability solved by the built-in model and the figure context over it, as the answer figures
// hand it to the subject's builders; and checks every finished subject figure must pass.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "figure_check.h"
#include "figures_kit.h"
#include "subject_model.h"

namespace tf::test {

struct Solved {
  SolveInputs inputs;
  Answer answer;
  FigureContext context;
};

inline tq::InputValue num(double v) { return tq::InputValue{v}; }
inline tq::InputValue text(std::string v) { return tq::InputValue{std::move(v)}; }

// The context points into the record, so it stays where it was made.
inline std::unique_ptr<Solved> solve(std::string key,
                                     std::initializer_list<std::pair<std::string, tq::InputValue>> inputs) {
  auto solved = std::make_unique<Solved>();
  for (const auto& entry : inputs) solved->inputs.push_back(entry);
  const tq::SubjectModel& model = tq::subject_model();
  solved->answer = tq::solve_capability(model, key, solved->inputs, std::nullopt);
  EXPECT_EQ(solved->answer.outcome, "SOLVED") << key << ": " << solved->answer.message;
  solved->context = FigureContext{&model, std::move(key), &solved->inputs, &solved->answer, std::nullopt, 0, 400};
  return solved;
}

// A base answer that holds exactly these SI values, for states the solve core would refuse.
inline std::unique_ptr<Solved> stated(std::string key, std::initializer_list<std::pair<std::string, double>> values) {
  auto solved = std::make_unique<Solved>();
  solved->answer.outcome = "SOLVED";
  for (const auto& [name, value] : values) solved->answer.si.push_back({name, value});
  solved->context = FigureContext{&tq::subject_model(), std::move(key), &solved->inputs, &solved->answer,
                                  std::nullopt, 0, 400};
  return solved;
}

// A finished subject figure: its slug and id from the key and kind, a document that renders,
// nothing the figure filter would drop, and the request's budget kept.
inline void expect_good_figure(const std::optional<Figure>& figure, const FigureContext& context,
                               std::string_view kind, int height) {
  ASSERT_TRUE(figure.has_value()) << context.key << " " << kind;
  std::string key_text = context.key;
  for (char& c : key_text)
    if (c == '_') c = '-';
  EXPECT_EQ(figure->kind, kind);
  EXPECT_EQ(figure->slug, key_text + "-" + std::string(kind));
  EXPECT_NE(figure->svg.find("tqm-" + key_text + "-" + std::string(kind)), std::string::npos);
  EXPECT_EQ(figure->svg.find("NaN"), std::string::npos);
  EXPECT_EQ(figure->svg.find("inf\""), std::string::npos);
  EXPECT_EQ(figure->svg.find("=\"inf"), std::string::npos);
  EXPECT_EQ(figure->svg.find("CLIPID"), std::string::npos);
  EXPECT_LE(context.evaluation_count, context.evaluation_limit);
  // Tests run in parallel processes: each document gets a file of its own.
  static int serial = 0;
  const std::string file = figure->slug + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           "-" + std::to_string(++serial);
  figure_check::expect_renders(file, figure->svg, height);
}

inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

inline std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace tf::test
