// Grouped bar charts: the value axis (logarithmic for values spread over more than four decades),
// bars standing on the zero line, value labels when bars are few, highlights and the legend.
#include <algorithm>
#include <cmath>

#include "charts.h"
#include "text.h"

namespace tq {

namespace {

// These repeat the frame that draw_axes draws (x 96, y 44, 408 by 234); changed alone, they would
// move the bars off the grid.
constexpr double kBarPlotLeft = 96, kBarPlotWidth = 408, kBarPlotTop = 44, kBarPlotBottom = 278;
constexpr double kPlotHeight = kBarPlotBottom - kBarPlotTop;
// Between neighbouring group labels; their monospaced width estimate is exact, so this shows.
constexpr double kLabelGap = 3;

// The axis starts at the bottom pixel and ends at the top one because y grows downward in SVG.
// Values from 0.01 to 1000 have a ratio of 100000, so they get a logarithmic axis from about
// 0.0077 to 1300.
ChartAxis value_axis(double lo, double hi) {
  if (lo > 0 && hi / lo > 10000) return {lo / 1.3, hi * 1.3, kBarPlotBottom, kBarPlotTop, true};
  // A linear range is stretched to include zero, since the bars stand on it.
  hi = std::max(hi, 0.0);
  lo = std::min(lo, 0.0);
  // When all values are zero the range has no extent and becomes -1 to 1, which keeps the later
  // divisions by it valid.
  if (!(hi > lo) || std::isinf(hi - lo)) {
    const double p = lo == 0 ? 1 : 0.1 * std::fabs(lo);
    lo -= p;
    hi += p;
  }
  const double pad = 0.06 * (hi - lo);
  return {lo - pad, hi + pad, kBarPlotBottom, kBarPlotTop, false};
}

}  // namespace

// Gives only the figure's body, not a whole document, and an empty string when there is no group
// or no value at all.
std::string bar_chart_svg(const std::vector<std::string>& group_labels,
                          const std::vector<BarSeries>& series,
                          const std::vector<std::size_t>& highlighted, std::string_view x_title,
                          std::string_view y_title, std::string_view note) {
  const std::size_t groups = group_labels.size();
  std::optional<double> lo, hi;
  for (const BarSeries& s : series)
    for (const std::optional<double>& v : s.values) {
      // A missing value takes no part in the range and later leaves a gap in its group.
      if (!v) continue;
      if (!lo || *v < *lo) lo = *v;
      if (!hi || *v > *hi) hi = *v;
    }
  if (groups == 0 || !lo) return {};

  const ChartAxis axis = value_axis(*lo, *hi);
  std::string body;
  // Drawn first, so the bars paint over the grid lines. Without an x axis there are no x ticks,
  // which leaves the line at y = 298 to the group labels.
  draw_axes(body, std::nullopt, axis, x_title, y_title, note);

  const std::size_t series_count = std::max<std::size_t>(series.size(), 1);
  const double s_count = static_cast<double>(series_count);
  const double slot = kBarPlotWidth / static_cast<double>(groups);
  // The bars of a group share 78 % of its slot. Four groups have slots of 102: two series give
  // bars 39.8 wide, while a single one would get 79.6 and is held to 60.
  const double w = std::min(0.78 * slot / s_count, 60.0);
  // Rounds groups / 14 up, so at most 14 labels are tried: 30 groups give a step of 3 and ten
  // labels.
  const std::size_t label_step = std::max<std::size_t>((groups + 13) / 14, 1);
  // A logarithmic axis has no zero, so its bars rise from the bottom edge. On a linear axis for
  // values 0 to 10, padded to -0.6 to 10.6, the zero line lies at about y = 265.5.
  const double baseline = axis.log ? kBarPlotBottom : kBarPlotBottom - kPlotHeight * (0 - axis.min) / (axis.max - axis.min);
  const std::size_t label_chars = groups < 9 ? 12 : 6;
  const double label_pitch = static_cast<double>(label_step) * slot;
  double previous_label_right = -kFigureWidth;
  const bool with_values = series_count * groups <= 16;
  // With several series the colour already tells them apart, so highlights count for a single
  // series only.
  const bool highlighting = series.size() == 1 && !highlighted.empty();

  for (std::size_t r = 0; r < groups; ++r) {
    const double centre = kBarPlotLeft + (static_cast<double>(r) + 0.5) * slot;
    const bool group_highlighted = std::find(highlighted.begin(), highlighted.end(), r) != highlighted.end();
    for (std::size_t j = 0; j < series.size(); ++j) {
      if (r >= series[j].values.size() || !series[j].values[r]) continue;
      const double v = *series[j].values[r];
      const double x = centre - s_count * w / 2 + static_cast<double>(j) * w;
      // Must stay the same mapping as axis_pixel, or bar ends would no longer agree with the tick
      // lines.
      const double t = axis.log ? (std::log10(v) - std::log10(axis.min)) / (std::log10(axis.max) - std::log10(axis.min))
                                : (v - axis.min) / (axis.max - axis.min);
      const double y = kBarPlotBottom - kPlotHeight * t;
      // An SVG rectangle needs its upper edge and a height that isn't negative, whichever side of
      // the baseline the value lies. The minimum of 0.5 keeps a zero value visible.
      const double top = std::min(y, baseline);
      const double height = std::max(std::fabs(y - baseline), 0.5);
      const std::string_view css = !highlighting ? cycle_class(kBarClasses, j)
                                   : group_highlighted ? "tqp-b"
                                                       : "tqp-b4";
      body += "<rect class=\"" + std::string(css) + "\" x=\"" + svg_num(x) + "\" y=\"" + svg_num(top) +
              "\" width=\"" + svg_num(std::max(w - 1, 1.0)) + "\" height=\"" + svg_num(height) + "\"/>";
      if (with_values) {
        // Labels of negative bars hang below them; none rises into the note line.
        double ly = (v >= 0 || axis.log) ? top - 4 : top + height + 13;
        ly = std::max(ly, 55.0);
        body += "<text class=\"tqp-bt\" x=\"" + svg_num(x + w / 2) + "\" y=\"" + svg_num(ly) +
                "\" text-anchor=\"middle\">" + xml_escape(svg_significant(v, 4)) + "</text>";
      }
    }
    if (r % label_step == 0) {
      // A label keeps clear of the one before it: shortened to the room that one leaves, or left
      // out where fewer than three of its characters would be left to name the group.
      const double room = std::min(2 * (centre - previous_label_right - kLabelGap), 2 * label_pitch);
      const std::string whole = shorten_text(group_labels[r], label_chars);
      const std::string label = fit_text("tqp-t", whole, room);
      const double width = estimated_text_width("tqp-t", label);
      // Six characters are three of the name plus "...". The width test catches the bare "..."
      // that fit_text returns even when it is too wide. Ten groups with six-character names have
      // slots of 40.8: the first label ends at about 142, the second has only 24.4 left and is
      // dropped, and the third is drawn whole.
      if (width > room || (label != whole && text::count_code_points(label) < 6)) continue;
      previous_label_right = centre + width / 2;
      body += "<text class=\"tqp-t\" x=\"" + svg_num(centre) + "\" y=\"298\" text-anchor=\"middle\">" +
              xml_escape(label) + "</text>";
    }
  }

  if (series.size() >= 2) {
    std::vector<LegendEntry> entries;
    // Uses the same class cycle as the bars, so swatches match them.
    for (std::size_t j = 0; j < series.size(); ++j) entries.push_back({series[j].name, cycle_class(kBarClasses, j)});
    chart_legend(body, entries);
  }
  return body;
}

std::string single_bar_series(const std::vector<std::string>& group_labels,
                              std::string_view series_name,
                              const std::vector<std::optional<double>>& values,
                              std::optional<std::size_t> highlighted, std::string_view x_title,
                              std::string_view y_title, std::string_view note) {
  // An index past the last group matches no bar, so all would be drawn in the muted "tqp-b4"
  // class.
  std::vector<std::size_t> marks;
  if (highlighted) marks.push_back(*highlighted);
  return bar_chart_svg(group_labels, {BarSeries{std::string(series_name), values}}, marks, x_title,
                       y_title, note);
}

}  // namespace tq
