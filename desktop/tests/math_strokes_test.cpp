// Accents, delimiters and matrices: the strokes they draw and where their children go, measured
// with the stub fonts (characters half an em wide, baselines 0.8 em below the top of a line).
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

// Lays out accents, fenced bodies and matrices with half-em stub characters, then compares the
// resulting polylines, rectangles, discs, rings and text positions with hand-computed coordinates.
// Most tests parse a JSON tree through the fixture's lay() and pick shapes out of the box with
// items_of or runs_of; the delimiter table calls draw_stretchy_delimiter directly. The origin is
// the left end of the baseline and y grows downwards, so points above the baseline are negative.
// Lengths scale with the em, 21 points unless a test passes another size.
constexpr Color32 ink = {0, 0, 0, 255};
constexpr float tol = 1e-4f;

// The count is asserted first because the loop indexes both lists. A failed ASSERT leaves only
// this helper, so the calling test carries on; `what` tells which stroke was wrong.
void expect_points(const std::vector<MathPoint>& actual, const std::vector<MathPoint>& expected,
                   const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, tol) << what << " point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, tol) << what << " point " << i;
  }
}

class MathStrokes : public ::testing::Test {
 protected:
  // Returns the box by value. Keep it in a named variable before calling items_of or runs_of,
  // since their pointers lead into the box; the overloads for temporaries are deleted for that
  // reason.
  MathBox lay(std::string_view json, MathStyle style = style_at(21)) {
    return layout_math_node(context, tree(json), style);
  }
  // Must stay above context: members are initialised in the order of declaration, and context is
  // built from fonts.
  testing::StubFonts fonts;
  MathContext context{fonts, ink, ink};
};

TEST_F(MathStrokes, HatAndBarHalfWidths) {
  // Over a body 6.3 wide the half width is its floor 0.18 em.
  MathBox narrow = lay(R"j(["a","hat",["s",0.3]])j");
  // Accents start 0.1 em (2.1) above the body's ascent, and a space has ascent 0.
  const float o = 0 + 2.1f;
  // 0.45 of the body's width would be only 2.835, so the floor of 3.78 applies. The feet stand at
  // the accent's base and the apex 0.16 em (3.36) higher.
  expect_points(items_of<MathPolyline>(narrow)[0]->points,
                {{3.15f - 3.78f, -o}, {3.15f, -o - 3.36f}, {3.15f + 3.78f, -o}}, "hat");
  EXPECT_FLOAT_EQ(items_of<MathPolyline>(narrow)[0]->width, 1.05f);
  EXPECT_NEAR(narrow.ascent, o + 0.22f * 21, tol);
  // The hat runs from -0.63 to 6.93, past both ends of the body, but the box keeps the body's
  // width, so an accent does not push its neighbours away.
  EXPECT_FLOAT_EQ(narrow.width, 6.3f);

  // Over a single italic glyph the accent moves 1.68 right of the glyph's middle.
  MathBox italic = lay(R"j(["a","hat",["i","x"]])j");
  const auto& apex = items_of<MathPolyline>(italic)[0]->points[1];
  // The glyph is 10.5 wide, so its middle is 5.25 and the apex lands at 6.93. The 0.08 em shift
  // goes with a slanted body; the bodies in the other accent cases get none.
  EXPECT_NEAR(apex.x, 5.25f + 1.68f, tol);
  EXPECT_NEAR(apex.y, -(11.34f + 2.1f) - 3.36f, tol);
  EXPECT_FALSE(italic.slanted);

  struct Case {
    const char* json;
    float half_width;
  };
  // The spaces are 60 and 200 points wide. The half width is 0.45 of the body, 27 for the first;
  // for the second that would be 90, so the cap of 2 em, 42, applies.
  const Case bars[] = {{R"j(["a","bar",["s",2.857142857142857]])j", 27},
                       {R"j(["a","bar",["s",9.523809523809524]])j", 42}};
  for (const Case& c : bars) {
    const MathBox rect_box = lay(c.json);
    auto rect = items_of<MathRect>(rect_box)[0];
    EXPECT_NEAR((rect->max.x - rect->min.x) / 2, c.half_width, 1e-3) << c.json;
    EXPECT_NEAR(rect->max.y, -2.1f, tol);
    EXPECT_NEAR(rect->max.y - rect->min.y, 1.05f, tol);
  }
}

