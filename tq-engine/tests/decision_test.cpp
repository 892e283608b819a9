// The decision map: the category of the answer over a grid of two swept quantities, declined when
// the budget is small, when the answer never changes category or changes among too many.
#include <gtest/gtest.h>

#include <cmath>

#include "figure_check.h"
#include "figures_decision.h"
#include "generic_fixture.h"
#include "svg_probe.h"
#include "toy_model.h"

using namespace tq;
using generic_fixture::out;
using generic_fixture::Texts;
using generic_fixture::ToyCapability;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::texts;

namespace {

// With a stated value of 1 and this lower bound, a sweep runs from 0.3 to 1.75.
SweepCandidate candidate(std::string name, std::string phrase, std::string unit) {
  SweepCandidate c;
  c.name = std::move(name);
  c.phrase = std::move(phrase);
  c.unit = std::move(unit);
  c.stated = 1;
  c.lower = 0.3;  // so the stated value falls between the positions of every grid size here
  return c;
}

// The flow regime from the product of speed and size.
ToyCapability regimes() {
  // Both inputs are 1, so the base product is 1: transitional, with Re = 2000, the same answer
  // that data_of supplies. The limits 0.8 and 1.5 leave room on both sides for the other two
  // regimes within the swept range.
  ToyCapability cap;
  cap.inputs = {{"v", "1"}, {"d", "1"}};
  cap.compute = [](const Texts& in) -> std::optional<std::vector<OutputEntry>> {
    const double r = std::stod(in.at("v")) * std::stod(in.at("d"));
    const char* regime = r < 0.8 ? "laminar" : r < 1.5 ? "transitional" : "turbulent";
    // Outputs are JSON texts, so the regime needs quotes of its own to be a string.
    return std::vector<OutputEntry>{out("Re", std::to_string(r * 2000)), out("regime", std::string("\"") + regime + "\"", "", "Flow regime")};
  };
  return cap;
}

// The regime is passed as JSON, quotes included; a bare 3 is a number and so names no category.
GenericFigureData data_of(std::string regime = "\"transitional\"") {
  GenericFigureData d;
  d.outputs = {out("Re", "2000"), out("regime", regime, "", "Flow regime")};
  d.marker_note = "Re = 2000";
  return d;
}

struct Grid {
  SweepCandidate first = candidate("v", "flow speed", "m/s");
  SweepCandidate second = candidate("d", "pipe size", "m");
  // The figure takes the output to colour by from its first candidate, the one along x, so the
  // second needs none.
  Grid() { first.text_output = "regime"; }
};

}  // namespace

TEST(DecisionMap, PickEvenlyKeepsBothEnds) {
  // Nine values thinned to five keep every second one, ends included. A list already short enough
  // comes back unchanged.
  EXPECT_EQ(pick_evenly({0, 1, 2, 3, 4, 5, 6, 7, 8}, 5), (std::vector<double>{0, 2, 4, 6, 8}));
  EXPECT_EQ(pick_evenly({0, 1, 2, 3}, 5), (std::vector<double>{0, 1, 2, 3}));
  // A boolean output counts as a category and is worded yes or no. Without a name, or with a name
  // that is not among the outputs, there is no category.
  EXPECT_EQ(output_category_text({out("ok", "true")}, "ok"), "yes");
  EXPECT_FALSE(output_category_text({out("ok", "true")}, std::nullopt));
  EXPECT_FALSE(output_category_text({out("ok", "true")}, "missing"));
}

TEST(DecisionMap, GridSideFromTheBudget) {
  struct Case {
    std::uint64_t left;
    std::size_t side;
  };
  // The sides fit the whole part of the square root of 0.6 x left, held between 5 and 11: 200
  // gives 120 and side 10, 202 gives 121.2 and side 11, and 41 gives 24.6, raised to 5. Below 25
  // not even a 5 x 5 grid can be paid for, and nothing is solved.
  for (const Case c : {Case{24, 0}, Case{25, 5}, Case{41, 5}, Case{60, 6}, Case{100, 7}, Case{200, 10}, Case{202, 11},
                       Case{400, 11}}) {
    ToyCapability cap = regimes();
    cap.left = c.left;
    const Grid g;
    const auto draft = decision_map_figure(cap.sampler(), data_of(), g.first, g.second);
    EXPECT_EQ(draft.has_value(), c.side > 0) << c.left;
    EXPECT_EQ(cap.asked.size(), c.side * c.side) << c.left;
  }
}

