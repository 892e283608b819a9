// The points and vectors figure. It solves nothing: the points come from a two-column matrix
// input, their colours from one label per row, the vectors from two-entry inputs and results.
// One unit has the same length across and up, so angles and circles keep their shape.
#include <algorithm>
#include <cmath>

#include "figures_points.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

// [1] Records ---------------------------------------------------------------------------------------

constexpr std::size_t kMinPointRows = 3;
// Also limits the length of the answer lists that the vectors form looks at.
constexpr std::size_t kMaxPointRows = 400;
// A second matrix input with more rows than this is not drawn as squares. Results have no such
// limit and are held back only by the number of squares per set.
constexpr std::size_t kMaxSetRows = 20;
constexpr std::size_t kMaxSquares = 40;
constexpr std::size_t kMaxVectors = 5;

// A further set of points, drawn as squares beside the rows of the main matrix.
struct PointSet {
  std::string name;
  std::vector<FigPoint> points;
};

// A two-entry input or result. The origin flag decides where its unit is looked up and which
// colour it takes.
struct NamedVector {
  std::string name;
  double x = 0;
  double y = 0;
  bool from_answer = false;
};

// The text at index i belongs to row i of the matrix, so there must be as many texts as rows.
struct Labels {
  std::string source;
  std::vector<std::string> texts;
};

// Null unless the input is declared, was coerced and holds a matrix. The pointer leads into the
// input, which must outlive it.
const CoercedInput::Matrix* matrix_of(const FigureInput& in) {
  return in.declared && in.coerced ? std::get_if<CoercedInput::Matrix>(&in.coerced->value) : nullptr;
}

const CoercedInput::Vector* vector_of(const FigureInput& in) {
  return in.declared && in.coerced ? std::get_if<CoercedInput::Vector>(&in.coerced->value) : nullptr;
}

// Missing cells become NAN instead of the row being skipped, so each point keeps the index of its
// row and still meets its own label.
std::vector<FigPoint> two_columns(const std::vector<std::vector<double>>& rows) {
  std::vector<FigPoint> out;
  for (const auto& row : rows) out.push_back({row.size() > 0 ? row[0] : NAN, row.size() > 1 ? row[1] : NAN});
  return out;
}

std::string pair_text(double x, double y) { return "(" + format_significant(x, 4) + ", " + format_significant(y, 4) + ")"; }

// The plot area is 408 by 234 pixels. The clip rectangle in points_form repeats these numbers, so
// both have to change together.
ChartAxis x_axis_of(PlotRange r) { return {r.lo, r.hi, 96, 504, false}; }
// The lower end gets the larger pixel value because y grows downwards in SVG.
ChartAxis y_axis_of(PlotRange r) { return {r.lo, r.hi, 278, 44, false}; }

// [2] The points form ---------------------------------------------------------------------------------

std::optional<Labels> row_labels(const GenericFigureData& data, std::size_t n) {
  // Results are searched before inputs, so classes computed by the answer win over a given vector
  // of the same length. A list counts only if it has one number or string for each row.
  for (const OutputEntry& e : data.outputs) {
    const json::Array* items = e.value.as_array();
    if (!items || items->size() != n) continue;
    if (!std::all_of(items->begin(), items->end(), [](const json::Value& v) { return v.is_number() || v.is_string(); }))
      continue;
    Labels labels{e.name, {}};
    for (const json::Value& v : *items)
      labels.texts.push_back(v.is_string() ? *v.as_string() : format_significant(finite_number(v).value_or(0), 4));
    return labels;
  }
  for (const FigureInput& in : data.inputs)
    if (const auto* v = vector_of(in); v && v->values.size() == n) return Labels{in.name, number_texts(v->values)};
  return std::nullopt;
}

