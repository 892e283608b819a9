// The chart renderer: tick choice, axis ranges, series paths, dots, legend, marker and bands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "charts.h"
#include "figure_check.h"
#include "svg_probe.h"

using namespace tq;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::texts;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> tick_labels(const ChartAxis& axis) {
  std::vector<std::string> out;
  for (double v : axis_ticks(axis)) out.push_back(svg_significant(v, 4));
  return out;
}

ChartSeries series_of(std::string name, const std::vector<std::pair<double, double>>& xy) {
  ChartSeries s{std::move(name), {}};
  for (auto [x, y] : xy) s.points.push_back({std::isfinite(x) && std::isfinite(y), x, y});
  return s;
}

// A plain line chart of one or more series over their x range.
std::string chart(const std::vector<ChartSeries>& series, double x_min, double x_max,
                  std::optional<FigPoint> marker = std::nullopt, bool linear_y = false,
                  bool scatter = false) {
  return chart_svg(series, {}, x_min, x_max, "x", "y", marker, "here", "", scatter, false, linear_y);
}

std::vector<std::string> y_tick_labels(const std::string& body) { return texts(body, "<text class=\"tqp-t\" x=\"90\""); }
std::vector<std::string> x_tick_labels(const std::string& body) {
  std::vector<std::string> out;
  for (const std::string& t : texts(body, "<text class=\"tqp-t\"")) out.push_back(t);
  const auto ys = y_tick_labels(body);
  out.resize(out.size() - ys.size());  // x ticks come first
  return out;
}

using Labels = std::vector<std::string>;

}  // namespace

