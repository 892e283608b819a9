// Figure images: cleaning numbers before the SVG reader sees them, the dark theme's greys, and
// rasterising at a scale into straight-alpha RGBA, alone or side by side.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "figure_images.h"
#include "raster_pool.h"

namespace velkor {
namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(FigureCleaning, PointsAreClampedAndOddTextKept) {
  const Case cases[] = {
      {"10,-200000 5e9,3", "10,-100000 100000,3"},
      {"1e400", "0"},
      {"1.2.3", "1.2.3"},
      {"10-200000", "10-100000"},
      {"-100000.5", "-100000"},
      {"12.5 e3", "12.5 e3"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_svg_points(c.input), c.expected) << c.input;
}

TEST(FigureCleaning, PathsAreClippedToTheMarginBox) {
  const Case cases[] = {
      {"M 0 0 L 100 100", "M 0 0 L 100 100"},
      {"M0,0 L10000,0", "M0,0 L4520,0"},
      {"M0,0 L10000,0 L10000,10", "M0,0 L4520,0"},
      // Out of the box and back: the second piece starts with its own move.
      {"M0,0 L0,9000 L10,0", "M0,0 L0,4340 M5.18,4340 L10,0"},
      // A move outside the box writes nothing; the line into the box starts at its edge.
      {"M-9000,0 L0,0", "M-4000,0 L0,0"},
      // A curve is never clipped, only clamped.
      {"M0,0 C50000,0 1,1 2,2 Z", "M0,0 C50000,0 1,1 2,2 Z"},
      {"M0,0 C500000,0 1,1 2,2 Z", "M0,0 C100000,0 1,1 2,2 Z"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_svg_path(c.input), c.expected) << c.input;
}

TEST(FigureCleaning, OnlyNumericAttributesAfterABlankAreCleaned) {
  EXPECT_EQ(clean_svg_numbers(R"(<line x1="0" x2="900000" stroke-width="900000"/>)"),
            R"(<line x1="0" x2="100000" stroke-width="900000"/>)");
  EXPECT_EQ(clean_svg_numbers("<line\tx2=\"900000\" X2=\"900000\"/>"), "<line\tx2=\"900000\" X2=\"900000\"/>");
  EXPECT_EQ(clean_svg_numbers(R"(<path d="M0,0 L10000,0"/><text x="5)"), R"(<path d="M0,0 L4520,0"/><text x="5)")
      << "an unclosed value stops the cleaning and keeps the rest";
  EXPECT_EQ(clean_svg_numbers(R"(<path d="M0,0 L10000,0"/>)"), R"(<path d="M0,0 L4520,0"/>)");
}

TEST(FigureCleaning, TrimmedFloats) {
  EXPECT_EQ(format_trimmed_float(100000), "100000");
  EXPECT_EQ(format_trimmed_float(12.5), "12.5");
  EXPECT_EQ(format_trimmed_float(3), "3");
  EXPECT_EQ(format_trimmed_float(-0.001), "-0");
  EXPECT_EQ(format_trimmed_float(4519.999), "4520");
}

TEST(FigureCleaning, DarkGreysAreSwappedInOrderAndOnlyInLowerCase) {
  EXPECT_EQ(lighten_figure_greys("#85828f #7f7c8a #8a8794 #85828F"), "#b4b1bf #b9b6c4 #a19eac #85828F");
}

// Opaque red on the left half, half-transparent blue on the right.
constexpr const char* kFigure =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340" viewBox="0 0 520 340">)"
    R"(<rect x="0" y="0" width="260" height="340" fill="#ff0000"/>)"
    R"(<rect x="260" y="0" width="260" height="340" fill="#0000ff" fill-opacity="0.5"/></svg>)";

TEST(FigureRaster, ScaleTwoGivesStraightRgba) {
  const auto image = render_figure_svg(kFigure, false, 2.0f);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1040u);
  EXPECT_EQ(image->height, 680u);
  EXPECT_FLOAT_EQ(image->natural_width, 520);
  EXPECT_FLOAT_EQ(image->natural_height, 340);
  ASSERT_EQ(image->pixels.size(), 1040u * 680u * 4);
  const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &image->pixels[(static_cast<std::size_t>(y) * image->width + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(10, 10), (std::array<int, 4>{255, 0, 0, 255}));
  const auto blue = pixel(1000, 600);
  EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(blue[1], 0);
  EXPECT_EQ(blue[2], 255) << "straight alpha: the colour is not darkened by its opacity";
  EXPECT_NEAR(blue[3], 128, 1);
}

TEST(FigureRaster, LargeScalesCropAtTheLargestSide) {
  const auto image = render_figure_svg(kFigure, false, 10.0f);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 4096u);
  EXPECT_EQ(image->height, 3400u);
  // Cropped, not shrunk: pixel 2500 is still x = 250 of the figure (red), pixel 4095 is x = 409.5 (blue).
  EXPECT_EQ(image->pixels[(100 * 4096 + 2500) * 4 + 0], 255);
  EXPECT_EQ(image->pixels[(100 * 4096 + 4095) * 4 + 2], 255);
}

TEST(FigureRaster, UnreadableDocumentsGiveNoImage) {
  EXPECT_FALSE(render_figure_svg("", false, 2.0f));
  EXPECT_FALSE(render_figure_svg("<svg", false, 2.0f));
  EXPECT_FALSE(render_figure_svg("not svg at all", true, 2.0f));
}

// The figures of one answer drawn side by side come back in their own order, each exactly as
// drawn alone, and an unreadable one among them stays without pixels.
TEST(FigureRaster, SideBySideKeepsOrderAndPixels) {
  const std::string text =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="40" viewBox="0 0 120 40">)"
      R"(<text x="4" y="28" font-family="system-ui, sans-serif" font-size="20">Re = 4</text></svg>)";
  const std::vector<std::string> svgs = {kFigure, text, "<svg", "", kFigure, text};
  for (int round = 0; round < 3; ++round) {
    const auto images = render_figures_side_by_side(svgs, round == 1, 1.5f);
    ASSERT_EQ(images.size(), svgs.size());
    for (std::size_t i = 0; i < svgs.size(); ++i) {
      const auto alone = render_figure_svg(svgs[i], round == 1, 1.5f);
      ASSERT_EQ(images[i].has_value(), alone.has_value()) << i;
      if (!alone) continue;
      EXPECT_EQ(images[i]->width, alone->width) << i;
      EXPECT_EQ(images[i]->height, alone->height) << i;
      EXPECT_TRUE(images[i]->pixels == alone->pixels) << i;
    }
  }
  EXPECT_TRUE(render_figures_side_by_side({}, false, 2.0f).empty());
}

}  // namespace
}  // namespace velkor
