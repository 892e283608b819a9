// The curve of an answer against its strongest swept quantity, solved through the figure budget
// and the solve core: the texts, the points left out for no answer or too much work, the shading
// of a category result, and the walk of an integer.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_candidates.h"
#include "figures_curves.h"
#include "svg_probe.h"
#include "sweep_fixture.h"

using namespace tq;
using sweep_fixture::calls;
using sweep_fixture::flag;
using sweep_fixture::request;
using sweep_fixture::text;

namespace {

SolveInputs pipe_inputs() {
  return {{"d", text("0.5 m")}, {"n", text("2")}, {"len", text("3 m")}, {"sealed", flag(true)}, {"material", text("steel")}};
}

void expect_renders(const std::string& name, const FigureDraft& draft) {
  figure_check::expect_draft_renders(name, draft.title, draft.caption, draft.body);
}

}  // namespace

TEST(CurveFigure, StrongestInputAcrossItsRange) {
  auto r = request("sw_pipe", pipe_inputs());
  const auto ranked = rank_sweep_candidates(r->context, r->data());
  ASSERT_FALSE(ranked.empty());
  calls().clear();
  const auto curve = curve_figure(r->context, ranked[0], 41);
  ASSERT_TRUE(curve);
  // 41 positions; the stated one comes from the base answer.
  EXPECT_EQ(calls().size(), 40u);
  EXPECT_EQ(curve->title, "Heat flow as pipe diameter varies");
  EXPECT_EQ(curve->caption,
            "Heat flow as d runs from 0.125 to 0.875 m, every other input as you entered it (41 solutions). Marked: your "
            "d = 0.5 m gives q = 50. Shaded by flow regime: low, high.");
  EXPECT_EQ(svg_probe::count(curve->body, "class=\"tqp-m\""), 1u);
  expect_renders("curve-pipe", *curve);
}

TEST(CurveFigure, NothingToFollowMeansNoSolve) {
  auto r = request("sw_pipe", pipe_inputs());
  SweepCandidate c;
  c.name = "d";
  c.stated = 0.5;
  EXPECT_FALSE(curve_figure(r->context, c, 41));
  EXPECT_TRUE(calls().empty());
}

TEST(CurveFigure, PositionsWithoutAnswerOrTooLongAreCounted) {
  auto r = request("sw_gap", {{"x", text("2")}});
  const auto ranked = rank_sweep_candidates(r->context, r->data());
  ASSERT_EQ(ranked.size(), 1u);
  const auto curve = curve_figure(r->context, ranked[0], 41);
  ASSERT_TRUE(curve);
  // Of 41 positions from 0.5 to 3.5, three between 1 and 1.2 run out of work and eight between 2.4
  // and 3 have no answer.
  EXPECT_EQ(curve->caption,
            "Gap flow as x runs from 0.5 to 3.5 m, every other input as you entered it (30 solutions). Values in this "
            "range where the inputs admit no answer (8 of 38) are left out. 3 values that would take too long to "
            "compute here are left out. Marked: your x = 2 m gives y = 4.");
  expect_renders("curve-gap", *curve);
}

TEST(CurveFigure, ACategoryAloneIsShadedWithoutALine) {
  auto r = request("sw_switch", {{"x", text("4")}});
  const auto ranked = rank_sweep_candidates(r->context, r->data());
  ASSERT_EQ(ranked.size(), 1u);
  const auto curve = curve_figure(r->context, ranked[0], 20);
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->title, "Switch state as setting varies");
  EXPECT_TRUE(curve->caption.ends_with(" Shaded by switch state: off, on.")) << curve->caption;
  EXPECT_EQ(curve->caption.find("Marked"), std::string::npos);
  EXPECT_EQ(svg_probe::count(curve->body, "<path class=\"tqp-c"), 0u);
  expect_renders("curve-category", *curve);

  // The same input with nothing to shade or follow draws nothing.
  SweepCandidate flat = ranked[0];
  flat.text_output.reset();
  flat.followed = {{"y", std::nullopt}};
  EXPECT_FALSE(curve_figure(r->context, flat, 20));
}

TEST(CurveFigure, AnIntegerWalkStepsOutFromTheStatedValue) {
  auto r = request("sw_count", {{"n", text("3")}});
  SweepCandidate c;
  c.name = "n";
  c.phrase = "count";
  c.stated = 3;
  c.integer = true;
  c.lower = 1.0;
  c.walk = true;
  c.followed = {{"y", std::nullopt}};
  const auto curve = curve_figure(r->context, c, 9);
  ASSERT_TRUE(curve);
  // 0 is below the bound and is passed over; the walk stops at 16 points.
  ASSERT_EQ(calls().size(), 15u);
  EXPECT_EQ(std::vector<double>(calls().begin(), calls().begin() + 6), (std::vector<double>{2, 4, 1, 5, 6, 7}));
  EXPECT_EQ(curve->title, "Square as count varies");
  EXPECT_NE(curve->caption.find("(16 solutions)"), std::string::npos) << curve->caption;
  expect_renders("curve-walk", *curve);
}

TEST(CurveFigure, EntriesOfAListAreSweptInPlace) {
  auto r = request("sw_lists", {{"w", text("3, 2, 1")}, {"M", text("1 2; 3 4")}, {"note", text("plain")}});
  const auto ranked = rank_sweep_candidates(r->context, r->data());
  ASSERT_FALSE(ranked.empty());
  EXPECT_EQ(ranked[0].phrase, "weights, entry 1");
  const auto curve = curve_figure(r->context, ranked[0], 12);
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->title, "Total as weights, entry 1 varies");
  EXPECT_NE(curve->caption.find("as w[1] runs from"), std::string::npos) << curve->caption;
  expect_renders("curve-entry", *curve);
}
