// Heat maps and the helpers that prepare their grids and labels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "charts.h"
#include "svg_probe.h"

using namespace tq;
using svg_probe::attr;
using svg_probe::count;
using svg_probe::elements;
using svg_probe::texts;

namespace {

// Stands for a cell without a value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using Labels = std::vector<std::string>;

// Cells count up row by row from start, so the last of grid(7, 5) holds 35 and a value reveals its
// position.
NumberGrid grid(std::size_t rows, std::size_t columns, double start = 1) {
  NumberGrid g(rows, std::vector<double>(columns));
  double v = start;
  for (auto& row : g)
    for (double& cell : row) cell = v++;
  return g;
}

Labels names(std::string_view stem, std::size_t n) {
  Labels out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(std::string(stem) + std::to_string(i));
  return out;
}

// The open prefix matches both signs, tqp-hp and tqp-hn. Blank cells have class tqp-f and are left
// out, which shifts the index of the cells after them.
std::vector<std::string> cells(const std::string& body) { return elements(body, "<rect class=\"tqp-h"); }

}  // namespace

TEST(HeatmapLayout, CellSizeOriginAndFontSizes) {
  // The wet-bulb figure's grid: 7 rows of 5.
  const std::string seven = heat_map_figure(grid(7, 5), names("r", 7), names("c", 5), "");
  const auto c7 = cells(seven);
  ASSERT_EQ(c7.size(), 35u);
  // The numbers fit a square step of 254 / 7 = 36.29, less a gap of 1 for the drawn width of 35.3.
  // Five steps centred on x = 307 start at 307 - 2.5 x 36.29 = 216.3.
  EXPECT_EQ(attr(c7[0], "x"), "216.3");
  EXPECT_EQ(attr(c7[0], "y"), "52.0");
  EXPECT_EQ(attr(c7[0], "width"), "35.3");
  const auto values = elements(seven, "<text class=\"tqp-ht\"");
  ASSERT_EQ(values.size(), 35u);
  EXPECT_EQ(attr(values[0], "font-size"), "12");
  EXPECT_EQ(attr(elements(seven, "<text class=\"tqp-lt\"")[0], "font-size"), "12");
  EXPECT_EQ(texts(seven, "<text class=\"tqp-ht\"")[34], "35");

  const std::string row = heat_map_figure(grid(1, 6), {}, {}, "");
  // In a single row the width sets the step instead: six cells centred on 307 and starting at 110
  // are 394 / 6 = 65.67 apart.
  EXPECT_EQ(attr(cells(row)[0], "x"), "110.0");
  EXPECT_EQ(attr(elements(row, "<text class=\"tqp-ht\"")[0], "font-size"), "14");
  EXPECT_EQ(count(row, "tqp-lt"), 0u);

  // 144 cells is the last size shown with values; at 156 they all go, not just some of them.
  EXPECT_EQ(count(heat_map_figure(grid(12, 12), {}, {}, ""), "tqp-ht"), 144u);
  EXPECT_EQ(count(heat_map_figure(grid(12, 13), {}, {}, ""), "tqp-ht"), 0u);
}

TEST(HeatmapLayout, CrowdedGridsThinTheirLabels) {
  const std::string tall = heat_map_figure(grid(17, 2), names("row", 17), {}, "");
  EXPECT_EQ(texts(tall, "<text class=\"tqp-lt\""),
            (Labels{"row0", "row2", "row4", "row6", "row8", "row10", "row12", "row14", "row16"}));

  const std::string big = heat_map_figure(grid(40, 40), names("row", 40), names("col", 40), "");
  EXPECT_EQ(attr(cells(big)[0], "x"), "180.0");  // 40 cells of 6.35, centred
  EXPECT_EQ(attr(cells(big)[0], "width"), "5.3");
  const auto column_labels = texts(big, "<text class=\"tqp-lt\" x=\"");
  // Every third of 40 labels is kept, from 0 to 39, which makes 14 a side. Row labels come first,
  // so the columns start at index 14.
  ASSERT_EQ(column_labels.size(), 14u + 14u);
  // A step of 6.35 leaves no room for a letter, so just the mark of the cut remains.
  for (std::size_t i = 14; i < column_labels.size(); ++i) EXPECT_EQ(column_labels[i], "..");
  // Row labels are shortened at the end, column labels at the front.
  const std::string labelled = heat_map_figure(grid(2, 2), {"Reynolds number"}, {"roughness"}, "");
  EXPECT_EQ(texts(labelled, "<text class=\"tqp-lt\""), (Labels{"Reynold...", "..ghness"}));
}

