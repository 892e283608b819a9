// Bars for each choice of a yes/no or choice input, solved through the figure budget and the
// solve core: the user's choice from the base answer and highlighted, inputs whose choices change
// nothing passed over.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_curves.h"
#include "svg_probe.h"
#include "sweep_fixture.h"

using namespace tq;
using svg_probe::attr;
using svg_probe::elements;
using sweep_fixture::calls;
using sweep_fixture::flag;
using sweep_fixture::request;
using sweep_fixture::text;

namespace {

SolveInputs pipe_inputs(std::string material) {
  return {{"d", text("0.5 m")}, {"n", text("2")}, {"len", text("3 m")}, {"sealed", flag(true)}, {"material", text(material)}};
}

std::vector<std::string> bar_classes(const std::string& body) {
  std::vector<std::string> out;
  for (const std::string& e : elements(body, "<rect class=\"tqp-b")) out.push_back(attr(e, "class"));
  return out;
}

}  // namespace

TEST(ChoiceBars, EachChoiceOfTheFirstInputThatChangesTheResult) {
  auto r = request("sw_pipe", pipe_inputs("Copper"));
  const auto bars = choice_bars_figure(r->context, r->data());
  ASSERT_TRUE(bars);
  // sealed changes nothing (one sample); the typed Copper is the declared copper and costs no solve.
  EXPECT_EQ(calls().size(), 3u);
  EXPECT_EQ(bars->title, "Heat flow for each choice of wall material");
  EXPECT_EQ(bars->caption,
            "Heat flow for every choice of material, every other input as you entered it (highlighted: your choice). "
            "steel: 50; copper: 150; glass: 50.");
  EXPECT_EQ(bar_classes(bars->body), (std::vector<std::string>{"tqp-b4", "tqp-b", "tqp-b4"}));
  figure_check::expect_draft_renders("choice-bars", bars->title, bars->caption, bars->body);
}

TEST(ChoiceBars, AYesNoInputCostsOneSolve) {
  auto r = request("sw_valve", {{"open", flag(true)}, {"x", text("2")}});
  const auto bars = choice_bars_figure(r->context, r->data());
  ASSERT_TRUE(bars);
  EXPECT_EQ(calls().size(), 1u);
  EXPECT_EQ(bars->title, "Flow for each choice of valve open");
  EXPECT_TRUE(bars->caption.ends_with("true: 2; false: 0.2.")) << bars->caption;
  EXPECT_EQ(bar_classes(bars->body), (std::vector<std::string>{"tqp-b", "tqp-b4"}));
}

TEST(ChoiceBars, AValueThatIsNoChoiceHighlightsNothing) {
  auto r = request("sw_pipe", pipe_inputs("steel"));
  r->inputs[4].second = text("brass");
  const auto bars = choice_bars_figure(r->context, r->data());
  ASSERT_TRUE(bars);
  EXPECT_EQ(bar_classes(bars->body), (std::vector<std::string>{"tqp-b", "tqp-b", "tqp-b"}));
}

TEST(ChoiceBars, InputsAndContextsThatGiveNoBars) {
  auto r = request("sw_pipe", pipe_inputs("steel"));
  // No followed result.
  const auto followed = r->context.followed;
  r->context.followed.clear();
  EXPECT_FALSE(choice_bars_figure(r->context, r->data()));
  EXPECT_TRUE(calls().empty());
  r->context.followed = followed;

  // Thirteen choices, or a single one, are not offered as bars.
  for (std::size_t n : {13u, 1u}) {
    r->context.input_specs[4].choices.resize(n, "steel");
    EXPECT_FALSE(choice_bars_figure(r->context, r->data())) << n;
  }

  // Fewer evaluations left than the other choices need.
  auto tight = request("sw_pipe", pipe_inputs("steel"), 2);
  EXPECT_FALSE(choice_bars_figure(tight->context, tight->data()));
}
