// What every thermofluids figure shares: running the model under the request's budget, the plot
// frame with its ranges, ticks, paths and marks, and the texts of temperatures, units and axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "figure_fixture.h"
#include "figures_kit.h"

namespace {

using figure_fixture::number;
using figure_fixture::text;
using tq::FigPoint;
using tq::FigureCanvas;

// Stands for a non-finite input and for a coordinate that cannot be drawn. NaN compares unequal
// even to itself, so results are tested with has_value or isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// [1] Running the model -----------------------------------------------------------------------

TEST(FigureEvaluation, NonFiniteInputsAndTheBudgetStopARunBeforeItStarts) {
  auto s = figure_fixture::solved("hydrostatic_gauge_pressure", {{"h", text("12 m")}, {"rho", text("1000 kg/m^3")}},
                                  "P");
  tq::FigureContext& c = s->context;
  // Only T2 is unusable. The refusal comes before the counter is touched, so a bad number costs
  // the request nothing.
  EXPECT_FALSE(tf::eval_capability_at(
      c, "entropy_change_ideal_gas",
      {{"cp", 1005.0}, {"R", 287.0}, {"T1", 300.0}, {"T2", kNaN}, {"P1", 1e5}, {"P2", 2e5}}));
  EXPECT_EQ(c.evaluation_count, 0u);

  // A budget of one run: the first call spends it and gives 1000 · 9.80665 · 1 = 9806.65 Pa.
  c.evaluation_limit = 1;
  const std::optional<double> first = tf::eval_capability_at(c, "hydrostatic_gauge_pressure",
                                                             {{"rho", 1000.0}, {"g", 9.80665}, {"h", 1.0}});
  ASSERT_TRUE(first);
  EXPECT_NEAR(*first, 9806.65, 1e-9);
  EXPECT_EQ(c.evaluation_count, 1u);
  // The inputs repeat the call that has just succeeded, so only the spent budget can refuse them.
  // The refused call is not counted, which keeps the count from passing the limit.
  EXPECT_FALSE(tf::eval_capability_at(c, "hydrostatic_gauge_pressure", {{"rho", 1000.0}, {"g", 9.80665}, {"h", 1.0}}));
  EXPECT_EQ(c.evaluation_count, 1u);
}

// Unlike a non-finite input, an unknown key is found out only after the run has been counted, so a
// wrong key still uses up budget.
TEST(FigureEvaluation, AKeyThatNamesNothingIsCountedAndGivesNothing) {
  auto s = figure_fixture::solved("hydrostatic_gauge_pressure", {{"h", text("12 m")}, {"rho", text("1000 kg/m^3")}},
                                  "P");
  EXPECT_FALSE(tf::eval_capability_at(s->context, "no_such_capability", {{"x", 1.0}}));
  EXPECT_EQ(s->context.evaluation_count, 1u);
}

// For a relation, an override replaces one input and the other values come from the solved answer.
// Here rho comes from the answer, and so does g, which the request never gave.
TEST(FigureEvaluation, OverridesOfARelationTakeTheRestFromTheAnswer) {
  auto s = figure_fixture::solved("hydrostatic_gauge_pressure", {{"h", text("12 m")}, {"rho", text("1000 kg/m^3")}},
                                  "P");
  const std::optional<double> at_two = tf::eval_with_overrides(s->context, {{"h", 2.0}});
  ASSERT_TRUE(at_two);
  // With h = 2 in place of 12 the pressure is 1000 · 9.80665 · 2 = 19613.3 Pa.
  EXPECT_NEAR(*at_two, 1000 * 9.80665 * 2, 1e-9);
  // The computed symbol is not an input: overriding it changes nothing.
  const std::optional<double> same = tf::eval_with_overrides(s->context, {{"P", 5.0}});
  ASSERT_TRUE(same);
  // This is the unchanged answer, 1000 · 9.80665 · 12. The run still counts although its override
  // had no effect, hence the total of two.
  EXPECT_NEAR(*same, 117679.8, 1e-6);
  EXPECT_EQ(s->context.evaluation_count, 2u);
}

// A procedure is run again from the request's inputs rather than from the answer's values, so an
// override must either replace an entry there or be added to them.
TEST(FigureEvaluation, OverridesOfAProcedureReplaceOrJoinTheRequestInputs) {
  auto s = figure_fixture::solved("colebrook_friction_factor", {{"Re", number(1e5)}, {"eD", number(2e-4)}});
  const std::optional<double> base_f = tq::figure_value(s->answer, "f");
  ASSERT_TRUE(base_f);
  // Without eD among the request's inputs the override is appended, and the answer is the same.
  s->inputs = {{"Re", number(1e5)}};
  const std::optional<double> appended = tf::eval_with_overrides(s->context, {{"eD", 2e-4}});
  ASSERT_TRUE(appended);
  // Exact equality is right here: the appended eD makes the procedure run on the same numbers as
  // the base answer.
  EXPECT_EQ(*appended, *base_f);
  const std::optional<double> rougher = tf::eval_with_overrides(s->context, {{"eD", 0.01}});
  ASSERT_TRUE(rougher);
  EXPECT_GT(*rougher, *base_f);
  // The non-finite override is refused before it is counted, so the total stays at the two runs
  // above.
  EXPECT_FALSE(tf::eval_with_overrides(s->context, {{"eD", kNaN}}));
  EXPECT_EQ(s->context.evaluation_count, 2u);
}

// The first temperature and pressure are the base state, the second pair the state to be reached.
// When both pairs are equal the change is zero by definition, so exactly 0.0 comes back without a
// run.
TEST(FigureEvaluation, TheBaseStateOfAnEntropyDiagramCostsNothing) {
  auto s = figure_fixture::solved("entropy_change_ideal_gas",
                                  {{"P1", text("100 kPa")}, {"T1", text("300 K")}, {"P2", text("500 kPa")},
                                   {"T2", text("450 K")}},
                                  "ds");
  tq::FigureContext& c = s->context;
  EXPECT_EQ(tf::entropy_change_from_base(c, 300, 1e5, 300, 1e5), 0.0);
  EXPECT_EQ(tf::air_entropy_change_from_base(c, 300, 1e5, 300, 1e5), 0.0);
  EXPECT_EQ(c.evaluation_count, 0u);

  // A temperature off by one part in 10^9 no longer equals the base, so the model runs. With cp
  // near 1000 J/(kg·K) the change is about 1e-6, well inside the tolerance.
  const std::optional<double> near = tf::entropy_change_from_base(c, 300, 1e5, 300 * (1 + 1e-9), 1e5);
  ASSERT_TRUE(near);
  EXPECT_NEAR(*near, 0, 1e-5);
  EXPECT_EQ(c.evaluation_count, 1u);
  // Air heated at constant pressure: cp ln(T2/T1).
  const std::optional<double> heated = tf::air_entropy_change_from_base(c, 300, 1e5, 600, 1e5);
  ASSERT_TRUE(heated);
  // The pressures are equal, so the pressure term vanishes and 1005 · ln 2, about 696.6 J/(kg·K),
  // remains.
  EXPECT_NEAR(*heated, 1005 * std::log(2.0), 1e-9);
  EXPECT_EQ(c.evaluation_count, 2u);
}

TEST(FigureEvaluation, ExchangerOutletsBalanceTheStreams) {
  auto s = figure_fixture::solved("colebrook_friction_factor", {{"Re", number(1e5)}, {"eD", number(2e-4)}});
  // The friction factor answer only supplies a context with a model and a budget; the exchanger's
  // numbers are all passed as arguments.
  tq::FigureContext& c = s->context;
  const auto outlets = tf::exchanger_outlet_temperatures(c, 2000, 4000, 3000, 423.15, 303.15, "counterflow");
  ASSERT_TRUE(outlets);
  EXPECT_LT(outlets->hot, 423.15);
  EXPECT_GT(outlets->cold, 303.15);
  // The heat given up by the hot stream equals the heat taken up by the cold one. With 2000
  // against 4000, the cold stream warms by half of what the hot one cools.
  EXPECT_NEAR(2000 * (423.15 - outlets->hot), 4000 * (outlets->cold - 303.15), 1e-6);
  EXPECT_EQ(c.evaluation_count, 1u);

  // An unknown arrangement fails inside a counted run, as an unknown key does.
  EXPECT_FALSE(tf::exchanger_outlet_temperatures(c, 2000, 4000, 3000, 423.15, 303.15, "sideways"));
  EXPECT_EQ(c.evaluation_count, 2u);
  // The limit now equals the count, so even the arguments that worked before are refused, without
  // a further count.
  c.evaluation_limit = 2;
  EXPECT_FALSE(tf::exchanger_outlet_temperatures(c, 2000, 4000, 3000, 423.15, 303.15, "counterflow"));
  EXPECT_EQ(c.evaluation_count, 2u);
}

// [2] Plot frames -----------------------------------------------------------------------------

TEST(FigurePlot, RangesPadTheValues) {
  // An empty range means that the values leave nothing to plot.
  struct Case {
    std::vector<double> values;
    bool log, from_zero;
    std::optional<std::pair<double, double>> range;
  };
  // A linear range is padded by 6% of its span: 1 to 3 gives 0.12 on each side, and the NaN is
  // skipped. With from_zero the end at zero gets no padding, so 3 and 5 give 0 to 5 + 0.3. Equal
  // values have no span and get 10% of the value, or 1 when they are zero. A log range is widened
  // by a factor of 1.15, after a decade each way when its values are equal, and needs a positive
  // value.
  const Case cases[] = {
      {{2, 2, 2}, false, false, std::pair{1.8, 2.2}},
      {{0, 0}, false, false, std::pair{-1.0, 1.0}},
      {{0, 0}, false, true, std::pair{-1.0, 1.0}},
      {{3, 5}, false, true, std::pair{0.0, 5.3}},
      {{-4, -2}, false, true, std::pair{-4.24, 0.0}},
      {{1, kNaN, 3}, false, false, std::pair{0.88, 3.12}},
      {{0.01, 100}, true, false, std::pair{0.01 / 1.15, 115.0}},
      {{-1, 0}, true, false, std::nullopt},
      {{4, 4}, true, false, std::pair{4 / 10.0 / 1.15, 4 * 10 * 1.15}},
  };
  for (const Case& c : cases) {
    const auto got = tf::plot_range(c.values, c.log, c.from_zero);
    ASSERT_EQ(got.has_value(), c.range.has_value());
    if (!got) continue;
    EXPECT_NEAR(got->first, c.range->first, 1e-12);
    EXPECT_NEAR(got->second, c.range->second, 1e-12);
  }
}

TEST(FigurePlot, TicksAreRoundNumbers) {
  // An empty interval has no step to work out, so its single value is the only tick.
  EXPECT_EQ(tf::linear_ticks(5, 5), (std::vector<double>{5}));
  const std::vector<double> unit = tf::linear_ticks(0, 1);
  ASSERT_EQ(unit.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(unit[i], 0.2 * static_cast<double>(i), 1e-12);
  const std::vector<double> symmetric = tf::linear_ticks(-1, 1);
  ASSERT_EQ(symmetric.size(), 5u);
  EXPECT_EQ(symmetric[2], 0.0);
  // Negative zero passes the equality above but could be printed as "-0", so the sign is checked
  // separately.
  EXPECT_TRUE(std::signbit(symmetric[2]) == false);
  // Ticks are multiples of the step inside the interval: with a step of 200 the first is 200, not
  // the lower end 1.
  EXPECT_EQ(tf::linear_ticks(1, 1000), (std::vector<double>{200, 400, 600, 800, 1000}));

  // A log axis over nine decades marks every second power of ten. From 3 to 40 there is only one
  // power, so 2 and 5 multiples join it; from 2 to 5000 the three powers are enough.
  EXPECT_EQ(tf::plot_axis_ticks({1e-3, 1e6, true}), (std::vector<double>{1e-3, 0.1, 10, 1000, 1e5}));
  EXPECT_EQ(tf::plot_axis_ticks({3, 40, true}), (std::vector<double>{5, 10, 20}));
  EXPECT_EQ(tf::plot_axis_ticks({2, 5000, true}), (std::vector<double>{10, 100, 1000}));
}

TEST(FigurePlot, AnAxisThatCannotBeDrawnGivesNoPlot) {
  // The four numbers are left, top, right and bottom, not a width and a height.
  const tf::PlotRect rect{96, 44, 470, 278};
  // Each refusal has its own cause: a log axis starting at zero, an axis with no length, and an
  // end that is not finite.
  EXPECT_FALSE(tf::make_plot("a", rect, {0, 10, true}, {0, 1, false}));
  EXPECT_FALSE(tf::make_plot("a", rect, {1, 1, false}, {0, 1, false}));
  EXPECT_FALSE(tf::make_plot("a", rect, {0, kNaN, false}, {0, 1, false}));
  const auto plot = tf::make_plot("a", rect, {1, 100, true}, {0, 1, false});
  ASSERT_TRUE(plot);
  EXPECT_EQ(plot->clip_id, "CLIPIDa");
  // On a log axis 10 lies halfway between 1 and 100, so it maps to the middle of the rectangle,
  // 283.
  EXPECT_DOUBLE_EQ(plot->map_x(10), (96 + 470) / 2.0);
  // The largest value maps to the top edge, because SVG's y grows downwards.
  EXPECT_DOUBLE_EQ(plot->map_y(1), 44);
  // A value without a logarithm maps to NaN instead of failing; the caller has to check for it.
  EXPECT_TRUE(std::isnan(plot->map_x(-1)));
}

TEST(FigurePlot, PathsBreakAtPointsThatCannotBeDrawn) {
  const auto plot = tf::make_plot("p", {0, 0, 100, 100}, {0, 10, false}, {0, 10, false});
  ASSERT_TRUE(plot);
  const std::vector<FigPoint> points{{1, 1}, {2, kNaN}, {3, 3}, {4, 4}};
  // One data unit is 10 drawing units and y is flipped, so (1, 1) lands at 10,90. The NaN point is
  // left out and the next good point starts with M, so no line bridges the gap.
  EXPECT_EQ(tf::plot_path_data(*plot, points), "M10.0,90.0 M30.0,70.0 L40.0,60.0");
  EXPECT_EQ(tf::plot_path_data(*plot, std::vector<FigPoint>{{kNaN, 1}}), "");

  FigureCanvas canvas{"", 520, 340};
  tf::draw_plot_curve(*plot, canvas, std::vector<FigPoint>{{kNaN, 1}}, "tqp-c");
  tf::draw_plot_arrow(*plot, canvas, {1, 1}, {1.04, 1});  // 0.4 units apart
  tf::draw_plot_marker(*plot, canvas, {kNaN, 1});
  // One check covers all three calls: a curve with no drawable point, an arrow too short to draw
  // and a marker at NaN each add nothing.
  EXPECT_EQ(canvas.body, "");
  tf::draw_plot_area(*plot, canvas, points);
  EXPECT_EQ(canvas.body,
            "<path class=\"tqp-s\" style=\"stroke:none\" clip-path=\"url(#CLIPIDp)\" d=\"M10.0,90.0 M30.0,70.0 "
            "L40.0,60.0 Z\"/>");
}

TEST(FigurePlot, AnArrowPointsFromTheFirstPointToTheSecond) {
  const auto plot = tf::make_plot("p", {0, 0, 100, 100}, {0, 100, false}, {0, 100, false});
  ASSERT_TRUE(plot);
  FigureCanvas canvas{"", 520, 340};
  tf::draw_plot_arrow(*plot, canvas, {20, 50}, {60, 50});
  // The head is centred on the middle of the segment, 40,50: its tip is 5 units ahead, its base 5
  // behind and 4.5 to either side.
  EXPECT_EQ(canvas.body, "<path class=\"tqp-kd\" d=\"M45.0,50.0 L35.0,54.5 L35.0,45.5 Z\"/>");
}

TEST(FigurePlot, AxesCarryTheirClipPathAndEscapedTitles) {
  const auto plot = tf::make_plot("f", {96, 44, 470, 278}, {0, 1, false}, {10, 1000, true});
  ASSERT_TRUE(plot);
  FigureCanvas canvas{"", 520, 340};
  tf::draw_plot_axes(*plot, canvas, "Position x (m)", "Flow <in> & \"out\"");
  const std::string& b = canvas.body;
  // Width and height come from the rectangle's edges: 470 - 96 = 374 and 278 - 44 = 234.
  EXPECT_NE(b.find("<clipPath id=\"CLIPIDf\"><rect x=\"96.0\" y=\"44.0\" width=\"374.0\" height=\"234.0\"/></clipPath>"),
            std::string::npos);
  EXPECT_NE(b.find("<rect class=\"tqp-f\" x=\"96.0\" y=\"44.0\" width=\"374.0\" height=\"234.0\"/>"), std::string::npos);
  // The turned title is centred on the frame's height, (44 + 278) / 2 = 161. Its markup characters
  // must be escaped or the SVG would not parse.
  EXPECT_NE(b.find("transform=\"translate(38.0,161.0) rotate(-90)\" text-anchor=\"middle\">Flow &lt;in&gt; &amp; "
                   "&quot;out&quot;</text>"),
            std::string::npos);
  EXPECT_NE(b.find(">100</text>"), std::string::npos);
  EXPECT_NE(b.find(">0.6</text>"), std::string::npos);
  EXPECT_NE(b.find(">Position x (m)</text>"), std::string::npos);
}

// [3] Texts -----------------------------------------------------------------------------------

TEST(FigureTexts, TemperaturesAndTheirUnits) {
  EXPECT_EQ(tf::format_temperature(273.15, true), "0 \u00B0C");
  EXPECT_EQ(tf::format_temperature(300, false), "300 K");
  EXPECT_EQ(tf::format_temperature(373.15, true), "100 \u00B0C");

  // What decides is how the request wrote the value, not its size: T1 and T2 are the same
  // temperature, but only T1 is written in Celsius. In T3 the leading K wins over the Celsius in
  // brackets, and T5 is absent.
  const tq::SolveInputs inputs{{"T1", text("25 \u00B0C")}, {"T2", number(298.15)}, {"T3", text("298 K (25 C)")},
                               {"T4", text("300 K")}};
  EXPECT_TRUE(tf::input_is_celsius(inputs, "T1"));
  EXPECT_FALSE(tf::input_is_celsius(inputs, "T2"));
  EXPECT_FALSE(tf::input_is_celsius(inputs, "T3"));
  EXPECT_FALSE(tf::input_is_celsius(inputs, "T4"));
  EXPECT_FALSE(tf::input_is_celsius(inputs, "T5"));
}

TEST(FigureTexts, UnitsDescriptionsAndAxisTitlesComeFromThePack) {
  auto s = figure_fixture::answered("churchill_bernstein_cylinder", {});
  const tq::FigureContext& c = s->context;
  // An empty text stands for a dimensionless symbol as well as for an unknown symbol or key, so a
  // caller cannot tell these apart.
  EXPECT_EQ(tf::symbol_unit(c, "churchill_bernstein_cylinder", "Nu"), "");
  EXPECT_EQ(tf::symbol_unit(c, "hydrostatic_gauge_pressure", "P"), "Pa");
  EXPECT_EQ(tf::symbol_unit(c, "hydrostatic_gauge_pressure", "nothing"), "");
  EXPECT_EQ(tf::symbol_unit(c, "no_such_key", "P"), "");
  // Cut word by word below 31 characters, dropping the trailing "the" and "on" on the way.
  EXPECT_EQ(tf::axis_title(c, "Nu"), "average Nusselt number based Nu");
  // A symbol without a description falls back to its own name, and a key without a title to the
  // key with spaces for underscores.
  EXPECT_EQ(tf::symbol_description(c.model->pack, "churchill_bernstein_cylinder", "zz"), "zz");
  EXPECT_EQ(tf::capability_title(c), "Churchill-Bernstein correlation for a cylinder in cross flow");

  auto unknown = figure_fixture::answered("no_such_capability_here", {});
  EXPECT_EQ(tf::capability_title(unknown->context), "no such capability here");
  auto mach = figure_fixture::answered("mach_number", {});
  EXPECT_EQ(tf::axis_title(mach->context, "v"), "flow or flight speed v (m/s)");
  EXPECT_EQ(tf::format_symbol_value(mach->context, "v", 250), "250 m/s");

  const std::vector<std::string> parts{"a", "b", "c"};
  EXPECT_EQ(tf::join_texts(parts, "; "), "a; b; c");
  EXPECT_EQ(tf::join_texts({}, ", "), "");
}

TEST(FigureTexts, CycleStatesProjectToLitresKilopascalsAndEntropy) {
  // The state is in SI units: 0.002 m³ becomes 2 L and 150000 Pa becomes 150 kPa, while
  // temperature and entropy pass through unscaled.
  const tf::CycleState state{0.002, 150000, 600, 12.5};
  EXPECT_DOUBLE_EQ(tf::cycle_point_pv(state).x, 2);
  EXPECT_DOUBLE_EQ(tf::cycle_point_pv(state).y, 150);
  EXPECT_DOUBLE_EQ(tf::cycle_point_ts(state).x, 12.5);
  EXPECT_DOUBLE_EQ(tf::cycle_point_ts(state).y, 600);
  EXPECT_EQ(tf::point_ordinates(std::vector<FigPoint>{{1, 2}, {3, 4}}), (std::vector<double>{2, 4}));
}

}  // namespace
