// The generic figures of thermofluids answers through the whole figure pipeline: the log-mean
// temperature difference of its worked example gets a curve of its strongest temperature and
// bars for the two flow arrangements, each a document that draws; values past the double range
// leave no figure with broken axes.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_pipeline.h"
#include "subject_model.h"

namespace tq {
namespace {

const Figure* first_of_kind(const std::vector<Figure>& figures, std::string_view kind) {
  for (const Figure& f : figures)
    if (f.kind == kind) return &f;
  return nullptr;
}

TEST(AnswerFigures, LogMeanTemperatureDifferenceExample) {
  const SolveInputs inputs = {{"Th_in", InputValue{423.15}},
                              {"Th_out", InputValue{363.15}},
                              {"Tc_in", InputValue{303.15}},
                              {"Tc_out", InputValue{343.15}},
                              {"arrangement", InputValue{std::string("counterflow")}}};
  const std::vector<Figure> figures =
      build_answer_figures(subject_model(), "lmtd", inputs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);

  const Figure* curve = first_of_kind(figures, "curve");
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(curve->title.starts_with("Log-mean temperature difference as ")) << curve->title;
  EXPECT_EQ(curve->slug.substr(0, 10), "lmtd-live-");

  const Figure* bars = first_of_kind(figures, "bars");
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->title, "Log-mean temperature difference for each choice of flow arrangement");
  EXPECT_NE(bars->caption.find("counterflow: "), std::string::npos) << bars->caption;
  EXPECT_NE(bars->caption.find("parallel: "), std::string::npos) << bars->caption;

  for (const Figure& f : figures) figure_check::expect_renders("thermofluids-" + f.slug, f.svg);
}

TEST(AnswerFigures, ValuesPastTheDoubleRangeDrawNoFigureWithoutFiniteAxes) {
  // ds = c ln(T2/T1) with c = 1e308: swept temperatures give entropy changes whose span overflows.
  const SolveInputs inputs = {{"c", InputValue{std::string("1e308")}},
                              {"T1", InputValue{std::string("2")}},
                              {"T2", InputValue{std::string("2")}}};
  const std::vector<Figure> figures = build_answer_figures(subject_model(), "entropy_change_incompressible", inputs,
                                                           "ds", std::nullopt, std::nullopt, std::nullopt, false);
  for (const Figure& f : figures) {
    EXPECT_FALSE(figure_svg_is_broken(f.svg)) << f.slug;
    EXPECT_EQ(f.caption.find("solutions)"), std::string::npos) << f.slug << ": " << f.caption;
  }
}

}  // namespace
}  // namespace tq
