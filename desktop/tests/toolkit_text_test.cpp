// Text measured on a font atlas alone (no GUI context): one-line layout in every family, wrap
// points, eliding with "…", rich-text rows and their alignment, and the atlas the window bakes.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>

#include "fonts.h"
#include "rich_text.h"
#include "text_layout.h"

namespace velkor {
namespace {

class ToolkitText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fonts_ = new StandaloneFonts(1); }
  static void TearDownTestSuite() { delete fonts_; }
  static const FontSet& fonts() { return fonts_->fonts(); }
  static inline StandaloneFonts* fonts_ = nullptr;
};

// The width the toolkit itself gives a line in a baked font.
float toolkit_width(ImFont* font, float size, const std::string& text) {
  return font->CalcTextSizeA(size, 1e9f, 0, text.c_str()).x;
}

TEST_F(ToolkitText, OneLineLayoutInEveryFamilyAndSize) {
  // Measuring needs no GUI context.
  ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
  const char* text = "Nu = 0.023 Re\xE2\x81\xB0\xE1\xB5\x8B\xE2\x81\xB8 \xCE\xB1\xCE\xB2 \xE2\x88\xAB\xE2\x88\x9A";
  struct Case {
    FontFamily family;
    float size;
  };
  const Case cases[] = {
      {FontFamily::proportional, 14.5f}, {FontFamily::proportional, 12.5f}, {FontFamily::proportional, 18.8f},
      {FontFamily::monospace, 14},       {FontFamily::bold, 22},            {FontFamily::bold, 11.5f},
      {FontFamily::math, 21},            {FontFamily::math_it, 21},         {FontFamily::math_bf, 15.5f},
      {FontFamily::math_it, 14.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(font_family_name(c.family)) + " " + std::to_string(c.size));
    const TextLayout layout = layout_text_line(fonts(), text, c.family, c.size);
    ASSERT_NE(layout.font, nullptr);
    EXPECT_TRUE(layout.has_glyph);
    EXPECT_EQ(layout.height, c.size);
    // The same width the toolkit's own text call would take, drawn at this size.
    EXPECT_NEAR(layout.width, toolkit_width(layout.font, c.size, text), 1e-3f);
    // A line's baseline sits between three fifths and nine tenths of the size from its top.
    EXPECT_GT(layout.baseline, 0.6f * c.size);
    EXPECT_LT(layout.baseline, 0.9f * c.size);
    // Widths grow with the size in proportion when one baked font serves both.
    const TextLayout half = layout_text_line(fonts(), text, c.family, c.size / 2);
    if (half.font == layout.font) {
      EXPECT_NEAR(half.width * 2, layout.width, 1e-3f);
    }
  }
  // Families differ where their faces do.
  auto width = [&](FontFamily family, const char* t) { return text_width(fonts(), t, family, 21); };
  EXPECT_GT(width(FontFamily::bold, "Heat flux"), width(FontFamily::proportional, "Heat flux"));
  EXPECT_EQ(width(FontFamily::monospace, "iiii"), width(FontFamily::monospace, "MMMM"));
  // No characters, no glyph; line breaks are blanks on one line.
  EXPECT_FALSE(layout_text_line(fonts(), "", FontFamily::math, 21).has_glyph);
  EXPECT_EQ(layout_text_line(fonts(), "", FontFamily::math, 21).width, 0);
  EXPECT_EQ(width(FontFamily::proportional, "a\nb"), width(FontFamily::proportional, "a b"));
}

TEST_F(ToolkitText, TheBaselineIsWhereGlyphsStand) {
  // Paint "H" and "x" and find where their ink ends: on the baseline, in every family.
  ImDrawListSharedData shared;
  ImDrawList draw(&shared);
  draw._ResetForNewFrame();
  draw.PushClipRectFullScreen();
  draw.PushTextureID(nullptr);
  for (FontFamily family : all_font_families) {
    for (float size : {15.5f, 21.0f, 26.0f}) {
      const TextLayout layout = layout_text_line(fonts(), "Hx", family, size);
      const int before = draw.VtxBuffer.Size;
      paint_text_layout(&draw, layout, ImVec2(10, 20), IM_COL32_WHITE);
      ASSERT_EQ(draw.VtxBuffer.Size - before, 8) << font_family_name(family);
      for (int quad = 0; quad < 2; ++quad) {
        const ImDrawVert* v = &draw.VtxBuffer[before + 4 * quad];
        // The glyph box's bottom lies within a pixel of the baseline (glyph boxes are padded).
        EXPECT_NEAR(v[2].pos.y, 20 + layout.baseline, 1.5f) << font_family_name(family) << " " << size;
      }
    }
  }
}

