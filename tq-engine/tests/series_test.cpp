// The series figure: an x-y plot when a strictly increasing list has measured-looking partners,
// otherwise the alike lists entry by entry, as bars up to 40 entries and as lines beyond.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_series.h"
#include "generic_fixture.h"
#include "svg_probe.h"
#include "toy_model.h"

using namespace tq;
using generic_fixture::out;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::texts;

namespace {

// Writes the JSON text of n evenly spaced numbers, so list(3, 0.5, 1) holds 0.5, 1.5 and 2.5, and
// n of 0 gives "[]". A fractional start keeps every value from being whole when the step is 1,
// which is how the tests below make a list look measured.
std::string list(std::size_t n, double start, double step) {
  std::string s = "[";
  for (std::size_t i = 0; i < n; ++i) s += (i ? ", " : "") + json::format_f64(start + step * static_cast<double>(i));
  return s + "]";
}

// Stems rise from the zero line; grid lines start at the frame's left edge or top.
std::vector<std::string> stems(const std::string& body) {
  std::vector<std::string> out;
  // The edge positions 96 and 44 are compared as text, and a line must differ from both to count.
  // If the frame moves, grid lines pass as stems and the expected counts of 4, 0 and 12 below no
  // longer hold.
  for (const std::string& e : elements(body, "<line class=\"tqp-g\""))
    if (attr(e, "x1") != "96" && attr(e, "y1") != "44") out.push_back(e);
  return out;
}

// Sets only the outputs and a fixed note; the other fields keep their defaults, so these figures
// depend on the output lists alone.
GenericFigureData data_of(std::vector<OutputEntry> outputs) {
  GenericFigureData d;
  d.outputs = std::move(outputs);
  d.marker_note = "q = 3";
  return d;
}

}  // namespace

TEST(SeriesLists, WhatCountsAsAListOfNumbers) {
  // Each entry probes one limit: 400 numbers are kept and 401 are not, a single number is no list,
  // 1e999 is beyond the range of a double, and one quoted "2" rules out its whole list.
  const std::vector<OutputEntry> outputs = {out("a", list(400, 0, 1)), out("b", list(401, 0, 1)), out("c", "[1]"),
                                            out("d", "[1, 1e999]"), out("e", R"([1, "2"])"), out("f", "[1, 2]")};
  std::vector<std::string> names;
  for (const NumberList& l : number_lists(outputs)) names.push_back(l.entry->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "f"}));
  // A one-entry list and a plain number leave no list to draw, so the result is empty rather than
  // a figure without data.
  EXPECT_FALSE(series_figure(data_of({out("x", "[1]"), out("y", "3")})));
}

TEST(SeriesLists, CompatibleListsShareLengthUnitWholenessAndAName) {
  const std::vector<OutputEntry> outputs = {
      out("flow_a", "[1, 2, 3]", "W"),   out("flow_b", "[4, 5, 6]", "W"),      out("pipe_a", "[4, 5, 6]", "W"),
      out("flow_c", "[4, 5, 6]", "K"),   out("flow_d", "[4.5, 5, 6]", "W"),    out("flow_e", "[7, 8]", "W"),
      out("main_flow_a", "[7, 8, 9]", "W"), out("flow_f", "[1, 1, 1]", "W")};
  const std::vector<NumberList> lists = number_lists(outputs);
  // The walk holds pointers to the vector and to its reference list, so the vector must stay alive
  // and unchanged while it runs. The reference itself, flow_a, is the first list handed out.
  CompatibleListWalk walk{&lists, &lists[0]};
  std::vector<std::string> names;
  while (auto next = next_compatible_list(walk)) names.push_back(next->entry->name);
  // pipe_a shares only "_a"; the unit, the whole values and the length rule out c, d and e; the
  // walk stops after three lists, before flow_f.
  EXPECT_EQ(names, (std::vector<std::string>{"flow_a", "flow_b", "main_flow_a"}));
  // A finished walk stays finished: one more call gives nothing and does not start over or go on
  // to flow_f.
  EXPECT_FALSE(next_compatible_list(walk));

  // Very short names cannot share a long piece, so "a" and "bc" pair with no letter in common. The
  // three letters of "xyz" are enough for the name rule to apply, and it is left out.
  const std::vector<OutputEntry> short_names = {out("a", "[1, 2]"), out("bc", "[3, 4]"), out("xyz", "[5, 6]")};
  const std::vector<NumberList> shorts = number_lists(short_names);
  CompatibleListWalk short_walk{&shorts, &shorts[0]};
  names.clear();
  while (auto next = next_compatible_list(short_walk)) names.push_back(next->entry->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "bc"}));
}