std::optional<FigureDraft> points_form(const GenericFigureData& data, const std::string& matrix_name,
                                       const std::vector<FigPoint>& rows, const std::vector<NamedVector>& vectors) {
  const std::optional<Labels> labels = row_labels(data, rows.size());

  // Two-column results come first, then the small two-column inputs other than the main matrix,
  // which is already drawn as circles.
  std::vector<PointSet> sets;
  for (const OutputEntry& e : data.outputs)
    if (const auto grid = read_number_grid(e.value); grid && (*grid)[0].size() == 2)
      sets.push_back({e.name, two_columns(*grid)});
  for (const FigureInput& in : data.inputs)
    if (const auto* m = matrix_of(in);
        m && !m->rows.empty() && m->rows[0].size() == 2 && m->rows.size() <= kMaxSetRows && in.name != matrix_name)
      sets.push_back({in.name, two_columns(m->rows)});

  // The vector named w is not a position but the normal of the line w.x + b = 0, so it gets no
  // star. The first w is used and further ones are passed over.
  const NamedVector* w = nullptr;
  std::vector<const NamedVector*> stars;
  for (const NamedVector& v : vectors) {
    if (v.name != "w") stars.push_back(&v);
    else if (!w) w = &v;
  }
  std::optional<double> b;
  for (const FigureInput& in : data.inputs)
    if (in.name == "b") {
      if (in.text)
        if (const auto read = read_number_and_unit(*in.text)) b = read->first;
      // The first input named b decides, even if its text cannot be read as a number.
      break;
    }

  // The ranges cover rows, squares and stars. w stays out, since its entries are coefficients and
  // would stretch the axes for nothing.
  std::vector<double> xs, ys;
  auto take = [&](FigPoint p) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  };
  for (const FigPoint& p : rows) take(p);
  for (const PointSet& s : sets)
    for (const FigPoint& p : s.points) take(p);
  for (const NamedVector* s : stars) take({s->x, s->y});
  const auto [xr, yr] = square_plot_ranges(xs, ys);
  const ChartAxis xa = x_axis_of(xr), ya = y_axis_of(yr);
  auto pixel = [&](double x, double y) { return FigPoint{axis_pixel(xa, x), axis_pixel(ya, y)}; };

  std::string body;
  draw_axes(body, xa, ya, "First column", "Second column", data.marker_note);
  // The group keeps the line and the marks inside the plot area. It is closed before the legend,
  // which must not be clipped.
  body += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath><g clip-path=\"url(#CLIPID)\">";

  if (w && b) {
    std::optional<std::pair<FigPoint, FigPoint>> line;
    // Solves for y at the left and right edges: with w = (1, 2) and b = -4 the line passes through
    // (0, 2) and (4, 0). If the second entry is practically zero the line is upright at x = -b /
    // w.x, so w = (2, 0) and b = -6 give x = 3. If both are zero there is no line.
    if (std::fabs(w->y) > 1e-300)
      line = {pixel(xr.lo, -(w->x * xr.lo + *b) / w->y), pixel(xr.hi, -(w->x * xr.hi + *b) / w->y)};
    else if (std::fabs(w->x) > 1e-300)
      line = {pixel(-*b / w->x, yr.lo), pixel(-*b / w->x, yr.hi)};
    // A nearly vertical line can leave the numbers; the clip could not show it anyway.
    if (line && std::isfinite(line->first.x) && std::isfinite(line->first.y) && std::isfinite(line->second.x) &&
        std::isfinite(line->second.y))
      body += "<line class=\"tqp-c4\" stroke-dasharray=\"6 4\" x1=\"" + svg_num(line->first.x) + "\" y1=\"" +
              svg_num(line->first.y) + "\" x2=\"" + svg_num(line->second.x) + "\" y2=\"" + svg_num(line->second.y) + "\"/>";
  }

  // Classes are numbered in the order in which their labels first appear: the labels 1, 0, 1 give
  // the classes 0, 1, 0. Without labels each point has class 0.
  std::vector<std::string> distinct;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::size_t cls = 0;
    if (labels) {
      const std::string& t = labels->texts[i];
      const auto it = std::find(distinct.begin(), distinct.end(), t);
      // Taken before the append, which may invalidate the iterator. For a new label the distance
      // to the end is just the index it is about to get.
      cls = static_cast<std::size_t>(it - distinct.begin());
      if (it == distinct.end()) distinct.push_back(t);
    }
    const FigPoint p = pixel(rows[i].x, rows[i].y);
    body += "<circle class=\"" + std::string(cycle_class(kDotClasses, cls)) + "\" cx=\"" + svg_num(p.x) + "\" cy=\"" +
            svg_num(p.y) + "\" r=\"5\"/>";
  }
  for (const PointSet& s : sets)
    for (std::size_t i = 0; i < s.points.size() && i < kMaxSquares; ++i) {
      const FigPoint p = pixel(s.points[i].x, s.points[i].y);
      // The side is 12, so moving the corner by 6 centres the square on its point.
      body += "<rect class=\"tqp-k\" x=\"" + svg_num(p.x - 6) + "\" y=\"" + svg_num(p.y - 6) + "\" width=\"12\" height=\"12\"/>";
    }
  for (const NamedVector* s : stars) {
    const FigPoint p = pixel(s->x, s->y);
    // The tips are listed by skipping one each time: top, lower right, upper left, upper right,
    // lower left. Joined in this order they form a five-pointed star; in order round the rim they
    // would give a pentagon.
    const FigPoint tips[5] = {{p.x, p.y - 9}, {p.x + 8, p.y + 6}, {p.x - 8, p.y - 3}, {p.x + 8, p.y - 3}, {p.x - 8, p.y + 6}};
    body += "<path class=\"tqp-m\" d=\"";
    for (int k = 0; k < 5; ++k) body += std::string(k ? " L" : "M") + svg_num(tips[k].x) + "," + svg_num(tips[k].y);
    body += " Z\"/>";
  }
  body += "</g>";
  // With more than four classes the legend is left out, while the points keep their colours.
  if (labels && !distinct.empty() && distinct.size() <= 4) {
    std::vector<LegendEntry> legend;
    for (std::size_t i = 0; i < distinct.size(); ++i)
      legend.push_back({labels->source + " " + distinct[i], cycle_class(kDotClasses, i)});
    chart_legend(body, legend);
  }

  FigureDraft draft;
  draft.body = std::move(body);
  draft.title = "The points of " + matrix_name + " in the plane";
  draft.caption = "The " + std::to_string(rows.size()) + " rows of " + matrix_name +
                  " as points (first column across, second up)" + (labels ? ", coloured by " + labels->source : "") + ".";
  for (const PointSet& s : sets)
    draft.caption += " Squares: " + s.name + " (" + std::to_string(s.points.size()) + " points).";
  for (const NamedVector* s : stars) draft.caption += " Star: " + s->name + " = " + pair_text(s->x, s->y) + ".";
  if (w && b) draft.caption += " Line: where w.x + b = 0.";
  return draft;
}