TEST(DecisionMap, CellsColouredByCategoryWithRingAndLegend) {
  ToyCapability cap = regimes();
  const Grid g;
  const auto draft = decision_map_figure(cap.sampler(), data_of(), g.first, g.second);
  ASSERT_TRUE(draft);
  EXPECT_EQ(cap.asked[0].at("v"), "0.3");
  EXPECT_EQ(cap.asked[0].at("d"), "0.3");
  EXPECT_EQ(cap.asked[1].at("d"), "0.3");  // x runs fastest
  EXPECT_EQ(count(draft->body, "<rect class=\"tqp-b"), 121u + 3u);  // every cell, and three legend swatches
  // Swatches read in the reverse of the order in which the categories are met, so laminar, found
  // in the very first cell, stands last.
  EXPECT_EQ(texts(draft->body, "<text class=\"tqp-lt\""), (std::vector<std::string>{"turbulent", "transitional", "laminar"}));
  const auto ring = elements(draft->body, "<circle class=\"tqp-k\"");
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(attr(ring[0], "r"), "8");
  // Axis labels use the phrase with its unit, while the title and caption use the input names.
  EXPECT_NE(draft->body.find(">Flow speed (m/s)</text>"), std::string::npos);
  EXPECT_NE(draft->body.find(">Pipe size (m)</text>"), std::string::npos);
  EXPECT_EQ(draft->title, "Flow regime over v and d");
  EXPECT_EQ(draft->caption,
            "Flow regime for 121 11 x 11 combinations of v and d around your inputs (the other inputs as entered); the "
            "ring marks your inputs, which give transitional. Blank cells admit no answer.");
  figure_check::expect_draft_renders("decision-map", draft->title, draft->caption, draft->body);

  // When the base answer has no category text the map is still drawn, and the caption leaves its
  // place empty.
  const auto unnamed = decision_map_figure(regimes().sampler(), data_of("3"), g.first, g.second);
  ASSERT_TRUE(unnamed);
  EXPECT_NE(unnamed->caption.find("which give . Blank cells admit no answer."), std::string::npos);
}

TEST(DecisionMap, CellsSpanHalfwayToTheirNeighbours) {
  ToyCapability cap = regimes();
  Grid g;
  // Uneven positions make the midpoints visible: the borders lie at 1.5 and 3, and the outer cells
  // reach as far outward as they do inward.
  g.first.values = std::vector<double>{1, 2, 4};
  g.first.stated = 2;
  g.first.lower.reset();
  const auto draft = decision_map_figure(cap.sampler(), data_of(), g.first, g.second);
  ASSERT_TRUE(draft);
  // As x runs fastest, the first three cells are the bottom row from left to right.
  const auto cells = elements(draft->body, "<rect class=\"tqp-b");
  // Along x: [0.5, 1.5] cut at the frame, [1.5, 3], [3, 5] cut at the frame; the axis runs 0.82..4.18.
  EXPECT_EQ(attr(cells[0], "x"), "96.0");
  // The frame spans x = 96 to 504, 408 wide, for an axis 3.36 long. The first cell shows only 0.82
  // to 1.5, so it is 408 x 0.68 / 3.36, about 82.6 wide.
  EXPECT_EQ(attr(cells[0], "width"), svg_num(408 * (1.5 - 0.82) / 3.36));
  EXPECT_EQ(attr(cells[1], "x"), svg_num(96 + 408 * (1.5 - 0.82) / 3.36));
  EXPECT_EQ(attr(cells[2], "width"), svg_num(504 - (96 + 408 * (3 - 0.82) / 3.36)));
}