TEST_F(MathStrokes, DotsRingVectorAndWave) {
  // Body "1": 10.5 wide, ascent 15.54, so o = 17.64.
  const float cx = 5.25f, o = 17.64f, u = 1.68f;
  const MathBox discs_box = lay(R"j(["a","ddot",["n","1"]])j");
  auto discs = items_of<MathDisc>(discs_box);
  ASSERT_EQ(discs.size(), 2u);
  EXPECT_NEAR(discs[0]->centre.x, cx - 2.52f, tol);
  EXPECT_NEAR(discs[1]->centre.y, -o - 1.26f, tol);
  EXPECT_NEAR(discs[1]->radius, 1.155f, tol);
  const MathBox dot = lay(R"j(["a","dot",["n","1"]])j");
  EXPECT_EQ(items_of<MathDisc>(dot).size(), 1u);

  const MathBox ring_box = lay(R"j(["a","ring",["n","1"]])j");
  auto ring = items_of<MathRing>(ring_box);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_NEAR(ring[0]->centre.y, -o - 1.89f, tol);
  EXPECT_NEAR(ring[0]->radius, 1.68f, tol);
  EXPECT_NEAR(ring[0]->width, 0.84f, tol);

  const MathBox vec_box = lay(R"j(["a","vec",["n","1"]])j");
  auto vec = items_of<MathPolyline>(vec_box);
  ASSERT_EQ(vec.size(), 2u);
  // 0.45 × 10.5 = 4.725, above the 3.78 floor, so the body's width decides.
  const float hw = 4.725f;
  // The shaft runs one unit above the accent's base. The head's two barbs start 2.52 behind the
  // tip, one unit above and one below it, so the lower barb ends exactly on the base.
  expect_points(vec[0]->points, {{cx - hw, -o - u}, {cx + hw, -o - u}}, "vec shaft");
  expect_points(vec[1]->points, {{cx + hw - 2.52f, -o - 2 * u}, {cx + hw, -o - u}, {cx + hw - 2.52f, -o}},
                "vec head");

  for (const char* json : {R"j(["a","tilde",["n","1"]])j", R"j(["a","",["n","1"]])j"}) {
    const MathBox wave_box = lay(json);
    auto wave = items_of<MathPolyline>(wave_box);
    ASSERT_EQ(wave.size(), 1u) << json;
    // Thirteen points make twelve steps over one full period, so point 3 is the crest and point 9
    // the trough, each 1.26 from the middle line.
    ASSERT_EQ(wave[0]->points.size(), 13u) << json;
    EXPECT_NEAR(wave[0]->points[0].x, cx - hw, tol);
    EXPECT_NEAR(wave[0]->points[12].x, cx + hw, tol);
    EXPECT_NEAR(wave[0]->points[3].y, -o - u - 1.26f, tol);  // rising first
    EXPECT_NEAR(wave[0]->points[9].y, -o - u + 1.26f, tol);
  }
}

TEST_F(MathStrokes, PlainDelimitersAroundAShortBody) {
  MathBox box = lay(R"j(["d","(",")",["n","1"]])j");
  // The body is short enough for ordinary glyphs, so no strokes appear. Each parenthesis is a
  // 10.5-wide character with a gap of 0.04 em (0.84) towards the body.
  EXPECT_TRUE(items_of<MathPolyline>(box).empty());
  EXPECT_NEAR(runs_of(box, "1")[0]->pos.x, 10.5f + 0.84f, tol);
  EXPECT_NEAR(runs_of(box, ")")[0]->pos.x, 10.5f + 0.84f + 10.5f + 0.84f, tol);
  EXPECT_NEAR(box.width, 31.5f + 1.68f, tol);

  MathBox open_only = lay(R"j(["d","",")",["n","1"]])j");
  EXPECT_NEAR(runs_of(open_only, "1")[0]->pos.x, 1.05f + 0.84f, tol);
}