TEST(SeriesFigure, PlotAgainstAnIncreasingList) {
  // x rises strictly, and p has as many entries, some of them not whole, which makes it a
  // measured-looking partner. With a single curve there are no tqp-lt labels.
  const auto draft = series_figure(data_of({out("x", "[1, 2, 3, 4]", "m", "Distance along the pipe"),
                                            out("p", "[2.5, 3, 3.5, 4]", "Pa", "Pressure")}));
  ASSERT_TRUE(draft);
  EXPECT_EQ(stems(draft->body).size(), 4u);
  EXPECT_EQ(count(draft->body, "<circle class=\"tqp-d\""), 4u);
  EXPECT_EQ(count(draft->body, "tqp-lt"), 0u);
  EXPECT_EQ(draft->title, "Pressure against distance along the pipe");
  EXPECT_EQ(draft->caption, "The computed p plotted against x (4 points, from your inputs).");
  // The y axis holds 0: stems start from its pixel.
  const auto stem = stems(draft->body)[0];
  // The values with 0 included span 0 to 4. A margin of 0.24, 6 percent of that, at each end makes
  // the axis 4.48 long. Zero therefore lies 234 * 0.24 / 4.48, about 12.5 pixels, above the bottom
  // at 278, near 265.5.
  EXPECT_EQ(attr(stem, "y1"), svg_num(278 - 234 * (0.24 / 4.48)));
  figure_check::expect_draft_renders("series-xy", draft->title, draft->caption, draft->body);

  // The first list repeats 2, so it is not strictly increasing; the second has three entries
  // against four. Both still give a figure, drawn entry by entry, so only the word "against" is
  // missing from the title.
  for (const std::string xs : {"[1, 2, 2, 3]", "[1, 2, 3]"})
    EXPECT_EQ(series_figure(data_of({out("x", xs), out("y", "[2.5, 3, 3.5, 4]")}))->title.find("against"),
              std::string::npos)
        << xs;
}

