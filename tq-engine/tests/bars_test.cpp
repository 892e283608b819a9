// Grouped bar charts and the side-by-side figure of an answer's numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "charts.h"
#include "figure_check.h"
#include "figures_results.h"
#include "svg_probe.h"

using namespace tq;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::num_attr;
using svg_probe::texts;

namespace {

using Labels = std::vector<std::string>;
using Values = std::vector<std::optional<double>>;

std::string bars(const Values& values, std::vector<std::size_t> highlighted = {}) {
  Labels labels;
  for (std::size_t i = 0; i < values.size(); ++i) labels.push_back("g" + std::to_string(i));
  return bar_chart_svg(labels, {BarSeries{"", values}}, highlighted, "", "Value", "");
}

// The prefix has no closing quote, so it catches tqp-b, tqp-b2 and tqp-b4 alike. Legend swatches
// are rects of the same classes and are counted too whenever a chart has several series.
std::vector<std::string> bar_rects(const std::string& body) { return elements(body, "<rect class=\"tqp-b"); }
// Tick labels share the class tqp-t with the group labels and are told apart only by their x of
// 90, so moving the axis labels in the chart would empty this list.
Labels y_ticks(const std::string& body) { return texts(body, "<text class=\"tqp-t\" x=\"90\""); }

// The parameter order differs from the field order of OutputEntry: the label comes last here so
// that it can be left out. The number is passed as text, which lets a test write 1e999, a value
// too large for a double.
OutputEntry number(std::string name, std::string unit, std::string text, std::string label = "") {
  return {std::move(name), std::move(unit), std::move(label), json::Value(json::Number{std::move(text)})};
}

}  // namespace

TEST(BarsAxis, LogarithmicOnlyBeyondFourDecades) {
  const std::string log = bars({1, 20000});
  EXPECT_EQ(y_ticks(log), (Labels{"1", "10", "100", "1000", "1e+04"}));
  // The position and the height are each printed with one decimal, so each may be off by 0.05 and
  // their sum by 0.10. The tolerance of 0.11 lies just above that.
  for (const std::string& r : bar_rects(log))  // every bar stands on the bottom edge
    EXPECT_NEAR(num_attr(r, "y") + num_attr(r, "height"), 278, 0.11) << r;

  // The ratio of 20000 to 1 would still ask for a logarithmic axis, but zero has no logarithm. A
  // first tick of 0 shows that the axis went back to linear.
  const std::string with_zero = bars({0, 1, 20000});
  EXPECT_EQ(y_ticks(with_zero).front(), "0");

  // Ratio exactly 10000 stays linear: -600..10600, the small bar keeps a visible height.
  const std::string linear = bars({1, 10000});
  EXPECT_EQ(y_ticks(linear), (Labels{"0", "2000", "4000", "6000", "8000", "1e+04"}));
  // On an axis 11200 long, a bar of 1 would be about 0.02 high and vanish, so the chart gives it
  // the least height of 0.5.
  EXPECT_EQ(attr(bar_rects(linear)[0], "height"), "0.5");
}

TEST(BarsAxis, NegativeBarsHangFromTheZeroLine) {
  const std::string body = bars({-3, 5});
  const auto rects = bar_rects(body);
  ASSERT_EQ(rects.size(), 2u);
  // Axis -3.48..5.48: the zero line at 187.1.
  EXPECT_EQ(attr(rects[0], "y"), "187.1");
  // The axis spans 8.96 over a plot 234 high, ending at 278. The value -3 takes 3 / 8.96 * 234 =
  // 78.3, and its rect starts at the zero line because SVG heights run downwards.
  EXPECT_EQ(attr(rects[0], "height"), "78.3");
  EXPECT_EQ(attr(rects[1], "y"), "56.5");
  const auto labels = elements(body, "<text class=\"tqp-bt\"");
  ASSERT_EQ(labels.size(), 2u);
  // Adding the printed numbers gives 187.1 + 78.3 + 13 = 278.4. The chart adds before it rounds:
  // 187.12 + 78.35 + 13 = 278.46, printed as 278.5.
  EXPECT_EQ(attr(labels[0], "y"), "278.5");  // 13 below the bottom of the bar
  EXPECT_EQ(attr(labels[1], "y"), "55.0");   // would stand above 55
  EXPECT_EQ(texts(body, "<text class=\"tqp-bt\""), (Labels{"-3", "5"}));
}

