// Title cards and captions as SVG: escaping, measuring and wrapping text in the sans faces, the
// documents' layout, and rasterising them. Widths are compared with measures of the same build.
#include "cards.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "svg_text.h"
#include "video_steps.h"
#include "test_support.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

TEST(RecordingCards, Escaping) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"a & b", "a &amp; b"},
      {"x < y > z", "x &lt; y &gt; z"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"it's", "it's"},
      {"&amp;", "&amp;amp;"},
      {"bell\x07 tab\t", "bell tab\t"},  // XML forbids the control character
      {"bad \xff byte", "bad \xef\xbf\xbd byte"},
      {"\xc2\xb0" "C", "\xc2\xb0" "C"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_svg_text(c.text), c.escaped) << c.text;
}

TEST(RecordingCards, MeasuresOfText) {
  EXPECT_EQ(text_width("", 40, false), 0.0f);
  EXPECT_EQ(text_width(" \t ", 40, false), 0.0f);
  const float word = text_width("Heat", 40, false);
  EXPECT_GT(word, 40.0f);
  EXPECT_LT(word, 160.0f);
  EXPECT_GT(text_width("Heat", 40, true), word);
  EXPECT_NEAR(text_width("Heat", 80, false), 2 * word, 2.0f);
  EXPECT_GT(text_width("Heat & <cold>", 40, false), word);  // escaped, measured as written
  EXPECT_GT(text_width("Wärme ∆T", 40, false), 0.0f);      // DejaVu Sans behind Liberation Sans
}

TEST(RecordingCards, WrappingAtWordsAgainstMeasuredWidths) {
  const float two = text_width("alpha beta", 30, false);
  const float line = text_width("alpha beta gamma", 30, false);
  const struct {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"alpha beta gamma", line, {"alpha beta gamma"}},
      {"alpha beta gamma", two, {"alpha beta", "gamma"}},
      {"  alpha\n\tbeta  gamma ", two, {"alpha beta", "gamma"}},
      {"alpha beta gamma", 1.0f, {"alpha", "beta", "gamma"}},  // words are never split
      {"", 100.0f, {}},
      {"   ", 100.0f, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_text(c.text, 30, false, c.width), c.lines) << c.text << " " << c.width;
}

TEST(RecordingCards, RenderingSvg) {
  const std::string square =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
      "<rect x=\"2\" y=\"0\" width=\"2\" height=\"2\" fill=\"#ff0000\" fill-opacity=\"0.5\"/></svg>";
  const std::optional<FramePicture> picture = render_svg(square, 4, 2);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->rgba.size(), 32u);
  EXPECT_EQ(picture->rgba[3], 0u);  // transparent outside the shape
  // Premultiplied: half-opaque red is stored as half red.
  EXPECT_NEAR(picture->rgba[8], 128, 1);
  EXPECT_NEAR(picture->rgba[11], 128, 1);

  // Not scaled to the asked size: a larger picture holds the drawing at its own size.
  const std::optional<FramePicture> larger = render_svg(square, 8, 4);
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->rgba[4 * 4 + 3], 0u);  // x = 4 stays empty

  const std::optional<FramePicture> narrow = render_svg(square, 0, 2);
  ASSERT_TRUE(narrow);
  EXPECT_EQ(narrow->width, 1u);
  EXPECT_FALSE(render_svg("<svg", 4, 2));
  EXPECT_FALSE(render_svg("not svg at all", 4, 2));
  EXPECT_FALSE(render_svg(square, 536870912u, 1));
}

