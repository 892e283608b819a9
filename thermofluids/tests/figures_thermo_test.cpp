// The gas-cycle, process and psychrometric figures, drawn from answers of the built-in model.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "figures.h"
#include "figures_psychrometric.h"
#include "figures_solved_fixture.h"
#include "figures_thermo.h"
#include "figures_thermo_process.h"

namespace tf {
namespace {

using test::contains;
using test::count_of;
using test::expect_good_figure;
using test::num;
using test::solve;
using test::stated;
using test::text;

// [1] Cycles ---------------------------------------------------------------------------------

TEST(CycleFigures, OttoCyclePassesTheTextbookCompressionState) {
  auto s = solve("otto_efficiency_air", {{"r", num(8)}});
  const auto figure = draw_otto_cycle(s->context);
  // Checks that the figure exists before the lines below dereference it.
  expect_good_figure(figure, s->context, "cycle", 584);
  EXPECT_EQ(figure->title, "Otto cycle on P-V and T-s diagrams");
  // 300 K · 8^0.4 and 100 kPa · 8^1.4, both from runs of the model.
  EXPECT_TRUE(contains(figure->caption, "States 1: 300 K, 100 kPa; 2: 689.2 K, 1.838 MPa; 3: 1800 K,"));
  // The air-standard efficiency is 1 - 8^-0.4 = 0.5647.
  EXPECT_TRUE(contains(figure->svg, "η = 0.5647 at r = 8"));
  // Each plot brings one clip path, so two of them mean a P-V and a T-s panel.
  EXPECT_EQ(count_of(figure->svg, "<clipPath"), 2u);
  EXPECT_EQ(count_of(figure->svg, ">T-s diagram<"), 1u);
  // The lower bound shows that the curves are sampled through the model; the upper one keeps the
  // figure well below the fixture's limit of 400. The exact count is left open.
  EXPECT_GT(s->context.evaluation_count, 100u);
  EXPECT_LE(s->context.evaluation_count, 150u);
}

TEST(CycleFigures, EachCycleDrawsFromItsAnswer) {
  // One row per cycle: the request's inputs, the builder that draws it, and what the finished
  // figure must say.
  struct Case {
    const char* key;
    std::vector<std::pair<std::string, double>> inputs;
    std::optional<Figure> (*draw)(FigureContext&);
    const char* title;
    int height;
    const char* text;  // in the caption
  };
  // The caption numbers can be checked by hand. Carnot starts with 10 bar · 1 L = 1000 J, and 1000
  // / (8.314 · 600) = 0.2005 mol. The refrigerator's COP is 260 / (300 - 260) = 6.5, and its width
  // 287 · ln 2 = 198.9 J/(kg·K). Diesel reaches 300 · 18^0.4 = 953.3 K, doubled by rc = 2 to 1907
  // K. Brayton reaches 300 · 10^(0.4/1.4) = 579.2 K.
  const std::vector<Case> cases{
      {"carnot_efficiency", {{"Th", 600}, {"Tc", 300}}, draw_carnot_cycle, "Carnot cycle on P-V and T-s diagrams", 584,
       "Carnot cycle between Th = 600 K and Tc = 300 K for air: a stated start of 10 bar in 1 L (0.2005 mol"},
      {"carnot_cop_refrigerator", {{"Th", 300}, {"Tc", 260}}, draw_reversed_carnot_cycle,
       "Reversed Carnot cycle: refrigerator", 320, "pressure ratio of 2, 198.9 J/(kg·K). Marked: the model's COP = 6.5."},
      {"carnot_cop_heat_pump", {{"Th", 300}, {"Tc", 260}}, draw_reversed_carnot_cycle,
       "Reversed Carnot cycle: heat pump", 320, "Reversed Carnot cycle (heat pump) between Tc = 260 K and Th = 300 K"},
      {"diesel_efficiency_air", {{"r", 18}, {"rc", 2}}, draw_diesel_cycle, "Diesel cycle on P-V and T-s diagrams", 584,
       "States 1: 300 K, 100 kPa; 2: 953.3 K, 5.72 MPa; 3: 1907 K, 5.72 MPa;"},
      {"brayton_efficiency_air", {{"rp", 10}}, draw_brayton_cycle, "Brayton cycle on P-V and T-s diagrams", 584,
       "States 1: 300 K, 100 kPa; 2: 579.2 K, 1 MPa; 3: 1400 K, 1 MPa; 4: 725.1 K, 100 kPa."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The record is filled here because solve takes an initializer list, which cannot be made from
    // a row's vector. It lives on the heap and must outlast the draw, since the context holds
    // pointers to its inputs and answer.
    auto s = std::make_unique<test::Solved>();
    for (const auto& [name, value] : c.inputs) s->inputs.emplace_back(name, num(value));
    s->answer = tq::solve_capability(tq::subject_model(), c.key, s->inputs, std::nullopt);
    s->context = FigureContext{&tq::subject_model(), c.key, &s->inputs, &s->answer, std::nullopt, 0, 400};
    const auto figure = c.draw(s->context);
    expect_good_figure(figure, s->context, "cycle", c.height);
    EXPECT_EQ(figure->title, c.title);
    EXPECT_TRUE(contains(figure->caption, c.text)) << figure->caption;
  }
}

TEST(CycleFigures, ReversedCarnotShowsItsModeAndTheTsPanelAlone) {
  auto s = solve("carnot_cop_refrigerator", {{"Th", num(300)}, {"Tc", num(260)}});
  const auto figure = draw_reversed_carnot_cycle(s->context);
  ASSERT_TRUE(figure.has_value());
  EXPECT_TRUE(contains(figure->svg, "COP = 6.5 (refrigerator)"));
  // A single panel needs one clip path and no heading of its own, whereas the two-panel figures
  // label theirs.
  EXPECT_EQ(count_of(figure->svg, "<clipPath"), 1u);
  EXPECT_FALSE(contains(figure->svg, ">T-s diagram<"));
  EXPECT_EQ(s->context.evaluation_count, 1u);  // only the width of the rectangle
}

TEST(CycleFigures, ConditionsThatRuleACycleOutSpendNothingOrGiveNoFigure) {
  struct Case {
    const char* key;
    std::initializer_list<std::pair<std::string, double>> values;
    std::optional<Figure> (*draw)(FigureContext&);
  };
  // Each row breaks one condition: equal temperatures leave the Carnot rectangles no height, a
  // cold side at 0 K is out of range, and a ratio of 1 means no compression. With rc equal to r
  // the Diesel heating already ends at the starting volume, which leaves no expansion. The last
  // row lacks the efficiency the figure has to show.
  const Case cases[] = {
      {"carnot_efficiency", {{"Th", 300}, {"Tc", 300}, {"eta", 0}}, draw_carnot_cycle},
      {"carnot_efficiency", {{"Th", 300}, {"Tc", 0}, {"eta", 1}}, draw_carnot_cycle},
      {"carnot_cop_heat_pump", {{"Th", 300}, {"Tc", 300}, {"cop", 1}}, draw_reversed_carnot_cycle},
      {"otto_efficiency_air", {{"r", 1}, {"eta", 0}}, draw_otto_cycle},
      {"diesel_efficiency_air", {{"r", 5}, {"rc", 5}, {"eta", 0.5}}, draw_diesel_cycle},
      {"brayton_efficiency_air", {{"rp", 1}, {"eta", 0}}, draw_brayton_cycle},
      {"brayton_efficiency_air", {{"rp", 10}}, draw_brayton_cycle},  // no eta
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The values go straight into the answer, so limits such as Th = Tc reach the builder.
    auto s = stated(c.key, c.values);
    EXPECT_FALSE(c.draw(s->context).has_value());
    // These conditions can be read off the answer, so they must be checked before the first model
    // run.
    EXPECT_EQ(s->context.evaluation_count, 0u);
  }
  // The model's own compression temperature reaching the stated peak rules the figure out.
  auto otto = stated("otto_efficiency_air", {{"r", 100}, {"eta", 0.84}});
  // Compression gives 300 · 100^0.4, about 1893 K, above the stated peak of 1800 K. Finding that
  // out takes a run, so the count is not expected to be zero here.
  EXPECT_FALSE(draw_otto_cycle(otto->context).has_value());
  // At a pressure ratio of 300 the compressor outlet is near 300 · 300^(0.4/1.4) = 1531 K, above
  // the 1400 K peak.
  auto brayton = stated("brayton_efficiency_air", {{"rp", 300}, {"eta", 0.8}});
  EXPECT_FALSE(draw_brayton_cycle(brayton->context).has_value());
}

TEST(CycleFigures, AnExhaustedBudgetLeavesNoPartialCycle) {
  auto s = solve("otto_efficiency_air", {{"r", num(8)}});
  // This leaves 50 of the 400 runs, while an Otto figure needs more than 100, so the budget ends
  // in the middle of the drawing.
  s->context.evaluation_count = 350;
  EXPECT_FALSE(draw_otto_cycle(s->context).has_value());
  // The runs already made stay counted, and the count stops at the limit rather than passing it.
  EXPECT_EQ(s->context.evaluation_count, 400u);
}

TEST(CycleFigures, StateLabelsSitAwayFromTheMiddleOfTheCycle) {
  // A square on T-s axes: each corner's label lies 16 units outwards along the diagonal, 5 lower.
  const std::array<ProcessCurve, 4> square{ts_segment(300, 0, 300, 100), ts_segment(300, 100, 400, 100),
                                           ts_segment(400, 100, 400, 0), ts_segment(400, 0, 300, 0)};
  // The flag leaves out the P-V panel, so the height is that of a single plot, 320. The result
  // pairs the drawing's markup with that height.
  const auto drawn = draw_cycle_diagrams(square, false, "note");
  ASSERT_TRUE(drawn.has_value());
  EXPECT_EQ(drawn->second, 320);
  EXPECT_EQ(count_of(drawn->first, "class=\"tqp-bt\""), 4u);
  // State dots and direction marks share a class, so the element name is what tells them apart in
  // these counts.
  EXPECT_EQ(count_of(drawn->first, "<circle class=\"tqp-kd\""), 4u);
  EXPECT_EQ(count_of(drawn->first, "<path class=\"tqp-kd\""), 4u);  // one direction mark per process
  // Curves without points have no states to place, so the result is empty rather than a bare
  // frame.
  EXPECT_FALSE(draw_cycle_diagrams({ProcessCurve{}, ProcessCurve{}, ProcessCurve{}, ProcessCurve{}}, true, "")
                   .has_value());
}

// [2] Single processes -----------------------------------------------------------------------

TEST(ProcessFigures, CompressionShowsTheIdealAndTheRealOutlet) {
  // The ideal outlet is 300 · 8^(0.4/1.4) = 543.4 K. Dividing its rise of 243.4 K by the
  // efficiency 0.85 gives 286.4 K, hence the real outlet at 586.4 K.
  auto s = solve("compressor_outlet_temperature_air",
                 {{"T1", num(300)}, {"P1", num(100000)}, {"P2", num(800000)}, {"eta", num(0.85)}});
  const auto figure = draw_compression_ts(s->context);
  expect_good_figure(figure, s->context, "process", 330);
  // The exact count pins the cost of the figure, so a change in how finely its curves are sampled
  // shows up here.
  EXPECT_EQ(s->context.evaluation_count, 31u);
  EXPECT_TRUE(contains(figure->svg, "T2 = 586.4 K (ideal 543.4 K)"));
  EXPECT_TRUE(contains(figure->svg, ">P1 = 100 kPa<"));
  EXPECT_TRUE(contains(figure->svg, ">P2 = 800 kPa<"));
  // The ideal outlet is a state of its own, labelled 2s beside the real outlet 2.
  EXPECT_TRUE(contains(figure->svg, ">2s<"));
  EXPECT_TRUE(contains(figure->caption, "from 300 K and 100 kPa to 800 kPa with an isentropic efficiency of 0.85"));

  // A compression needs a rise in pressure and in temperature. This answer has equal pressures,
  // the next one equal temperatures.
  auto flat = stated("compressor_outlet_temperature_air", {{"T1", 300}, {"P1", 1e5}, {"P2", 1e5}, {"eta", 0.8}, {"T2", 310}});
  EXPECT_FALSE(draw_compression_ts(flat->context).has_value());
  auto cooler = stated("compressor_outlet_temperature_air", {{"T1", 300}, {"P1", 1e5}, {"P2", 2e5}, {"eta", 0.8}, {"T2", 300}});
  EXPECT_FALSE(draw_compression_ts(cooler->context).has_value());
  // The counts are unsigned, so a sum of zero shows that neither refusal ran the model.
  EXPECT_EQ(flat->context.evaluation_count + cooler->context.evaluation_count, 0u);
}

TEST(ProcessFigures, EntropyChangeEitherWay) {
  // The second temperature lies once above and once below T1 = 300 K. At 250 K the entropy falls,
  // so the drawing must also work towards the left, and at the same cost of 28 runs.
  for (const double t2 : {500.0, 250.0}) {
    SCOPED_TRACE(t2);
    auto s = solve("entropy_change_ideal_gas", {{"cp", num(1005)}, {"R", num(287)}, {"T1", num(300)}, {"T2", num(t2)},
                                                {"P1", num(100000)}, {"P2", num(300000)}});
    const auto figure = draw_entropy_change_ts(s->context);
    expect_good_figure(figure, s->context, "process", 330);
    EXPECT_EQ(s->context.evaluation_count, 28u);
    EXPECT_TRUE(contains(figure->caption, "Entropy change of an ideal gas (cp = 1005 J/(kg*K), R = 287 J/(kg*K))"));
  }
  auto s = solve("entropy_change_ideal_gas", {{"cp", num(1005)}, {"R", num(287)}, {"T1", num(300)}, {"T2", num(500)},
                                              {"P1", num(100000)}, {"P2", num(300000)}});
  const auto figure = draw_entropy_change_ts(s->context);
  ASSERT_TRUE(figure.has_value());
  // 1005 · ln(500/300) - 287 · ln 3 = 513.4 - 315.3 = 198.1.
  EXPECT_TRUE(contains(figure->svg, "Δs = 198.1 J/(kg·K)"));
}

TEST(ProcessFigures, IsothermalWorkIsTheAreaBetweenTheStates) {
  // For one mole at 300 K, nRT is about 2494 J. The work is 2494 · ln 3 = 2.74 kJ, and the
  // pressures are 2494 / 0.01 = 249.4 kPa and 2494 / 0.03 = 83.14 kPa.
  auto s = solve("isothermal_work_ideal_gas", {{"n", num(1)}, {"T", num(300)}, {"V1", num(0.01)}, {"V2", num(0.03)}});
  const auto figure = draw_isothermal_pv(s->context);
  expect_good_figure(figure, s->context, "process", 320);
  EXPECT_EQ(s->context.evaluation_count, 43u);
  EXPECT_TRUE(contains(figure->svg, ">W = 2.74 kJ<"));
  EXPECT_TRUE(contains(figure->svg, ">P1 = 249.4 kPa<"));
  EXPECT_TRUE(contains(figure->svg, ">P2 = 83.14 kPa<"));
  EXPECT_TRUE(contains(figure->caption, "from 10 L to 30 L on P-V axes"));

  // Equal volumes enclose no area, and this is seen before any run.
  auto same = stated("isothermal_work_ideal_gas", {{"n", 1}, {"T", 300}, {"V1", 0.01}, {"V2", 0.01}, {"W", 0}});
  EXPECT_FALSE(draw_isothermal_pv(same->context).has_value());
  EXPECT_EQ(same->context.evaluation_count, 0u);
  EXPECT_EQ(figure->title, "Isothermal expansion and its work on a P-V diagram");
  EXPECT_FALSE(contains(figure->caption, "negative"));
  // A shrinking volume is a compression, whose work the gas does not do.
  auto compression =
      solve("isothermal_work_ideal_gas", {{"n", num(1)}, {"T", num(300)}, {"V1", num(0.03)}, {"V2", num(0.01)}});
  // Swapping the volumes keeps the size of the work and flips its sign. The title and the caption
  // must follow that sign.
  const auto compressed = draw_isothermal_pv(compression->context);
  expect_good_figure(compressed, compression->context, "process", 320);
  EXPECT_EQ(compressed->title, "Isothermal compression and its work on a P-V diagram");
  EXPECT_TRUE(contains(compressed->svg, ">W = -2.74 kJ<"));
  EXPECT_TRUE(contains(compressed->caption, "the work done on the gas (the gas's work is negative)"));
}

// The points are in litres but the limits in cubic metres, so 0.01 and 0.03 keep x from 10 to 30.
// Both ends belong to the area; 8 and 36 lie outside.
TEST(ProcessFigures, WorkAreaKeepsTheVolumesBetweenTheStates) {
  const std::vector<FigPoint> points{{8, 1}, {10, 2}, {20, 3}, {30, 4}, {36, 5}};
  const auto inside = work_area_points(points, 0.01, 0.03);
  // The size is asserted first because front and back of an empty vector are undefined.
  ASSERT_EQ(inside.size(), 3u);
  EXPECT_EQ(inside.front().x, 10);
  EXPECT_EQ(inside.back().x, 30);
}

// [3] Psychrometric figures ------------------------------------------------------------------

TEST(PsychrometricFigures, DewPointOfAirAt25CAndHalfSaturated) {
  auto s = solve("dew_point_temperature", {{"T", text("25 °C")}, {"RH", num(0.5)}});
  const auto figure = draw_dew_point_chart(s->context);
  expect_good_figure(figure, s->context, "chart", 340);
  // One run more than the 130 that the five standard humidity lines take.
  EXPECT_EQ(s->context.evaluation_count, 131u);
  EXPECT_TRUE(contains(figure->svg, "dew point 13.86 °C"));
  // The request gives no pressure, so the chart uses the standard 101325 Pa, shown to four digits,
  // and the caption says whose value it is.
  EXPECT_TRUE(contains(figure->caption, "Psychrometric chart at 1.013e+05 Pa (the model's"));
  EXPECT_TRUE(contains(figure->caption, "Marked: the model's dew point 13.86 °C and vapour pressure 1.585 kPa."));
  EXPECT_EQ(figure->title, "Dew point on the psychrometric chart");
}

// Five standard lines of 26 temperatures take 130 runs. A humidity of 0.6 is already one of them,
// while 0.55 needs a line of its own: 130 + 26 = 156.
TEST(PsychrometricFigures, HumidityRatioChartsAddTheStatesOwnLineOnlyWhenItIsNotStandard) {
  for (const auto& [rh, evaluations] : {std::pair{0.6, 130u}, std::pair{0.55, 156u}}) {
    SCOPED_TRACE(rh);
    auto s = solve("humidity_ratio_from_relative_humidity",
                   {{"T", text("30 °C")}, {"RH", num(rh)}, {"P", num(101325)}});
    const auto slots = draw_psychrometric_chart(s->context);
    expect_good_figure(slots[0], s->context, "chart", 340);
    expect_good_figure(slots[1], s->context, "chart-2", 340);
    // This is the cost of both charts together, so the second chart reuses the sampled lines
    // rather than running them again.
    EXPECT_EQ(s->context.evaluation_count, evaluations);
    EXPECT_EQ(slots[0]->title, "Psychrometric chart: humidity ratio against temperature");
    EXPECT_EQ(slots[1]->title, "Psychrometric chart with the state point");
    // The lines' sampling as drawn: 26 temperatures over the 0 to 45 °C span.
    EXPECT_TRUE(contains(slots[0]->caption, "the model's humidity ratio at 26 temperatures 1.8 °C apart."));
    // 26 temperatures make 25 steps, and 45 / 25 = 1.8 °C.
    EXPECT_TRUE(contains(slots[1]->caption, "(the model's humidity ratio at 26 temperatures 1.8 °C apart)"));
    // The state's line carries the accent label class in the second chart only.
    EXPECT_EQ(count_of(slots[0]->svg, "class=\"tqp-vt\""), 0u);
    // Each humidity line ends in one percent label, so the state's own line raises the count from
    // five to six.
    EXPECT_EQ(count_of(slots[1]->svg, "%</text>"), rh == 0.6 ? 5u : 6u);
  }
}

TEST(PsychrometricFigures, WetBulbChartAndHeatMap) {
  auto s = solve("wet_bulb_temperature", {{"T", text("30 °C")}, {"RH", num(0.4)}, {"P", num(101325)}});
  const auto chart = draw_wet_bulb_chart(s->context);
  expect_good_figure(chart, s->context, "chart", 340);
  EXPECT_TRUE(contains(chart->svg, "wet bulb 20.06 °C"));
  // The chart and the map draw on the same context, so the map's cost is the difference in its
  // count.
  const std::uint64_t before = s->context.evaluation_count;
  const auto map = draw_wet_bulb_heatmap(s->context);
  expect_good_figure(map, s->context, "heatmap", 340);
  // One run per cell of the map. The given air's wet bulb in the caption is taken from the answer
  // and adds no run.
  EXPECT_EQ(s->context.evaluation_count - before, 35u);
  EXPECT_EQ(map->title, "Wet-bulb temperature");
  EXPECT_TRUE(contains(map->caption, "Wet-bulb temperature at 1.013e+05 Pa for dry-bulb temperatures 10 to 40 °C"));
  EXPECT_TRUE(contains(map->caption, "The given air's wet bulb: 20.06 °C."));
  EXPECT_TRUE(contains(map->svg, ">given: 20.06 °C<"));
  EXPECT_TRUE(contains(map->svg, ">40 °C<"));
  EXPECT_TRUE(contains(map->svg, ">100%<"));
}

TEST(PsychrometricFigures, TheHookKeepsEveryFigureOfTheTwoFigureKeysWithinOneBudget) {
  const struct {
    const char* key;
    std::vector<std::string> kinds;
  } cases[] = {{"wet_bulb_temperature", {"chart", "heatmap"}},
               {"humidity_ratio_from_relative_humidity", {"chart", "chart-2"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto s = solve(c.key, {{"T", text("30 °C")}, {"RH", num(0.55)}, {"P", num(101325)}});
    const std::vector<Figure> figures = draw_subject_figures(s->context);
    // The kinds are compared by index below, so a different number of figures has to stop the test
    // here.
    ASSERT_EQ(figures.size(), c.kinds.size());
    for (std::size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(figures[i].kind, c.kinds[i]);
    // All figures of a key spend from one context, so the limit applies to their sum, not to each
    // figure.
    EXPECT_LE(s->context.evaluation_count, 400u);
  }
  auto otto = solve("otto_efficiency_air", {{"r", num(8)}});
  EXPECT_EQ(draw_subject_figures(otto->context).size(), 1u);
}

TEST(PsychrometricFigures, HeatMapNeedsTwentyCellsWithinTheBudget) {
  auto enough = solve("wet_bulb_temperature", {{"T", text("30 °C")}, {"RH", num(0.4)}, {"P", num(101325)}});
  // With 20 runs left, 20 of the 35 cells can be filled, just enough for a map. The other 15 stay
  // empty.
  enough->context.evaluation_count = 380;
  const auto map = draw_wet_bulb_heatmap(enough->context);
  expect_good_figure(map, enough->context, "heatmap", 340);
  EXPECT_FALSE(contains(map->svg, "<rect class=\"tqp-f\""));  // blank cells stay blank
  auto short_of = solve("wet_bulb_temperature", {{"T", text("30 °C")}, {"RH", num(0.4)}, {"P", num(101325)}});
  // One run fewer leaves 19 cells, and the map is given up instead of being drawn mostly blank.
  short_of->context.evaluation_count = 381;
  EXPECT_FALSE(draw_wet_bulb_heatmap(short_of->context).has_value());
}

TEST(PsychrometricFigures, EmptyCellFramesAreDroppedAndNothingElse) {
  const std::string plain = "<rect class=\"tqp-hp\" x=\"1\"/><text>3</text>";
  EXPECT_EQ(drop_empty_cells(plain), plain);
  // Only rectangles of the frame class go; the surrounding group stays, even when nothing is left
  // in it.
  EXPECT_EQ(drop_empty_cells("<g><rect class=\"tqp-f\" x=\"1\" y=\"2\"/><rect class=\"tqp-f\" x=\"3\"/></g>"), "<g></g>");
}

TEST(PsychrometricFigures, ChartSpanWidensAroundTheStates) {
  // The span is 0 to 45 °C unless a state comes within 8 °C of an end. A state at 40 moves the top
  // to 48 and one at -5 moves the bottom to -13, while 30 + 8 = 38 changes nothing.
  const struct {
    std::vector<double> states;
    double low, high;
  } cases[] = {{{30}, 0, 45}, {{40}, 0, 48}, {{-5}, -13, 45}, {{25, 13.86}, 0, 45}};
  for (const auto& c : cases) {
    const ChartSpan span = chart_span(c.states);
    EXPECT_DOUBLE_EQ(span.t_min, c.low);
    EXPECT_DOUBLE_EQ(span.t_max, c.high);
  }
}

// The flag goes with the value so that a chart can tell an assumed standard pressure from one the
// answer gives.
TEST(PsychrometricFigures, PressureIsStandardUnlessTheAnswerHasOne) {
  auto none = stated("dew_point_temperature", {{"T", 298.15}});
  EXPECT_EQ(chart_pressure(none->context).value, 101325);
  EXPECT_FALSE(chart_pressure(none->context).stated);
  auto given = stated("wet_bulb_temperature", {{"P", 90000}});
  EXPECT_EQ(chart_pressure(given->context).value, 90000);
  EXPECT_TRUE(chart_pressure(given->context).stated);
}

}  // namespace
}  // namespace tf