TEST(DecisionMap, DeclinedForOneCategoryTooManyOrTooFewCells) {
  const Grid g;
  // One category everywhere would be a map of a single colour, so no figure comes back.
  ToyCapability uniform = regimes();
  uniform.compute = [](const Texts&) -> std::optional<std::vector<OutputEntry>> {
    return std::vector<OutputEntry>{out("regime", "\"laminar\"")};
  };
  EXPECT_FALSE(decision_map_figure(uniform.sampler(), data_of(), g.first, g.second));

  ToyCapability many = regimes();
  int calls = 0;
  many.compute = [&](const Texts&) -> std::optional<std::vector<OutputEntry>> {
    // The repeated "a" separates cells from categories: the fifth distinct letter, e, arrives at
    // the sixth cell. The index is held at 6, the last element, so further calls would stay inside
    // the array.
    static const char* order[] = {"a", "b", "a", "c", "d", "e", "a"};
    return std::vector<OutputEntry>{out("regime", std::string("\"") + order[std::min(calls++, 6)] + "\"")};
  };
  EXPECT_FALSE(decision_map_figure(many.sampler(), data_of(), g.first, g.second));
  EXPECT_EQ(many.asked.size(), 6u);  // stopped as soon as a fifth category turned up

  // Three columns by five rows make 15 cells. Seven answers are less than half and are declined,
  // although they already hold laminar and turbulent; the eighth, at v = 1 and d = 1, adds
  // transitional and tips the balance.
  for (int answered : {7, 8}) {
    ToyCapability sparse = regimes();
    sparse.left = 25;
    int n = 0;
    // The counter rises for unanswered cells as well, so exactly the first cells in visiting order
    // are answered.
    sparse.compute = [&, inner = sparse.compute](const Texts& in) { return n++ < answered ? inner(in) : std::nullopt; };
    SweepCandidate first = g.first;
    first.values = std::vector<double>{0.3, 2};  // with the stated 1: three columns, three categories
    const auto draft = decision_map_figure(sparse.sampler(), data_of(), first, g.second);
    EXPECT_EQ(draft.has_value(), answered == 8) << answered;
    if (draft) {
      EXPECT_EQ(count(draft->body, "<rect class=\"tqp-b"), 8u + 3u);  // the answered cells and the legend
    }
  }

  Grid no_output;
  // With no category output named on the first candidate there is nothing to colour by.
  no_output.first.text_output.reset();
  EXPECT_FALSE(decision_map_figure(regimes().sampler(), data_of(), no_output.first, no_output.second));
}

TEST(DecisionMap, ThroughTheSolveCore) {
  toy_model::Request flow{"toy_regime", {{"v", toy_model::text("0.003 m/s")}, {"d", toy_model::text("1 m")}}};
  flow.left = 60;
  SweepCandidate v = candidate("v", "flow speed", "m/s");
  v.stated = 0.003;
  // The typed unit goes into every swept text, in the form the request itself uses, "0.003 m/s".
  v.typed_unit = "m/s";
  // The helper's bound of 0.3 would lie far above the stated 0.003 and push the sweep away from
  // it.
  v.lower = 0;
  v.text_output = "regime";
  SweepCandidate d = candidate("d", "pipe size", "m");
  d.typed_unit = "m";
  // Without the bound of 0.3 the range is 0.25 to 1.75, even about 1, so the middle one of five
  // positions is the stated value and no sixth is added.
  d.lower = 0;
  const auto draft = decision_map_figure(flow.sampler(), flow.data(), v, d);
  ASSERT_TRUE(draft);
  // A 6 x 6 budget; each sweep's five positions already hold its stated value.
  EXPECT_EQ(flow.solves, 25u);
  EXPECT_TRUE(draft->caption.ends_with("which give transitional. Blank cells admit no answer."));
  figure_check::expect_draft_renders("decision-solved", draft->title, draft->caption, draft->body);
}
