// The figure kit: document frame and style sheet, escaping, values with units, element writers,
// caption finishing and the label helpers of the generic figures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <set>

#include "figkit.h"
#include "charts.h"
#include "figures_results.h"
#include "svg_probe.h"

using namespace tq;
using svg_probe::attr;
using svg_probe::elements;

namespace {
// Pins the text that the figure kit writes by calling its functions directly and comparing the
// strings, so a changed coordinate, class or rounding fails a test. The element writers append to
// a string or to a canvas body, which is why tests clear it between cases or take a new one. Many
// positions rest on the estimated text width: it keeps text inside the canvas, spaces the legend
// and decides where titles are cut, so it is itself tested against drawn widths. The remaining
// tests cover wording: captions, input summaries and labels. The tests share nothing but these
// constants and can run in any order.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// --- document frame ------------------------------------------------------------------------------

TEST(FigkitDocument, StyleSheetHasItsThirtyOneClasses) {
  const std::string_view css = figure_style_sheet();
  // The size is in bytes and exact, so each edit of the style sheet has to change this number too.
  EXPECT_EQ(css.size(), 1317u);
  EXPECT_EQ(css.find_first_of(" \n"), std::string_view::npos);
  // A set, because a class may appear in several selectors, as in the grouped rule checked below,
  // and must count once.
  std::set<std::string> classes;
  // The regex iterator walks a std::string and keeps iterators into it, so this copy has to
  // outlive the loop.
  const std::string text(css);
  const std::regex selector(R"(\.(tqp-[a-z0-9]+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), selector); it != std::sregex_iterator(); ++it)
    classes.insert((*it)[1]);
  EXPECT_EQ(classes.size(), 31u);
  EXPECT_TRUE(css.starts_with(".tqp-g{stroke:#8a879455;stroke-width:1}.tqp-f{"));
  EXPECT_NE(css.find(".tqp-c2,.tqp-c3,.tqp-c4{fill:none;stroke-width:2.4;"), std::string_view::npos);
  EXPECT_TRUE(css.ends_with(".tqp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}"));
}

TEST(FigkitDocument, WrapsBodyWithEscapedTitleAndOwnClipId) {
  // CLIPID stands in the body twice, inside url() and as bare text, and both become the id plus
  // "-k", so two documents on one page do not share a clip path. The height 312.5 becomes 313 in
  // both viewBox and height; rounding ties to even would give 312.
  const std::string svg = svg_document("tqr-x-1", "a<b & c", "it's \"so\"",
                                       "<g clip-path=\"url(#CLIPID)\"/>CLIPID", 312.5);
  const std::string expected =
      "<svg class=\"tqp\" viewBox=\"0 0 520 313\" role=\"img\" aria-labelledby=\"tqr-x-1-t\" "
      "aria-describedby=\"tqr-x-1-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, "
      "sans-serif\" font-size=\"12\" width=\"520\" height=\"313\"><style>" +
      std::string(figure_style_sheet()) +
      "</style><title id=\"tqr-x-1-t\">a&lt;b &amp; c</title><desc id=\"tqr-x-1-d\">it's &quot;so&quot;"
      "</desc><g clip-path=\"url(#tqr-x-1-k)\"/>tqr-x-1-k</svg>";
  EXPECT_EQ(svg, expected);

  // An empty title and description are accepted, and a body without the placeholder passes through
  // unchanged.
  const std::string plain = svg_document("i", "", "", "<g/>", 300);
  EXPECT_NE(plain.find("viewBox=\"0 0 520 300\""), std::string::npos);
  EXPECT_NE(plain.find("height=\"300\"><style>"), std::string::npos);
  EXPECT_TRUE(plain.ends_with("</desc><g/></svg>"));
}

TEST(FigkitDocument, EscapingDropsWhatXmlForbids) {
  // The apostrophe stays as it is, which is valid XML in text and in attributes set in double
  // quotes.
  EXPECT_EQ(xml_escape("&<>\"'"), "&amp;&lt;&gt;&quot;'");
  // Existing entities are not recognised, so escaping the same text twice changes it: callers must
  // pass raw text once.
  EXPECT_EQ(xml_escape("&lt;"), "&amp;lt;");
  // Controls other than tab, line feed and carriage return, and the two non-characters, go.
  EXPECT_EQ(xml_escape(std::string("a\x01\x0B\x1F" "b\t\n\rc\x7F", 11)), "ab\t\n\rc\x7F");
  // The length is given because a string built from the bare literal would end at the embedded
  // zero.
  EXPECT_EQ(xml_escape(std::string("x\0y", 3)), "xy");
  EXPECT_EQ(xml_escape("p\xEF\xBF\xBEq\xEF\xBF\xBFr"), "pqr");
  // Characters XML allows pass unchanged, broken byte sequences become the replacement sign.
  EXPECT_EQ(xml_escape("\xCE\x94T \xF0\x9F\x98\x80 \xEF\xBF\xBD"), "\xCE\x94T \xF0\x9F\x98\x80 \xEF\xBF\xBD");
  // One invalid byte becomes the three-byte sign. The literal is split because "\xFFb" would be
  // read as a single, too large hex escape.
  EXPECT_EQ(xml_escape("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(FigkitDocument, UnitDisplayChoosesPrefixes) {
  struct Case {
    double value;
    std::string_view unit;
    std::string_view text;
  };
  // The prefix follows the value as rounded for display: 999.96 rounds to 1000 and so reads 1 kPa,
  // not 1000 Pa, and 0.00099996 reads 1 mA. Outside the prefixes the number stands alone, as in
  // 1e-15 m, or grows, as in 1000 TPa. Units are matched by case, so "pa" gets no prefix, and "kg"
  // gets none because it already carries one. Unit "1" and an empty unit print nothing after the
  // number.
  const Case cases[] = {
      {999.96, "Pa", "1 kPa"},        {0.012, "m", "12 mm"},        {1500, "ohm", "1.5 k\u03A9"},
      {1500, "Ohm", "1.5 k\u03A9"},   {2, "ohms", "2 \u03A9"},      {0, "Pa", "0 Pa"},
      {2.5, "1", "2.5"},              {2.5, "", "2.5"},             {300, "K", "300 K"},
      {kNaN, "Pa", "?"},              {-kInf, "1", "?"},            {1e-15, "m", "1e-15 m"},
      {-2500, "W", "-2.5 kW"},        {0.00099996, "A", "1 mA"},    {3.3e-12, "F", "3.3 pF"},
      {4.7e-6, "H", "4.7 \u00B5H"},  {2.2e9, "Hz", "2.2 GHz"},     {1e15, "Pa", "1000 TPa"},
      {1500, "kg", "1500 kg"},        {1500, "pa", "1500 pa"},      {5e5, "var", "500 kvar"},
      {999999.7, "VA", "1 MVA"},
  };
  for (const Case& c : cases) EXPECT_EQ(unit_display_text(c.value, c.unit), c.text) << c.value << " " << c.unit;
}

TEST(FigkitDocument, NonFiniteNumbersPrintSoTheBrokenFigureFilterSeesThem) {
  // Infinities must print as NaN too, so that one search for that word finds every kind of
  // non-finite number.
  for (double v : {kNaN, -kNaN, kInf, -kInf}) {
    EXPECT_EQ(svg_num(v), "NaN");
    EXPECT_EQ(svg_significant(v, 4), "NaN");
  }
  EXPECT_EQ(svg_num(96), "96.0");
  EXPECT_EQ(svg_num(12.34), "12.3");
  // 0.125 is exact in binary, so this is a true tie; a value such as 0.135 would only show its
  // representation error.
  EXPECT_EQ(svg_fixed(0.125, 2), "0.12");  // exact ties go to the even digit, as printf does
  EXPECT_EQ(svg_fixed(11.6, 0), "12");
  std::string body;
  // Two points are needed here, since a path of fewer is not written at all and the search would
  // find nothing.
  path_data(body, std::vector<FigPoint>{{0, 0}, {kInf, 1}});
  EXPECT_NE(body.find("NaN"), std::string::npos);
}

// --- element writers -----------------------------------------------------------------------------

TEST(FigkitDraw, TextStaysInsideTheCanvas) {
  struct Case {
    double x, y;
    std::string_view anchor, css, text, x_out, y_out;
  };
  // The estimated extent is kept 4 px from the left and right edges. In the first case the text
  // ends at 20 and is 41.6 wide, so x moves to 4 + 41.6 = 45.6; in the third, half of 75.79 is
  // taken from 516, giving 478.1. Heights are held between 14 and 336, which leaves room for the
  // letters above the baseline.
  const Case cases[] = {
      {20, 100, "end", "tqp-lt", "abcde", "45.6", "100.0"},          // w 41.6, left edge -21.6
      {20, 100, "end", "tqp-vt", "abcdefghij", "83.3", "100.0"},     // monospace: w 79.3
      {510, 100, "middle", "tqp-lt", "abcdefghij", "478.1", "100.0"},  // w 75.79, right end moved to 516
      {100, 2, "start", "tqp-lt", "a", "100.0", "14.0"},
      {100, 500, "start", "tqp-lt", "a", "100.0", "336.0"},
      {0, 50, "middle", "tqp-lt", "\xCE\x94T", "15.7", "50.0"},  // two characters, not three bytes
  };
  for (const Case& c : cases) {
    FigureCanvas canvas;
    svg_text(canvas, c.x, c.y, c.anchor, c.css, c.text);
    const auto els = elements(canvas.body, "<text");
    ASSERT_EQ(els.size(), 1u) << c.text;
    EXPECT_EQ(attr(els[0], "x"), c.x_out) << c.text;
    EXPECT_EQ(attr(els[0], "y"), c.y_out) << c.text;
    // The shift changes x only; the anchor stays as asked, so the expected x values depend on it.
    EXPECT_EQ(attr(els[0], "text-anchor"), c.anchor);
  }
  FigureCanvas canvas;
  // Empty text adds no element, which also lets the next check reuse this canvas and compare the
  // whole body.
  svg_text(canvas, 10, 10, "start", "tqp-lt", "");
  EXPECT_EQ(canvas.body, "");
  svg_text(canvas, 100, 100, "start", "tqp-lt", "a<b");
  EXPECT_EQ(canvas.body, "<text class=\"tqp-lt\" x=\"100.0\" y=\"100.0\" text-anchor=\"start\">a&lt;b</text>");

  FigureCanvas pair;
  // The pair is set around the given height: the label 3 above it and the value 13 below, so the
  // baselines are 16 apart. Both keep the same x and anchor.
  svg_label_value(pair, 200, 100, "middle", "Re", "1.2e+05");
  EXPECT_EQ(pair.body,
            "<text class=\"tqp-lt\" x=\"200.0\" y=\"97.0\" text-anchor=\"middle\">Re</text>"
            "<text class=\"tqp-vt\" x=\"200.0\" y=\"113.0\" text-anchor=\"middle\">1.2e+05</text>");
}

TEST(FigkitDraw, ShapesHaveTheirFixedForms) {
  std::string body;
  // A single point gives no line, so nothing is written, not even an empty path element.
  path_data(body, std::vector<FigPoint>{{1, 2}});
  EXPECT_EQ(body, "");
  path_data(body, std::vector<FigPoint>{{10, 20}, {30, 40}, {50, 20}});
  EXPECT_EQ(body, "<path class=\"tqp-k\" d=\"M10.0,20.0 L30.0,40.0 L50.0,20.0\"/>");

  body.clear();
  // The x of 1.25 is an exact tie and prints as 1.2, by the same rounding to even as the other
  // numbers.
  svg_dot(body, 1.25, 2);
  svg_dashed_vline(body, 5, 6, 5, 60);
  // Only x is given: the circle sits at the fixed height 210, the line on which svg_span_arrow
  // draws.
  svg_span_label(body, 33.33);
  // An empty note adds nothing, so the expected text below holds one text element for two calls.
  append_note_text(body, "");
  append_note_text(body, "x = 1 & y");
  EXPECT_EQ(body,
            "<circle class=\"tqp-kd\" cx=\"1.2\" cy=\"2.0\" r=\"3.2\"/>"
            "<path class=\"tqp-c4\" stroke-dasharray=\"5 4\" d=\"M5.0,6.0 L5.0,60.0\"/>"
            "<circle class=\"tqp-k\" cx=\"33.3\" cy=\"210.0\" r=\"4\"/>"
            "<text class=\"tqp-mt\" x=\"96\" y=\"20\">x = 1 &amp; y</text>");
}

TEST(FigkitDraw, ArrowStopsShortOfItsHead) {
  std::string body;
  // The line ends at 94, 6 short of the tip, while the head reaches back to 92. The overlap of 2
  // leaves no gap, and the stroke does not blunt the point.
  svg_arrow(body, 0, 0, 100, 0);
  EXPECT_EQ(body,
            "<path class=\"tqp-k\" d=\"M0.0,0.0 L94.0,0.0\"/>"
            "<path class=\"tqp-kd\" d=\"M100.0,0.0 L92.0,4.5 L92.0,-4.5 Z\"/>");
  body.clear();
  svg_arrow(body, 5, 5, 5, 5);  // no direction: drawn without dividing by zero
  EXPECT_EQ(body.find("NaN"), std::string::npos);
  // The head must still be written; without this check an arrow that drew nothing would pass.
  EXPECT_NE(body.find("Z\"/>"), std::string::npos);
}

TEST(FigkitDraw, ResistorZigzagIsCentredAndMirrors) {
  std::string body;
  // The zigzag is 48 wide and centred on 150, so it runs from 126 to 174. Its six teeth swing 8
  // above and below the line; the first and last steps are 4 wide and the five between them 8,
  // which adds up to 48.
  svg_span_arrow(body, 100, 200);
  EXPECT_EQ(body,
            "<path class=\"tqp-k\" d=\"M100.0,210.0 L126.0,210.0\"/>"
            "<path class=\"tqp-k\" d=\"M174.0,210.0 L200.0,210.0\"/>"
            "<path class=\"tqp-k\" d=\"M126.0,210.0 L130.0,218.0 L138.0,202.0 L146.0,218.0 L154.0,202.0 "
            "L162.0,218.0 L170.0,202.0 L174.0,210.0\"/>");
  body.clear();
  // With the ends swapped the points come in reverse order: x = 170 is still at 202 and x = 162 at
  // 218, so the zigzag looks the same from either direction.
  svg_span_arrow(body, 200, 100);
  EXPECT_NE(body.find("d=\"M174.0,210.0 L170.0,202.0 L162.0,218.0"), std::string::npos);
  body.clear();
  // 90 % of 40 is 36, which leaves a straight lead of 2 at each end, so the zigzag runs from 2 to
  // 38.
  svg_span_arrow(body, 0, 40);  // short span: 90 % of it zigzags
  EXPECT_NE(body.find("d=\"M0.0,210.0 L2.0,210.0\""), std::string::npos);
  EXPECT_NE(body.find("L38.0,210.0\"/>"), std::string::npos);
}

TEST(FigkitDraw, LegendReadsInSeriesOrderFromTheRight) {
  std::string body;
  // The entry without a label is skipped and takes no room.
  const LegendEntry entries[] = {{"mm", "tqp-b"}, {"", "tqp-b2"}, {"mmm", "tqp-b3"}};
  // Each m counts as 13 px. From a right limit of 504, "mmm" takes 39 + 22 = 61 and starts at 443;
  // "mm" takes 26 + 22 = 48 and starts at 395. The label begins 16 after its swatch.
  chart_legend(body, entries);
  // Drawn from the last entry leftwards, so the series order reads left to right; each takes its
  // estimated width and 22 more.
  EXPECT_EQ(body,
            "<rect class=\"tqp-b3\" x=\"443.0\" y=\"28\" width=\"12\" height=\"10\"/>"
            "<text class=\"tqp-lt\" x=\"459.0\" y=\"37\">mmm</text>"
            "<rect class=\"tqp-b\" x=\"395.0\" y=\"28\" width=\"12\" height=\"10\"/>"
            "<text class=\"tqp-lt\" x=\"411.0\" y=\"37\">mm</text>");

  // Four long names share the room instead of running past the left edge.
  body.clear();
  const LegendEntry crowded[] = {{"Wall temperature at the inner face", "tqp-b"},
                                 {"Wall temperature at the outer face", "tqp-b2"},
                                 {"Mean temperature of the wall", "tqp-b3"},
                                 {"Temperature of the surroundings", "tqp-b4"}};
  chart_legend(body, crowded);
  const auto rects = elements(body, "<rect");
  // Crowding may shorten labels but must not drop a series.
  ASSERT_EQ(rects.size(), 4u);
  // The last rectangle written is the leftmost one, because drawing runs from right to left, so
  // checking it covers the whole row.
  EXPECT_GE(std::stod(attr(rects.back(), "x")), 4.0);
  EXPECT_NE(body.find("...</text>"), std::string::npos);
}

// --- text helpers and subject figures -----------------------------------------------------------

TEST(FigkitText, ShortenTextCountsCharacters) {
  const std::string t28(28, 'x');
  // The limit is inclusive: a text of exactly 28 characters keeps its end.
  EXPECT_EQ(shorten_text(t28, 28), t28);
  // The three dots count towards the limit, so 25 characters are kept. The last of them is a
  // space, which is trimmed, and the result is 27 long.
  EXPECT_EQ(shorten_text("abcdefghijklmnopqrstuvwx   yz and more of it", 28), "abcdefghijklmnopqrstuvwx...");
  EXPECT_EQ(shorten_text("\xCE\x94\xCE\x94\xCE\x94\xCE\x94", 4), "\xCE\x94\xCE\x94\xCE\x94\xCE\x94");
  // Five characters in ten bytes: one character and three dots fill the limit of 4. Cutting by
  // bytes could split a character.
  EXPECT_EQ(shorten_text("\xCE\x94\xCE\x94\xCE\x94\xCE\x94\xCE\x94", 4), "\xCE\x94...");
  // With a limit of 3 the dots take all the room.
  EXPECT_EQ(shorten_text("abcd", 3), "...");
}

TEST(FigkitText, WidthEstimateIsAtLeastWhatTheFiguresFacesDraw) {
  // Widths that DejaVu Sans (bold at weight 600) and DejaVu Sans Mono give these texts at the
  // classes' sizes, in px.
  const struct {
    std::string_view css, text;
    double drawn;
  } cases[] = {
      {"tqp-l", "Convection heat transfer coefficient outside the tube h (W/(m^2*K))", 578},
      {"tqp-l", "MMMMWWWW mmmm @@%%", 262},
      {"tqp-l", "Temperature of the refrigerated space (cold reservoir) (K)", 488},
      {"tqp-lt", "Colebrook, smooth", 123},
      {"tqp-lt", "\xCE\xB5/D = 0.0001 \xCE\x94\xC2\xB0\xCF\x86", 113},
      {"tqp-t", "0.00035", 56},
      {"tqp-mt", "Q = 0.0001963 m\xC2\xB3/s", 162},
      {"tqp-bt", "OQDGHNU 0123456789", 172},
  };
  for (const auto& c : cases) {
    const double estimate = estimated_text_width(c.css, c.text);
    // The lower bound matters most: text is placed by the estimate, so one that is too small would
    // let drawn text run over an edge. For "0.00035" it is 7 * 0.61 * 14 = 59.78 against 56 drawn.
    EXPECT_GE(estimate, c.drawn) << c.text;
    EXPECT_LE(estimate, 1.4 * c.drawn) << c.text;  // not so wide that titles lose words for nothing
  }
  // Sizes and faces come from the style sheet; other classes take the document's 12 px.
  EXPECT_DOUBLE_EQ(estimated_text_width("tqp-t", "0.00035"), 7 * 0.61 * 14);
  // In a monospace class only the number of characters counts, so wide and narrow letters give the
  // same result.
  EXPECT_DOUBLE_EQ(estimated_text_width("tqp-vt", "mmi"), estimated_text_width("tqp-vt", "iii"));
  EXPECT_DOUBLE_EQ(estimated_text_width("tqp-lt", "il"), 0.9 * 13);
  // An unknown class is measured with the proportional widths, like "tqp-lt", but at 12 px instead
  // of 13.
  EXPECT_DOUBLE_EQ(estimated_text_width("tqp-zz", "il"), 0.9 * 12);
}

TEST(FigkitText, FitTextShortensWordsAndKeepsTheUnit) {
  const std::string title = "Convection heat transfer coefficient outside the tube h (W/(m^2*K))";
  // Words go from the end of the name, and the closing unit, with its nested parentheses, is put
  // back after the dots. The unit therefore has to be counted in the room before the words are
  // chosen.
  const std::string fitted = fit_text("tqp-l", title, 512);
  EXPECT_EQ(fitted, "Convection heat transfer coefficient... (W/(m^2*K))");
  EXPECT_LE(estimated_text_width("tqp-l", fitted), 512);
  EXPECT_EQ(fit_text("tqp-l", "Volume V (L)", 512), "Volume V (L)");  // fits: unchanged
  const struct {
    std::string_view text;
    double room;
    std::string_view fitted;
  } cases[] = {
      {"Pressure at the second point of the pipe", 150, "Pressure at the..."},  // no unit
      {"Supercalifragilistic (m)", 120, "Supercali... (m)"},                   // one word: its characters
      {"Heat rate (W)", 10, "..."},                                             // nothing fits
  };
  for (const auto& c : cases) {
    const std::string out = fit_text("tqp-lt", c.text, c.room);
    EXPECT_EQ(out, c.fitted) << c.text;
    // The bare dots are the last resort and are returned even where they may be wider than the
    // room, so they are not measured.
    if (out != "...") EXPECT_LE(estimated_text_width("tqp-lt", out), c.room) << c.text;
  }
}

TEST(FigkitText, FoldCharLowersTheFirstCharacter) {
  // The first character comes as a code point and the rest as UTF-8 text; only the first is
  // lowered, and the result is joined as UTF-8.
  EXPECT_EQ(fold_char(U'\u0394', "p across the valve"), "\xCE\xB4p across the valve");
  EXPECT_EQ(fold_char(U'H', "eat"), "heat");
  EXPECT_EQ(fold_char(U'1', "st"), "1st");
  EXPECT_EQ(fold_char(U'\u0130', "x"), "i\xCC\x87x");  // full mapping: two characters
}

TEST(FigkitSubject, InputsSummaryListsEightAndShortensValues) {
  // Without inputs there is no sentence at all, not even its opening words. Otherwise the text
  // starts with a space and can follow a caption directly.
  EXPECT_EQ(inputs_summary_text({}), "");
  std::vector<InputSummaryItem> items;
  for (int i = 0; i < 10; ++i) items.push_back({"x" + std::to_string(i), std::to_string(i)});
  // An input without a text form is still named, with "(list)" in place of its value.
  items[1].text = std::nullopt;
  // Both spaces before the cut are trimmed, so the dots follow the w directly.
  items[2].text = "abcdefghijklmnopqrstuvw  xyzABCDEFGHIJKLMN";  // 40 characters
  EXPECT_EQ(inputs_summary_text(items),
            " Your inputs: x0 = 0, x1 = (list), x2 = abcdefghijklmnopqrstuvw..., x3 = 3, x4 = 4, "
            "x5 = 5, x6 = 6, x7 = 7.");
  json::Value arr = json::Array{};
  // Strings come without their JSON quotes and booleans as words. Numbers, null and arrays give no
  // text, which the caller has to handle.
  EXPECT_EQ(json_value_text(json::Value("fluid")), "fluid");
  EXPECT_EQ(json_value_text(json::Value(false)), "false");
  EXPECT_EQ(json_value_text(json::Value(json::Number{"2"})), std::nullopt);
  EXPECT_EQ(json_value_text(json::Value()), std::nullopt);
  EXPECT_EQ(json_value_text(arr), std::nullopt);
}

TEST(FigkitSubject, SiSentenceOnlyWhenTheCaptionLacksTheValue) {
  // The caption is searched for the printed value, so the sentence is not added when the number is
  // already there.
  EXPECT_EQ(caption_with_si_value("Flow at 25.3 W.", 25.3, "Q", "W"), "Flow at 25.3 W.");
  EXPECT_EQ(caption_with_si_value("Flow.", 25.3, "Q", "W"), "Flow. In SI units: Q = 25.3 W.");
  // The unit "1" marks a plain number and is not printed; a unit that is not given has the same
  // effect.
  EXPECT_EQ(caption_with_si_value("Flow.", 0.5, "Re", "1"), "Flow. In SI units: Re = 0.5.");
  EXPECT_EQ(caption_with_si_value("Flow.", 0.5, "Re", std::nullopt), "Flow. In SI units: Re = 0.5.");
  // Without a name, or with a value that is absent or not finite, there is nothing to state and
  // the caption returns unchanged.
  EXPECT_EQ(caption_with_si_value("Flow.", 0.5, std::nullopt, "m"), "Flow.");
  EXPECT_EQ(caption_with_si_value("Flow.", kNaN, "Q", "W"), "Flow.");
  EXPECT_EQ(caption_with_si_value("Flow.", std::nullopt, "Q", "W"), "Flow.");
}

TEST(FigkitSubject, SubjectFigureIsNamedByKeyAndKind) {
  // Underscores of the key become hyphens in the slug, and the document id is that slug after
  // "tqm-". The caption serves twice, as the figure's caption and as the description inside the
  // document.
  const Figure fig = finish_subject_figure("pipe_flow_loss", "profile", "Velocity profile",
                                           "Caption.", "<g/>", 340);
  EXPECT_EQ(fig.slug, "pipe-flow-loss-profile");
  EXPECT_EQ(fig.kind, "profile");
  EXPECT_EQ(fig.title, "Velocity profile");
  EXPECT_EQ(fig.caption, "Caption.");
  EXPECT_EQ(fig.svg, svg_document("tqm-pipe-flow-loss-profile", "Velocity profile", "Caption.", "<g/>", 340));
}

// --- labels of the generic figures ---------------------------------------------------------------

TEST(FiguresLabels, CaseAndUnitHelpers) {
  // The unit is cut off, not added. It has to be a parenthesis at the very end with a space before
  // it, so "f(x)" and "Drop (Pa) total" stay whole. The cut is made at the last such opening,
  // which turns "Rate (a (b))" into "Rate (a".
  EXPECT_EQ(label_with_unit("Pressure drop (Pa)"), "Pressure drop");
  EXPECT_EQ(label_with_unit("f(x)"), "f(x)");
  EXPECT_EQ(label_with_unit("Drop (Pa) total"), "Drop (Pa) total");
  EXPECT_EQ(label_with_unit("Rate (a (b))"), "Rate (a");

  EXPECT_EQ(label_words("Pressure drop"), "pressure drop");
  EXPECT_EQ(label_words("  Heat"), "  heat");
  EXPECT_EQ(label_words("\xC3\x89nergie"), "\xC3\xA9nergie");
  // Symbols, abbreviations and names keep their capitals, since lowering them would change their
  // meaning: "T" must not become "t". A hyphenated first word is left alone too.
  for (std::string_view same : {"NTU", "pH", "T", "McCabe", "Heat-rate", ""}) EXPECT_EQ(label_words(same), same);

  EXPECT_EQ(caption_words("mass flow"), "Mass flow");
  EXPECT_EQ(caption_words(""), "");
  EXPECT_EQ(caption_words("\xC3\xA9lan"), "\xC3\x89lan");
  // The full upper-case mapping turns one character into two, so the result cannot be written over
  // the first character in place.
  EXPECT_EQ(caption_words("\xC3\x9F"), "SS");

  EXPECT_EQ(computed_phrase("The heat rate"), "The heat rate, as computed");
  EXPECT_EQ(computed_phrase("the heat rate"), "The heat rate, as computed");
  // A label without an article is lowered by the same rule as in label_words, so "NTU" keeps its
  // capitals after "The computed".
  EXPECT_EQ(computed_phrase("Heat rate"), "The computed heat rate");
  EXPECT_EQ(computed_phrase("NTU"), "The computed NTU");
}

TEST(FiguresLabels, LabelsOfResults) {
  const std::vector<OutputEntry> outputs = {
      {"Q", "W", "heat rate", json::Value(json::Number{"5"})},
      {"Re", "1", "", json::Value(json::Number{"2000"})},
      {"x", "", "roots", json::Value(json::Array{})},
  };
  EXPECT_EQ(input_label(outputs, {"Q", std::nullopt}), "Heat rate (W)");
  EXPECT_EQ(input_label(outputs, {"Re", std::nullopt}), "Re");
  // The index counts from 0 and the label from 1, so index 1 reads "entry 2".
  EXPECT_EQ(input_label(outputs, {"x", 1}), "Roots, entry 2");
  // A name that matches no output is used as its own label, capitalised, instead of failing.
  EXPECT_EQ(input_label(outputs, {"missing", std::nullopt}), "Missing");
  const std::vector<OutputEntry> long_label = {{"L", "m", std::string(60, 'a'), json::Value()}};
  // The label alone is cut to 48 characters, 45 letters and three dots; the entry number and unit
  // are added afterwards and so are never cut.
  EXPECT_EQ(input_label(long_label, {"L", 0}), "A" + std::string(44, 'a') + "..., entry 1 (m)");

  // Here the label is returned as written, without a capital, and the name stands in when the
  // label is empty or the output is not found.
  EXPECT_EQ(output_label_or_name(outputs, "Q"), "heat rate");
  EXPECT_EQ(output_label_or_name(outputs, "Re"), "Re");
  EXPECT_EQ(output_label_or_name(outputs, "nope"), "nope");

  EXPECT_EQ(candidate_axis_title("pipe diameter", "m"), "Pipe diameter (m)");
  EXPECT_EQ(candidate_axis_title("Reynolds number", "1"), "Reynolds number");
  // An empty label is not replaced, so the title is the unit with its leading space.
  EXPECT_EQ(candidate_axis_title("", "K"), " (K)");
  // The limit for axis titles is 52 characters: 49 letters and three dots.
  EXPECT_EQ(candidate_axis_title(std::string(60, 'a'), ""), "A" + std::string(48, 'a') + "...");

  // Values are shown with four significant digits, and a choice without a result keeps its place
  // in the list.
  EXPECT_EQ(choice_value_texts({{"parallel", 12.3456}, {"counter", std::nullopt}}),
            (std::vector<std::string>{"parallel: 12.35", "counter: no answer"}));
}