TEST(ChartTicks, NiceStepsAndPowersOfTen) {
  struct Case {
    ChartAxis axis;
    Labels labels;
  };
  const Case cases[] = {
      {{0, 1, 96, 504, false}, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
      {{0, 7, 96, 504, false}, {"0", "1", "2", "3", "4", "5", "6", "7"}},
      {{-600, 10600, 278, 44, false}, {"0", "2000", "4000", "6000", "8000", "1e+04"}},
      {{1.776, 2.224, 96, 504, false}, {"1.8", "1.9", "2", "2.1", "2.2"}},
      {{0, 5e6, 96, 504, false}, {"0", "1e+06", "2e+06", "3e+06", "4e+06", "5e+06"}},
      {{0.00001, 0.00006, 96, 504, false}, {"1e-05", "2e-05", "3e-05", "4e-05", "5e-05", "6e-05"}},
      {{3, 3, 96, 504, false}, {"3"}},
      {{1, 1e12, 96, 504, true}, {"1", "1000", "1e+06", "1e+09", "1e+12"}},
      {{0.5, 2000, 96, 504, true}, {"1", "10", "100", "1000"}},
      {{2, 8, 96, 504, true}, {"4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tick_labels(c.axis), c.labels) << c.axis.min << ".." << c.axis.max;
  // Near zero a tick is exactly zero, not a rounding remainder.
  for (double v : axis_ticks({-0.3, 0.3, 96, 504, false})) EXPECT_TRUE(v == 0 || std::fabs(v) >= 0.05) << v;
  EXPECT_LE(axis_ticks({0, 1e-300, 96, 504, false}).size(), 12u);
}

TEST(ChartRanges, SingleXIsWidenedAndPadded) {
  const std::string body = chart({series_of("", {{2, 1}, {2, 3}})}, 2, 2);
  EXPECT_EQ(x_tick_labels(body), (Labels{"1.8", "1.9", "2", "2.1", "2.2"}));
  EXPECT_NE(body.find("d=\"M300.0,"), std::string::npos);  // the x sits in the middle
  const std::string at_zero = chart({series_of("", {{0, 1}})}, 0, 0);
  EXPECT_EQ(x_tick_labels(at_zero).front(), "-1");
  EXPECT_EQ(x_tick_labels(at_zero).back(), "1");
}

TEST(ChartRanges, WideSpreadOfPositiveValuesTurnsLogarithmic) {
  std::vector<std::pair<double, double>> xy;
  for (int i = 0; i < 8; ++i) xy.push_back({i, 1 + i * (4999.0 / 7)});
  const ChartSeries s = series_of("", xy);
  EXPECT_EQ(y_tick_labels(chart({s}, 0, 7)), (Labels{"1", "10", "100", "1000"}));
  EXPECT_EQ(y_tick_labels(chart({s}, 0, 7, std::nullopt, true)), (Labels{"0", "1000", "2000", "3000", "4000", "5000"}));
}

TEST(ChartRanges, OutliersAreTrimmedButTheMarkerStays) {
  std::vector<std::pair<double, double>> xy;
  for (int i = 1; i <= 11; ++i) xy.push_back({i, i});
  xy.push_back({12, 1000});  // ratio exactly 1000: still linear
  const ChartSeries s = series_of("", xy);
  // Trimmed to 1..20, then padded: -0.14..21.14.
  const std::string trimmed = chart({s}, 1, 12);
  EXPECT_EQ(y_tick_labels(trimmed), (Labels{"0", "5", "10", "15", "20"}));
  EXPECT_NE(trimmed.find("M96.0,265.5 "), std::string::npos);

  // The marker is one of the values; here it leaves the percentiles alone and widens the trim.
  std::vector<std::pair<double, double>> many;
  for (int i = 1; i <= 19; ++i) many.push_back({i, i});
  many.push_back({20, 1000});
  EXPECT_EQ(y_tick_labels(chart({series_of("", many)}, 1, 20)).back(), "30");  // trimmed to 1..35
  EXPECT_EQ(y_tick_labels(chart({series_of("", many)}, 1, 20, FigPoint{6, 500})),
            (Labels{"0", "100", "200", "300", "400", "500"}));

  // Below ten values nothing counts as an outlier.
  xy.assign({{0, -1000}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}});
  EXPECT_EQ(y_tick_labels(chart({series_of("", xy)}, 0, 9)).front(), "-1000");
  xy.push_back({9, 9});
  EXPECT_EQ(y_tick_labels(chart({series_of("", xy)}, 0, 9)), (Labels{"-5", "0", "5"}));
}

TEST(ChartSeriesPaths, BreaksAtGapsAndPoles) {
  const ChartAxis x{0, 4, 96, 504, false};
  const ChartAxis y{-22.4, 22.4, 278, 44, false};
  // Values of opposite sign far apart: a pole, the line does not cross it.
  const std::string pole = series_path_data(series_of("", {{0, 10}, {1, 20}, {2, -20}, {3, -10}}).points, x, y);
  EXPECT_EQ(count(pole, "M"), 2u);
  EXPECT_EQ(pole.substr(0, 1), "M");
  EXPECT_FALSE(pole.ends_with(" "));
  // A small sign change is an ordinary crossing.
  EXPECT_EQ(count(series_path_data(series_of("", {{0, 1}, {1, -1}}).points, x, y), "M"), 1u);
  // A gap in the middle splits the line.
  const std::string gap = series_path_data(series_of("", {{0, 1}, {1, 2}, {2, kNaN}, {3, 3}}).points, x, y);
  EXPECT_EQ(count(gap, "M"), 2u);
  EXPECT_EQ(count(gap, "L"), 1u);
  // Points a log axis cannot show are left out the same way.
  const ChartAxis log_y{0.1, 100, 278, 44, true};
  EXPECT_EQ(count(series_path_data(series_of("", {{0, 1}, {1, -1}, {2, 10}}).points, x, log_y), "M"), 2u);
  EXPECT_EQ(series_path_data({}, x, y), "");
}

TEST(ChartSeriesPaths, DotsOnlyWhereDataAreSparse) {
  auto points = [](int n) {
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < n; ++i) xy.push_back({i, i % 3});
    return series_of("", xy);
  };
  EXPECT_EQ(count(chart({points(12)}, 0, 11), "<circle class=\"tqp-d\""), 12u);
  EXPECT_EQ(count(chart({points(13)}, 0, 12), "<circle class=\"tqp-d\""), 0u);
  EXPECT_EQ(count(chart({points(100)}, 0, 99, std::nullopt, false, true), "<circle class=\"tqp-d\""), 64u);
}

TEST(ChartLegend, NamedSeriesOnlyAndTheLastFour) {
  const std::string one = chart({series_of("only", {{0, 1}, {1, 2}})}, 0, 1);
  EXPECT_EQ(count(one, "y=\"37\""), 0u);

  std::vector<ChartSeries> five;
  for (const char* name : {"s0", "s1", "s2", "s3", "s4"}) five.push_back(series_of(name, {{0, 1}, {1, 2}}));
  const std::string body = chart(five, 0, 1);
  EXPECT_EQ(texts(body, "<text class=\"tqp-lt\" x=\""), (Labels{"s4", "s3", "s2", "s1"}));
  EXPECT_EQ(count(body, "<path class=\"tqp-c\" "), 2u);  // the fifth series takes the first class again

  // An unnamed series has no legend place but still takes its colour.
  const std::string gap = chart({series_of("a", {{0, 1}}), series_of("", {{0, 2}}), series_of("c", {{0, 3}})}, 0, 1);
  const auto swatches = elements(gap, "<rect class=\"tqp-b");
  ASSERT_EQ(swatches.size(), 2u);
  EXPECT_EQ(attr(swatches[0], "class"), "tqp-b3");
  EXPECT_EQ(attr(swatches[1], "class"), "tqp-b");
}

TEST(ChartMarker, LabelPlacement) {
  const ChartSeries s = series_of("", {{0, 0}, {10, 10}});
  auto marker_text = [&](FigPoint at, std::string_view label) {
    const std::string body = chart_svg({s}, {}, 0, 10, "", "", at, label, "", false, false, false);
    const auto els = elements(body, "<text class=\"tqp-mt\"");
    EXPECT_EQ(count(body, "<circle class=\"tqp-m\""), 1u);
    return els.empty() ? std::string() : els[0];
  };
  const std::string right = marker_text({10, 5}, "a long label");  // at x = 504
  EXPECT_EQ(attr(right, "text-anchor"), "end");
  EXPECT_EQ(attr(right, "x"), "494.0");
  const std::string left = marker_text({0, 5}, "short");
  EXPECT_EQ(attr(left, "text-anchor"), "start");
  EXPECT_EQ(attr(left, "x"), "106.0");
  const std::string wide = marker_text({5, 5}, std::string(60, 'w'));
  EXPECT_EQ(attr(wide, "text-anchor"), "middle");
  EXPECT_EQ(attr(wide, "x"), "300.0");
  // Near the top the label goes below the point.
  const std::string top = marker_text({5, 10}, "top");
  EXPECT_EQ(attr(top, "y"), "78.5");  // point at 56.5
  const std::string low = marker_text({5, 0}, "");
  EXPECT_EQ(attr(low, "y"), "255.5");  // point at 265.5
  EXPECT_NE(chart_svg({s}, {}, 0, 10, "", "", FigPoint{5, 0}, "", "", false, false, false)
                .find("text-anchor=\"start\"></text>"),
            std::string::npos);
}

TEST(ChartBands, RunsOfOneLabelAreShadedWithALegend) {
  const ChartSeries s = series_of("", {{0, 0}, {4, 1}});
  const std::vector<ChartBand> bands = {{0, "laminar"}, {1, "laminar"}, {2, "turbulent"}, {3, "turbulent"}, {4, std::nullopt}};
  const std::string body = chart_svg({s}, bands, 0, 4, "", "", std::nullopt, "", "", false, false, false);
  EXPECT_NE(body.find("<rect class=\"tqp-s\" x=\"96.0\" y=\"44\" width=\"153.0\" height=\"234\"/>"), std::string::npos);
  EXPECT_NE(body.find("<rect class=\"tqp-s2\" x=\"249.0\" y=\"44\" width=\"204.0\" height=\"234\"/>"), std::string::npos);
  EXPECT_NE(body.find("<rect class=\"tqp-s\" x=\"104\" y=\"245.0\" width=\"12\" height=\"10\"/>"
                      "<text class=\"tqp-lt\" x=\"120\" y=\"254.0\">laminar</text>"),
            std::string::npos);
  EXPECT_NE(body.find("<text class=\"tqp-lt\" x=\"120\" y=\"270.0\">turbulent</text>"), std::string::npos);
  // A band on a log axis below zero has no place and is left out.
  const std::string log = chart_svg({series_of("", {{1, 1}, {100, 2}})}, {{-1, "a"}, {1, std::nullopt}}, 1, 100, "",
                                    "", std::nullopt, "", "", false, true, false);
  EXPECT_EQ(log.find("NaN"), std::string::npos);
  EXPECT_EQ(count(log, "<rect class=\"tqp-s\""), 1u);  // only its legend swatch
}

TEST(ChartFigures, LineChartAndGrid) {
  EXPECT_EQ(line_chart_figure({{"a", {{kNaN, 1}}}}, "x", "y", "", std::nullopt, "", false, false), "");
  const std::string marker_only =
      line_chart_figure({{"a", {{kNaN, 1}}}}, "x", "y", "", FigPoint{2, 3}, "m", false, false);
  EXPECT_NE(marker_only.find("<circle class=\"tqp-m\""), std::string::npos);
  EXPECT_NE(marker_only.find("clip-path=\"url(#CLIPID)\""), std::string::npos);
  // No finite point and no marker: axes without a y axis or clip group.
  const std::string bare = chart_svg({}, {}, 0, 1, "x", "", std::nullopt, "", "", false, false, false);
  EXPECT_EQ(bare.find("CLIPID"), std::string::npos);
  EXPECT_NE(bare.find("<rect class=\"tqp-f\""), std::string::npos);

  EXPECT_EQ(sample_grid(0, 1, 5, false), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  const auto geo = sample_grid(1, 1000, 4, true);
  ASSERT_EQ(geo.size(), 4u);
  EXPECT_DOUBLE_EQ(geo[1], 10);
  EXPECT_DOUBLE_EQ(geo[2], 100);
  EXPECT_EQ(geo[3], 1000);
  EXPECT_EQ(sample_grid(-1, 1, 3, true), (std::vector<double>{-1, 0, 1}));  // not geometric across zero
  EXPECT_EQ(sample_grid(0.1, 0.3, 3, false).back(), 0.3);
  EXPECT_EQ(sample_grid(2, 3, 1, false), (std::vector<double>{2}));
  EXPECT_TRUE(sample_grid(2, 3, 0, false).empty());
}

TEST(ChartAxesDrawing, TitlesAreShortenedAndNoteDrawn) {
  std::string body;
  draw_axes(body, std::nullopt, std::nullopt, "Volume V (L)", "Pressure P (kPa)", "Q = 5 W");
  EXPECT_EQ(body,
            "<rect class=\"tqp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>"
            "<text class=\"tqp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">Volume V (L)</text>"
            "<text class=\"tqp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\">"
            "Pressure P (kPa)</text><text class=\"tqp-mt\" x=\"96\" y=\"20\">Q = 5 W</text>");

  // Titles too long for the document lose words, never their unit, and stay inside it.
  body.clear();
  draw_axes(body, std::nullopt, std::nullopt, "Convection heat transfer coefficient outside the tube h (W/(m^2*K))",
            "Temperature of the refrigerated space (cold reservoir) (K)", "");
  const std::size_t x_title = body.find("y=\"326\"");
  ASSERT_NE(x_title, std::string::npos);
  EXPECT_NE(body.find("Convection heat transfer coefficient... (W/(m^2*K))</text>"), std::string::npos) << body;
  EXPECT_NE(body.find(">Temperature of the... (K)</text>"), std::string::npos) << body;
  EXPECT_EQ(body.find("x=\"300.0\""), std::string::npos) << body;  // moved so both ends stay inside
}

TEST(ChartAxesDrawing, TickLabelsStayInsideTheDocument) {
  // 0.0004 at the right end of the plot would reach past 520; it moves left, its line does not.
  std::string body;
  draw_axes(body, ChartAxis{0.00005, 0.0004, 96, 504, false}, ChartAxis{0, 1, 278, 44, false}, "", "", "");
  EXPECT_NE(body.find("<line class=\"tqp-g\" x1=\"504.0\""), std::string::npos) << body;
  EXPECT_NE(body.find("x=\"490.4\" y=\"298\" text-anchor=\"middle\">0.0004</text>"), std::string::npos) << body;
  EXPECT_NE(body.find("x=\"96.0\" y=\"298\" text-anchor=\"middle\">5e-05</text>"), std::string::npos) << body;
  EXPECT_NE(body.find("x=\"90\" y=\"283.0\" text-anchor=\"end\">0</text>"), std::string::npos) << body;
}

TEST(ChartAxesDrawing, NoTwoTextsOfTheAxesRunTogether) {
  // An edge label moved inside would run into its neighbour ("3e+053.5e+05"): it is left out,
  // its grid line stays. A long x title keeps clear of the foot of a long y title.
  struct Case {
    ChartAxis x;
    const char* x_title;
    const char* y_title;
    std::size_t x_labels;
  };
  const Case cases[] = {
      {{0.00005, 0.00035, 96, 504, false}, "", "", 6},
      {{5e4, 3.5e5, 96, 504, false}, "", "", 6},
      {{-1e6, 1e6, 96, 504, false}, "", "", 5},
      {{1, 1e12, 96, 504, true}, "", "", 5},
      {{0, 7, 96, 504, false}, "Mean specific heat of the combustion products (kJ/(kg*K))",
       "Adiabatic flame temperature (K)", 8},
      {{0, 1, 96, 504, false}, "Convection heat transfer coefficient outside the tube h (W/(m^2*K))",
       "Critical radius of insulation (m)", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(svg_significant(c.x.min, 4) + " to " + svg_significant(c.x.max, 4));
    std::string body;
    draw_axes(body, c.x, ChartAxis{0, 1, 278, 44, false}, c.x_title, c.y_title, "");
    EXPECT_EQ(x_tick_labels(body).size(), c.x_labels) << testing::PrintToString(x_tick_labels(body));
    EXPECT_EQ(count(body, "\" y1=\"44\" x2=\""), axis_ticks(c.x).size());  // every grid line stays
    const std::string document = svg_document("tqr-axes-1", "axes", "", body, 340);
    for (const std::string& fault : figure_check::texts_overlapping(document)) ADD_FAILURE() << fault;
    for (const std::string& fault : figure_check::texts_outside(document)) ADD_FAILURE() << fault;
  }
}
