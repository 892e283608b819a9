// The decision map: samples the capability on a grid of up to 11 x 11 combinations of two swept
// quantities around the entered values and colours each cell by the category the answer gives.
#include <algorithm>
#include <cmath>

#include "figures_decision.h"

namespace tq {

namespace {

// Lays a grid over two swept quantities, solves the request once per grid point and draws each
// answered point as a coloured rectangle. The remaining solve budget fixes the grid side first;
// the candidates' sweep points are then thinned to that side, so the solves stay within the share
// set aside. Each answer is reduced to a category text, and the position of that text in the list
// of categories seen so far picks its colour in both map and legend. Cells, axes, the marker of
// the entered values and the legend are appended in that order, because later SVG elements cover
// earlier ones.
constexpr std::uint64_t kMaxSide = 11;
constexpr std::uint64_t kMinSide = 5;
// A fifth distinct category gives up the map, while a cell count below kMinCells leaves too little
// to show.
constexpr std::size_t kMaxCategories = 4;
constexpr std::size_t kMinCells = 8;

struct Cell {
  std::size_t c = 0;
  std::size_t r = 0;
  std::size_t category = 0;
};

// Adds 6 % of the span at each end, so 0 to 10 becomes -0.6 to 10.6. Widening comes first because
// a single sweep position has no span to take a share of.
ChartAxis padded_axis(double lo, double hi, double pixel_start, double pixel_end) {
  const PlotRange r = widen_degenerate({lo, hi});
  const double d = 0.06 * (r.hi - r.lo);
  return {r.lo - d, r.hi + d, pixel_start, pixel_end, false};
}

// The span of position i between the midpoints to its neighbours; the outer cells reach as far
// past their position as the inner half-step.
std::pair<double, double> cell_extent(const std::vector<double>& xs, std::size_t i) {
  // For positions 0, 2, 6 the cells span -1 to 1, 1 to 4 and 4 to 8, so neighbours meet without
  // gaps even when the spacing is uneven. A lone position gets zero width, and the caller then
  // draws no rectangle for it.
  const std::size_t last = xs.size() - 1;
  const double low = i > 0 ? (xs[i - 1] + xs[i]) / 2 : last == 0 ? xs[0] : xs[0] - (xs[1] - xs[0]) / 2;
  const double high = i < last ? (xs[i] + xs[i + 1]) / 2 : last == 0 ? xs[i] : xs[i] + (xs[i] - xs[i - 1]) / 2;
  return {low, high};
}

}  // namespace

std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n) {
  if (n >= values.size()) return values;
  if (n == 0) return {};
  if (n == 1) return {values.front()};
  std::vector<double> out;
  // Integer division rounds the index down: 3 of 6 values take indices 0, 2 and 5. Since n is
  // below the size here, no index repeats; the n == 1 case above keeps the divisor from being
  // zero.
  for (std::size_t i = 0; i < n; ++i) out.push_back(values[i * (values.size() - 1) / (n - 1)]);
  return out;
}

std::optional<std::string> output_category_text(const std::vector<OutputEntry>& outputs,
                                                const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  const OutputEntry* e = find_output_entry(outputs, *name);
  return e ? input_value_text(e->value) : std::nullopt;
}