TEST_F(MathStrokes, DrawnParenthesesAroundATallBody) {
  MathBox box = lay(R"j(["d","(",")",["f",["n","1"],["n","2"]]])j");
  // A drawn parenthesis is 0.45 em wide whatever its height.
  const float w = 9.45f;
  // The fraction reaches 26.1975 up and 13.5975 down; the strokes go 0.08 em beyond.
  const float top = -(26.1975f + 1.68f), bottom = 13.5975f + 1.68f;
  auto strokes = items_of<MathPolyline>(box);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_FLOAT_EQ(strokes[0]->width, 1.575f);
  ASSERT_EQ(strokes[0]->points.size(), 17u);
  // The arc's ends lie at 0.7 of the width and its middle, point 8 of 17, at 0.25, so it bulges to
  // the left. The closing one mirrors this with 0.75.
  EXPECT_NEAR(strokes[0]->points[0].x, 0.7f * w, tol);
  EXPECT_NEAR(strokes[0]->points[0].y, top, tol);
  EXPECT_NEAR(strokes[0]->points[8].x, 0.25f * w, tol);
  EXPECT_NEAR(strokes[0]->points[16].y, bottom, tol);
  // Opening stroke, gap of 0.1 em, the 15.54-wide fraction, and the gap again: 29.19. The fraction
  // is its 10.5 digit with 2.52 on either side, which is why the digit below starts 2.52 into the
  // body.
  const float close_left = w + 2.1f + 15.54f + 2.1f;
  EXPECT_NEAR(strokes[1]->points[8].x, close_left + 0.75f * w, tol);
  EXPECT_NEAR(runs_of(box, "1")[0]->pos.x, w + 2.1f + 2.52f, tol);
  EXPECT_NEAR(box.width, close_left + w, tol);
  EXPECT_NEAR(box.ascent, -top, tol);
  EXPECT_NEAR(box.descent, bottom, tol);

  // A text that cannot be drawn stays a glyph, with the stretched side gaps.
  MathBox angle = lay(R"j(["d","<",">",["f",["n","1"],["n","2"]]])j");
  EXPECT_TRUE(items_of<MathPolyline>(angle).empty());
  EXPECT_NEAR(runs_of(angle, "1")[0]->pos.x, 10.5f + 2.1f + 2.52f, tol);
}