// [3] The vectors form --------------------------------------------------------------------------------

std::string vector_unit(const GenericFigureData& data, const NamedVector& v) {
  // An input without a kind has no unit to offer and yields the empty text, so it fits only beside
  // answers that have no unit either.
  if (v.from_answer) {
    const OutputEntry* e = find_output_entry(data.outputs, v.name);
    return e ? e->unit : std::string();
  }
  for (const FigureInput& in : data.inputs)
    if (in.name == v.name && in.kind) return in.unit;
  return {};
}

// Takes the vectors by value because the two-entry results are appended to the inputs; the inputs
// therefore come first in the list.
std::optional<FigureDraft> vectors_form(const GenericFigureData& data, std::vector<NamedVector> vectors) {
  std::optional<std::string> reference_unit;
  std::size_t first_answer = vectors.size();
  for (const OutputEntry& e : data.outputs) {
    const json::Array* items = e.value.as_array();
    if (!items || items->empty() || items->size() > kMaxPointRows) continue;
    const auto numbers = finite_numbers_of(*items);
    if (!numbers || numbers->size() != 2) continue;
    // The first two-entry result sets the unit for the whole drawing, and its index is remembered
    // so that it is kept without a lookup.
    if (!reference_unit) {
      reference_unit = e.unit;
      first_answer = vectors.size();
    }
    vectors.push_back({e.name, (*numbers)[0], (*numbers)[1], true});
  }

  // Vectors share one pair of axes, so those in another unit are left out: beside a result in N,
  // an input in m is dropped.
  std::vector<NamedVector> kept;
  for (std::size_t i = 0; i < vectors.size(); ++i)
    if (!reference_unit || i == first_answer || vector_unit(data, vectors[i]) == *reference_unit)
      kept.push_back(vectors[i]);
  std::vector<std::string> zero_names;
  // The test also records the names it removes. A zero vector has no direction to draw, but the
  // caption still mentions it.
  std::erase_if(kept, [&](const NamedVector& v) {
    if (v.x != 0 || v.y != 0) return false;
    zero_names.push_back(v.name);
    return true;
  });
  // Counted after the zero vectors are gone: two must be left, and one of them must come from the
  // answer, or the figure would only repeat the inputs.
  if (kept.size() < 2 || std::none_of(kept.begin(), kept.end(), [](const NamedVector& v) { return v.from_answer; }))
    return std::nullopt;
  if (kept.size() > kMaxVectors) kept.resize(kMaxVectors);

  // Both lists start with 0 so that the origin, where each vector begins, is inside the ranges.
  std::vector<double> xs{0}, ys{0};
  for (const NamedVector& v : kept) {
    xs.push_back(v.x);
    ys.push_back(v.y);
  }
  const auto [xr, yr] = square_plot_ranges(xs, ys);
  const ChartAxis xa = x_axis_of(xr), ya = y_axis_of(yr);
  std::string body;
  draw_axes(body, xa, ya, "First entry", "Second entry", data.marker_note);
  const double ox = axis_pixel(xa, 0), oy = axis_pixel(ya, 0);
  std::vector<std::string> items;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const NamedVector& v = kept[i];
    const double tx = axis_pixel(xa, v.x), ty = axis_pixel(ya, v.y);
    // Results cycle through the first three classes; inputs share the fourth, which sets them
    // apart.
    const std::string line_class(v.from_answer ? kCurveClasses[i % 3] : kCurveClasses[3]);
    const std::string dot_class(v.from_answer ? kDotClasses[i % 3] : kDotClasses[3]);
    const std::string label = v.name + " " + pair_text(v.x, v.y);
    // An estimate of 7.6 pixels per character. Code points are counted, not bytes, so that
    // accented or Greek names are not taken for wider than they are.
    const double width = 7.6 * static_cast<double>(text::count_code_points(label));
    // The label goes to the right of the tip if it ends by pixel 516. "F (3, 4)" has 8 characters,
    // about 60.8 pixels, so it fits up to tx = 448.2. Otherwise it ends left of the tip, but no
    // further left than lets its text begin at pixel 4.
    const bool right = tx + 7 + width <= 516;
    const double lx = right ? tx + 7 : std::max(tx - 7, width + 4);
    // The lower limit of 16 keeps the label of a high tip from leaving the picture at the top.
    const double ly = std::max(ty - 7, 16.0);
    body += "<line class=\"" + line_class + "\" x1=\"" + svg_num(ox) + "\" y1=\"" + svg_num(oy) + "\" x2=\"" +
            svg_num(tx) + "\" y2=\"" + svg_num(ty) + "\"/><circle class=\"" + dot_class + "\" cx=\"" + svg_num(tx) +
            "\" cy=\"" + svg_num(ty) + "\" r=\"4.5\"/><text class=\"tqp-bt\" x=\"" + svg_num(lx) + "\" y=\"" +
            svg_num(ly) + "\" text-anchor=\"" + (right ? "start" : "end") + "\">" + xml_escape(label) + "</text>";
    items.push_back(v.name + " = " + pair_text(v.x, v.y));
  }

  FigureDraft draft;
  draft.body = std::move(body);
  draft.title = "The vectors in the plane";
  draft.caption = "Each vector drawn from the origin: " + text::join(items, ", ") + " (answers drawn bold).";
  if (!zero_names.empty()) draft.caption += " Zero (not drawn): " + text::join(zero_names, ", ") + ".";
  return draft;
}

}  // namespace

