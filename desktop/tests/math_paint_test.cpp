// Painting formulas and conditions without a window: line breaking at wide spaces, the shrink
// floors, the reserved rectangles and clips, the draw commands, the plain-text stand-ins and the
// self-test's layout check.
#include <gtest/gtest.h>

#include "math_paint.h"
#include "math_stub_fonts.h"

namespace velkor::math {
namespace {

using testing::items_of;
using testing::tree;

// Feeds small JSON formula trees through the painter's functions and compares sizes, rectangles,
// clips and commands with numbers worked out by hand. A tree is split and laid out by
// formula_lines or condition_line, the resulting line is turned into commands by paint_line, and
// paint_shapes_offset is also tested directly on a hand-made item list. Trees that cannot be laid
// out give an empty result, and the text fallbacks are tested separately. The wrapping numbers
// hold only for the fixture's narrow stub characters; tests that need wider ones make their own
// half-em StubFonts.
constexpr Color32 ink = {1, 2, 3, 255};
// Absorbs float rounding in expected values built from products such as 0.17f * 21. Values that
// should come out almost exactly use EXPECT_FLOAT_EQ instead.
constexpr float tol = 1e-3f;

// A symbol `points` wide at 21 with fonts whose characters are 1/21 em wide.
std::string wide(int points) { return R"j(["i",")j" + std::string(points, 'x') + R"j("])j"; }

// Shrinking shows up in the size of the text runs, so the first run stands for the whole line. The
// at(0) throws when a box holds no text, which fails the test instead of reading past the end.
float first_run_size(const MathBox& box) { return items_of<MathText>(box).at(0)->run->size; }

class MathPaint : public ::testing::Test {
 protected:
  // An empty result becomes an exception, which GoogleTest reports as a failure of the running
  // test, so callers can use the lines without checking first.
  std::vector<FormulaLine> lines(const std::string& json, float available) {
    auto out = formula_lines(fonts, tree(json), available, ink);
    if (!out) throw std::runtime_error("no lines for " + json);
    return std::move(*out);
  }
  // A run of n characters is n × size / 21 wide: 126 of them measure 126 points at size 21 and 93
  // at size 15.5.
  testing::StubFonts fonts{1.0f / 21};
};

TEST_F(MathPaint, GreedyLinesAtWideSpaces) {
  // 21 + 100 + 100 fits in 300; 21 + 221 + 100 does not.
  auto three = lines("[\"g\",[" + wide(100) + R"j(,["s",1.0],)j" + wide(100) + R"j(,["s",1.0],)j" + wide(100) + "]]", 300);
  ASSERT_EQ(three.size(), 2u);
  // Two segments and the em between them: 100 + 21 + 100. The space at which the line was broken
  // adds nothing to either line.
  EXPECT_NEAR(three[0].box.width, 221, tol);
  EXPECT_NEAR(three[1].box.width, 100, tol);
  EXPECT_FLOAT_EQ(first_run_size(three[0].box), 21);

  // The comma stays with its segment; the break space disappears.
  auto two = lines("[\"g\",[" + wide(200) + R"j(,["p",","],["s",1.0],)j" + wide(200) + "]]", 300);
  ASSERT_EQ(two.size(), 2u);
  // The comma is one character, 1 point wide, and brings 0.17 em of space after it, so the first
  // line is 200 + 1 + 3.57 = 204.57 wide.
  EXPECT_NEAR(two[0].box.width, 200 + 1 + 0.17f * 21, tol);
  EXPECT_NEAR(two[1].box.width, 200, tol);
  EXPECT_EQ(items_of<MathText>(two[0].box).size(), 2u);

  // 0.99 em breaks, 0.17 em does not (the one line is shrunk instead).
  EXPECT_EQ(lines("[\"g\",[" + wide(200) + R"j(,["s",0.99],)j" + wide(200) + "]]", 300).size(), 2u);
  auto joined = lines("[\"g\",[" + wide(200) + R"j(,["s",0.17],)j" + wide(200) + "]]", 300);
  ASSERT_EQ(joined.size(), 1u);
  // The unbroken line is 200 + 3.57 + 200 = 403.57 wide, so the size becomes 21 × 300 / 403.57,
  // about 15.6. That is still above the 14.7 floor, so the line shrinks to fit exactly.
  EXPECT_NEAR(first_run_size(joined[0].box), 21 * 300 / (400 + 3.57f), tol);
}

// A wide space breaks only when something stands before it. The first one opens the row, so it
// stays in its segment as an indent; the second is the break and appears in neither segment.
TEST_F(MathPaint, SegmentsKeepALeadingSpace) {
  std::vector<Value> segments = formula_segments(tree(R"j(["g",[["s",1.0],["i","a"],["s",1.0],["i","b"]]])j"));
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(tq::json::write(segments[0]), R"j(["g",[["s",1.0],["i","a"]]])j");
  EXPECT_EQ(tq::json::write(segments[1]), R"j(["g",[["i","b"]]])j");
  // A root that is not a group is one segment.
  EXPECT_EQ(formula_segments(tree(R"j(["i","a"])j")).size(), 1u);
}

TEST_F(MathPaint, LinesThatFitAndShrinkFloors) {
  // Exactly as wide as the limit: one line, uncut, at full size.
  testing::StubFonts half_em;
  // Twenty characters of half an em at 21 points are 20 × 10.5 = 210 wide, equal to the limit, so
  // this catches a comparison that breaks or shrinks on equality.
  auto exact = formula_lines(half_em, tree(R"j(["i","xxxxxxxxxxxxxxxxxxxx"])j"), 210, ink);
  ASSERT_TRUE(exact && exact->size() == 1);
  EXPECT_FLOAT_EQ((*exact)[0].box.width, 210);
  EXPECT_FLOAT_EQ((*exact)[0].reserved_width, 210);
  EXPECT_FLOAT_EQ(first_run_size((*exact)[0].box), 21);

  // A 300-point line against 150 shrinks to 70 % (14.7 points), not 50 %, and is cut 2 past
  // its rectangle.
  auto shrunk = lines("[\"g\",[" + wide(300) + "]]", 150);
  ASSERT_EQ(shrunk.size(), 1u);
  EXPECT_NEAR(first_run_size(shrunk[0].box), 14.7f, tol);
  // At 14.7 points the text is still 210 wide, but the line reserves only the 150 it was given.
  // The overflow is left to the clip in paint_line and does not widen the layout.
  EXPECT_FLOAT_EQ(shrunk[0].reserved_width, 150);
  Painter painter = paint_line(shrunk[0], 10, 20, ink);
  ASSERT_TRUE(painter.clip);
  EXPECT_FLOAT_EQ(painter.clip->max.x, 10 + 150 + 2);
  EXPECT_FLOAT_EQ(painter.clip->min.x, 8);

  // A panel narrower than 80 still lays out against 80.
  auto narrow = lines("[\"g\",[" + wide(90) + "]]", 40);
  // The 90-point line shrinks by 80 / 90 to about 18.67. Measured against the real 40 it would
  // have hit the 14.7 floor instead.
  EXPECT_NEAR(first_run_size(narrow[0].box), 21 * 80.0f / 90, tol);
  EXPECT_FLOAT_EQ(narrow[0].reserved_width, 80);
}

TEST_F(MathPaint, ConditionsShrinkToTheirFloor) {
  auto wide_condition = condition_line(fonts, tree(wide(200)), 100, ink);
  ASSERT_TRUE(wide_condition);
  // 200 at 21 is 147.6 at 15.5; 15.5 × 100 / 147.6 would be 10.5, below the floor 11.625.
  EXPECT_FLOAT_EQ(first_run_size(wide_condition->box), 11.625f);
  // At the floor the text is still 200 × 11.625 / 21, about 110.7 wide, yet the reserved width
  // stays at the limit.
  EXPECT_FLOAT_EQ(wide_condition->reserved_width, 100);

  auto fits = condition_line(fonts, tree(wide(100)), 300, ink);
  // Room to spare does not enlarge a condition: 15.5 is both its starting size and its largest.
  EXPECT_FLOAT_EQ(first_run_size(fits->box), 15.5f);
  auto tight = condition_line(fonts, tree(wide(126)), 80, ink);  // 93 at 15.5
  // 15.5 × 80 / 93 is about 13.3, above the 11.625 floor, so here the ratio decides the size.
  EXPECT_NEAR(first_run_size(tight->box), 15.5f * 80 / (126 * 15.5f / 21), tol);

  // Conditions are not display: a fraction takes its text-style form.
  auto fraction = condition_line(fonts, tree(R"j(["f",["n","1"],["n","2"]])j"), 300, ink);
  // The numerator is set at 0.71 of 15.5, about 11.0. This is below 11.625, but that floor limits
  // the shrinking of the whole line, not the smaller parts inside it.
  EXPECT_NEAR(first_run_size(fraction->box), 0.71f * 15.5f, tol);
  EXPECT_NEAR(fraction->reserved_height, fraction->box.ascent + fraction->box.descent + 2, tol);

  EXPECT_FALSE(condition_line(fonts, std::nullopt, 300, ink));
  EXPECT_FALSE(condition_line(fonts, tree(R"j(["i"])j"), 300, ink));
}

TEST_F(MathPaint, LinesPaintAtTheirRectangle) {
  auto one = lines(R"j(["f",["n","1"],["n","2"]])j", 300);
  ASSERT_EQ(one.size(), 1u);
  const FormulaLine& line = one[0];
  // A formula line reserves 4 points beyond its box, where a condition reserves 2.
  EXPECT_NEAR(line.reserved_height, line.box.ascent + line.box.descent + 4, tol);
  Painter painter = paint_line(line, 100, 50, ink);
  ASSERT_EQ(painter.commands.size(), 3u);
  const auto& numerator = std::get<PaintText>(painter.commands[0]);
  const auto& run = std::get<MathText>(line.box.items[0]);
  EXPECT_FLOAT_EQ(numerator.pos.x, 100 + run.pos.x);
  // Item positions are relative to the baseline, with y growing downwards. The baseline lies 2
  // points of padding plus the ascent below the top of the rectangle, so the run's own offset is
  // added to 50 + 2 + ascent.
  EXPECT_FLOAT_EQ(numerator.pos.y, 50 + 2 + line.box.ascent + run.pos.y);
  const auto& bar = std::get<PaintRect>(painter.commands[2]);
  EXPECT_EQ(bar.colour, ink);
  // The clip reaches 2 points past the reserved rectangle here too, as it does at the sides.
  EXPECT_FLOAT_EQ(painter.clip->max.y, 50 + line.reserved_height + 2);
}

TEST_F(MathPaint, ShapesBecomeCommands) {
  auto run = std::make_shared<TextRun>(TextRun{"x", "math", 10, {9, 9, 9, 255}, 5, true});
  auto empty = std::make_shared<TextRun>(TextRun{"", "math", 10, {9, 9, 9, 255}, 0, false});
  std::vector<MathItem> items{MathText{run, {1, 2}},       MathText{empty, {0, 0}},
                              MathRect{{0, 0}, {1, 1}},    MathPolyline{{{0, 0}, {1, 1}}, 0},
                              MathPolyline{{{0, 0}, {1, 1}}, 2}, MathDisc{{3, 3}, 1},
                              MathRing{{4, 4}, 2, 0.5f}};
  Painter painter;
  paint_shapes_offset(painter, 10, 20, items, ink);
  // Seven items give five commands: the empty run and the zero-width polyline are dropped, and the
  // rest keep their order. The indexes below rely on that.
  ASSERT_EQ(painter.commands.size(), 5u);
  const auto& text = std::get<PaintText>(painter.commands[0]);
  EXPECT_EQ(text.pos, (MathPoint{11, 22}));
  EXPECT_EQ(text.run->colour, (Color32{9, 9, 9, 255}));  // a run keeps its own colour
  EXPECT_EQ(std::get<PaintRect>(painter.commands[1]).max, (MathPoint{11, 21}));
  EXPECT_EQ(std::get<PaintPolyline>(painter.commands[2]).points[1], (MathPoint{11, 21}));
  EXPECT_EQ(std::get<PaintDisc>(painter.commands[3]).centre, (MathPoint{13, 23}));
  EXPECT_EQ(std::get<PaintRing>(painter.commands[4]).radius, 2);

  Painter clear;
  // With a fully transparent ink the polylines must go, including the one of width 2 that was
  // painted above.
  paint_shapes_offset(clear, 0, 0, items, Color32{0, 0, 0, 0});
  for (const PaintCommand& command : clear.commands) EXPECT_FALSE(std::holds_alternative<PaintPolyline>(command));
}

TEST_F(MathPaint, PlainTextStandIns) {
  CapData cap;
  cap.math = tree(R"j(["i"])j");
  cap.eq = {{"C", 0}, {"L", 2}, {" = 2 π α", 0}};
  // A malformed tree and an absent one both give no lines, which is how a caller learns that it
  // needs the plain text instead.
  EXPECT_FALSE(formula_lines(fonts, cap.math, 300, ink));
  EXPECT_FALSE(formula_lines(fonts, std::nullopt, 300, ink));

  testing::StubFonts half_em;
  EquationText label = layout_equation_text(half_em, cap.eq, 500, ink);
  ASSERT_EQ(label.painter.commands.size(), 6u);  // C, L, and the words " = ", "2 ", "π ", "α"
  const auto& c = std::get<PaintText>(label.painter.commands[0]);
  const auto& l = std::get<PaintText>(label.painter.commands[1]);
  EXPECT_FLOAT_EQ(c.run->size, 20);
  EXPECT_EQ(c.run->family, "prose");
  EXPECT_FLOAT_EQ(l.run->size, 13.2f);
  EXPECT_FLOAT_EQ(l.pos.x, 10);
  // Level 2 marks a lowered piece and level 1 a raised one. Both are set at 0.66 × 20 = 13.2; the
  // lowered one has its top at 6.8 so that it ends at the line's bottom, the raised one starts at
  // the line's top.
  EXPECT_FLOAT_EQ(l.pos.y, 20 - 13.2f);  // lowered to the bottom of the line
  EXPECT_FLOAT_EQ(label.height, 20);

  EquationText raised = layout_equation_text(half_em, {{"T", 0}, {"2/7", 1}}, 500, ink);
  EXPECT_FLOAT_EQ(std::get<PaintText>(raised.painter.commands[1]).pos.y, 0);

  // Wrapped at the available width, between words.
  EquationText narrow = layout_equation_text(half_em, cap.eq, 60, ink);
  // The whole label is 10 + 6.6 + 30 + 20 + 20 + 10 = 96.6 wide, so a limit of 60 needs two rows
  // of 20. The width bound below allows one character more, 10 points, which leaves room for a
  // blank at the end of a row.
  EXPECT_FLOAT_EQ(narrow.height, 40);
  EXPECT_LE(narrow.width, 60 + 10);

  // A string condition is shown as it is, without quotes; other values are shown as compact JSON.
  EXPECT_EQ(condition_label(Value("uniform gravity")), "uniform gravity");
  EXPECT_EQ(condition_label(tree("0.5")), "0.5");
  EXPECT_EQ(condition_label(tree(R"j({"a":[1,true]})j")), R"j({"a":[1,true]})j");
}

TEST_F(MathPaint, ConditionTreesThePainterUses) {
  CapData cap;
  cap.conditions = {Value("a"), Value("b"), Value("c"), Value("d")};
  cap.cond_math = {tree(R"j(["g",[["i","x"]]])j"), std::nullopt, tree("null"), tree(R"j(["g"])j")};
  // Only the first entry yields a tree. The others cover an absent tree, a JSON null, a group
  // without its row, and an index past the end of both lists, which must give nothing rather than
  // read out of range.
  EXPECT_TRUE(condition_tree(cap, 0));
  EXPECT_FALSE(condition_tree(cap, 1));
  EXPECT_FALSE(condition_tree(cap, 2));
  EXPECT_FALSE(condition_tree(cap, 3));
  EXPECT_FALSE(condition_tree(cap, 4));
}

TEST_F(MathPaint, LayoutCheckMessages) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The numbers in a message are width x ascent+descent. At size 21 a space of -0.5 em is -10.5
  // wide, and 1e38 em overflows a float to inf. The last case fails the tree check before any
  // layout, and that check's message is passed on unchanged.
  const Case cases[] = {
      {R"j(["g",[]])j", "empty or not finite: 0 x 0+0"},
      {R"j(["g",[["s",-1]]])j", "empty or not finite: -21 x 0+0"},
      {R"j(["s",-0.5])j", "empty or not finite: -10.5 x 0+0"},
      {R"j(["s",1e38])j", "empty or not finite: inf x 0+0"},
      {R"j(["x"])j", "unknown node x with 0 arguments"},
  };
  for (const Case& c : cases) {
    auto result = check_formula_layout(fonts, tree(c.json), 21);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.json;
    EXPECT_EQ(std::get<std::string>(result), c.message);
  }
  auto good = check_formula_layout(fonts, tree(R"j(["g",[["i","xx"]]])j"), 21);
  ASSERT_TRUE(std::holds_alternative<FormulaExtent>(good));
  // A sound tree returns its extent instead of a message: two characters of 1 point each, with an
  // ascent of 0.54 em for the letter x.
  EXPECT_NEAR(std::get<FormulaExtent>(good).width, 2, tol);
  EXPECT_NEAR(std::get<FormulaExtent>(good).ascent, 0.54f * 21, tol);
}

}  // namespace
}  // namespace velkor::math