TEST_F(MathStrokes, StretchyDelimiterEdgeLists) {
  const float a = 30, e = 10, s = 20, w = 9;  // w = 0.45 em
  // Strokes run from -30 to 10, so their middle is at -10, not on the baseline. The angle
  // brackets' tips and the braces' points sit there.
  const float top = -a, bottom = e, middle = (e - a) / 2;
  struct Case {
    const char* text;
    std::vector<std::vector<MathPoint>> strokes;
  };
  // Closing shapes mirror the opening ones about half the width: 0.8 becomes 0.2 and 0.35 becomes
  // 0.65. The double bar is the one entry with two strokes.
  const Case cases[] = {
      {"[", {{{0.8f * w, top}, {0.35f * w, top}, {0.35f * w, bottom}, {0.8f * w, bottom}}}},
      {"]", {{{0.2f * w, top}, {0.65f * w, top}, {0.65f * w, bottom}, {0.2f * w, bottom}}}},
      {"⌊", {{{0.35f * w, top}, {0.35f * w, bottom}, {0.8f * w, bottom}}}},
      {"⌈", {{{0.8f * w, top}, {0.35f * w, top}, {0.35f * w, bottom}}}},
      {"⌋", {{{0.65f * w, top}, {0.65f * w, bottom}, {0.2f * w, bottom}}}},
      {"⌉", {{{0.2f * w, top}, {0.65f * w, top}, {0.65f * w, bottom}}}},
      {"|", {{{0.5f * w, top}, {0.5f * w, bottom}}}},
      {"‖", {{{0.35f * w, top}, {0.35f * w, bottom}}, {{0.65f * w, top}, {0.65f * w, bottom}}}},
      {"⟨", {{{0.8f * w, top}, {0.25f * w, middle}, {0.8f * w, bottom}}}},
      {"⟩", {{{0.2f * w, top}, {0.75f * w, middle}, {0.2f * w, bottom}}}},
  };
  for (const Case& c : cases) {
    MathBox box = draw_stretchy_delimiter(fonts, ink, c.text, a, e, s);
    auto strokes = items_of<MathPolyline>(box);
    ASSERT_EQ(strokes.size(), c.strokes.size()) << c.text;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
      expect_points(strokes[i]->points, c.strokes[i], c.text);
      // 0.075 × 20 = 1.5. At size 10 the same rule would give 0.75, which the minimum of 1.3
      // replaces in the check after this loop.
      EXPECT_FLOAT_EQ(strokes[i]->width, 1.5f);
    }
    EXPECT_FLOAT_EQ(box.width, w) << c.text;
    EXPECT_FLOAT_EQ(box.ascent, a) << c.text;
    EXPECT_FLOAT_EQ(box.descent, e) << c.text;
  }
  // Thin strokes at small sizes stay 1.3 wide.
  const MathBox thin = draw_stretchy_delimiter(fonts, ink, "|", 5, 5, 10);
  EXPECT_FLOAT_EQ(items_of<MathPolyline>(thin)[0]->width, 1.3f);

  // Braces: ends at 0.82 w, a straight stem at 0.45 w, the tip at 0.08 w in the middle.
  const MathBox open_box = draw_stretchy_delimiter(fonts, ink, "{", a, e, s);
  auto open = items_of<MathPolyline>(open_box)[0]->points;
  // With 49 points, index 24 is the tip and index 12 lies halfway from the upper end to it, on the
  // stem.
  ASSERT_EQ(open.size(), 49u);
  EXPECT_NEAR(open[0].x, 0.82f * w, tol);
  EXPECT_NEAR(open[48].x, 0.82f * w, tol);
  EXPECT_NEAR(open[24].x, 0.08f * w, tol);
  EXPECT_NEAR(open[24].y, middle, tol);
  EXPECT_NEAR(open[12].x, 0.45f * w, tol);
  const MathBox close_box = draw_stretchy_delimiter(fonts, ink, "}", a, e, s);
  auto close = items_of<MathPolyline>(close_box)[0]->points;
  EXPECT_NEAR(close[24].x, 0.92f * w, tol);
  EXPECT_NEAR(close[0].x, 0.18f * w, tol);

  MathBox other = draw_stretchy_delimiter(fonts, ink, "<", a, e, s);
  // A text without a drawn form falls back to one glyph, half of 20 wide, rather than the 9 of the
  // drawn shapes.
  EXPECT_TRUE(items_of<MathPolyline>(other).empty());
  EXPECT_EQ(runs_of(other, "<").size(), 1u);
  EXPECT_FLOAT_EQ(other.width, 10);
}

TEST_F(MathStrokes, SmallMatrixInDrawnParentheses) {
  MathBox box = lay(R"j(["m",[[["n","1"],["n","2"]],[["n","3"]]],"(",")"])j");
  // Rows: ascent 15.54, descent 4.2 (the 0.2 em floor); H = 45.36, top 28.98 above the baseline.
  EXPECT_NEAR(baseline_of(*runs_of(box, "1")[0]), -13.44f, tol);
  EXPECT_NEAR(baseline_of(*runs_of(box, "3")[0]), 12.18f, tol);
  // The cells start after the parenthesis and a side gap of 0.18 em: 9.45 + 3.78.
  const float w = 9.45f, block = 13.23f;
  EXPECT_NEAR(runs_of(box, "1")[0]->pos.x, block, tol);
  // Columns are 0.8 em (16.8) apart. The second row has one cell only, so the matrix takes its two
  // columns from the longer row.
  EXPECT_NEAR(runs_of(box, "2")[0]->pos.x, block + 10.5f + 16.8f, tol);
  EXPECT_NEAR(box.width, 2 * w + 2 * 3.78f + 37.8f, tol);
  auto strokes = items_of<MathPolyline>(box);
  ASSERT_EQ(strokes.size(), 2u);
  // The parentheses go 0.06 em (1.26) past the block at each end.
  EXPECT_NEAR(strokes[0]->points.front().y, -(28.98f + 1.26f), tol);
  EXPECT_NEAR(strokes[0]->points.back().y, 16.38f + 1.26f, tol);
}

