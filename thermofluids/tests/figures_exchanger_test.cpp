// The heat-exchanger and lumped-capacitance figures, drawn from answers of the built-in model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "figures.h"
#include "figures_heat_more.h"
#include "figures_solved_fixture.h"

namespace tf {
namespace {

using test::contains;
using test::expect_good_figure;
using test::num;
using test::solve;
using test::stated;
using test::text;

// The ends give counterflow differences of 150 - 60 = 90 K and 90 - 20 = 70 K. The values are
// fixed here because the hook test only needs one valid LMTD answer.
std::unique_ptr<test::Solved> lmtd_answer_for_hook() {
  return solve("lmtd", {{"Th_in", text("150 °C")},
                        {"Th_out", text("90 °C")},
                        {"Tc_in", text("20 °C")},
                        {"Tc_out", text("60 °C")},
                        {"arrangement", text("counterflow")}});
}

// 2000 and 1500 W/K, UA 3000 W/K, 150 °C and 20 °C at the inlets.
std::unique_ptr<test::Solved> exchanger(const char* arrangement) {
  // The smaller capacity rate is 1500 W/K, so NTU = 3000 / 1500 = 2 and the capacity ratio is 1500
  // / 2000 = 0.75. The numbers expected in the tests below follow from these, so changing an input
  // here means reworking all of them.
  return solve("hx_effectiveness_ntu", {{"C_hot", num(2000)},
                                        {"C_cold", num(1500)},
                                        {"UA", num(3000)},
                                        {"Th_in", text("150 °C")},
                                        {"Tc_in", text("20 °C")},
                                        {"arrangement", text(arrangement)}});
}

TEST(ExchangerFigures, EffectivenessChartDrawsBothArrangementsAndMarksTheAnswer) {
  auto s = exchanger("counterflow");
  const auto chart = draw_effectiveness_ntu_chart(s->context);
  expect_good_figure(chart, s->context, "chart", 340);
  // The exact cost of one chart is pinned. The hook test adds the same 72 to the cost of the
  // profile, so a change of sampling has to be carried into both places.
  EXPECT_EQ(s->context.evaluation_count, 72u);
  EXPECT_EQ(chart->title, "Heat-exchanger effectiveness against NTU");
  // With NTU = 2 and ratio 0.75, exp(-2 × 0.25) = 0.6065, so ε = (1 - 0.6065) / (1 - 0.75 ×
  // 0.6065) = 0.7218. The largest possible heat flow is 1500 × 130 K = 195 kW, and 0.7218 of it is
  // the 140.8 kW in the caption.
  EXPECT_TRUE(contains(chart->svg, "ε = 0.7218 at NTU = 2 (counterflow)"));
  EXPECT_TRUE(contains(chart->svg, "UA = 3000 W/K"));
  EXPECT_TRUE(contains(chart->svg, ">counterflow<"));
  EXPECT_TRUE(contains(chart->svg, ">parallel<"));
  EXPECT_TRUE(contains(chart->caption, "Marked: counterflow, UA = 3000 W/K, NTU = 2, ε = 0.7218, Q = 140.8 kW."));
}

TEST(ExchangerFigures, CounterflowProfileMeetsTheModelsOutletsAtTheRightEnds) {
  auto s = exchanger("counterflow");
  // The sampler takes plain numbers in kelvin: 423.15 and 293.15 are the 150 °C and 20 °C of the
  // helper. The arguments must repeat the helper's inputs, since the result is compared with the
  // outlets of that solved answer.
  const auto profile = sample_exchanger_profile(s->context, 2000, 1500, 3000, 423.15, 293.15, "counterflow");
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(s->context.evaluation_count, 33u);
  // A halt here keeps the element access below within a profile of known length. The 17 points
  // cost 33 evaluations in counterflow, against 17 for the whole parallel figure tested further
  // down.
  ASSERT_EQ(profile->size(), 17u);
  const double th_out = *tq::figure_value(s->answer, "Th_out");
  const double tc_out = *tq::figure_value(s->answer, "Tc_out");
  // The cold stream leaves at the hot-inlet end and enters at the other.
  EXPECT_NEAR(profile->front().cold, tc_out, 1e-9);
  // The last point is the cold-inlet end, so it pairs the hot outlet with the cold inlet. These
  // two are held to 1e-4 K, a wider margin than the 1e-9 K at the first point.
  EXPECT_NEAR(profile->back().hot, th_out, 1e-4);
  EXPECT_NEAR(profile->back().cold, 293.15, 1e-4);
  // Starts at 1 because each point is compared with the one before it. Points run from the hot
  // inlet, and in counterflow both streams get colder that way: hot from 150 to 79.62 °C, cold
  // from 113.8 to 20 °C. The hot stream must stay above the cold one throughout.
  for (std::size_t k = 1; k < profile->size(); ++k) {
    EXPECT_LT((*profile)[k].hot, (*profile)[k - 1].hot);
    EXPECT_LT((*profile)[k].cold, (*profile)[k - 1].cold);
    EXPECT_GT((*profile)[k].hot, (*profile)[k].cold);
  }
}

TEST(ExchangerFigures, ProfileFigureIsInCelsiusForOrdinaryTemperatures) {
  auto s = exchanger("counterflow");
  const auto figure = draw_exchanger_profile(s->context);
  expect_good_figure(figure, s->context, "profile", 340);
  EXPECT_EQ(figure->title, "A counterflow exchanger solved by ε-NTU: temperature profiles");
  EXPECT_TRUE(contains(figure->caption, "entering at 150 °C"));
  // The outlets follow from Q = 140.8 kW: the hot stream falls by 140.8 / 2 = 70.4 K from 150 °C,
  // and the cold one rises by 140.8 / 1.5 = 93.8 K from 20 °C.
  EXPECT_TRUE(contains(figure->caption, "The outlets are the model's: hot 79.62 °C, cold 113.8 °C;"));
  EXPECT_TRUE(contains(figure->svg, "Temperature T (°C)"));
  EXPECT_TRUE(contains(figure->svg, "Q = 140.8 kW"));
}

TEST(ExchangerFigures, TheArrangementInputSelectsParallelFlow) {
  auto s = exchanger("parallel");
  // Checked first, and fatally, because the figures below can only show parallel flow if the typed
  // choice is read back from the context.
  ASSERT_EQ(tq::arrangement_choices(s->context), std::optional<std::string>("parallel"));
  const auto chart = draw_effectiveness_ntu_chart(s->context);
  expect_good_figure(chart, s->context, "chart", 340);
  EXPECT_TRUE(contains(chart->svg, "(parallel)"));
  // The chart has already spent evaluations on this context, so the cost of the profile is taken
  // as a difference from here.
  const std::uint64_t before = s->context.evaluation_count;
  const auto figure = draw_exchanger_profile(s->context);
  expect_good_figure(figure, s->context, "profile", 340);
  EXPECT_EQ(s->context.evaluation_count - before, 17u);
  EXPECT_EQ(figure->title, "A parallel exchanger solved by ε-NTU: temperature profiles");
}

TEST(ExchangerFigures, TheHookDrawsTheChartThenTheProfileWithinOneBudget) {
  auto s = exchanger("counterflow");
  const std::vector<Figure> figures = draw_subject_figures(s->context);
  // The size is asserted before indexing, and the order matters as well: the chart comes first and
  // the profile second.
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].kind, "chart");
  EXPECT_EQ(figures[1].kind, "profile");
  // Both figures draw on the counter of one context, so their costs add up to 105 instead of
  // starting again for the second figure.
  EXPECT_EQ(s->context.evaluation_count, 72u + 33u);
  auto l = lmtd_answer_for_hook();
  const std::vector<Figure> lmtd_figures = draw_subject_figures(l->context);
  // An LMTD answer yields a single figure, the profile, with no effectiveness chart beside it.
  ASSERT_EQ(lmtd_figures.size(), 1u);
  EXPECT_EQ(lmtd_figures[0].slug, "lmtd-profile");
}

