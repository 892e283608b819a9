// Heat maps: a grid of squares coloured by sign and shaded by size with row and column labels,
// and the helpers that prepare grids: reading a computed matrix and labelling text prefixes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "charts.h"
#include "text.h"

namespace tq {

namespace {

// Draws a matrix as square cells and prepares the matrices and labels such a figure needs.
// heat_map_figure first fixes one cell side from the grid's shape and this drawing area, then
// scales every fill against the largest finite magnitude, so it makes one pass to measure and
// another to draw. read_number_grid turns a JSON value into a rectangular, finite grid or nothing.
// spread_positions picks prefix lengths, and prefix_labels turns those lengths into short texts.
constexpr double kGridLeft = 110, kGridWidth = 394, kGridTop = 52, kGridHeight = 254;
constexpr std::size_t kMaxCellsWithValues = 144;
constexpr std::size_t kMaxGridSide = 40;

// Rounds the quotient up, so 17 by 16 gives 2; b must not be zero.
std::size_t ceil_div(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

}  // namespace

std::string heat_map_figure(const NumberGrid& rows, const std::vector<std::string>& row_labels,
                            const std::vector<std::string>& column_labels, std::string_view note) {
  std::string body;
  append_note_text(body, note);
  if (rows.empty()) return body;

  const std::size_t row_count = rows.size();
  // The first row sets the width used for layout, so the rows are expected to have equal lengths,
  // as read_number_grid ensures for its grids.
  const std::size_t column_count = rows[0].size();
  const double R = static_cast<double>(row_count);
  const double C = static_cast<double>(column_count);
  // Infinity takes the width out of the minimum when there are no columns. For 10 rows of 5, the
  // width allows 78.8 and the height 25.4, so the side is 25.4.
  const double width_share = column_count == 0 ? std::numeric_limits<double>::infinity() : kGridWidth / C;
  const double s = std::min({width_share, kGridHeight / R, 70.0});

  double largest = 0;
  for (const auto& row : rows)
    for (double v : row)
      if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));

  const double value_font = std::min(std::max(0.32 * s, 8.0), 14.0);
  // Centres the grid in the drawing width: five columns of 25.4 take 127, which leaves 133.5 on
  // each side.
  const double x0 = kGridLeft + (kGridWidth - s * C) / 2;
  const bool with_values = row_count * column_count <= kMaxCellsWithValues;

  for (std::size_t r = 0; r < row_count; ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const double v = rows[r][c];
      const double x = x0 + static_cast<double>(c) * s;
      const double y = kGridTop + static_cast<double>(r) * s;
      if (!std::isfinite(v)) {
        body += "<rect class=\"tqp-f\" x=\"" + svg_num(x) + "\" y=\"" + svg_num(y) + "\" width=\"" +
                svg_num(s) + "\" height=\"" + svg_num(s) + "\"/>";
        continue;
      }
      // Opacity runs from 0.12 for zero to 0.90 for the largest magnitude, so -5 in a grid whose
      // largest is 10 gets 0.51. An all-zero grid skips the division by zero.
      const double opacity = largest > 0 ? 0.12 + 0.78 * std::fabs(v) / largest : 0.12;
      body += std::string("<rect class=\"") + (v < 0 ? "tqp-hn" : "tqp-hp") + "\" x=\"" + svg_num(x) +
              "\" y=\"" + svg_num(y) + "\" width=\"" + svg_num(s - 1) + "\" height=\"" + svg_num(s - 1) +
              "\" fill-opacity=\"" + svg_fixed(opacity, 2) + "\"/>";
      if (with_values)
        body += "<text class=\"tqp-ht\" x=\"" + svg_num(x + s / 2) + "\" y=\"" +
                svg_num(y + s / 2 + 0.35 * value_font) + "\" text-anchor=\"middle\" font-size=\"" +
                svg_fixed(value_font, 0) + "\">" + xml_escape(svg_significant(v, 3)) + "</text>";
    }
  }

  const double label_font = std::min(std::max(0.6 * s, 8.0), 12.0);
  const std::string label_font_text = svg_fixed(label_font, 0);
  // Crowded grids label every second or third line only.
  const std::size_t row_step = std::max<std::size_t>(ceil_div(row_count, 16), 1);
  // The lower bound of 1 matters when there are no columns: a step of 0 would keep the label loop
  // below from advancing.
  const std::size_t column_step = std::max<std::size_t>(ceil_div(column_count, 16), 1);

  for (std::size_t i = 0; i < row_labels.size(); i += row_step)
    body += "<text class=\"tqp-lt\" x=\"" + svg_num(x0 - 5) + "\" y=\"" +
            svg_num(kGridTop + (static_cast<double>(i) + 0.5) * s + 4) +
            "\" text-anchor=\"end\" font-size=\"" + label_font_text + "\">" +
            xml_escape(shorten_text(row_labels[i], 10)) + "</text>";

  if (!column_labels.empty()) {
    // Room is reckoned at 7.5 units per character over the columns one label covers. A side of
    // 25.4 with step 1 gives 3 characters; the result is held between 2 and 8.
    const double fit = std::floor(s * static_cast<double>(column_step) / 7.5);
    const std::size_t max_chars = fit < 3 ? 2 : fit > 8 ? 8 : static_cast<std::size_t>(fit);
    for (std::size_t j = 0; j < column_labels.size(); j += column_step)
      body += "<text class=\"tqp-lt\" x=\"" + svg_num(x0 + (static_cast<double>(j) + 0.5) * s) + "\" y=\"" +
              svg_num(kGridTop + R * s + 15) + "\" text-anchor=\"middle\" font-size=\"" + label_font_text +
              "\">" + xml_escape(shorten_text_tail(column_labels[j], max_chars)) + "</text>";
  }
  return body;
}