TEST(BarsLayout, GroupsSeriesLabelsAndLegend) {
  const std::string grouped = bar_chart_svg({"a", "b", "c"}, {{"first", {1, 2, 3}}, {"second", {4, 5, 6}}}, {}, "",
                                            "y", "");
  const auto rects = bar_rects(grouped);
  ASSERT_EQ(rects.size(), 8u);  // six bars and two legend swatches
  EXPECT_EQ(attr(rects[0], "width"), "52.0");
  EXPECT_EQ(attr(rects[0], "x"), "111.0");  // centre 164 minus one bar of 53.04
  // The second rect belongs to the second series, so bars are written group by group and not
  // series by series. Index-based checks on the rects rely on this order.
  EXPECT_EQ(attr(rects[1], "class"), "tqp-b2");
  EXPECT_EQ(count(grouped, "<text class=\"tqp-bt\""), 6u);
  // The texts come in document order, and the legend writes the last series first.
  EXPECT_EQ(texts(grouped, "<text class=\"tqp-lt\""), (Labels{"second", "first"}));

  Labels many;
  for (int i = 0; i < 17; ++i) many.push_back("Group number " + std::to_string(i));
  // Seventeen groups leave slots only 24 wide, which is too narrow for a value over each bar, so
  // those labels are dropped altogether.
  const std::string crowded = single_bar_series(many, "", Values(17, 2.0), std::nullopt, "", "y", "");
  EXPECT_EQ(count(crowded, "<text class=\"tqp-bt\""), 0u);
  // This prefix matches tick labels and group labels together. The ticks are written first, so
  // skipping as many entries as there are ticks leaves the group labels.
  const Labels shown = texts(crowded, "<text class=\"tqp-t\" x=\"");
  const Labels group_labels(shown.begin() + static_cast<long>(y_ticks(crowded).size()), shown.end());
  // Every second group has a label place (48 apart); six characters take 51, so only every other
  // place keeps its label.
  EXPECT_EQ(group_labels, (Labels(5, "Gro...")));

  // A missing or absent value leaves its slot empty.
  EXPECT_EQ(bar_rects(bar_chart_svg({"a", "b", "c"}, {{"", {1, std::nullopt}}}, {}, "", "", "")).size(), 1u);
  // Without groups, or with no value in any group as in the next check, the result is an empty
  // string and not a chart with bare axes.
  EXPECT_EQ(bar_chart_svg({}, {{"", {1}}}, {}, "", "", ""), "");
  EXPECT_EQ(bar_chart_svg({"a"}, {{"", {std::nullopt}}}, {}, "", "", ""), "");
}

TEST(BarsLayout, GroupNamesTooLongForTheirSlotsAreShortenedNotRunTogether) {
  // Names of up to eight letters fit their slot whole, while the nine letters of acetylene do not,
  // so only that one is cut.
  const Labels fuels{"methane", "ethane", "propane", "ethylene", "acetylene", "hydrogen"};
  const std::string body = single_bar_series(fuels, "", Values(6, 15.0), 0, "Fuel", "Air-fuel ratio", "");
  const Labels shown = texts(body, "<text class=\"tqp-t\" x=\"");
  const Labels group_labels(shown.begin() + static_cast<long>(y_ticks(body).size()), shown.end());
  EXPECT_EQ(group_labels, (Labels{"methane", "ethane", "propane", "ethylene", "acet...", "hydrogen"}));
  // One string comes back for each pair of texts that run into each other, so the test passes when
  // the list is empty. The check needs a whole SVG document, hence the wrapping of the body.
  for (const std::string& fault : figure_check::texts_overlapping(svg_document("tqr-fuels-1", "", "", body, 340)))
    ADD_FAILURE() << fault;
}

