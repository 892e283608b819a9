// Drawing of truth tables (a row per assignment, bit columns then value columns) and of Karnaugh
// maps (a Gray-ordered grid with one value per cell), as SVG body text.
#include <algorithm>
#include <cmath>

#include "figures_truth.h"
#include "text.h"

namespace tq {

namespace {

// Far beyond what the figure asks for; keeps the row count a sane power of two.
constexpr std::size_t kMaxDrawnVariables = 12;

std::string font_size(double s) { return svg_fixed(s, 0); }

// Zero has a class of its own; all other values, negative ones included, share the second.
std::string value_class(double v) { return v == 0 ? "tqp-b4" : "tqp-b"; }

// Neighbouring results differ in one bit: 0, 1, 2, 3 become 00, 01, 11, 10. This is what puts
// assignments that differ in a single variable side by side on the map.
std::size_t gray(std::size_t k) { return k ^ (k >> 1); }

}  // namespace

std::string gray_label(std::size_t value, std::size_t width) {
  std::string out;
  // Shifting by 64 or more would be undefined, so such positions print as 0. Value 2 with width 3
  // gives 010.
  for (std::size_t i = width; i-- > 0;) out += (i < 64 && ((value >> i) & 1)) ? '1' : '0';
  return out;
}

std::string draw_truth_table(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                             bool ring, std::size_t ring_row, std::string_view note) {
  std::string body;
  append_note_text(body, note);
  const std::size_t n = variables.size();
  // Returns before the shift below, with just the note in the body.
  if (n > kMaxDrawnVariables) return body;
  const std::size_t rows = std::size_t{1} << n;
  const double N = static_cast<double>(rows);
  const double K = static_cast<double>(n + columns.size());
  // The extra row is the header. Eight rows would allow 300 / 9 = 33.3 each and are held at 24;
  // sixteen get about 17.6.
  const double D = std::min(300 / (N + 1), 24.0);
  // Centres the table in a band 300 high that starts at y = 34. Eight rows of 24 plus the header
  // fill 216, so top is 76.
  const double top = (300 - D * (N + 1)) / 2 + 34;
  // Four columns could be 110 wide and are held at 72, so G is 288 and left is (520 - 288) / 2 =
  // 116.
  const double F = std::min(440 / K, 72.0);
  const double G = K * F;
  const double left = (520 - G) / 2;
  const std::string S = font_size(std::min(std::max(0.72 * D, 8.0), 14.0));
  const double B = 0.72 * D;
  // Allows about 6.8 units per character, so a column 72 wide keeps 10. Very narrow columns still
  // ask for 3.
  std::size_t L = static_cast<std::size_t>(std::floor(F / 6.8));
  if (L < 4) L = 3;

  // Content goes in as it is, so callers must escape it first, as they do for headers and values.
  // Every cell shares the font size S.
  auto centred_text = [&](std::string_view cls, double x, double y, std::string_view content) {
    body += "<text class=\"";
    body += cls;
    body += "\" x=\"" + svg_num(x) + "\" y=\"" + svg_num(y) + "\" text-anchor=\"middle\" font-size=\"" + S + "\">";
    body += content;
    body += "</text>";
  };

  std::vector<std::string> headers = variables;
  for (const TruthColumn& c : columns) headers.push_back(c.label);
  for (std::size_t c = 0; c < headers.size(); ++c)
    centred_text("tqp-bt", left + (static_cast<double>(c) + 0.5) * F, top + B, xml_escape(shorten_text(headers[c], L)));

  // One line separates the variables from the value columns, the other runs under the header.
  const double sx = left + static_cast<double>(n) * F;
  body += "<line class=\"tqp-g\" x1=\"" + svg_num(sx) + "\" y1=\"" + svg_num(top) + "\" x2=\"" + svg_num(sx) +
          "\" y2=\"" + svg_num(top + D * (N + 1)) + "\"/><line class=\"tqp-g\" x1=\"" + svg_num(left) + "\" y1=\"" +
          svg_num(top + D) + "\" x2=\"" + svg_num(left + G) + "\" y2=\"" + svg_num(top + D) + "\"/>";

  for (std::size_t r = 0; r < rows; ++r) {
    const double y = top + (static_cast<double>(r) + 1) * D;
    // The bits are read with the first variable highest, matching the row order of TruthColumn.
    for (std::size_t c = 0; c < n; ++c)
      centred_text("tqp-t", left + (static_cast<double>(c) + 0.5) * F, y + B, ((r >> (n - 1 - c)) & 1) ? "1" : "0");
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const double x0 = left + static_cast<double>(n + k) * F;
      const auto& values = columns[k].values;
      // A column shorter than the table is allowed: missing entries get a dash, like rows that
      // could not be solved.
      if (r < values.size() && values[r]) {
        body += "<rect class=\"" + value_class(*values[r]) + "\" x=\"" + svg_num(x0 + 3) + "\" y=\"" + svg_num(y + 1) +
                "\" width=\"" + svg_num(F - 6) + "\" height=\"" + svg_num(D - 2) + "\"/>";
        centred_text("tqp-bt", x0 + F / 2, y + B, xml_escape(svg_significant(*values[r], 4)));
      } else {
        centred_text("tqp-t", x0 + F / 2, y + B, "-");
      }
    }
    // Comes after the row's cells because SVG paints later shapes on top. A ring_row beyond the
    // last row draws nothing.
    if (ring && r == ring_row)
      body += "<rect class=\"tqp-k\" x=\"" + svg_num(left - 2) + "\" y=\"" + svg_num(y) + "\" width=\"" +
              svg_num(G + 4) + "\" height=\"" + svg_num(D) + "\"/>";
  }
  return body;
}

