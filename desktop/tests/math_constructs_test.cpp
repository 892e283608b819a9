// Fractions, roots, scripts with primes and big operators, measured with the stub fonts
// (characters half an em wide, baselines 0.8 em below the top of a line).
#include <gtest/gtest.h>

#include "math_box.h"
#include "math_stub_fonts.h"

namespace velkor::math {
namespace {

using testing::baseline_of;
using testing::items_of;
using testing::runs_of;
using testing::style_at;
using testing::tree;

constexpr Color32 ink = {0, 0, 0, 255};
// Absolute slack in points for positions that are sums of several float products, where the last
// digits depend on the order of adding.
constexpr float tol = 1e-4f;

// Each test lays out one JSON node with a fresh set of stub fonts. Lengths are in points, y grows
// downward and the baseline is at 0, so whatever stands above it has a negative y.
class MathConstructs : public ::testing::Test {
 protected:
  MathBox lay(std::string_view json, MathStyle style) { return layout_math_node(context, tree(json), style); }
  // Finds the i-th run with this text, counting from 0. It throws because a fatal gtest assertion
  // can't be used in a function that returns a value. The result refers to a run inside the box,
  // so the box must outlive its use.
  const MathText& run(const MathBox& box, std::string_view text, std::size_t i = 0) {
    std::vector<const MathText*> runs = runs_of(box, text);
    if (runs.size() <= i) throw std::runtime_error("no run " + std::string(text));
    return *runs[i];
  }
  // Must stay above context, which is built from it: members are initialised in the order of
  // declaration.
  testing::StubFonts fonts;
  MathContext context{fonts, ink, ink};
};

TEST_F(MathConstructs, FractionInDisplayAtTwentyOne) {
  MathBox box = lay(R"j(["f",["n","1"],["n","2"]])j", style_at(21));
  const MathText& num = run(box, "1");
  const MathText& den = run(box, "2");
  EXPECT_FLOAT_EQ(num.run->size, 21);
  EXPECT_FLOAT_EQ(den.run->size, 21);

  // Bar 1.155 thick, centred on the axis 6.3 above the baseline, inset 1.26 from both sides.
  auto bars = items_of<MathRect>(box);
  ASSERT_EQ(bars.size(), 1u);
  // One digit of 10.5 with 2.52 on each side gives 15.54. The digit's ascent, 0.74 of 21, happens
  // to be the same number, but the two are unrelated.
  const float width = 10.5f + 2 * 2.52f;
  EXPECT_FLOAT_EQ(box.width, width);
  EXPECT_NEAR(bars[0]->max.y - bars[0]->min.y, 1.155f, tol);
  EXPECT_NEAR((bars[0]->max.y + bars[0]->min.y) / 2, -6.3f, tol);
  EXPECT_NEAR(bars[0]->min.x, 1.26f, tol);
  EXPECT_NEAR(bars[0]->max.x, width - 1.26f, tol);

  // The numerator's bottom (descent 0.02 em) and the denominator's top (ascent 0.74 em) lie
  // 3.36 from the bar; both are centred.
  EXPECT_NEAR(bars[0]->min.y - (baseline_of(num) + 0.42f), 3.36f, tol);
  EXPECT_NEAR((baseline_of(den) - 15.54f) - bars[0]->max.y, 3.36f, tol);
  EXPECT_NEAR(num.pos.x, 2.52f, tol);
  // Adds up the stack from the baseline: axis, half the bar, gap, then the numerator's descent and
  // ascent, 26.1975 in all. The descent below starts from the same axis, so the 6.3 is subtracted
  // there, which gives 13.5975.
  EXPECT_NEAR(box.ascent, 6.3f + 0.5775f + 3.36f + 0.42f + 15.54f, tol);
  EXPECT_NEAR(box.descent, 0.5775f - 6.3f + 3.36f + 15.54f + 0.42f, tol);
  EXPECT_FALSE(box.slanted);
}

TEST_F(MathConstructs, FractionAtTextStyleAndItsBar) {
  MathBox box = lay(R"j(["f",["n","1"],["n","2"]])j", style_at(21, false));
  const MathText& num = run(box, "1");
  EXPECT_FLOAT_EQ(num.run->size, 0.71f * 21);
  auto bar = items_of<MathRect>(box)[0];
  // The gap of 2.1 is 0.1 of the outer size 21, while the numerator's descent follows its own
  // reduced size of 14.91. In display the gap is 3.36.
  EXPECT_NEAR(bar->min.y - (baseline_of(num) + 0.02f * 0.71f * 21), 2.1f, tol);

  MathBox small = lay(R"j(["f",["n","1"],["n","2"]])j", style_at(10));
  auto thin = items_of<MathRect>(small)[0];
  EXPECT_FLOAT_EQ(thin->max.y - thin->min.y, 1);  // 0.55 would be thinner than a point

  struct Case {
    const char* json;
    bool bar;
  };
  // Only the integer 0 removes the bar. The real 0.0, the string "0" and other strings keep it, so
  // the flag's type counts as well as its value.
  const Case flags[] = {{R"j(["f",["n","1"],["n","2"],0])j", false},
                        {R"j(["f",["n","1"],["n","2"],1])j", true},
                        {R"j(["f",["n","1"],["n","2"],0.0])j", true},
                        {R"j(["f",["n","1"],["n","2"],"junk"])j", true},
                        {R"j(["f",["n","1"],["n","2"],"0"])j", true}};
  // Without its bar a fraction keeps the same spacing.
  const MathBox plain = lay(R"j(["f",["n","1"],["n","2"]])j", style_at(21));
  for (const Case& c : flags) {
    MathBox f = lay(c.json, style_at(21));
    EXPECT_EQ(items_of<MathRect>(f).size(), c.bar ? 1u : 0u) << c.json;
    EXPECT_FLOAT_EQ(f.width, plain.width) << c.json;
    EXPECT_FLOAT_EQ(baseline_of(run(f, "1")), baseline_of(run(plain, "1"))) << c.json;
    EXPECT_FLOAT_EQ(baseline_of(run(f, "2")), baseline_of(run(plain, "2"))) << c.json;
  }

  // Nested at text style: 0.71 per level down to half the top size.
  MathBox nested = lay(R"j(["f",["f",["f",["n","1"],["n","2"]],["n","3"]],["n","4"]])j", style_at(21, false));
  EXPECT_FLOAT_EQ(run(nested, "4").run->size, 0.71f * 21);
  EXPECT_FLOAT_EQ(run(nested, "3").run->size, 0.71f * 0.71f * 21);
  // A third reduction would give 0.71 × 10.5861 = 7.516, which is below half of 21, so the size
  // stops at 10.5.
  EXPECT_FLOAT_EQ(run(nested, "1").run->size, 10.5f);
  // In display the parts keep the size; a fraction inside them takes the text-style form.
  MathBox inner = lay(R"j(["f",["f",["n","1"],["n","2"]],["n","3"]])j", style_at(21));
  EXPECT_FLOAT_EQ(run(inner, "3").run->size, 21);
  EXPECT_FLOAT_EQ(run(inner, "1").run->size, 0.71f * 21);
}

TEST_F(MathConstructs, RootAtTwentyOne) {
  MathBox box = lay(R"j(["q",["n","2"]])j", style_at(21));
  const float f = 15.54f + 3.36f;  // the radicand's ascent and 0.16 em
  const float w = 0.62f * 21;
  EXPECT_NEAR(run(box, "2").pos.x, 0.67f * 21, tol);
  EXPECT_NEAR(box.width, 10.5f + 0.78f * 21, tol);
  auto sign = items_of<MathPolyline>(box);
  ASSERT_EQ(sign.size(), 1u);
  EXPECT_FLOAT_EQ(sign[0]->width, 1.26f);
  // The stroke runs from the left edge up to a small hook at (2.34, -7.56), down to the foot at
  // (6.25, 1.26), up to (13.02, -18.9) and along the top to x = 25.62. The foot lies 0.84 below
  // the radicand's descent of 0.42.
  const std::vector<MathPoint> expected{{0, -0.3f * f},
                                        {0.18f * w, -0.4f * f},
                                        {0.48f * w, 0.42f + 0.84f},
                                        {w, -f},
                                        {w + 10.5f + 2.1f, -f}};
  ASSERT_EQ(sign[0]->points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(sign[0]->points[i].x, expected[i].x, tol) << i;
    EXPECT_NEAR(sign[0]->points[i].y, expected[i].y, tol) << i;
  }
  EXPECT_NEAR(box.ascent, f + 1.26f, tol);
  EXPECT_NEAR(box.descent, 1.26f, tol);
}

TEST_F(MathConstructs, RootIndexMovesTheRadicalOnlyWhenWide) {
  // The index is set twice reduced: 0.71 × 14.91 = 10.5861.
  const float index_size = 0.71f * 0.71f * 21;
  MathBox wide = lay(R"j(["q",["i","x"],["n","3"]])j", style_at(21));
  EXPECT_NEAR(run(wide, "3").run->size, index_size, tol);
  // The index is 5.293 wide and 0.35 of the sign, 4.557, is free for it, so the whole radical
  // moves right by the remaining 0.736.
  const float shift = 0.5f * index_size - 0.35f * 0.62f * 21;
  EXPECT_NEAR(items_of<MathPolyline>(wide)[0]->points[0].x, shift, tol);
  EXPECT_NEAR(wide.width, 10.5f + 0.62f * 21 + shift + 0.16f * 21, tol);

  // With narrower characters the index takes 0.3 × 10.5861 = 3.176, less than the free 4.557. The
  // difference is negative and must be held at 0, or the radical would start left of the box.
  testing::StubFonts narrow_fonts(0.3f);
  MathContext narrow{narrow_fonts, ink, ink};
  MathBox box = layout_math_node(narrow, tree(R"j(["q",["i","x"],["n","3"]])j"), style_at(21));
  EXPECT_FLOAT_EQ(items_of<MathPolyline>(box)[0]->points[0].x, 0);
}

TEST_F(MathConstructs, ScriptsLeanWithASlantedBase) {
  MathBox italic = lay(R"j(["^",["i","x"],["n","2"]])j", style_at(21));
  EXPECT_NEAR(run(italic, "2").pos.x, 10.5f + 0.06f * 21, tol);
  // The raise here is 0.42 em, or 8.82. The ascent of x less the axis height would give only 11.34
  // - 6.3 = 5.04; the taller M in the next test exceeds 8.82 and sets the raise itself.
  EXPECT_NEAR(baseline_of(run(italic, "2")), -0.42f * 21, tol);
  EXPECT_NEAR(italic.width, 10.5f + 1.26f + 0.5f * 14.91f + 0.84f, tol);
  EXPECT_FALSE(italic.slanted);
  MathBox upright = lay(R"j(["^",["n","2"],["n","2"]])j", style_at(21));
  // Base and script have the same text, so index 1 picks the script, the second run laid out.
  EXPECT_NEAR(run(upright, "2", 1).pos.x, 10.5f + 0.02f * 21, tol);

  MathBox sub = lay(R"j(["_",["i","C"],["g",[["i","L"]]]])j", style_at(21));
  // A subscript keeps the small gap of 0.42 although its base C is slanted; the extra lean is for
  // superscripts only.
  EXPECT_NEAR(run(sub, "L").pos.x, 10.5f + 0.42f, tol);
  EXPECT_NEAR(baseline_of(run(sub, "L")), 0.18f * 21, tol);
}

TEST_F(MathConstructs, BothScriptsKeepTheirDistance) {
  // The node lists the base, then the subscript, then the superscript, so "1" is the lower script
  // and "2" the upper.
  MathBox box = lay(R"j(["^_",["i","M"],["g",[["n","1"]]],["g",[["n","2"]]]])j", style_at(21));
  const float script = 0.71f * 21;
  const float sup_bottom = baseline_of(run(box, "2")) + 0.02f * script;
  const float sub_top = baseline_of(run(box, "1")) - 0.74f * script;
  // With these sizes the gap is -5.7834 + 8.9418 = 3.1584, above the minimum of 2.52, so the check
  // is a lower bound and not an equality.
  EXPECT_GE(sub_top - sup_bottom, 0.12f * 21 - tol);
  EXPECT_NEAR(baseline_of(run(box, "2")), -(15.54f - 6.3f), tol);  // raised by the base's ascent
  EXPECT_NEAR(baseline_of(run(box, "1")), 0.25f * 21, tol);
}

TEST_F(MathConstructs, Primes) {
  MathBox f = lay(R"j(["^",["i","f"],["r","′"]])j", style_at(21));
  ASSERT_EQ(items_of<MathText>(f).size(), 2u);
  const MathText& prime = run(f, "′");
  // A prime is set at 0.92 of the size, not at the 0.71 of other scripts, and is raised by only
  // 0.06 em. It also adds no space behind it, so the box ends where the prime does.
  EXPECT_FLOAT_EQ(prime.run->size, 0.92f * 21);
  EXPECT_NEAR(prime.pos.x, 10.5f + 0.17f * 21, tol);
  EXPECT_NEAR(baseline_of(prime), -0.06f * 21, tol);
  EXPECT_NEAR(f.width, 10.5f + 0.17f * 21 + 0.5f * 0.92f * 21, tol);

  MathBox both = lay(R"j(["^",["i","f"],["g",[["r","″"],["n","2"]]]])j", style_at(21));
  const float after_prime = 10.5f + 0.17f * 21 + 0.5f * 0.92f * 21;
  EXPECT_NEAR(run(both, "″").pos.x, 10.5f + 0.17f * 21, tol);
  EXPECT_NEAR(run(both, "2").pos.x, after_prime + 0.02f * 21, tol);  // no longer slanted
}

TEST_F(MathConstructs, BigOperatorsInDisplay) {
  // A sum in display: limits centred above and below the enlarged glyph.
  MathBox sum = lay(R"j(["^_",["L","∑",["n","7"],null],["n","1"],["n","9"]])j", style_at(21));
  EXPECT_TRUE(runs_of(sum, "7").empty());  // the operator node's own limits give way
  const MathText& sigma = run(sum, "∑");
  EXPECT_FLOAT_EQ(sigma.run->size, 1.45f * 21);
  // Here d and c are the glyph's extents above and below its own baseline, 23.4465 and 7.6125, and
  // k = 1.617 lowers that baseline. The glyph then spans -21.8295 to 9.2295, whose middle is the
  // axis at -6.3.
  const float d = 0.77f * 21 * 1.45f, c = 0.25f * 21 * 1.45f, k = (d - c) / 2 - 0.3f * 21;
  EXPECT_NEAR(baseline_of(sigma), k, tol);
  const float g = 0.5f * 1.45f * 21, script = 0.71f * 21;
  EXPECT_NEAR(run(sum, "1").pos.x, (g - 0.5f * script) / 2, tol);
  EXPECT_NEAR(run(sum, "9").pos.x, (g - 0.5f * script) / 2, tol);
  // The limits are placed from the shifted glyph's edges, each 2.52 away. The lower one is
  // measured to its top and the upper one to its bottom, hence the ascent of 0.74 here and the
  // descent of 0.02 in the next check.
  EXPECT_NEAR(baseline_of(run(sum, "1")), c + k + 0.12f * 21 + 0.74f * script, tol);
  EXPECT_NEAR(baseline_of(run(sum, "9")), -(d - k + 0.12f * 21 + 0.02f * script), tol);
  EXPECT_NEAR(sum.width, g + 2.1f, tol);

  // Outside display the sum takes its limits at the side.
  MathBox side = lay(R"j(["L","∑",["n","0"],null])j", style_at(21, false));
  EXPECT_FLOAT_EQ(run(side, "∑").run->size, 1.1f * 21);
  EXPECT_NEAR(run(side, "0").pos.x, 0.5f * 1.1f * 21, tol);
}

TEST_F(MathConstructs, IntegralsTakeSideLimits) {
  MathBox box = lay(R"j(["L","∫",["n","0"],["n","1"]])j", style_at(21));
  const MathText& sign = run(box, "∫");
  EXPECT_FLOAT_EQ(sign.run->size, 1.75f * 21);
  const float u = 0.5f * 1.75f * 21;
  const float d = 0.93f * 1.75f * 21, c = 0.26f * 1.75f * 21, k = (d - c) / 2 - 6.3f;
  const float script = 0.71f * 21;
  EXPECT_NEAR(run(box, "1").pos.x, u, tol);
  // The lower limit is pulled back 3.78 under the sign, while the upper one starts at the sign's
  // right edge. With equally wide limits the upper one therefore ends further right and decides
  // the width checked below.
  EXPECT_NEAR(run(box, "0").pos.x, u - 0.18f * 21, tol);
  EXPECT_NEAR(baseline_of(run(box, "1")), -((d - k) - 0.35f * 21 + 0.02f * script), tol);
  EXPECT_NEAR(baseline_of(run(box, "0")), 0.5f * 0.74f * script + c + k - 2.1f, tol);
  EXPECT_NEAR(box.width, 0.12f * 21 + u + 0.5f * script, tol);
  EXPECT_FLOAT_EQ(run(lay(R"j(["L","∫",null,null])j", style_at(21, false)), "∫").run->size, 1.25f * 21);
}

TEST_F(MathConstructs, NamedOperatorsCentreTheirLimits) {
  // Unlike a sum, a named operator keeps its size and its centred limit outside display, so both
  // passes expect the same numbers.
  for (bool display : {true, false}) {
    MathBox box = lay(R"j(["L","lim",["i","x"],null])j", style_at(21, display));
    const float script = 0.71f * 21;
    EXPECT_FLOAT_EQ(run(box, "lim").run->size, 21);
    EXPECT_NEAR(run(box, "x").pos.x, (31.5f - 0.5f * script) / 2, tol);
    // The limit hangs below the operator's descent of 0.42 with a gap of 2.52. Its own ascent is
    // that of a low letter, 0.54 × 14.91 = 8.0514, which puts its baseline at 10.9914.
    EXPECT_NEAR(baseline_of(run(box, "x")), 0.42f + 2.52f + 0.54f * script, tol);
    EXPECT_NEAR(box.width, 31.5f + 2.1f, tol);
  }
}

}  // namespace
}  // namespace velkor::math
