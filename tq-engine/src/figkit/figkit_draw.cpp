// The element writers that figure bodies are built from: labels kept inside the figure, dots,
// polylines, arrows, dashed lines, resistor symbols and the note line.
#include <algorithm>
#include <cmath>

#include "figkit.h"
#include "text.h"

namespace tq {

namespace {

// Ink of the faces above and below the baseline, in ems: capitals and digits rise 0.73, descenders
// drop 0.24.
constexpr double kInkAscentEm = 0.73;
constexpr double kInkDescentEm = 0.24;

struct TextPlace {
  double x = 0;     // of the anchor, after the move inside
  double y = 0;     // baseline
  double left = 0;  // of the text
  double width = 0;
};

// Where svg_text puts a text: moved across to keep 4 units from either side, and down or up to
// keep clear of the top and bottom edges.
TextPlace place_text(const FigureCanvas& canvas, double x, double y, std::string_view anchor,
                     std::string_view css_class, std::string_view text) {
  const double w = estimated_text_width(css_class, text);
  double left = x;
  if (anchor == "end") left = x - w;
  else if (anchor == "middle") left = x - 0.5 * w;
  double shift = 0;
  if (left < 4) shift = 4 - left;
  else if (left + w > canvas.width - 4) shift = (canvas.width - 4) - (left + w);
  // On a canvas too low for both margins the top margin wins.
  const double py = std::max(14.0, std::min(y, canvas.height - 4));
  return {x + shift, py, left + shift, w};
}

}  // namespace

void svg_text(FigureCanvas& canvas, double x, double y, std::string_view anchor,
              std::string_view css_class, std::string_view text) {
  if (text.empty()) return;
  const TextPlace place = place_text(canvas, x, y, anchor, css_class, text);
  std::string& b = canvas.body;
  b += "<text class=\"";
  b += css_class;
  b += "\" x=\"";
  b += svg_num(place.x);
  b += "\" y=\"";
  b += svg_num(place.y);
  b += "\" text-anchor=\"";
  b += anchor;
  b += "\">";
  b += xml_escape(text);
  b += "</text>";
}

TextBox svg_text_box(const FigureCanvas& canvas, double x, double y, std::string_view anchor,
                     std::string_view css_class, std::string_view text) {
  const TextPlace place = place_text(canvas, x, y, anchor, css_class, text);
  const double size = figure_text_style(css_class).size;
  return {place.left, place.left + place.width, place.y - kInkAscentEm * size, place.y + kInkDescentEm * size};
}

bool text_boxes_meet(const TextBox& a, const TextBox& b, double gap) {
  return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap && b.top < a.bottom + gap;
}

void svg_label_value(FigureCanvas& canvas, double x, double y, std::string_view anchor,
                     std::string_view label, std::string_view value) {
  svg_text(canvas, x, y - 3, anchor, "tqp-lt", label);
  svg_text(canvas, x, y + 13, anchor, "tqp-vt", value);
}

void svg_dot(std::string& body, double x, double y) {
  body += "<circle class=\"tqp-kd\" cx=\"" + svg_num(x) + "\" cy=\"" + svg_num(y) + "\" r=\"3.2\"/>";
}

void path_data(std::string& body, std::span<const FigPoint> points) {
  if (points.size() < 2) return;
  body += "<path class=\"tqp-k\" d=\"";
  for (std::size_t i = 0; i < points.size(); ++i) {
    body += i == 0 ? "M" : " L";
    body += svg_num(points[i].x);
    body += ',';
    body += svg_num(points[i].y);
  }
  body += "\"/>";
}

void svg_arrow(std::string& body, double x0, double y0, double x1, double y1) {
  const double length = std::max(std::hypot(x1 - x0, y1 - y0), 1e-9);
  const double ux = (x1 - x0) / length;
  const double uy = (y1 - y0) / length;
  const double nx = -uy;
  const double ny = ux;
  const FigPoint shaft[] = {{x0, y0}, {x1 - 6 * ux, y1 - 6 * uy}};
  path_data(body, shaft);
  const double bx = x1 - 8 * ux;
  const double by = y1 - 8 * uy;
  body += "<path class=\"tqp-kd\" d=\"M" + svg_num(x1) + "," + svg_num(y1) + " L" +
          svg_num(bx + 4.5 * nx) + "," + svg_num(by + 4.5 * ny) + " L" + svg_num(bx - 4.5 * nx) +
          "," + svg_num(by - 4.5 * ny) + " Z\"/>";
}

void svg_dashed_vline(std::string& body, double x0, double y0, double x1, double y1) {
  body += "<path class=\"tqp-c4\" stroke-dasharray=\"5 4\" d=\"M" + svg_num(x0) + "," + svg_num(y0) +
          " L" + svg_num(x1) + "," + svg_num(y1) + "\"/>";
}

void svg_span_arrow(std::string& body, double x0, double x1) {
  constexpr double line = 210;
  const double length = std::max(std::fabs(x1 - x0), 1e-9);
  const double d = (x1 - x0) / length;
  const double e = std::min(0.9 * length, 48.0);
  const double a = x0 + d * (length - e) / 2;
  const double f = a + d * e;
  const FigPoint lead_in[] = {{x0, line}, {a, line}};
  const FigPoint lead_out[] = {{f, line}, {x1, line}};
  path_data(body, lead_in);
  path_data(body, lead_out);
  std::vector<FigPoint> zigzag{{a, line}};
  for (int k = 1; k <= 11; k += 2) {
    const double up = (k / 2) % 2 == 0 ? 1 : -1;
    zigzag.push_back({a + d * e * k / 12, line + up * 8 * d});
  }
  zigzag.push_back({f, line});
  path_data(body, zigzag);
}

void svg_span_label(std::string& body, double x) {
  body += "<circle class=\"tqp-k\" cx=\"" + svg_num(x) + "\" cy=\"210.0\" r=\"4\"/>";
}

void append_note_text(std::string& body, std::string_view note) {
  if (note.empty()) return;
  body += "<text class=\"tqp-mt\" x=\"96\" y=\"20\">";
  body += xml_escape(note);
  body += "</text>";
}

}  // namespace tq