TEST_F(MathStrokes, EmptyMatrices) {
  MathBox bare = lay(R"j(["m",[],"",""])j");
  EXPECT_EQ(bare.width, 0);
  // With no rows the height is 0, but the ascent is still the 0.3 em of the centre line, and the
  // descent is held at 0 rather than going negative.
  EXPECT_NEAR(bare.ascent, 6.3f, tol);
  EXPECT_EQ(bare.descent, 0);
  EXPECT_TRUE(bare.items.empty());

  const MathBox brackets_box = lay(R"j(["m",[],"[","]"])j");
  auto brackets = items_of<MathPolyline>(brackets_box);
  ASSERT_EQ(brackets.size(), 2u);
  // The brackets extend that ascent and descent by 1.26 each, so even an empty matrix gets a
  // visible pair, from -7.56 to 1.26.
  EXPECT_NEAR(brackets[0]->points[0].y, -7.56f, tol);
  EXPECT_NEAR(brackets[0]->points[3].y, 1.26f, tol);
}

TEST_F(MathStrokes, MatrixAlignments) {
  // Column widths 21, 21, 31.5, 21.
  const char* rows = R"j([[["n","1"],["n","22"],["n","333"],["n","4"]],[["n","55"],["n","6"],["n","7"],["n","88"]]])j";
  // Hands back a plain number, so it may be given a temporary box: the run pointers are used only
  // inside the call.
  auto left_of = [&](const MathBox& box, const char* text) { return runs_of(box, text)[0]->pos.x; };

  MathBox rl = lay(std::string(R"j(["m",)j") + rows + R"j(,"","","rl"])j");
  EXPECT_NEAR(left_of(rl, "1"), 10.5f, tol);  // even columns align right
  EXPECT_NEAR(left_of(rl, "6"), 42, tol);     // odd columns align left, after a gap of an em
  EXPECT_NEAR(left_of(rl, "7"), 63 + 21, tol);  // no gap after an odd column
  // The third column starts at 63 and is 31.5 wide, so the fourth starts at 63 + 31.5 + 21 =
  // 115.5, after another em. With two gaps in all the width is 94.5 + 42 = 136.5.
  EXPECT_NEAR(left_of(rl, "4"), 115.5f, tol);
  EXPECT_NEAR(rl.width, 136.5f, tol);

  MathBox l = lay(std::string(R"j(["m",)j") + rows + R"j(,"","","l"])j");
  EXPECT_NEAR(left_of(l, "1"), 0, tol);
  // The same 84 as under "rl", reached differently: two columns and two gaps of an em, with the
  // cell at its column's left edge. The total width tells the two apart, having three gaps here.
  EXPECT_NEAR(left_of(l, "7"), 21 + 21 + 21 + 21, tol);
  EXPECT_NEAR(l.width, 94.5f + 3 * 21, tol);

  // A lone "r" gives the same centred cells as "c", with gaps of 0.8 em. The third column starts
  // at 42 + 33.6 = 75.6, and its 10.5-wide cell sits 10.5 further in.
  for (const char* alignment : {"r", "c"}) {
    MathBox c = lay(std::string(R"j(["m",)j") + rows + R"j(,"","",")j" + alignment + R"j("])j");
    EXPECT_NEAR(left_of(c, "1"), 5.25f, tol) << alignment;
    EXPECT_NEAR(left_of(c, "7"), 42 + 2 * 16.8f + 10.5f, tol) << alignment;
    EXPECT_NEAR(c.width, 94.5f + 3 * 16.8f, tol) << alignment;
  }
  // Without an alignment text the cells are centred too.
  EXPECT_NEAR(left_of(lay(std::string(R"j(["m",)j") + rows + R"j(,"",""])j"), "1"), 5.25f, tol);
}

}  // namespace
}  // namespace velkor::math