// Values that agree in four significant digits get the same text, so as row labels they fall into
// one class and one colour.
std::vector<std::string> number_texts(const std::vector<double>& values) {
  std::vector<std::string> out;
  for (double v : values) out.push_back(format_significant(v, 4));
  return out;
}

// [4] The figure --------------------------------------------------------------------------------------

std::optional<FigureDraft> plane_points_figure(const GenericFigureData& data) {
  std::optional<std::pair<std::string, std::vector<FigPoint>>> matrix;
  std::vector<NamedVector> vectors;
  for (const FigureInput& in : data.inputs) {
    if (const auto* m = matrix_of(in)) {
      // The first fitting matrix is taken. Its width is judged by the first row alone; two_columns
      // copes with rows of another length.
      if (!matrix && !m->rows.empty() && m->rows[0].size() == 2 && m->rows.size() >= kMinPointRows &&
          m->rows.size() <= kMaxPointRows)
        matrix = {in.name, two_columns(m->rows)};
    } else if (const auto* v = vector_of(in); v && v->values.size() == 2) {
      vectors.push_back({in.name, v->values[0], v->values[1], false});
    }
  }
  // A two-column edge list would look like points, so an edges input rules this figure out,
  // whatever else was found.
  for (const FigureInput& in : data.inputs)
    if (in.kind && *in.kind == "edges") return std::nullopt;
  // A matrix takes precedence; the vectors then become stars or the line instead of arrows from
  // the origin.
  if (matrix) return points_form(data, matrix->first, matrix->second, vectors);
  return vectors_form(data, std::move(vectors));
}

}  // namespace tq