TEST_F(ToolkitText, ItalicPaintLeansAboutTheBaseline) {
  ImDrawListSharedData shared;
  ImDrawList draw(&shared);
  draw._ResetForNewFrame();
  draw.PushClipRectFullScreen();
  draw.PushTextureID(nullptr);
  const TextLayout layout = layout_text_line(fonts(), "l", FontFamily::proportional, 20);
  paint_text_layout(&draw, layout, ImVec2(0, 0), IM_COL32_WHITE, false);
  paint_text_layout(&draw, layout, ImVec2(0, 0), IM_COL32_WHITE, true);
  const ImDrawVert* upright = &draw.VtxBuffer[0];
  const ImDrawVert* italic = &draw.VtxBuffer[4];
  const float top_shift = italic[0].pos.x - upright[0].pos.x;
  const float bottom_shift = italic[3].pos.x - upright[3].pos.x;
  EXPECT_NEAR(top_shift, (layout.baseline - upright[0].pos.y) * italic_shear, 1e-3f);
  EXPECT_NEAR(bottom_shift, (layout.baseline - upright[3].pos.y) * italic_shear, 1e-3f);
  EXPECT_GT(top_shift, 0);
}

TEST_F(ToolkitText, WrapPoints) {
  const FontFamily f = FontFamily::proportional;
  const float s = 14.5f;
  auto w = [&](const char* t) { return text_width(fonts(), t, f, s); };
  using V = std::vector<std::size_t>;
  // Rows break after blanks; the blank stays with the row it ends.
  EXPECT_EQ(wrap_points(fonts(), "alpha beta gamma", f, s, w("alpha beta") + 1), (V{0, 11}));
  EXPECT_EQ(wrap_points(fonts(), "alpha beta gamma", f, s, w("alpha beta gamma")), (V{0}));
  EXPECT_EQ(wrap_points(fonts(), "alpha beta gamma", f, s, w("gamma") + 1), (V{0, 6, 11}));
  // Blanks may hang past the width without starting a row.
  EXPECT_EQ(wrap_points(fonts(), "alpha     beta", f, s, w("alpha") + 1), (V{0, 10}));
  // A word wider than a row is broken between characters.
  const V long_word = wrap_points(fonts(), "Reynolds", f, s, w("Rey") + 0.5f);
  EXPECT_EQ(long_word, (V{0, 3, 6}));
  // Line breaks always start a row; multi-byte characters are never split.
  EXPECT_EQ(wrap_points(fonts(), "a\nb", f, s, 1000), (V{0, 2}));
  const V greek = wrap_points(fonts(), "\xCE\xB1\xCE\xB2\xCE\xB3", f, s, w("\xCE\xB1") + 0.5f);
  EXPECT_EQ(greek, (V{0, 2, 4}));
  // Even a width of nothing puts one character on each row.
  EXPECT_EQ(wrap_points(fonts(), "abc", f, s, 0), (V{0, 1, 2}));
}

TEST_F(ToolkitText, ElidingWithinAWidth) {
  const FontFamily f = FontFamily::proportional;
  const float s = 14;
  const std::string text = "Effectiveness of a counterflow heat exchanger";
  auto w = [&](const std::string& t) { return text_width(fonts(), t, f, s); };
  EXPECT_EQ(elide_to_width(fonts(), text, f, s, w(text)), text);
  for (float width : {200.f, 120.f, 60.f, 20.f}) {
    const std::string cut = elide_to_width(fonts(), text, f, s, width);
    SCOPED_TRACE(cut);
    ASSERT_TRUE(cut.ends_with("\xE2\x80\xA6"));
    EXPECT_LE(w(cut), width);
    // The kept part is the longest that leaves room for the "…".
    const std::string kept = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(text.rfind(kept, 0), 0u);
    const std::string one_more = text.substr(0, kept.size() + 1);
    if (kept.size() < text.size() && text[kept.size()] != ' ') {
      EXPECT_GT(w(one_more + "\xE2\x80\xA6"), width);
    }
  }
  // Blanks before the "…" go; when not even "…" fits, "…" alone.
  EXPECT_EQ(elide_to_width(fonts(), "heat flux", f, s, w("heat ") + w("\xE2\x80\xA6") + 0.1f), "heat\xE2\x80\xA6");
  EXPECT_EQ(elide_to_width(fonts(), text, f, s, 1), "\xE2\x80\xA6");
}