TEST(SeriesFigure, UpToThreeSeriesAndLongSeries) {
  // Four lists could be plotted against t, but three is the limit: d comes last and is dropped
  // from the curves, the labels and the caption.
  const auto three = series_figure(data_of({out("t", list(5, 0, 1), "s"), out("a", list(5, 0.5, 1)),
                                            out("b", list(5, 1.5, 1)), out("c", list(5, 2.5, 1)), out("d", list(5, 3.5, 1))}));
  ASSERT_TRUE(three);
  const auto paths = elements(three->body, "<path class=\"tqp-c");
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(attr(paths[2], "class"), "tqp-c3");
  EXPECT_EQ(count(three->body, "<circle class=\"tqp-d3\""), 5u);
  // The labels run from the highest curve down: at the last point c is 6.5, b is 5.5 and a is 4.5.
  EXPECT_EQ(texts(three->body, "<text class=\"tqp-lt\""), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_NE(three->body.find(">Value</text>"), std::string::npos);
  EXPECT_EQ(three->caption, "The computed a and b and c plotted against t (5 points, from your inputs).");

  // Past 40 points the stems go while each point keeps its dot. At 400 points the dots are thinned
  // to 200, but the path still visits every point: one move and 399 line steps.
  const auto long41 = series_figure(data_of({out("t", list(41, 0, 1)), out("y", list(41, 0.5, 1))}));
  EXPECT_EQ(stems(long41->body).size(), 0u);
  EXPECT_EQ(count(long41->body, "<circle"), 41u);
  const auto long400 = series_figure(data_of({out("t", list(400, 0, 1)), out("y", list(400, 0.5, 1))}));
  EXPECT_EQ(count(long400->body, "<circle"), 200u);
  EXPECT_EQ(count(attr(elements(long400->body, "<path class=\"tqp-c\"")[0], "d"), " L"), 399u);
}

TEST(SeriesFigure, EntriesAsBarsOrLines) {
  // All whole: no x-y plot; the two alike lists side by side.
  const auto bars = series_figure(data_of({out("x", "[1, 2, 3, 4]", "W"), out("y", "[2, 3, 4, 5]", "W")}));
  ASSERT_TRUE(bars);
  EXPECT_EQ(bars->title, "The computed x, y");
  EXPECT_EQ(count(bars->body, "<rect class=\"tqp-b2\""), 4u + 1u);  // and its legend swatch
  EXPECT_NE(bars->body.find(">Value (W)</text>"), std::string::npos);
  EXPECT_EQ(bars->caption, "Every entry of x, y as computed for your inputs (4 entries, x first: 1, 2, 3, 4).");
  figure_check::expect_draft_renders("series-entries", bars->title, bars->caption, bars->body);

  // The second list has two entries against nine, so load is drawn alone and its label can serve
  // as the title. The caption quotes eight values and marks the rest with dots; a list of exactly
  // eight gets no dots.
  const auto one = series_figure(data_of({out("load", list(9, 1, 1), "N", "Load on each bolt"), out("other", "[1, 2]")}));
  EXPECT_EQ(one->title, "The computed load on each bolt");
  EXPECT_EQ(one->caption, "Every entry of load as computed for your inputs (9 entries: 1, 2, 3, 4, 5, 6, 7, 8, ...).");
  const auto eight = series_figure(data_of({out("load", list(8, 1, 1))}));
  EXPECT_TRUE(eight->caption.ends_with(": 1, 2, 3, 4, 5, 6, 7, 8)."));

  // Builds a JSON list of 40 strings, one for each load, which the figure uses as bar names.
  std::string names = "[";
  for (int i = 0; i < 40; ++i) names += std::string(i ? ", " : "") + "\"bolt number " + std::to_string(i) + "\"";
  names += "]";
  const auto forty = series_figure(data_of({out("load", list(40, 1, 1)), out("bolt", names)}));
  EXPECT_EQ(count(forty->body, "<rect class=\"tqp-b\""), 40u);
  EXPECT_EQ(texts(forty->body, "<text class=\"tqp-t\" x=\"101.1\"")[0], "bol...");  // 10 characters, then 6 under 40 bars
  // Without a list of names the bars are numbered, starting at 1 and not at 0.
  const auto numbered = series_figure(data_of({out("load", list(40, 1, 1))}));
  EXPECT_EQ(texts(numbered->body, "<text class=\"tqp-t\" x=\"101.1\"")[0], "1");

  // One entry more than the 40 bars above switches the drawing to a line with a dot for each
  // entry, and the horizontal axis is then titled Entry.
  const auto lines = series_figure(data_of({out("load", list(41, 1, 1))}));
  EXPECT_EQ(count(lines->body, "<rect class=\"tqp-b"), 0u);
  EXPECT_EQ(count(lines->body, "<circle class=\"tqp-d\""), 41u);
  EXPECT_NE(lines->body.find(">Entry</text>"), std::string::npos);
}

TEST(SeriesFigure, ThroughTheSolveCore) {
  // Here the lists come from solving a toy capability instead of from handwritten text. The input
  // n of 12 sets the number of stations, hence 12 points in the caption and 12 stems.
  toy_model::Request profile{"toy_series", {{"n", toy_model::text("12")}}};
  const auto draft = series_figure(profile.data());
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "Speed at each station against distance along the duct");
  EXPECT_EQ(draft->caption, "The computed u plotted against x (12 points, from your inputs).");
  EXPECT_EQ(stems(draft->body).size(), 12u);
  figure_check::expect_draft_renders("series-solved", draft->title, draft->caption, draft->body);
}