TEST(HeatmapCells, SignOpacityAndBlanks) {
  const std::string body = heat_map_figure({{-2, 0, 1}, {kNaN, 4, 0.5}}, {}, {}, "note");
  const auto c = cells(body);
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(attr(c[0], "class"), "tqp-hn");
  // Opacity grows evenly from 0.12 at zero to 0.90 at the largest magnitude: 0.12 + 0.78 x 2 / 4 =
  // 0.51. The sign changes the class alone.
  EXPECT_EQ(attr(c[0], "fill-opacity"), "0.51");
  EXPECT_EQ(attr(c[1], "class"), "tqp-hp");
  EXPECT_EQ(attr(c[1], "fill-opacity"), "0.12");
  EXPECT_EQ(attr(c[3], "fill-opacity"), "0.90");  // 4 is the largest finite magnitude
  const auto blank = elements(body, "<rect class=\"tqp-f\"");
  ASSERT_EQ(blank.size(), 1u);
  EXPECT_EQ(attr(blank[0], "width"), attr(blank[0], "height"));
  // Two rows would leave room for cells of about 127, so the size is capped.
  EXPECT_EQ(attr(blank[0], "width"), "70.0");
  EXPECT_EQ(count(body, "tqp-ht"), 5u);  // no value text on the blank cell
  EXPECT_EQ(count(body, "NaN"), 0u);
  EXPECT_TRUE(body.starts_with("<text class=\"tqp-mt\" x=\"96\" y=\"20\">note</text>"));

  // The largest magnitude is zero here, and the cells must get the lowest opacity instead of 0 /
  // 0.
  for (const std::string& cell : cells(heat_map_figure({{0, 0}, {0, 0}}, {}, {}, "")))
    EXPECT_EQ(attr(cell, "fill-opacity"), "0.12");
  EXPECT_EQ(texts(heat_map_figure({{123456, 0.000123456}}, {}, {}, ""), "<text class=\"tqp-ht\""),
            (Labels{"1.23e+05", "0.000123"}));
}

TEST(HeatmapGrid, ReadsOnlyRectangularFiniteGrids) {
  auto read = [](std::string_view text) {
    const json::ParseResult parsed = json::parse(text);
    // The text must parse first, so a refusal below comes from read_number_grid. [[1e999]] is
    // valid JSON but not a finite number.
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? read_number_grid(*parsed.value) : std::nullopt;
  };
  EXPECT_EQ(read("[[1, 2], [3, 4]]"), (NumberGrid{{1, 2}, {3, 4}}));
  EXPECT_EQ(read("[[-1.5e3]]"), (NumberGrid{{-1500}}));
  for (std::string_view bad : {"[[1, 2], [3]]", "[[]]", "[]", "[1, 2]", "[[1, \"2\"]]", "[[1e999]]",
                               "[[null]]", "{\"a\": [[1]]}", "[[1], 2]"})
    EXPECT_FALSE(read(bad)) << bad;
  std::string rows41 = "[";
  for (int i = 0; i < 41; ++i) rows41 += i ? ",[1]" : "[1]";
  EXPECT_FALSE(read(rows41 + "]"));
  std::string cols40 = "[[";
  // The row is left open so that the same text can be closed at 40 columns, which fit, or at 41,
  // which don't.
  for (int i = 0; i < 40; ++i) cols40 += i ? ",1" : "1";
  EXPECT_TRUE(read(cols40 + "]]"));
  EXPECT_FALSE(read(cols40 + ",1]]"));
}

TEST(HeatmapPrefixes, PositionsAndLabels) {
  using Positions = std::vector<std::size_t>;
  EXPECT_EQ(spread_positions(5, 10), (Positions{1, 2, 3, 4, 5}));
  // Positions count from one and include both ends: four of ten are 3 apart. Asked for one or
  // none, the function gives the last.
  EXPECT_EQ(spread_positions(10, 4), (Positions{1, 4, 7, 10}));
  EXPECT_EQ(spread_positions(10, 1), (Positions{10}));
  EXPECT_EQ(spread_positions(10, 0), (Positions{10}));
  EXPECT_EQ(spread_positions(3, 5), (Positions{1, 2, 3}));
  EXPECT_EQ(spread_positions(0, 3), Positions{});

  EXPECT_EQ(shorten_text_tail("abcdefgh", 6), "..efgh");
  EXPECT_EQ(shorten_text_tail("abcdef", 6), "abcdef");
  // The limit counts characters, not bytes: four Greek letters exceed 3, and the two dots leave
  // room for one.
  EXPECT_EQ(shorten_text_tail("\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4", 3), "..\xCE\xB4");

  // Each label is the text up to that position, cut at the front to six characters: position 7
  // gives "abcdefg", shown as "..defg".
  EXPECT_EQ(prefix_labels({1, 4, 7, 10}, "abcdefghij"), (Labels{"a", "abcd", "..defg", "..ghij"}));
  EXPECT_EQ(prefix_labels_b({2}, "\xC3\xA9t\xC3\xA9"), (Labels{"\xC3\xA9t"}));
}
