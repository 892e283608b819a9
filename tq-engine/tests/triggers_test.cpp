// The generic figures of an answer in their fixed order, through the figure budget and the solve
// core: which kinds an answer's shape earns, how many of the held shape figures are shown, the
// numbering of the figures, and what is left when the budget is spent.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_generic_triggers.h"
#include "sweep_fixture.h"

using namespace tq;
using sweep_fixture::calls;
using sweep_fixture::flag;
using sweep_fixture::request;
using sweep_fixture::text;

namespace {

std::vector<std::string> kinds_of(const std::vector<Figure>& figures) {
  std::vector<std::string> out;
  for (const Figure& f : figures) out.push_back(f.kind);
  return out;
}

void expect_all_render(const std::string& name, const std::vector<Figure>& figures) {
  for (std::size_t i = 0; i < figures.size(); ++i) {
    EXPECT_EQ(figures[i].slug, figures[i].slug.substr(0, figures[i].slug.rfind('-')) + "-" + std::to_string(i + 1));
    figure_check::expect_renders(name + "-" + std::to_string(i + 1), figures[i].svg);
  }
}

SolveInputs pipe_inputs() {
  return {{"d", text("0.5 m")}, {"n", text("2")}, {"len", text("3 m")}, {"sealed", flag(true)}, {"material", text("steel")}};
}

}  // namespace

TEST(GenericTriggers, SweepsChoicesAndTheDecisionMapInOrder) {
  auto r = request("sw_pipe", pipe_inputs());
  r->context.caption_suffix = " Your inputs: d = 0.5 m.";
  const std::vector<Figure> figures = generic_figures(r->context);
  // Three figures end the section: no second curve follows the decision map.
  ASSERT_EQ(kinds_of(figures), (std::vector<std::string>{"curve", "bars", "decision"}));
  EXPECT_EQ(figures[0].slug, "sw-pipe-live-1");
  EXPECT_NE(figures[0].svg.find("aria-labelledby=\"tqr-sw-pipe-1-t\""), std::string::npos);
  EXPECT_TRUE(figures[1].caption.ends_with("glass: 50. Your inputs: d = 0.5 m.")) << figures[1].caption;
  expect_all_render("triggers-pipe", figures);
}

TEST(GenericTriggers, TwoHeldShapeFiguresAfterTheSweeps) {
  auto r = request("sw_shapes", {{"s", text("HELLO")}});
  const std::vector<Figure> figures = generic_figures(r->context);
  EXPECT_EQ(kinds_of(figures), (std::vector<std::string>{"matrix", "series"}));
  EXPECT_EQ(figures[1].title, "How far each letter of s moves");
  expect_all_render("triggers-shapes", figures);
}

TEST(GenericTriggers, ASpentBudgetLeavesOnlyTheFiguresThatNeedNoSolve) {
  auto r = request("sw_pipe", pipe_inputs(), 1);
  const std::vector<Figure> figures = generic_figures(r->context);
  EXPECT_TRUE(calls().empty());
  // Nothing else drew, so the single number is shown on its own.
  EXPECT_EQ(kinds_of(figures), (std::vector<std::string>{"bars"}));
  expect_all_render("triggers-spent", figures);

  // With a subject figure shown the last resort is not tried.
  r->context.subject_figure_count = 1;
  EXPECT_TRUE(generic_figures(r->context).empty());
}
