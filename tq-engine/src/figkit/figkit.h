// The figure kit shared by every drawing of the system: the figure record, the SVG document frame
// and its one style sheet, the element writers, the axes and ticks of charts, and the text helpers
// that subject figures use to finish their captions.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json.h"

namespace tq {

// [1] Figure record, document frame, escaping ------------------------------------------------

struct Figure {
  std::string slug;
  std::string kind;
  std::string title;
  std::string svg;
  std::string caption;
};

inline constexpr double kFigureWidth = 520;

// The shared style sheet, placed verbatim in every figure.
std::string_view figure_style_sheet();

// Wraps a body into the complete document; "CLIPID" in the body becomes "{id}-k".
std::string svg_document(std::string_view id, std::string_view title, std::string_view caption,
                         std::string_view body, double height);

// Escapes & < > and the double quote, and drops what XML 1.0 does not allow in a document
// (control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF).
std::string xml_escape(std::string_view text);

// A value with its unit for labels and captions: SI prefixes for the prefixable units, "?" for a
// value that is not finite.
std::string unit_display_text(double value, std::string_view unit);

// [2] Number texts of the drawings ------------------------------------------------------------
// Every number that goes into an element prints through these. A value that is not finite prints
// as "NaN", which the filter of broken figures recognises wherever it stands.

std::string svg_fixed(double value, int decimals);
inline std::string svg_num(double value) { return svg_fixed(value, 1); }
// format_significant for finite values; "NaN" otherwise.
std::string svg_significant(double value, unsigned digits);

// Series classes cycle through four entries of the palette.
inline constexpr std::array<std::string_view, 4> kCurveClasses{"tqp-c", "tqp-c2", "tqp-c3", "tqp-c4"};
inline constexpr std::array<std::string_view, 4> kDotClasses{"tqp-d", "tqp-d2", "tqp-d3", "tqp-d4"};
inline constexpr std::array<std::string_view, 4> kBarClasses{"tqp-b", "tqp-b2", "tqp-b3", "tqp-b4"};
inline constexpr std::array<std::string_view, 4> kShadeClasses{"tqp-s", "tqp-s2", "tqp-s3", "tqp-s4"};
inline std::string_view cycle_class(const std::array<std::string_view, 4>& cycle, std::size_t i) {
  return cycle[i % 4];
}

// [3] Element writers -------------------------------------------------------------------------

struct FigureCanvas {
  std::string body;
  double width = kFigureWidth;
  double height = 340;
};

struct FigPoint {
  double x = 0;
  double y = 0;
};

// The size of a text class in the style sheet, and whether its face is monospace and bold.
struct FigureTextStyle {
  double size = 12;  // px
  bool monospace = false;
  bool bold = false;
};
FigureTextStyle figure_text_style(std::string_view css_class);
// A width that the text does not exceed when drawn in that style (the faces the figures are drawn
// with); everything that places text, and the checks that it stays inside, use this estimate.
double estimated_text_width(const FigureTextStyle& style, std::string_view text);
double estimated_text_width(std::string_view css_class, std::string_view text);
// The text when its estimated width is at most max_width; otherwise shortened to fit, words last
// first with "..." where they were cut, keeping a unit in closing parentheses whole.
std::string fit_text(std::string_view css_class, std::string_view text, double max_width);

// A label kept inside the canvas by an estimate of its width; nothing for an empty text.
void svg_text(FigureCanvas& canvas, double x, double y, std::string_view anchor,
              std::string_view css_class, std::string_view text);
// The room a label takes where svg_text draws it: the estimated width of its style class across,
// and what its faces ink above and below the baseline. Drawings that place several labels near
// one another compare these to keep them apart.
struct TextBox {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
};
TextBox svg_text_box(const FigureCanvas& canvas, double x, double y, std::string_view anchor,
                     std::string_view css_class, std::string_view text);
// Whether two boxes come within `gap` of each other, both across and down.
bool text_boxes_meet(const TextBox& a, const TextBox& b, double gap);
// A small label with its value below it.
void svg_label_value(FigureCanvas& canvas, double x, double y, std::string_view anchor,
                     std::string_view label, std::string_view value);
void svg_dot(std::string& body, double x, double y);
// A sketch polyline; nothing for fewer than two points.
void path_data(std::string& body, std::span<const FigPoint> points);
void svg_arrow(std::string& body, double x0, double y0, double x1, double y1);
void svg_dashed_vline(std::string& body, double x0, double y0, double x1, double y1);
// A resistor symbol on the line y = 210 between x0 and x1, and the node circle of a chain.
void svg_span_arrow(std::string& body, double x0, double x1);
void svg_span_label(std::string& body, double x);
// The note line above a chart; nothing for an empty note.
void append_note_text(std::string& body, std::string_view note);

// [4] Axes, ticks and legend of the charts ----------------------------------------------------
// The plot area spans x 96..504 and y 44..278.

struct ChartAxis {
  double min = 0;
  double max = 1;
  double pixel_start = 0;
  double pixel_end = 1;
  bool log = false;
};

double axis_pixel(const ChartAxis& axis, double value);
std::vector<double> axis_ticks(const ChartAxis& axis);
void draw_axes(std::string& body, const std::optional<ChartAxis>& x_axis,
               const std::optional<ChartAxis>& y_axis, std::string_view x_title,
               std::string_view y_title, std::string_view note);

struct LegendEntry {
  std::string name;
  std::string_view css_class;
};
// At most four named entries, right-aligned along the top edge, in the given order.
void chart_legend(std::string& body, std::span<const LegendEntry> entries);

// [5] Text helpers and the finishing of subject figures ---------------------------------------

// At most n characters (n >= 3): longer texts keep n - 3 characters, lose trailing white space
// and end in "...".
std::string shorten_text(std::string_view text, std::size_t n);
// The first character lower-cased (full mapping from U+00C0 up), then the rest.
std::string fold_char(char32_t first, std::string_view rest);

// The display text of a JSON input value: strings and booleans only.
std::optional<std::string> json_value_text(const json::Value& value);

// One input as the captions show it: its name and its display text, when it has one.
struct InputSummaryItem {
  std::string name;
  std::optional<std::string> text;
};
// " Your inputs: a = 1, b = (list)." for the first eight inputs; empty for no input.
std::string inputs_summary_text(std::span<const InputSummaryItem> inputs);

// Appends " In SI units: {name} = {value}{ unit}." unless the caption already shows the value.
std::string caption_with_si_value(std::string caption, std::optional<double> value,
                                  std::optional<std::string_view> name,
                                  std::optional<std::string_view> unit);

// The record of a subject figure: slug "{key}-{kind}" and document id "tqm-{key}-{kind}", with
// the key's underscores turned into hyphens. The caption is used as given.
Figure finish_subject_figure(std::string_view key, std::string_view kind, std::string_view title,
                             std::string caption, std::string_view body, double height);

}  // namespace tq