std::optional<FigureDraft> decision_map_figure(const FigureSampler& sampler, const GenericFigureData& data,
                                               const SweepCandidate& first, const SweepCandidate& second) {
  if (!first.text_output) return std::nullopt;
  const std::uint64_t E = sampler.evaluations_left();
  // Takes 60 % of the remaining solves, but up to 25 of them when that share is smaller, and never
  // more than 121. With 100 left this gives 60 cells and a side of 7; with 25 left it gives 25 and
  // a side of 5; with 24 left the side is 4 and no map is drawn.
  const std::uint64_t budget_cells =
      std::min(std::max(std::min<std::uint64_t>(E, 25), static_cast<std::uint64_t>(std::floor(0.6 * static_cast<double>(E)))),
               kMaxSide * kMaxSide);
  const std::uint64_t side = static_cast<std::uint64_t>(std::floor(std::sqrt(static_cast<double>(budget_cells))));
  if (side < kMinSide) return std::nullopt;

  const std::vector<double> xs = pick_evenly(sweep_points(first, side - 1), side);
  const std::vector<double> ys = pick_evenly(sweep_points(second, side - 1), side);
  std::vector<std::string> categories;
  std::vector<Cell> cells;
  for (std::size_t r = 0; r < ys.size(); ++r)
    for (std::size_t c = 0; c < xs.size(); ++c) {
      const auto outputs = sampler.solve(
          {{first.name, swept_value_text(first, xs[c])}, {second.name, swept_value_text(second, ys[r])}});
      // A refused or unsolved sample, or one without a category text, leaves its cell blank
      // instead of ending the map.
      if (!outputs) continue;
      const std::optional<std::string> text = output_category_text(*outputs, first.text_output);
      if (!text) continue;
      auto it = std::find(categories.begin(), categories.end(), *text);
      if (it == categories.end()) {
        if (categories.size() == kMaxCategories) return std::nullopt;
        categories.push_back(*text);
        // The push_back may have moved the vector's storage, so the iterator is taken afresh
        // before the index is computed from it.
        it = categories.end() - 1;
      }
      cells.push_back({c, r, static_cast<std::size_t>(it - categories.begin())});
    }
  // Also guards the front() and back() calls below: an empty sweep yields no cells and returns
  // here.
  if (categories.size() < 2 || cells.size() < kMinCells) return std::nullopt;

  const ChartAxis xa = padded_axis(xs.front(), xs.back(), 96, 504);
  // The pixel range runs downwards from 278 to 44 because SVG y grows down while the axis values
  // grow up.
  const ChartAxis ya = padded_axis(ys.front(), ys.back(), 278, 44);
  std::string body;
  for (const Cell& cell : cells) {
    const auto [left, right] = cell_extent(xs, cell.c);
    const auto [bottom, top] = cell_extent(ys, cell.r);
    // The outer cells reach half a step beyond the sweep, which can exceed the 6 % padding. With
    // five positions from 0 to 10 the half step is 1.25 against 0.6 of padding, so the rectangle
    // is cut at the plot edge.
    const double X1 = std::max(axis_pixel(xa, left), 96.0);
    const double X2 = std::min(axis_pixel(xa, right), 504.0);
    const double Y1 = std::max(axis_pixel(ya, top), 44.0);
    const double Y2 = std::min(axis_pixel(ya, bottom), 278.0);
    if (X2 > X1 && Y2 > Y1)
      body += "<rect class=\"" + std::string(cycle_class(kBarClasses, cell.category)) + "\" x=\"" + svg_num(X1) +
              "\" y=\"" + svg_num(Y1) + "\" width=\"" + svg_num(X2 - X1) + "\" height=\"" + svg_num(Y2 - Y1) + "\"/>";
  }
  draw_axes(body, xa, ya, candidate_axis_title(first.phrase, first.unit), candidate_axis_title(second.phrase, second.unit),
            data.marker_note);
  // The marker sits at the stated values themselves, which need not fall on a grid position.
  const std::string px = svg_num(axis_pixel(xa, first.stated));
  const std::string py = svg_num(axis_pixel(ya, second.stated));
  body += "<circle class=\"tqp-k\" cx=\"" + px + "\" cy=\"" + py + "\" r=\"8\"/><circle class=\"tqp-m\" cx=\"" + px +
          "\" cy=\"" + py + "\" r=\"4\"/>";
  std::vector<LegendEntry> legend;
  for (std::size_t i = 0; i < categories.size(); ++i) legend.push_back({categories[i], cycle_class(kBarClasses, i)});
  chart_legend(body, legend);

  const std::string label = output_label_or_name(data.outputs, *first.text_output);
  const std::string x_name = candidate_display_name(first);
  const std::string y_name = candidate_display_name(second);
  FigureDraft draft;
  draft.body = std::move(body);
  draft.title = shorten_text(caption_words(label), 50) + " over " + x_name + " and " + y_name;
  draft.caption = caption_words(label) + " for " + std::to_string(cells.size()) + " " + std::to_string(xs.size()) +
                  " x " + std::to_string(ys.size()) + " combinations of " + x_name + " and " + y_name +
                  " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                  output_category_text(data.outputs, first.text_output).value_or("") + ". Blank cells admit no answer.";
  return draft;
}

}  // namespace tq
