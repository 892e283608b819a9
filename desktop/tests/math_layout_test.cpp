// Layout boxes, text runs and groups: class ascents and descents, operator gaps in and out of
// display, word and punctuation spaces, spaces in ems, and what append_box moves.
#include <gtest/gtest.h>

#include "math_box.h"
#include "math_stub_fonts.h"

namespace velkor::math {
namespace {

using testing::items_of;
using testing::runs_of;
using testing::style_at;
using testing::tree;

constexpr Color32 ink = {10, 20, 30, 255};

class MathLayout : public ::testing::Test {
 protected:
  MathBox lay(std::string_view json, MathStyle style) {
    return layout_math_node(context, tree(json), style);
  }
  // Left edges of the group's runs, in order.
  std::vector<float> run_lefts(const MathBox& box) {
    std::vector<float> xs;
    for (const MathText* run : items_of<MathText>(box)) xs.push_back(run->pos.x);
    return xs;
  }
  testing::StubFonts fonts;
  MathContext context{fonts, ink, ink};
};

TEST_F(MathLayout, TextRunsSitOnTheBaselineWithClassExtents) {
  struct Case {
    const char* text;
    float ascent, descent;
  };
  const Case cases[] = {{"ag", 0.54f, 0.22f}, {"T", 0.74f, 0.02f}, {"", 0.54f, 0.02f},
                        {"x", 0.54f, 0.02f},  {"2", 0.74f, 0.02f}, {"Δ", 0.74f, 0.02f},
                        {"ρ", 0.54f, 0.22f},  {"(", 0.74f, 0.22f}, {"∫", 0.74f, 0.22f},
                        {",", 0.54f, 0.22f},  {"ℓ", 0.74f, 0.02f}};
  for (const Case& c : cases) {
    MathBox box = layout_text_run(fonts, c.text, family_math, 20, ink);
    EXPECT_FLOAT_EQ(box.ascent, c.ascent * 20) << c.text;
    EXPECT_FLOAT_EQ(box.descent, c.descent * 20) << c.text;
    EXPECT_FALSE(box.slanted);
  }
  MathBox word = layout_text_run(fonts, "ab", family_math, 20, ink);
  EXPECT_FLOAT_EQ(word.width, 20);
  EXPECT_FLOAT_EQ(std::get<MathText>(word.items[0]).pos.y, -16);  // the stub's baseline
  MathBox empty = layout_text_run(fonts, "", family_math, 20, ink);
  EXPECT_FLOAT_EQ(std::get<MathText>(empty.items[0]).pos.y, -0.93f * 20);
  EXPECT_FALSE(std::get<MathText>(empty.items[0]).run->has_glyph);
}

TEST_F(MathLayout, KindsPickFamilySizeAndSlant) {
  MathBox x = lay(R"j(["i","x"])j", style_at(20));
  EXPECT_TRUE(x.slanted);
  EXPECT_EQ(std::get<MathText>(x.items[0]).run->family, "math-it");
  EXPECT_FALSE(lay(R"j(["i","Re"])j", style_at(20)).slanted);
  EXPECT_FALSE(lay(R"j(["g",[["i","x"]]])j", style_at(20)).slanted);
  EXPECT_EQ(std::get<MathText>(lay(R"j(["k","v"])j", style_at(20)).items[0]).run->family, "math-bf");
  EXPECT_EQ(std::get<MathText>(lay(R"j(["r","ln"])j", style_at(20)).items[0]).run->family, "math");

  MathBox prose = lay(R"j(["t","air"])j", style_at(20));
  const TextRun& run = *std::get<MathText>(prose.items[0]).run;
  EXPECT_EQ(run.family, "prose");
  EXPECT_FLOAT_EQ(run.size, 18.8f);

  MathBox unknown = lay(R"j(["Z","x"])j", style_at(20));
  EXPECT_TRUE(unknown.items.empty());
  EXPECT_EQ(unknown.width, 0);
}

TEST_F(MathLayout, SpacesAreEms) {
  EXPECT_FLOAT_EQ(lay(R"j(["s",0.17])j", style_at(21)).width, 3.57f);
  EXPECT_FLOAT_EQ(lay(R"j(["s","wide"])j", style_at(21)).width, 0);
  // A negative space pulls what follows back by an em.
  MathBox box = lay(R"j(["g",[["n","1"],["s",-1],["n","2"]]])j", style_at(20));
  EXPECT_EQ(run_lefts(box), (std::vector<float>{0, -10}));
  EXPECT_FLOAT_EQ(box.width, 0);
}

TEST_F(MathLayout, BinaryOperatorGapsInAndOutOfDisplay) {
  // "2" is 10 wide at 20 points: + stands 4.4 from both neighbours.
  MathBox display = lay(R"j(["g",[["n","2"],["o","+"],["n","2"]]])j", style_at(20));
  std::vector<float> xs = run_lefts(display);
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_FLOAT_EQ(xs[1], 10 + 4.4f);
  EXPECT_FLOAT_EQ(xs[2], 10 + 4.4f + 10 + 4.4f);
  EXPECT_FLOAT_EQ(display.width, 30 + 8.8f);

  // A group at 14.2 under a top size of 20 is not display: the gaps shrink by 0.6.
  MathBox text = lay(R"j(["g",[["n","2"],["o","+"],["n","2"]]])j", {14.2f, 20, false});
  const float gap = 0.22f * 14.2f * 0.6f;
  xs = run_lefts(text);
  EXPECT_NEAR(xs[1] - 7.1f, gap, 1e-5);
  EXPECT_NEAR(xs[2] - xs[1] - 7.1f, gap, 1e-5);
  // The display flag alone is enough.
  EXPECT_NEAR(run_lefts(lay(R"j(["g",[["n","2"],["o","+"],["n","2"]]])j", {14.2f, 20, true}))[1], 7.1f + 0.22f * 14.2f, 1e-5);
}

TEST_F(MathLayout, UnaryOperatorsAndRelations) {
  struct Case {
    const char* json;
    std::vector<float> lefts;
  };
  // Each character is 10 wide at 20 points; a binary gap is 4.4, a relation's 5.6.
  const Case cases[] = {
      {R"j(["g",[["o","−"],["n","1"]]])j", {0, 10}},
      {R"j(["g",[["r","("],["o","−"],["n","1"]]])j", {0, 10, 20}},
      {R"j(["g",[["r",")"],["o","−"],["n","1"]]])j", {0, 14.4f, 28.8f}},
      {R"j(["g",[["n","1"],["o","−"],["o","−"],["n","1"]]])j", {0, 14.4f, 28.8f, 38.8f}},
      {R"j(["g",[["n","1"],["o","="],["n","2"]]])j", {0, 15.6f, 31.2f}},
      {R"j(["g",[["o","="],["n","2"]]])j", {5.6f, 21.2f}},
      {R"j(["g",[["n","1"],["o","<="],["n","2"]]])j", {0, 15.6f, 41.2f}},
      {R"j(["g",[["p",","],["o","+"],["n","2"]]])j", {0, 13.4f, 23.4f}},
      {R"j(["g",[["n","1"],["o",""],["n","2"]]])j", {0, 15.6f, 21.2f}},
  };
  for (const Case& c : cases) {
    std::vector<float> xs = run_lefts(lay(c.json, style_at(20)));
    ASSERT_EQ(xs.size(), c.lefts.size()) << c.json;
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.lefts[i], 1e-4) << c.json << " run " << i;
  }
  // Outside a group an operator is a bare run.
  EXPECT_FLOAT_EQ(lay(R"j(["o","="])j", style_at(20)).width, 10);
}

TEST_F(MathLayout, WordsAndPunctuationSpacing) {
  struct Case {
    const char* json;
    std::vector<float> lefts;
  };
  const Case cases[] = {
      // 0.2 em before "ln" after a number and after it before an italic symbol.
      {R"j(["g",[["n","2"],["r","ln"],["i","x"]]])j", {0, 14, 38}},
      {R"j(["g",[["r","ln"],["r","("],["i","x"],["r",")"]]])j", {0, 20, 30, 40}},
      {R"j(["g",[["r",")"],["r","ln"]]])j", {0, 14}},
      // One character, or a digit among letters, is not a word.
      {R"j(["g",[["n","2"],["r","Δ"],["i","x"]]])j", {0, 10, 20}},
      {R"j(["g",[["n","2"],["r","x2"],["i","x"]]])j", {0, 10, 30}},
      {R"j(["g",[["i","x"],["p",","],["i","y"]]])j", {0, 10, 23.4f}},
  };
  for (const Case& c : cases) {
    std::vector<float> xs = run_lefts(lay(c.json, style_at(20)));
    ASSERT_EQ(xs.size(), c.lefts.size()) << c.json;
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.lefts[i], 1e-4) << c.json << " run " << i;
  }
  // Word and punctuation spaces keep their size outside display.
  MathBox text = lay(R"j(["g",[["i","x"],["p",","],["i","y"]]])j", {10, 20, false});
  EXPECT_NEAR(run_lefts(text)[2], 5 + 5 + 1.7f, 1e-5);
}