TEST(ExchangerFigures, ProfileIsNoneWhenTheBudgetRunsOutPartWay) {
  auto s = exchanger("counterflow");
  // Leaves 20 evaluations where the counterflow profile needs 33, so sampling starts but cannot
  // finish. The result must then be empty, not a shortened profile, and the counter must stop
  // exactly on the limit with the 20 spent.
  s->context.evaluation_count = s->context.evaluation_limit - 20;
  EXPECT_FALSE(draw_exchanger_profile(s->context).has_value());
  EXPECT_EQ(s->context.evaluation_count, s->context.evaluation_limit);
}

std::unique_ptr<test::Solved> lmtd_answer(const char* th_in, const char* th_out, const char* tc_in, const char* tc_out,
                                          const char* arrangement) {
  // Temperatures are passed as text with their unit, so a test also controls the unit the user
  // typed, which decides the unit shown in the figure.
  return solve("lmtd", {{"Th_in", text(th_in)},
                        {"Th_out", text(th_out)},
                        {"Tc_in", text(tc_in)},
                        {"Tc_out", text(tc_out)},
                        {"arrangement", text(arrangement)}});
}

TEST(ExchangerFigures, LmtdProfileRebuildsAnExchangerWithTheStatedEnds) {
  // The same four temperatures suit both arrangements. In counterflow the end differences are 90 K
  // and 70 K; in parallel flow they are 150 - 20 = 130 K and 90 - 60 = 30 K, both still positive.
  for (const char* arrangement : {"counterflow", "parallel"}) {
    SCOPED_TRACE(arrangement);
    auto s = lmtd_answer("150 °C", "90 °C", "20 °C", "60 °C", arrangement);
    const auto figure = draw_lmtd_profile(s->context);
    expect_good_figure(figure, s->context, "profile", 340);
    EXPECT_EQ(figure->title, "Temperature profiles of a " + std::string(arrangement) + " exchanger and its LMTD");
    EXPECT_TRUE(contains(figure->caption, "hot 150 °C to 90 °C, cold 20 °C to 60 °C."));
    // An upper bound and not an exact count, because one check serves both arrangements.
    EXPECT_LE(s->context.evaluation_count, 33u);
  }
  auto s = lmtd_answer("150 °C", "90 °C", "20 °C", "60 °C", "counterflow");
  const auto figure = draw_lmtd_profile(s->context);
  ASSERT_TRUE(figure.has_value());
  // LMTD = (90 - 70) / ln(90 / 70) = 20 / 0.2513 = 79.58 K.
  EXPECT_TRUE(contains(figure->svg, "LMTD = 79.58 K (ΔT1 = 90 K, ΔT2 = 70 K)"));
}