TEST(RecordingCards, TitleCardLayout) {
  const std::string with = title_card_svg(1920, 1080, false, "Heat transfer", "Conduction & convection");
  EXPECT_NE(with.find("<rect width=\"1920\" height=\"1080\" fill=\"#f6f4ef\"/>"), std::string::npos);
  EXPECT_NE(with.find("width=\"120.0\" height=\"6.0\" rx=\"3.0\" fill=\"#c8155a\"/>"), std::string::npos);
  EXPECT_NE(with.find("font-family=\"Liberation Sans, DejaVu Sans\" font-size=\"70\" font-weight=\"700\" "
                      "fill=\"#19171f\">Heat transfer</text>"),
            std::string::npos);
  EXPECT_NE(with.find("font-size=\"36\" fill=\"#57545f\">Conduction &amp; convection</text>"), std::string::npos);

  // No subtitle: no accent bar, the title alone in the middle.
  const std::string alone = title_card_svg(1920, 1080, true, "Heat", "");
  EXPECT_EQ(alone.find("rx="), std::string::npos);
  EXPECT_NE(alone.find("fill=\"#0b0b10\""), std::string::npos);
  const float x = (1920 - text_width("Heat", 70, true)) * 0.5f;
  char expected[64];
  std::snprintf(expected, sizeof expected, "<text x=\"%.1f\" y=\"565.2\"", static_cast<double>(x));
  EXPECT_NE(alone.find(expected), std::string::npos) << alone;

  // One word wider than the card stays on one line, centred to the left of the edge.
  const std::string wide = title_card_svg(400, 1080, false, "Thermodynamically", "");
  EXPECT_NE(wide.find("<text x=\"-"), std::string::npos) << wide;
}

TEST(RecordingCards, CaptionBoxStaysInsideTheFrame) {
  const std::optional<CaptionDrawing> short_one = caption_svg(1920, 1080, "Heat flows");
  ASSERT_TRUE(short_one);
  EXPECT_EQ(short_one->box_height, 80.0f);  // 2 × 18 + 44
  EXPECT_EQ(short_one->box_width, std::ceil(text_width("Heat flows", 34, false) + 60));
  EXPECT_NE(short_one->svg.find("rx=\"14\" fill=\"#0b0b10\" fill-opacity=\"0.86\" stroke=\"#f0347a\" "
                                "stroke-opacity=\"0.55\" stroke-width=\"2\"/>"),
            std::string::npos);

  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "conduction ";
  const std::optional<CaptionDrawing> long_one = caption_svg(640, 360, long_text);
  ASSERT_TRUE(long_one);
  EXPECT_LE(long_one->box_width, 632.0f);
  const std::vector<std::string> lines = wrap_text(long_text, 12, false, 0.78f * 640 - 20);
  EXPECT_GT(lines.size(), 3u);
  EXPECT_EQ(long_one->box_height, std::ceil(12 + lines.size() * 16.0f));
  EXPECT_FALSE(caption_svg(640, 360, "  "));
}

// Pictures for a person to look at: written to VELKOR_RECORDING_SHOTS when it names a folder.
TEST(RecordingCards, CardAndCaptionRasterise) {
  testing::TempDir dir;
  const char* shots = std::getenv("VELKOR_RECORDING_SHOTS");
  const fs::path folder = shots && *shots ? fs::path(shots) : dir.path();
  Recorder r = std::get<Recorder>(
      start_recording("", 30, 1.2f, true, false, false, FramePicture{std::vector<std::uint8_t>(960 * 540 * 4, 200), 960, 540}));
  ASSERT_EQ(draw_title_card(r, "Heat transfer through a wall", "Conduction, R-values & the \"U\" factor", 1.0f,
                            std::nullopt),
            std::nullopt);
  ASSERT_TRUE(r.previous);
  EXPECT_EQ(write_png((folder / "title_card.png").string(), r.previous->bytes.data(), r.width, r.height), std::nullopt);

  hold_frame(r, 1.0f);
  ASSERT_EQ(draw_caption(r, "Heat flows from the warm side (20 °C) to the cold side (−5 °C) at 42 W per square metre",
                         2.0f),
            std::nullopt);
  hold_frame(r, 0.5f);
  EXPECT_EQ(write_png((folder / "caption.png").string(), r.previous->bytes.data(), r.width, r.height), std::nullopt);
  // The caption is laid over the bottom of the frame, inside it.
  ASSERT_TRUE(r.caption);
  EXPECT_GE(r.caption->x, 0);
  EXPECT_LE(r.caption->x + static_cast<int>(r.caption->picture.width), 960);
  EXPECT_LE(r.caption->normal_y + static_cast<float>(r.caption->picture.height), 540.0f);

  // The pointer arriving at a control near the caption, with its ring and click: the caption
  // has moved to the top.
  ASSERT_EQ(animate_pointer(r, {0.3f, 0.85f, 0.4f, 0.08f}, kCentreAnchor), std::nullopt);
  EXPECT_EQ(write_png((folder / "overlays.png").string(), r.previous->bytes.data(), r.width, r.height), std::nullopt);
  EXPECT_GT(r.caption->lift, 0.9f);
}

}  // namespace
}  // namespace velkor