TEST(BarsLayout, HighlightOnlyWithOneSeries) {
  auto classes = [](const std::string& body) {
    Labels out;
    for (const std::string& r : bar_rects(body)) out.push_back(attr(r, "class"));
    return out;
  };
  // The highlighted bar keeps the plain class and the others change to tqp-b4. Without a
  // highlight, all of them keep the plain class.
  EXPECT_EQ(classes(bars({1, 2, 3, 4, 5}, {2})), (Labels{"tqp-b4", "tqp-b4", "tqp-b", "tqp-b4", "tqp-b4"}));
  EXPECT_EQ(classes(single_bar_series({"a", "b"}, "", {1, 2}, 1, "", "", "")), (Labels{"tqp-b4", "tqp-b"}));
  EXPECT_EQ(classes(bars({1, 2, 3})), (Labels{"tqp-b", "tqp-b", "tqp-b"}));
  const std::string two = bar_chart_svg({"a", "b"}, {{"p", {1, 2}}, {"q", {3, 4}}}, {1}, "", "", "");
  // The highlight of group 1 is ignored, since the classes are needed to tell the series apart.
  // The last two entries are the legend swatches, second series first.
  EXPECT_EQ(classes(two), (Labels{"tqp-b", "tqp-b2", "tqp-b", "tqp-b2", "tqp-b2", "tqp-b"}));
}

TEST(SideBySide, LargestUnitGroupAsBars) {
  // Watts win with three usable numbers against two in kelvin. P3 overflows a double and drops
  // out, and the text entry is no candidate for a bar.
  const std::vector<OutputEntry> outputs = {
      number("P1", "W", "10", "pump power"), number("T1", "K", "300"), number("P2", "W", "20"),
      {"kind", "", "", json::Value("laminar")}, number("T2", "K", "310"), number("P3", "W", "1e999"),
      number("P4", "W", "30"),
  };
  // The last argument is the least number of bars worth a figure. Three usable watt values satisfy
  // 2 here, but not the 4 asked for further down.
  const auto draft = side_by_side_figure(outputs, "P1 = 10 W", 2);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed values side by side");
  // An output without a label repeats its name in the brackets, as P2 and P4 do.
  EXPECT_EQ(draft->caption,
            "Every answer of one unit for your inputs: P1 (pump power) = 10; P2 (P2) = 20; P4 (P4) = 30.");
  EXPECT_EQ(bar_rects(draft->body).size(), 3u);
  EXPECT_NE(draft->body.find(">Value (W)</text>"), std::string::npos);
  EXPECT_NE(draft->body.find("<text class=\"tqp-mt\" x=\"96\" y=\"20\">P1 = 10 W</text>"), std::string::npos);
  EXPECT_FALSE(side_by_side_figure(outputs, "", 4));

  // Equal groups: the unit seen first wins.
  const auto tie = side_by_side_figure({number("a", "K", "1"), number("b", "W", "2"), number("c", "W", "3"),
                                        number("d", "K", "4")},
                                       "", 2);
  ASSERT_TRUE(tie);
  EXPECT_NE(tie->body.find(">Value (K)</text>"), std::string::npos);

  EXPECT_FALSE(side_by_side_figure({{"s", "", "", json::Value("text")}}, "", 1));
}

TEST(SideBySide, AtMostTwelveBars) {
  std::vector<OutputEntry> outputs;
  for (int i = 1; i <= 20; ++i) outputs.push_back(number("v" + std::to_string(i), "1", std::to_string(i)));
  const auto draft = side_by_side_figure(outputs, "", 2);
  ASSERT_TRUE(draft);
  EXPECT_EQ(bar_rects(draft->body).size(), 12u);
  // Each caption entry holds one " = ", so this count shows that the caption is cut at the same
  // twelve values as the bars.
  EXPECT_EQ(count(draft->caption, " = "), 12u);
  // The unit "1" marks a pure number and is not written after the axis title.
  EXPECT_NE(draft->body.find(">Value</text>"), std::string::npos);
}

TEST(SideBySide, SingleNumberIsTitledByItsQuantity) {
  // The second output overflows a double, which leaves a single number. The title then names that
  // quantity instead of speaking of values side by side.
  const auto draft = side_by_side_figure({number("Q", "W", "25.25", "heat rate"), number("x", "m", "1e999")}, "", 1);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed heat rate");
  EXPECT_EQ(draft->caption, "The answer for your inputs: Q (heat rate) = 25.25.");
  // A label that already starts with "the" would read badly after "The computed", so the title is
  // turned round. The unit in brackets at its end is dropped as well.
  const auto the = side_by_side_figure({number("Q", "", "2", "the rate of heat (W)")}, "", 1);
  ASSERT_TRUE(the);
  EXPECT_EQ(the->title, "The rate of heat, as computed");
  EXPECT_NE(the->body.find(">Value</text>"), std::string::npos);
}