TEST_F(ToolkitText, RichTextRowsAndAlignment) {
  const Color32 ink = rgb_hex(0x19171f);
  RichText value;
  value.overflow = TextOverflow::none;
  value.sections = {{"1.25", FontFamily::bold, 30, ink, false, VerticalAlign::bottom},
                    {" kPa", FontFamily::proportional, 15, ink, false, VerticalAlign::bottom}};
  RichTextLayout layout = layout_rich_text(fonts(), value, 10);
  ASSERT_EQ(layout.pieces.size(), 2u);
  EXPECT_EQ(layout.rows, 1);
  EXPECT_EQ(layout.size.y, 30);
  EXPECT_EQ(layout.pieces[1].offset.y, 15);  // bottom-aligned with the value
  EXPECT_EQ(layout.pieces[1].offset.x, layout.pieces[0].layout.width);
  EXPECT_FLOAT_EQ(layout.size.x, layout.pieces[0].layout.width + layout.pieces[1].layout.width);

  // A formula in plain text: raised pieces at the top, lowered at the bottom, the rest centred.
  RichText formula;
  formula.sections = {{"C", FontFamily::proportional, 20, ink, false, VerticalAlign::center},
                      {"L", FontFamily::proportional, 13.2f, ink, false, VerticalAlign::bottom},
                      {" = x", FontFamily::proportional, 20, ink, false, VerticalAlign::center},
                      {"2", FontFamily::proportional, 13.2f, ink, false, VerticalAlign::top}};
  layout = layout_rich_text(fonts(), formula, 1000);
  ASSERT_EQ(layout.pieces.size(), 4u);
  EXPECT_EQ(layout.pieces[0].offset.y, 0);
  EXPECT_FLOAT_EQ(layout.pieces[1].offset.y, 20 - 13.2f);
  EXPECT_EQ(layout.pieces[3].offset.y, 0);

  // Wrapping across sections, and cutting one line with "…".
  RichText prose;
  prose.sections = {{"The first one is open below ", FontFamily::proportional, 12, ink},
                    {"with its worked example", FontFamily::bold, 12, ink, true}};
  const float width = text_width(fonts(), "The first one is open", FontFamily::proportional, 12) + 1;
  layout = layout_rich_text(fonts(), prose, width);
  EXPECT_GE(layout.rows, 3);
  EXPECT_LE(layout.size.x, width);
  EXPECT_FLOAT_EQ(layout.size.y, 12.0f * layout.rows);
  EXPECT_TRUE(layout.pieces.back().italic);
  prose.overflow = TextOverflow::elide;
  layout = layout_rich_text(fonts(), prose, width);
  EXPECT_EQ(layout.rows, 1);
  EXPECT_TRUE(layout.elided);
  ASSERT_EQ(layout.pieces.size(), 1u);
  EXPECT_TRUE(layout.pieces[0].layout.text.ends_with("\xE2\x80\xA6"));
  EXPECT_LE(layout.size.x, width);
}

TEST_F(ToolkitText, AtlasAtOneAndTwoPixelsPerPoint) {
  for (float ppp : {1.0f, 2.0f}) {
    ImFontAtlas atlas;
    const FontSet set = bake_fonts(atlas, ppp);
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.pixels_per_point(), ppp);
    EXPECT_EQ(set.baked().size(), baked_sizes().size());
    // Each family is found at its sizes, held at size times the pixels-per-point.
    for (const BakedSize& baked : baked_sizes()) {
      ImFont* font = set.font(baked.family, baked.size);
      ASSERT_NE(font, nullptr);
      EXPECT_FLOAT_EQ(font->FontSize, baked.size * ppp);
    }
    int glyphs = 0;
    for (const BakedFont& baked : set.baked()) glyphs += baked.font->Glyphs.Size;
    std::cout << "atlas at " << ppp << " pixels a point: " << atlas.TexWidth << " x " << atlas.TexHeight << ", "
              << set.baked().size() << " fonts, " << glyphs << " glyphs" << std::endl;
    EXPECT_LE(atlas.TexWidth, 16384);
    EXPECT_LE(atlas.TexHeight, 16384);
  }
}

}  // namespace
}  // namespace velkor
