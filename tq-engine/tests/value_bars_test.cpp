// The value bars figure: the first result that is a table of named numbers, one bar per member.
#include <gtest/gtest.h>

#include "figure_check.h"
#include "figures_value_bars.h"
#include "generic_fixture.h"
#include "svg_probe.h"
#include "toy_model.h"

using namespace tq;
using generic_fixture::out;
using svg_probe::count;
using svg_probe::texts;

namespace {

// No primary name or inputs are set, so these tests show that the figure can be built from the
// outputs alone.
GenericFigureData data_of(std::vector<OutputEntry> outputs) {
  GenericFigureData d;
  d.outputs = std::move(outputs);
  d.marker_note = "k = 45 W/(m K)";
  return d;
}

// Gives an object of n numbers counting from 1: members(2) is {"m0": 1, "m1": 2}.
std::string members(int n) {
  std::string s = "{";
  for (int i = 0; i < n; ++i) s += std::string(i ? ", " : "") + "\"m" + std::to_string(i) + "\": " + std::to_string(i + 1);
  return s + "}";
}

}  // namespace

// The second argument is the least number of members. Three outputs are passed over before k: one
// has a single member, one is a complex number in re and im, and one has 31 members where 30 is
// still accepted. In k the text member "note" gets no bar.
TEST(ValueBars, FirstTableOfNamedNumbers) {
  const auto draft = value_bars_figure(
      data_of({out("single", R"({"only": 1})"), out("z", R"({"re": 1, "im": 2})"), out("many", members(31)),
               out("k", R"({"carbon steel": 45, "note": "approx", "copper": 390.25})", "W/(m K)", "Thermal conductivity")}),
      2);
  ASSERT_TRUE(draft);
  EXPECT_EQ(count(draft->body, "<rect class=\"tqp-b\""), 2u);
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-t\" x=\"198"), (std::vector<std::string>{"carbon..."}));
  EXPECT_NE(draft->body.find(">Thermal conductivity (W/(m K))</text>"), std::string::npos);
  EXPECT_EQ(draft->title, "The computed thermal conductivity");
  // 390.25 lies exactly halfway between two four-digit values and is expected as 390.2, not 390.3.
  EXPECT_EQ(draft->caption, "Thermal conductivity for your inputs: carbon steel 45, copper 390.2.");
  figure_check::expect_draft_renders("value-bars", draft->title, draft->caption, draft->body);

  // Lowering the minimum to 1 admits the table refused above. Without a description the caption
  // falls back to the output name with a capital.
  const auto one = value_bars_figure(data_of({out("single", R"({"only": 1})")}), 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(count(one->body, "<rect class=\"tqp-b\""), 1u);
  EXPECT_EQ(one->caption, "Single for your inputs: only 1.");
  EXPECT_TRUE(value_bars_figure(data_of({out("many", members(30))}), 2));
}

TEST(ValueBars, NothingWithoutSuchATable) {
  EXPECT_FALSE(value_bars_figure(data_of({out("single", R"({"only": 1})"), out("z", R"({"re": 1, "im": 2})")}), 2));
  // Dropping the text member leaves one number, below the minimum of two, and a plain array has no
  // names for its bars.
  EXPECT_FALSE(value_bars_figure(data_of({out("text", R"({"a": "x", "b": 1})"), out("n", "[1, 2]")}), 2));
  // 1e999 is beyond the range of a double, so it cannot be given a bar.
  EXPECT_FALSE(value_bars_figure(data_of({out("inf", R"({"a": 1e999, "b": 1})")}), 2));
  EXPECT_FALSE(value_bars_figure(data_of({}), 1));
}

TEST(ValueBars, ThroughTheSolveCore) {
  toy_model::Request table{"toy_table", {{"t", toy_model::text("2")}}};
  // Only the answer is passed, with no sampler, so this figure costs no further solves.
  const auto draft = value_bars_figure(table.data(), 2);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed thermal conductivity");
  EXPECT_EQ(draft->caption, "Thermal conductivity for your inputs: steel 90, copper 780.");
  figure_check::expect_draft_renders("value-bars-solved", draft->title, draft->caption, draft->body);
}