std::string draw_karnaugh_map(const std::vector<std::string>& variables,
                              const std::vector<std::optional<double>>& values, bool ring,
                              std::size_t ring_index, std::string_view note) {
  std::string body;
  append_note_text(body, note);
  const std::size_t n = variables.size();
  if (n > kMaxDrawnVariables) return body;
  // An odd variable goes to the columns, the wider direction: five variables give 4 rows and 8
  // columns.
  const std::size_t rv = n / 2;
  const std::size_t cv = n - rv;
  const std::size_t R = std::size_t{1} << rv;
  const std::size_t C = std::size_t{1} << cv;
  // Square cells, limited by width, height and a maximum of 48. For 4 rows and 8 columns the width
  // decides: 380 / 8 = 47.5.
  const double o = std::min({380 / static_cast<double>(C), 240 / static_cast<double>(R), 48.0});
  const double S = std::min(std::max(0.4 * o, 8.0), 14.0);
  // Centres the grid in a strip 380 wide that begins at x = 120, leaving space on the left for the
  // row labels.
  const double u = (380 - static_cast<double>(C) * o) / 2 + 120;
  constexpr double kTop = 74;

  const std::vector<std::string> row_vars(variables.begin(), variables.begin() + static_cast<std::ptrdiff_t>(rv));
  const std::vector<std::string> col_vars(variables.begin() + static_cast<std::ptrdiff_t>(rv), variables.end());
  body += "<text class=\"tqp-l\" x=\"" + svg_num(u + static_cast<double>(C) * o / 2) +
          "\" y=\"48\" text-anchor=\"middle\">" + xml_escape(text::join(col_vars, " ")) + "</text><text class=\"tqp-l\" x=\"" +
          svg_num(u - 40) + "\" y=\"" + svg_num(68) + "\" text-anchor=\"end\">" + xml_escape(text::join(row_vars, " ")) +
          "</text>";
  for (std::size_t j = 0; j < C; ++j)
    body += "<text class=\"tqp-lt\" x=\"" + svg_num(u + (static_cast<double>(j) + 0.5) * o) + "\" y=\"" + svg_num(68) +
            "\" text-anchor=\"middle\">" + gray_label(gray(j), cv) + "</text>";

  for (std::size_t r = 0; r < R; ++r) {
    const double y = kTop + static_cast<double>(r) * o;
    const double yc = y + o / 2;
    body += "<text class=\"tqp-lt\" x=\"" + svg_num(u - 6) + "\" y=\"" + svg_num(yc + 4) + "\" text-anchor=\"end\">" +
            gray_label(gray(r), rv) + "</text>";
    for (std::size_t j = 0; j < C; ++j) {
      const double x = u + static_cast<double>(j) * o;
      // Turns the grid position back into a plain row number, with the row variables as the high
      // bits. With three column variables, r = 2 and j = 3 give 11 and 010, so the index is 11010,
      // or 26.
      const std::size_t index = (gray(r) << cv) | gray(j);
      if (index < values.size() && values[index]) {
        const double v = *values[index];
        body += "<rect class=\"" + value_class(v) + "\" x=\"" + svg_num(x) + "\" y=\"" + svg_num(y) + "\" width=\"" +
                svg_num(o - 2) + "\" height=\"" + svg_num(o - 2) + "\"/><text class=\"tqp-bt\" x=\"" +
                svg_num(x + o / 2 - 1) + "\" y=\"" + svg_num(yc + 0.35 * S) +
                "\" text-anchor=\"middle\" font-size=\"" + font_size(S) + "\">" + xml_escape(svg_significant(v, 4)) +
                "</text>";
      } else {
        // A cell without a value is still outlined with its own class, so the grid has no holes.
        body += "<rect class=\"tqp-f\" x=\"" + svg_num(x) + "\" y=\"" + svg_num(y) + "\" width=\"" + svg_num(o - 2) +
                "\" height=\"" + svg_num(o - 2) + "\"/>";
      }
      // Compared with the row number and not the grid position, since ring_index counts
      // assignments in plain order.
      if (ring && index == ring_index)
        body += "<rect class=\"tqp-k\" x=\"" + svg_num(x - 2) + "\" y=\"" + svg_num(y - 2) + "\" width=\"" +
                svg_num(o + 2) + "\" height=\"" + svg_num(o + 2) + "\"/>";
    }
  }
  return body;
}

}  // namespace tq
