// Every builder's output is a document that an XML reader accepts and an SVG renderer draws:
// one figure of each is written under the build tree, checked with xmllint and rasterised with
// rsvg-convert, and the picture must be 520 wide and not blank.
#include <gtest/gtest.h>

#include "charts.h"
#include "figures_results.h"
#include "figure_check.h"

using namespace tq;
using figure_check::expect_renders;

namespace {

// Gathers the figures in one list so that a single loop can check them. Since it returns a value,
// only non-fatal checks are possible in here.
std::vector<Figure> one_of_each() {
  std::vector<Figure> figures;

  FigureCanvas sketch;
  append_note_text(sketch.body, "Resistances in series");
  // The \x01 byte is not allowed in an XML 1.0 document even when escaped, so the text writer has
  // to keep it out of the output or the document won't parse.
  svg_text(sketch, 20, 80, "end", "tqp-lt", "wall \x01 inside");
  svg_label_value(sketch, 260, 120, "middle", "R total", unit_display_text(1500, "ohm"));
  svg_dot(sketch.body, 60, 150);
  svg_arrow(sketch.body, 60, 150, 200, 150);
  svg_dashed_vline(sketch.body, 300, 60, 300, 300);
  const std::vector<FigPoint> outline = {{40, 260}, {480, 260}, {480, 300}, {40, 300}};
  path_data(sketch.body, outline);
  for (double x : {100.0, 220.0, 340.0, 460.0}) svg_span_label(sketch.body, x);
  svg_span_arrow(sketch.body, 100, 220);
  svg_span_arrow(sketch.body, 340, 220);
  svg_span_arrow(sketch.body, 340, 460);
  // The title holds angle brackets and quotes and the caption an ampersand. Each must be escaped
  // wherever it lands, in text or in an attribute, for the document to stay well formed.
  figures.push_back(finish_subject_figure("wall_layers", "sketch", "Layers <of> the \"wall\"",
                                          caption_with_si_value("Heat crosses & leaves.", 42.5, "Q", "W") +
                                              inputs_summary_text(std::vector<InputSummaryItem>{{"k", "0.5"}}),
                                          sketch.body, 340));

  std::vector<ChartSeries> series(2);
  series[0].name = "rough pipe";
  series[1].name = "smooth pipe";
  // Ten points per decade from 1000: the last, i = 39, is 10^6.9, about 7.9e6, just inside the
  // axis end of 1e7. At Re = 1000 the smooth curve is 0.3/3^2 = 0.033 and the rough one lies 0.01
  // above it.
  for (int i = 0; i < 40; ++i) {
    const double re = 1000 * std::pow(10.0, i / 10.0);
    series[0].points.push_back({true, re, 0.3 / std::pow(std::log10(re), 2) + 0.01});
    series[1].points.push_back({true, re, 0.3 / std::pow(std::log10(re), 2)});
  }
  // The last entry starts where the axis ends, so its band has no width within the plotted range,
  // and it repeats the label before it.
  const std::vector<ChartBand> bands = {{1000, "laminar"}, {2300, "transition"}, {4000, "turbulent"}, {1e7, "turbulent"}};
  figures.push_back(finish_subject_figure("moody", "chart", "Friction factor",
                                          "Friction against Reynolds number.",
                                          chart_svg(series, bands, 1000, 1e7, "Reynolds number", "Friction factor",
                                                    FigPoint{5e4, 0.03}, "Re = 5e+04", "f = 0.03", false, true, false),
                                          340));

  // x runs from 0 to 6 and passes the poles at π/2 and 3π/2. Around the first, neighbouring
  // samples jump from tan 1.5, about 14, to tan 1.6, about -34, so the chart has to cope with huge
  // values of opposite sign.
  std::vector<NamedPoints> tangent(1);
  for (int i = 0; i <= 60; ++i) tangent[0].points.push_back({i * 0.1, std::tan(i * 0.1)});
  figures.push_back(finish_subject_figure("poles", "curve", "A curve across poles", "Tangent.",
                                          line_chart_figure(tangent, "x", "tan x", "", FigPoint{1, std::tan(1.0)},
                                                            "x = 1", false, true),
                                          340));

  // The -4 puts one bar below zero, so the value axis must extend to both sides of the baseline.
  figures.push_back(finish_subject_figure(
      "bars", "grouped", "Grouped bars", "Two series.",
      bar_chart_svg({"winter", "spring", "summer"}, {{"inside", {18, 20, 23}}, {"outside", {-4, 11, 27}}}, {},
                    "Season", "Temperature (\u00B0C)", "note"),
      340));
  // Values from 1 to 20000 share one axis, and the series name is empty.
  figures.push_back(finish_subject_figure("bars", "single", "One series", "Highlight.",
                                          single_bar_series({"a", "b", "c"}, "", {1, 20000, 300}, 1, "", "Value", ""),
                                          340));

  // Seven rows by five columns, matching the seven percentage labels and five temperature labels
  // passed below. The fill runs from -30 at row 0, column 4 to 60 at row 6, column 0.
  NumberGrid wet_bulb(7, std::vector<double>(5));
  for (std::size_t r = 0; r < 7; ++r)
    for (std::size_t c = 0; c < 5; ++c) wet_bulb[r][c] = 10.0 * static_cast<double>(r) - 7.5 * static_cast<double>(c);
  // Set after the fill, which would otherwise overwrite it: one cell without a value, which must
  // neither upset the colour range nor put "nan" where a number is required.
  wet_bulb[3][2] = std::nan("");
  figures.push_back(finish_subject_figure("psychro", "heatmap", "Wet-bulb temperature", "Grid.",
                                          heat_map_figure(wet_bulb, {"10 %", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %"},
                                                          {"10 \u00B0C", "20 \u00B0C", "30 \u00B0C", "40 \u00B0C", "50 \u00B0C"},
                                                          "T_wb"),
                                          340));

  const std::vector<OutputEntry> outputs = {
      {"Q_conv", "W", "convection", json::Value(json::Number{"120.5"})},
      {"Q_rad", "W", "radiation", json::Value(json::Number{"48"})},
  };
  const auto side = side_by_side_figure(outputs, "Q_conv = 120.5 W", 2);
  // The figure is optional, so its absence is reported here and the block below is skipped,
  // letting the remaining figures still be checked.
  EXPECT_TRUE(side);
  if (side)
    figures.push_back(Figure{"side-live-1", "compare", side->title,
                             svg_document("tqr-side-1", side->title, side->caption, side->body, 340), side->caption});
  return figures;
}

}  // namespace

TEST(FigkitRender, EveryBuilderGivesAValidDrawnDocument) {
  for (const Figure& fig : one_of_each()) expect_renders(fig.slug, fig.svg);
}