TEST(ExchangerFigures, LmtdInCelsiusWhenTypedSoEvenAboveAThousandKelvin) {
  // 1000 °C is 1273.15 K, so a choice of unit based on size alone could switch to kelvin. The
  // typed unit has to win.
  auto s = lmtd_answer("1000 °C", "600 °C", "20 °C", "400 °C", "counterflow");
  const auto figure = draw_lmtd_profile(s->context);
  expect_good_figure(figure, s->context, "profile", 340);
  EXPECT_TRUE(contains(figure->caption, "hot 1000 °C to 600 °C"));
}

TEST(ExchangerFigures, LmtdNeedsAHotStreamThatCoolsAndAColdOneThatWarms) {
  // Each case breaks one condition only. Here the hot stream warms from 350 to 360 while the cold
  // one behaves; in the second case the cold stream falls from 320 to 300 while the hot one
  // behaves.
  auto s = stated("lmtd", {{"Th_in", 350}, {"Th_out", 360}, {"Tc_in", 300}, {"Tc_out", 320}, {"lmtd", 30},
                           {"dT1", 30}, {"dT2", 30}});
  EXPECT_FALSE(draw_lmtd_profile(s->context).has_value());
  auto t = stated("lmtd", {{"Th_in", 360}, {"Th_out", 350}, {"Tc_in", 320}, {"Tc_out", 300}, {"lmtd", 30},
                           {"dT1", 30}, {"dT2", 30}});
  EXPECT_FALSE(draw_lmtd_profile(t->context).has_value());
  // A sum of zero shows that both refusals come before any evaluation is spent.
  EXPECT_EQ(s->context.evaluation_count + t->context.evaluation_count, 0u);
}

// [2] Three values of a third quantity -------------------------------------------------------

std::unique_ptr<test::Solved> lumped_body(tq::InputValue ti) {
  // The group hA / (ρVc) is 0.5 / 351 per second, so after 60 s the factor is exp(-0.0855) =
  // 0.918. A body starting at 300 °C in fluid at 25 °C is then at 25 + 275 × 0.918 = 277.5 °C.
  return solve("lumped_capacitance_temperature", {{"Ti", std::move(ti)},
                                                  {"Tinf", text("25 °C")},
                                                  {"h", num(50)},
                                                  {"A", num(0.01)},
                                                  {"t", num(60)},
                                                  {"rho", num(7800)},
                                                  {"V", num(0.0001)},
                                                  {"c", num(450)}});
}

TEST(LumpedFigures, InitialTemperatureTypedInCelsiusIsShownInCelsius) {
  auto s = lumped_body(text("300 °C"));
  // The names are, in order, the quantity on the vertical axis, the swept input and the parameter
  // that takes three values, as the title checked below spells out.
  const auto figure = draw_three_value_chart(s->context, "T", "Ti", "h");
  expect_good_figure(figure, s->context, "curve-2", 340);
  EXPECT_EQ(s->context.evaluation_count, 93u);
  EXPECT_TRUE(contains(figure->svg, "initial temperature of the body Ti (°C)"));
  EXPECT_TRUE(contains(figure->svg, ">temperature of the body... (°C)<"));  // shortened by the chart, unit kept
  EXPECT_TRUE(contains(figure->svg, "T = 277.5 °C"));
  EXPECT_TRUE(contains(figure->caption, "Marked: the given point, Ti = 300 °C, T = 277.5 °C."));
  EXPECT_EQ(figure->title,
            "Temperature of a lumped body after a time: temperature of the body at time t against initial "
            "temperature of the body, for three values of heat transfer coefficient at the surface");
}

