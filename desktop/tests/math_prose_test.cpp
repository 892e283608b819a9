// Running text with subscripts: which underscores start a subscript, and how the runs of a text
// are placed: subscripts smaller and below the baseline, words kept whole across rows, one line
// cut with "…". Geometry is checked with fixed-pitch stand-in fonts.
#include <gtest/gtest.h>

#include "math_prose.h"
#include "math_stub_fonts.h"

namespace velkor::math {
namespace {

// The pieces written as text with the subscripts in brackets: "T[s] is hot".
std::string marked(std::string_view text) {
  std::string out;
  for (const ProsePiece& piece : split_subscripts(text)) out += piece.lowered ? "[" + piece.text + "]" : piece.text;
  return out;
}

TEST(ProseSubscripts, UnderscoresAfterASymbolStartSubscripts) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"T_s is hot", "T[s] is hot"},
      {"(ε_1 and E_b)", "(ε[1] and E[b])"},
      {"ΔT_lm = (ΔT_1 − ΔT_2)/ln(ΔT_1/ΔT_2)", "ΔT[lm] = (ΔT[1] − ΔT[2])/ln(ΔT[1]/ΔT[2])"},
      {"T_h,in and c_p,a, then T_1, T_2", "T[h,in] and c[p,a], then T[1], T[2]"},
      {"(T_1,T_2)", "(T[1],T[2])"},
      {"T_(c,in) and AFR/AFR_(st)", "T[c,in] and AFR/AFR[st]"},
      {"T_∞ and T_s⁴ and Re_L^0.5", "T[∞] and T[s]⁴ and Re[L]^0.5"},
      {"Th_in", "Th[in]"},
      // Names of several underscores, lone underscores and ones after no symbol stay as written.
      {"hx_effectiveness_ntu", "hx_effectiveness_ntu"},
      {"a_b_c and T_s", "a_b_c and T[s]"},
      {"T_ and _x and (_y) and T_(a b)", "T_ and _x and (_y) and T_(a b)"},
      {"no subscript", "no subscript"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(marked(text), expected) << text;
}

class Prose : public ::testing::Test {
 protected:
  testing::StubFonts fonts;  // every character half an em wide, baselines 0.8 em below the top
  const Color32 ink = rgb_hex(0x102030);

  // The painted runs: text, left, top and size.
  struct Run {
    std::string text;
    float x, y, size;
  };
  std::vector<Run> runs(const ProseText& prose) {
    std::vector<Run> out;
    for (const PaintCommand& command : prose.painter.commands)
      if (const auto* text = std::get_if<PaintText>(&command))
        out.push_back({text->run->text, text->pos.x, text->pos.y, text->run->size});
    return out;
  }
};

TEST_F(Prose, SubscriptsAreSmallerAndBelowTheBaseline) {
  const ProseText prose = layout_prose(fonts, "T_s is hot", 10, ink, 1000, false);
  const std::vector<Run> placed = runs(prose);
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[0].text, "T");
  EXPECT_EQ(placed[1].text, "s");
  EXPECT_FLOAT_EQ(placed[1].size, 7.1f);
  EXPECT_FLOAT_EQ(placed[1].x, 5);
  // Its baseline is 0.18 em below the text's: 8 + 1.8 = top + 0.8 x 7.1.
  EXPECT_FLOAT_EQ(placed[1].y + 0.8f * 7.1f, 9.8f);
  // The blank after the subscript is the text's own.
  EXPECT_EQ(placed[2].text, "is");
  EXPECT_FLOAT_EQ(placed[2].x, 5 + 3.55f + 5);
  EXPECT_FLOAT_EQ(placed[2].y, 0);
  EXPECT_FLOAT_EQ(prose.width, 5 + 3.55f + 5 + 15 + 15);
  EXPECT_FALSE(prose.elided);
}

TEST_F(Prose, WordsWrapWholeWithTheirSubscripts) {
  // Rows 40 points wide hold 8 characters of text; a line break ends a row.
  const ProseText prose = layout_prose(fonts, "the wall T_s and\nmore", 10, ink, 40, false);
  std::vector<std::string> rows;
  for (const Run& run : runs(prose)) {
    const std::size_t row = static_cast<std::size_t>(run.y / 10);
    if (rows.size() <= row) rows.resize(row + 1);
    rows[row] += (rows[row].empty() ? "" : "|") + run.text;
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"the|wall", "T|s|and", "more"}));
  // The last row has no subscript: the text is three rows high.
  EXPECT_FLOAT_EQ(prose.height, 30);
  // A subscript in the last row reaches below it, and the height covers it.
  EXPECT_GT(layout_prose(fonts, "the T_p", 10, ink, 1000, false).height, 10);
}

TEST_F(Prose, OneLineIsCutWithAnEllipsis) {
  const ProseText whole = layout_prose(fonts, "at T_s", 10, ink, 100, true);
  EXPECT_FALSE(whole.elided);
  const ProseText cut = layout_prose(fonts, "The wall at T_s loses heat", 10, ink, 40, true);
  EXPECT_TRUE(cut.elided);
  EXPECT_LE(cut.width, 40);
  const std::vector<Run> placed = runs(cut);
  ASSERT_FALSE(placed.empty());
  std::string shown;
  for (const Run& run : placed) shown += (shown.empty() ? "" : "|") + run.text;
  EXPECT_EQ(shown, "The|wal|\u2026");
}

}  // namespace
}  // namespace velkor::math