std::optional<NumberGrid> read_number_grid(const json::Value& value) {
  const json::Array* outer = value.as_array();
  // The row limit is checked before any cell is read, so an oversized matrix costs no parsing.
  if (!outer || outer->empty() || outer->size() > kMaxGridSide) return std::nullopt;
  NumberGrid grid;
  for (const json::Value& row_value : *outer) {
    const json::Array* row = row_value.as_array();
    if (!row) return std::nullopt;
    std::vector<double> numbers;
    for (const json::Value& cell : *row) {
      const std::optional<double> d = cell.to_f64();
      // One cell that is not a finite number rejects the whole grid, so callers get no partly
      // filled result.
      if (!d || !std::isfinite(*d)) return std::nullopt;
      numbers.push_back(*d);
    }
    grid.push_back(std::move(numbers));
  }
  // The outer array was checked to be non-empty, so a first row exists. It sets the width the
  // others must match.
  const std::size_t width = grid[0].size();
  if (width == 0 || width > kMaxGridSide) return std::nullopt;
  for (const auto& row : grid)
    if (row.size() != width) return std::nullopt;
  return grid;
}

std::string shorten_text_tail(std::string_view text, std::size_t n) {
  const std::size_t count = text::count_code_points(text);
  if (count <= n) return std::string(text);
  // Two places go to the dots and the rest to the end of the text: "abcdefgh" with n = 6 becomes
  // "..efgh". Skipping by code points avoids cutting a multi-byte character. With n below 2 only
  // the dots remain.
  const std::size_t keep = n >= 2 ? n - 2 : 0;
  std::size_t start = 0;
  for (std::size_t k = 0; k < count - keep; ++k) text::next_code_point(text, start);
  return ".." + std::string(text.substr(start));
}

std::vector<std::size_t> spread_positions(std::size_t n, std::size_t count) {
  std::vector<std::size_t> out;
  // Positions are counted from 1. When there is room for all of them each is listed, and n = 0
  // gives an empty list.
  if (count >= n) {
    for (std::size_t k = 1; k <= n; ++k) out.push_back(k);
    return out;
  }
  if (count <= 1) return {n};
  for (std::size_t i = 0; i < count; ++i) {
    // Integer steps that include both ends: n = 10 and count = 4 give 1, 4, 7, 10. The early
    // return for count <= 1 keeps the divisor above zero.
    const std::size_t p = i * (n - 1) / (count - 1) + 1;
    if (out.empty() || out.back() != p) out.push_back(p);
  }
  return out;
}

std::vector<std::string> prefix_labels(const std::vector<std::size_t>& positions, std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t k : positions) {
    std::size_t end = 0;
    // Each position is a length in code points; one beyond the text takes all of it. The tail is
    // kept because prefixes of one text differ at their ends: length 8 of "sequence" is labelled
    // "..ence".
    for (std::size_t c = 0; c < k && end < text.size(); ++c) text::next_code_point(text, end);
    out.push_back(shorten_text_tail(text.substr(0, end), 6));
  }
  return out;
}

std::vector<std::string> prefix_labels_b(const std::vector<std::size_t>& positions, std::string_view text) {
  return prefix_labels(positions, text);
}

}  // namespace tq