TEST(LumpedFigures, InitialTemperatureInKelvinStaysInKelvin) {
  // The fluid temperature is still typed in °C, so this shows that the unit of the swept input
  // decides the axes. The answer is the 277.5 °C of the test above, given as 550.6 K.
  auto s = lumped_body(num(573.15));
  const auto figure = draw_three_value_chart(s->context, "T", "Ti", "h");
  expect_good_figure(figure, s->context, "curve-2", 340);
  EXPECT_TRUE(contains(figure->svg, "T = 550.6 K"));
  EXPECT_TRUE(contains(figure->svg, " Ti (K)<"));
  EXPECT_FALSE(contains(figure->svg, "(°C)"));
}

TEST(LumpedFigures, ABodyBeingHeatedStillSweepsUpwards) {
  // The ends lie at 1.5 and 0.5 times the difference from the fluid: 25 - 30 = -5 and 25 - 10 =
  // 15. With a negative difference the 1.5 end is the lower one, so the sweep must still begin at
  // the smaller value.
  auto s = lumped_body(text("5 °C"));
  const auto figure = draw_three_value_chart(s->context, "T", "Ti", "h");
  expect_good_figure(figure, s->context, "curve-2", 340);
  // Tinf 25 °C, d = -20 K: the sweep runs from -5 °C to 15 °C.
  EXPECT_TRUE(contains(figure->svg, ">-5<"));
  EXPECT_TRUE(contains(figure->svg, ">15<"));
}

// The x position of the legend entry whose text starts with the given part.
double legend_x(const std::string& svg, std::string_view entry) {
  const std::size_t at = svg.find(entry);
  // NaN makes every less-than comparison false, so a missing legend entry fails the test that uses
  // it.
  if (at == std::string::npos) return std::nan("");
  // Searches backwards for the nearest x attribute before the text. The leading space keeps
  // attributes such as cx from matching, and the number parse stops at the closing quote.
  const std::size_t x = svg.rfind(" x=\"", at);
  return std::stod(svg.substr(x + 4));
}

TEST(LumpedFigures, CurvesForTheStatedValueHalfAndTwiceInThatOrder) {
  auto s = solve("critical_insulation_radius", {{"k", num(0.05)}, {"h", num(10)}});
  const auto figure = draw_three_value_chart(s->context, "r", "h", "k");
  expect_good_figure(figure, s->context, "curve-2", 340);
  // The legend runs left to right in series order.
  const double given = legend_x(figure->svg, ">k = 0.05 ");
  // The trailing space ends the number, so a value cannot match as the beginning of a longer one.
  // The order is stated, half, twice, which is not ascending: 0.05, 0.025, 0.1.
  const double half = legend_x(figure->svg, ">k = 0.025 ");
  const double twice = legend_x(figure->svg, ">k = 0.1 ");
  EXPECT_LT(given, half);
  EXPECT_LT(half, twice);
}

TEST(LumpedFigures, NoFigureForAZeroParameterOrAnInputAtItsBase) {
  // Half and twice of zero are zero again, so the three curves would coincide.
  auto zero_k = stated("critical_insulation_radius", {{"r", 0.005}, {"h", 10}, {"k", 0}});
  EXPECT_FALSE(draw_three_value_chart(zero_k->context, "r", "h", "k").has_value());
  // The body starts at the fluid temperature, so the difference that sets the width of the sweep
  // is 300 - 300 = 0.
  auto at_fluid = stated("lumped_capacitance_temperature",
                         {{"T", 300}, {"Ti", 300}, {"Tinf", 300}, {"h", 50}, {"A", 0.01}, {"t", 60}, {"rho", 7800},
                          {"V", 0.0001}, {"c", 450}});
  EXPECT_FALSE(draw_three_value_chart(at_fluid->context, "T", "Ti", "h").has_value());
  // A counterpart that must draw: neither the swept input nor the parameter is zero here.
  auto time_constant = solve("lumped_time_constant",
                             {{"rho", num(7800)}, {"V", num(0.0001)}, {"c", num(450)}, {"h", num(50)}, {"A", num(0.01)}});
  expect_good_figure(draw_three_value_chart(time_constant->context, "tau", "h", "rho"), time_constant->context,
                     "curve-2", 340);
  EXPECT_EQ(zero_k->context.evaluation_count + at_fluid->context.evaluation_count, 0u);
}

}  // namespace
}  // namespace tf