TEST_F(MathLayout, GroupsAndAppend) {
  MathBox empty = lay(R"j(["g",[]])j", style_at(20));
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.ascent, 0);
  EXPECT_EQ(empty.descent, 0);
  // Children that are not nodes are skipped.
  EXPECT_FLOAT_EQ(lay(R"j(["g",[5,["n","1"],"x"]])j", style_at(20)).width, 10);

  MathBox parent;
  parent.ascent = 3;
  MathBox child;
  child.items.push_back(MathRect{{0, -2}, {4, 0}});
  child.items.push_back(MathPolyline{{{0, 0}, {1, 1}}, 2});
  child.items.push_back(MathRing{{1, 1}, 5, 0.5f});
  child.ascent = 2;
  child.descent = 1;
  child.width = 4;
  append_box(parent, std::move(child), 10, -5);
  EXPECT_EQ(parent.width, 0);  // each construct sets its own
  EXPECT_FLOAT_EQ(parent.ascent, 7);
  EXPECT_FLOAT_EQ(parent.descent, 0);  // the child ends 4 above the baseline
  const auto& rect = std::get<MathRect>(parent.items[0]);
  EXPECT_EQ(rect.min, (MathPoint{10, -7}));
  EXPECT_EQ(rect.max, (MathPoint{14, -5}));
  EXPECT_EQ(std::get<MathPolyline>(parent.items[1]).points[1], (MathPoint{11, -4}));
  const auto& ring = std::get<MathRing>(parent.items[2]);
  EXPECT_EQ(ring.centre, (MathPoint{11, -4}));
  EXPECT_EQ(ring.radius, 5);
  EXPECT_EQ(ring.width, 0.5f);
}

}  // namespace
}  // namespace velkor::math
