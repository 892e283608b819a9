// The figure hook's dispatch, the two-input maps and the friction-factor charts: which keys draw,
// what is spent before a figure is refused, the swept ranges, and the curves and labels of the
// Moody charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "figure_fixture.h"
#include "figures.h"

namespace {

using figure_fixture::number;
using figure_fixture::text;

// The search resumes one character after each hit, so overlapping matches count separately: "aa"
// is found twice in "aaa". The exact counts below rely on needles that cannot overlap themselves.
std::size_t count_of(const std::string& haystack, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// [1] Dispatch --------------------------------------------------------------------------------

TEST(FigureHook, KeysMatchExactly) {
  auto s = figure_fixture::solved("mach_number", {{"v", text("250 m/s")}, {"a", text("300 m/s")}}, "M");
  // Each near miss breaks the match in one way: case, separator, trailing space, empty key, and a
  // prefix of a real key. One context serves all five, so its evaluation count adds up over the
  // loop.
  for (const char* key : {"Mach_number", "mach-number", "mach_number ", "", "mach"}) {
    s->context.key = key;
    EXPECT_TRUE(tf::draw_subject_figures(s->context).empty()) << key;
  }
  // Zero after five refused keys shows that the key is looked up before any model run is spent.
  EXPECT_EQ(s->context.evaluation_count, 0u);
  s->context.key = "mach_number";
  EXPECT_EQ(tf::draw_subject_figures(s->context).size(), 1u);
  EXPECT_EQ(tf::find_figure_dispatch("mach_number")->key, "mach_number");
  EXPECT_EQ(tf::find_figure_dispatch("Mach_number"), nullptr);
}

// Refusals must come from the input values alone. The evaluation count separates a refusal made up
// front from one made after part of the map was computed.
TEST(FigureHook, FieldChartsTheHookSetsUpRefuseValuesOutOfRangeWithoutRunningTheModel) {
  struct Case {
    const char* key;
    std::vector<std::pair<std::string, double>> values;
    bool drawn;
  };
  // For the parallel-flow chart, Cr just above 1, below 0 and missing are refused, as is N = 0,
  // while Cr = 1 itself is drawn, so the upper bound is inclusive. For the plate, Ra = 0 and a
  // negative Pr are refused.
  const Case cases[] = {
      {"effectiveness_parallel_flow", {{"N", 1.5}, {"Cr", 1.01}, {"eps", 0.5}}, false},
      {"effectiveness_parallel_flow", {{"N", 1.5}, {"Cr", -0.1}, {"eps", 0.5}}, false},
      {"effectiveness_parallel_flow", {{"N", 0}, {"Cr", 0.5}, {"eps", 0.5}}, false},
      {"effectiveness_parallel_flow", {{"N", 1.5}, {"eps", 0.5}}, false},
      {"effectiveness_parallel_flow", {{"N", 1.5}, {"Cr", 1}, {"eps", 0.5}}, true},
      {"churchill_chu_vertical_plate", {{"Ra", 0}, {"Pr", 0.71}, {"Nu", 100}}, false},
      {"churchill_chu_vertical_plate", {{"Ra", 1e9}, {"Pr", -1}, {"Nu", 100}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto s = figure_fixture::answered(c.key, c.values);
    const std::vector<tq::Figure> figures = tf::draw_subject_figures(s->context);
    EXPECT_EQ(figures.size(), c.drawn ? 1u : 0u);
    // A drawn map costs 21 x 15 = 315 runs, one per cell, and a refused one costs nothing.
    EXPECT_EQ(s->context.evaluation_count, c.drawn ? 315u : 0u);
  }
}

TEST(FigureHook, AParallelFlowMapSpansNtuOverTwoDecadesOnALogAxis) {
  auto s = figure_fixture::solved("effectiveness_parallel_flow", {{"N", text("1.5")}, {"Cr", text("0.5")}}, "eps");
  const std::vector<tq::Figure> figures = tf::draw_subject_figures(s->context);
  ASSERT_EQ(figures.size(), 1u);
  // For N = 1.5 the ends 0.1 and 15 are a factor of 150 apart, a little over two decades. Cr is
  // swept over a span that stays clear of both 0 and 1.
  EXPECT_NE(figures[0].caption.find("over N from 0.1 to 15 and Cr from 0.02 to 0.98 (logarithmic horizontal axis):"),
            std::string::npos)
      << figures[0].caption;
}

// [2] Two-input maps --------------------------------------------------------------------------

TEST(FigureMaps, SweepsRunFromHalfToOneAndAHalfTimesTheStatedValues) {
  // With v = 300 and a = 340 the sweeps become 150 to 450 and 170 to 510, which fix the numbers
  // expected below.
  auto s = figure_fixture::solved("mach_number", {{"v", text("300 m/s")}, {"a", text("340 m/s")}}, "M");
  const std::optional<tq::Figure> map = tf::sweep_chart(s->context, "M", "v", "a");
  ASSERT_TRUE(map);
  // Solving the request in the fixture is not charged to the context, so the count holds the map's
  // 315 cells and nothing else.
  EXPECT_EQ(s->context.evaluation_count, 315u);
  EXPECT_EQ(map->kind, "field");
  EXPECT_EQ(map->slug, "mach-number-field");
  const std::string& caption = map->caption;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // caption must open with this sentence.
  EXPECT_EQ(caption.rfind("M (Mach number) over v from 150 m/s to 450 m/s and a from 170 m/s to 510 m/s: each of "
                          "the 21 x 15 cells is one run of the model, shaded by its value.",
                          0),
            0u)
      << caption;
  // The marked value is the answer at the stated inputs, 300 / 340 = 0.88235, shown to four
  // significant digits.
  EXPECT_NE(caption.find(" Marked: the given point, v = 300 m/s, a = 340 m/s, where M = 0.8824."), std::string::npos)
      << caption;
  EXPECT_EQ(count_of(map->svg, "<rect class=\"tqp-hp\""), 315u);
  // Round values of M strictly inside the map's range, each drawn as a line with its label.
  EXPECT_NE(caption.find(" Iso-lines at M = 0.5, 1, 1.5, 2, 2.5."), std::string::npos) << caption;
  // This style string belongs to the iso-lines, so five matches mean one drawn line for each value
  // the caption lists.
  EXPECT_EQ(count_of(map->svg, "style=\"stroke-width:1.2;opacity:0.8\""), 5u);
  // The shading runs between the extreme cells: lowest v over highest a is 150 / 510 = 0.2941, and
  // highest v over lowest a is 450 / 170 = 2.647. Of the multiples of 0.5, just the five from 0.5
  // to 2.5 lie between them.
  EXPECT_NE(map->svg.find(">light 0.2941 to dark 2.647</text>"), std::string::npos);
}

// Halving and raising the kelvin value would sweep 300 K from 150 K to 450 K, far outside ordinary
// air temperatures, so the factors apply to the Celsius value. Near 0 °C that span would collapse
// to almost nothing, hence the fixed 20 K.
TEST(FigureMaps, TemperaturesSweepAroundTheirCelsiusValue) {
  struct Case {
    const char* t;
    const char* span;
  };
  const Case cases[] = {
      {"300 K", "T from 286.6 K to 313.4 K"},  // 26.85 °C: 13.43 °C to 40.28 °C
      {"274 K", "T from 254 K to 294 K"},      // 0.85 °C is too close to 0: 20 K either side
  };
  for (const Case& c : cases) {
    auto s = figure_fixture::solved("moist_air_enthalpy", {{"T", text(c.t)}, {"W", text("0.01")}}, "h");
    // T is passed as the second swept input here, so the temperature rule is exercised on the
    // vertical axis.
    const std::optional<tq::Figure> map = tf::sweep_chart(s->context, "h", "W", "T");
    ASSERT_TRUE(map) << c.t;
    EXPECT_NE(map->caption.find(c.span), std::string::npos) << map->caption;
  }
}

TEST(FigureMaps, NoMapWithoutAStatedValueOrWithoutTheWholeBudget) {
  // Half to one and a half times zero is an empty range, so v = 0 leaves nothing to sweep. The
  // values are given by hand, including the answer M = 0.
  auto zero = figure_fixture::answered("mach_number", {{"v", 0}, {"a", 340}, {"M", 0}});
  EXPECT_FALSE(tf::sweep_chart(zero->context, "M", "v", "a"));
  EXPECT_EQ(zero->context.evaluation_count, 0u);

  // The budget is 400 runs and a map needs 315. Starting from 86 is one run short and must leave
  // the count untouched; starting from 85 fits and ends at exactly 400.
  auto s = figure_fixture::solved("mach_number", {{"v", text("300 m/s")}, {"a", text("340 m/s")}}, "M");
  s->context.evaluation_count = 86;  // 314 left
  EXPECT_FALSE(tf::sweep_chart(s->context, "M", "v", "a"));
  EXPECT_EQ(s->context.evaluation_count, 86u);
  s->context.evaluation_count = 85;
  EXPECT_TRUE(tf::sweep_chart(s->context, "M", "v", "a"));
  EXPECT_EQ(s->context.evaluation_count, 400u);
}

TEST(FigureMaps, AConstantOutputShadesEveryCellAlikeWithoutIsoLines) {
  // Swept quantities that the relation does not read leave its output unchanged.
  auto s = figure_fixture::answered("mach_number", {{"v", 300}, {"a", 340}, {"M", 300.0 / 340}, {"p", 1}, {"q", 2}});
  // Each sweep gives a name, its two ends and whether the axis is logarithmic: p runs linearly
  // from 0.5 to 1.5, q logarithmically from 1 to 4.
  const std::optional<tq::Figure> map =
      tf::field_chart(s->context, "M", tf::SweepInput{"p", 0.5, 1.5, false}, tf::SweepInput{"q", 1, 4, true});
  ASSERT_TRUE(map);
  // With the smallest and largest output equal there is no range to scale the shades over, so all
  // 315 cells must share one fixed opacity.
  EXPECT_EQ(count_of(map->svg, "fill-opacity=\"0.50\""), 315u);
  EXPECT_EQ(map->svg.find("stroke-width:1.2"), std::string::npos);
  // The iso-line sentence is dropped from the caption altogether when there are no lines to name.
  EXPECT_EQ(map->caption.find("Iso-lines"), std::string::npos);
  EXPECT_NE(map->caption.find("(logarithmic vertical axis): each of the 21 x 15 cells"), std::string::npos)
      << map->caption;
}

// [3] Moody and friction-factor charts --------------------------------------------------------

std::unique_ptr<figure_fixture::Solved> colebrook(double ed) {
  // Re stays at 1e5 and the roughness ratio alone varies, so differences between the tests using
  // this helper come from eD.
  return figure_fixture::solved("colebrook_friction_factor", {{"Re", number(1e5)}, {"eD", number(ed)}});
}

// A given roughness of 0 coincides with the chart's own smooth curve. It must highlight that curve
// instead of adding a second one on top of it.
TEST(MoodyCharts, ASmoothPipeIsTheHighlightedSmoothCurve) {
  auto s = colebrook(0);
  const auto [turbulent, moody] = tf::draw_colebrook_charts(s->context);
  ASSERT_TRUE(turbulent && moody);
  // Five curves of 30 runs plus 8 more make 158. That is the total for both charts, so they share
  // one set of computed points.
  EXPECT_EQ(s->context.evaluation_count, 5u * 30 + 8);
  EXPECT_NE(moody->caption.find("for relative roughnesses 0, 0.0001, 0.001, 0.01, 0.05 (labelled"), std::string::npos)
      << moody->caption;
  EXPECT_NE(moody->svg.find("class=\"tqp-vt\" x=") , std::string::npos);
  const std::size_t highlighted_label = moody->svg.find("class=\"tqp-vt\"");
  // The label text starts after the tag's closing bracket, and six characters are just enough for
  // "smooth".
  EXPECT_EQ(moody->svg.substr(moody->svg.find('>', highlighted_label) + 1, 6), "smooth");
  // One path with the main curve's class means that a single curve is highlighted.
  EXPECT_EQ(count_of(moody->svg, "<path class=\"tqp-c\" clip-path"), 1u);
}

// A roughness of 0.0005 is not one of the standard values, so it joins them as a sixth curve: 6 x
// 30 + 8 = 188 runs. The turbulent chart then shows a selection that keeps the given pipe, the
// smooth curve and the roughest one.
TEST(MoodyCharts, TheTurbulentChartNamesFourCurvesTheMoodyChartDrawsThemAll) {
  auto s = colebrook(0.0005);
  const auto [turbulent, moody] = tf::draw_colebrook_charts(s->context);
  ASSERT_TRUE(turbulent && moody);
  EXPECT_EQ(s->context.evaluation_count, 6u * 30 + 8);
  EXPECT_NE(turbulent->caption.find("for 4 relative roughnesses from smooth"), std::string::npos) << turbulent->caption;
  // The brackets on both sides make each needle match a whole label, so a longer number with the
  // same leading digits cannot pass.
  for (const char* label : {">smooth<", ">\u03B5/D = 0.0005<", ">\u03B5/D = 0.001<", ">\u03B5/D = 0.05<"})
    EXPECT_NE(turbulent->svg.find(label), std::string::npos) << label;
  for (const char* label : {">\u03B5/D = 0.0001<", ">\u03B5/D = 0.01<"}) {
    EXPECT_EQ(turbulent->svg.find(label), std::string::npos) << label;
    EXPECT_NE(moody->svg.find(label), std::string::npos) << label;
  }
  // The given roughness is listed in ascending order, between 0.0001 and 0.001, not appended at
  // the end.
  EXPECT_NE(moody->caption.find("roughnesses 0, 0.0001, 0.0005, 0.001, 0.01, 0.05 (labelled"), std::string::npos);
}

// The relative roughness eD is absent here. Without it there is no curve to highlight, so both
// charts are refused before a run is spent.
TEST(MoodyCharts, MissingValuesDrawNeitherChart) {
  auto s = figure_fixture::answered("colebrook_friction_factor", {{"Re", 1e5}, {"f", 0.02}});
  const auto [turbulent, moody] = tf::draw_colebrook_charts(s->context);
  EXPECT_FALSE(turbulent || moody);
  EXPECT_EQ(s->context.evaluation_count, 0u);
}

// The relative roughness is formed from eps and D, which are stated in different units. A zero eps
// adds the curve for 0, which is labelled by its number here, not by the word used in the
// Colebrook charts.
TEST(MoodyCharts, ExplicitFormulasLabelEveryRoughnessByItsNumber) {
  auto s = figure_fixture::solved("haaland_friction_factor",
                                  {{"Re", text("100000")}, {"D", text("0.1 m")}, {"eps", text("0 mm")}}, "f");
  const std::optional<tq::Figure> chart = tf::draw_explicit_moody_chart(s->context, "Haaland");
  ASSERT_TRUE(chart);
  EXPECT_NE(chart->svg.find(">\u03B5/D = 0</text>"), std::string::npos);
  EXPECT_EQ(chart->svg.find(">smooth<"), std::string::npos);
  EXPECT_NE(chart->caption.find("pipe diameter D = 100 mm, relative roughness \u03B5/D = 0, 0.0001, 0.001, 0.01, 0.05 "
                                "(labelled at the right)"),
            std::string::npos)
      << chart->caption;
  // These charts take 28 points per roughness where the Colebrook charts take 30: 5 x 28 + 8 =
  // 148.
  EXPECT_EQ(s->context.evaluation_count, 5u * 28 + 8);
}

// The number of points of each curve the chart draws, in drawing order.
std::vector<std::size_t> curve_point_counts(const std::string& svg) {
  // Each curve is recognised by its clip-path attribute, and each M or L command in its path data
  // is one point. The path data must follow clip-path within the tag, because the search for it
  // goes forward.
  std::vector<std::size_t> counts;
  for (std::size_t at = svg.find(" clip-path=\"url(#"); at != std::string::npos;
       at = svg.find(" clip-path=\"url(#", at + 1)) {
    const std::size_t d = svg.find("d=\"", at) + 3;
    const std::string data = svg.substr(d, svg.find('"', d) - d);
    counts.push_back(static_cast<std::size_t>(std::count(data.begin(), data.end(), 'M') +
                                              std::count(data.begin(), data.end(), 'L')));
  }
  return counts;
}

TEST(MoodyCharts, ExplicitChartsDrawEveryCurveTheirCaptionNamesOverTheWholeRangeOfTheirFormula) {
  // Curves end on the formulas' limits: Re < 1e8 for both, 5000 < Re for Swamee-Jain, and the
  // laminar line's Re < 2300 are strict, Haaland's eps/D <= 0.05 is met exactly by 5 mm in 0.1 m,
  // while 0.05 lies outside the Swamee-Jain range and is neither drawn nor named.
  struct Case {
    const char* key;
    const char* formula;
    const char* eps;
    const char* d;
    const char* re;
    const char* roughnesses;  // as the caption names them
    // The given pipe's own eps/D, whose curve carries the emphasised label.
    const char* highlighted;
  };
  // The ratios are 5 / 100 = 0.05, 0.05 / 100 = 0.0005, 0.045 / 200 = 0.000225 and 1.9 / 200 =
  // 0.0095. The first equals a standard value and so adds no curve; the others are slotted in by
  // size.
  const Case cases[] = {
      {"haaland_friction_factor", "Haaland", "5 mm", "0.1 m", "100000", "0.0001, 0.001, 0.01, 0.05", "0.05"},
      {"haaland_friction_factor", "Haaland", "0.05 mm", "0.1 m", "100000", "0.0001, 0.0005, 0.001, 0.01, 0.05",
       "0.0005"},
      {"swamee_jain_friction_factor", "Swamee-Jain", "0.045 mm", "0.2 m", "200000", "0.0001, 0.000225, 0.001, 0.01",
       "0.000225"},
      {"swamee_jain_friction_factor", "Swamee-Jain", "1.9 mm", "0.2 m", "200000", "0.0001, 0.001, 0.0095, 0.01",
       "0.0095"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " eps = " + c.eps);
    auto s = figure_fixture::solved(c.key, {{"eps", text(c.eps)}, {"D", text(c.d)}, {"Re", text(c.re)}}, "f");
    const std::optional<tq::Figure> chart = tf::draw_explicit_moody_chart(s->context, c.formula);
    ASSERT_TRUE(chart);
    EXPECT_NE(chart->caption.find(std::string("relative roughness \u03B5/D = ") + c.roughnesses + " (labelled"),
              std::string::npos)
        << chart->caption;
    const std::string_view listed = c.roughnesses;
    // One more than the number of commas gives the number of roughnesses: 4 for the first case and
    // 5 for the second.
    const std::size_t named = static_cast<std::size_t>(std::count(listed.begin(), listed.end(), ',')) + 1;
    EXPECT_EQ(count_of(chart->svg, ">\u03B5/D = "), named);
    // Fewer than 28 points on a curve would mean that some of its runs were refused at the edge of
    // the formula's range, so full counts prove that the ends were placed inside it.
    std::vector<std::size_t> expected(named, 28);
    expected.push_back(8);  // the laminar line
    EXPECT_EQ(curve_point_counts(chart->svg), expected);
    const std::size_t highlighted_label = chart->svg.find("class=\"tqp-vt\"");
    ASSERT_NE(highlighted_label, std::string::npos);
    const std::size_t from = chart->svg.find('>', highlighted_label) + 1;
    // Reading up to the next tag compares the whole label, so extra digits after the expected ones
    // would fail.
    EXPECT_EQ(chart->svg.substr(from, chart->svg.find('<', from) - from), std::string("\u03B5/D = ") + c.highlighted);
    EXPECT_EQ(s->context.evaluation_count, named * 28 + 8);
  }
}

// A negative roughness has no meaning and a zero diameter would be a divisor in eps/D, so both are
// refused before any run.
TEST(MoodyCharts, ExplicitFormulasNeedARoughnessAndADiameter) {
  for (const auto& values : {std::vector<std::pair<std::string, double>>{{"eps", -1e-5}, {"D", 0.1}, {"Re", 1e5}, {"f", 0.02}},
                             std::vector<std::pair<std::string, double>>{{"eps", 1e-5}, {"D", 0}, {"Re", 1e5}, {"f", 0.02}}}) {
    auto s = figure_fixture::answered("haaland_friction_factor", values);
    EXPECT_FALSE(tf::draw_explicit_moody_chart(s->context, "Haaland"));
    EXPECT_EQ(s->context.evaluation_count, 0u);
  }
}

TEST(MoodyCharts, TheSmoothPipeChartHighlightsTheLineAskedFor) {
  auto s = figure_fixture::solved("blasius_friction_factor", {{"Re", text("50000")}}, "f");
  const std::optional<tq::Figure> chart = tf::draw_smooth_pipe_chart(s->context);
  ASSERT_TRUE(chart);
  const std::size_t highlighted_label = chart->svg.find("class=\"tqp-vt\"");
  ASSERT_NE(highlighted_label, std::string::npos);
  EXPECT_EQ(chart->svg.substr(chart->svg.find('>', highlighted_label) + 1, 7), "Blasius");
  // The Blasius relation f = 0.3164 / Re^0.25 gives 0.3164 / 14.954 = 0.02116 at Re = 50000.
  EXPECT_NE(chart->caption.find("Marked: the given point on the Blasius line, Re = 5e+04, f = 0.02116."),
            std::string::npos)
      << chart->caption;
  // Near the end of the budget only some lines get points: one line alone is no chart.
  s->context.evaluation_count = 400 - 12;
  EXPECT_FALSE(tf::draw_smooth_pipe_chart(s->context));
}

TEST(MoodyCharts, LabelsThatWouldOverlapMoveDownUntilClear) {
  // All three curves have their last finite point at f = 0.02, so their labels want the same
  // height. The trailing NaN of the third must be passed over when its label is placed.
  const std::vector<tf::MoodyCurve> curves{
      {"first", {{1e4, 0.03}, {1e6, 0.02}}, false},
      {"second", {{1e4, 0.031}, {1e6, 0.02}}, false},
      {"third", {{1e4, 0.05}, {1e6, 0.02}, {2e6, std::nan("")}}, true},
  };
  const std::optional<tf::ChartBody> chart = tf::moody_chart_svg(curves, 1e5, 0.025, "f = 0.025", "heading", 360);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->height, 360);
  std::vector<double> ys;
  for (const char* label : {">first<", ">second<", ">third<"}) {
    const std::size_t at = chart->body.find(label);
    ASSERT_NE(at, std::string::npos) << label;
    // The label text comes after its own attributes, so the search goes back to the opening tag
    // and then forward to y. The number conversion stops by itself at the closing quote.
    const std::size_t start = chart->body.rfind("<text", at);
    const std::size_t y_at = chart->body.find(" y=\"", start) + 4;
    ys.push_back(std::stod(chart->body.substr(y_at)));
  }
  // Labels keep the order of the curves: the first stays put, the second moves down by one step of
  // 13 and the third by two, 26. SVG y grows downwards.
  EXPECT_DOUBLE_EQ(ys[1] - ys[0], 13);
  EXPECT_DOUBLE_EQ(ys[2] - ys[0], 26);
  // With no curves and a negative Re for the marked point there is nothing to plot, and the result
  // is empty.
  EXPECT_FALSE(tf::moody_chart_svg({}, -1, 0.02, "", "", 360));
}

}  // namespace
