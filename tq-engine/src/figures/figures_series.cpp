// The series figure. It solves nothing: it reads the base answer's lists of numbers and draws them
// either against a strictly increasing list (an x-y plot) or entry by entry (bars, or lines for
// long lists).
#include <algorithm>
#include <cmath>

#include "figures_series.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

constexpr std::size_t kMinListLength = 2;
// Lists outside 2 to 400 entries are left out entirely, not shortened.
constexpr std::size_t kMaxListLength = 400;
constexpr std::size_t kMinXValues = 4;
constexpr std::size_t kMaxYLists = 3;
constexpr std::size_t kMaxStemmedPoints = 40;
// Limits the dots of each curve, not the curve itself: a list of 300 values gets a line through
// all 300 points and dots on the first 200.
constexpr std::size_t kMaxDots = 200;
constexpr std::size_t kMaxBarEntries = 40;
constexpr std::size_t kCaptionValues = 8;

// True when nothing is left after the decimal point, so -3 and 0 are whole and 2.5 is not.
bool whole(double v) { return v - std::trunc(v) == 0; }
bool all_whole(const std::vector<double>& vs) { return std::all_of(vs.begin(), vs.end(), whole); }

// Equal neighbours fail, so positions that repeat, such as 1, 2, 2, 3, cannot serve as the x list.
bool strictly_increasing(const std::vector<double>& vs) {
  for (std::size_t i = 1; i < vs.size(); ++i)
    if (!(vs[i] > vs[i - 1])) return false;
  return true;
}

// Splits names into characters, so that names_alike counts letters rather than the bytes of a
// multi-byte letter.
std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) out.push_back(text::next_code_point(s, i));
  return out;
}

// Lists whose names share a stem or an ending ("q_in" and "q_out", "t_wall" and "T_wall" do not).
bool names_alike(std::string_view a, std::string_view b) {
  // Two names that are both under three bytes, such as "x" and "y", count as alike, because they
  // are too short to share three characters.
  if (a == b || (a.size() < 3 && b.size() < 3)) return true;
  if (b.empty()) return false;
  const std::vector<char32_t> x = code_points(a), y = code_points(b);
  std::size_t k = 0;
  while (k < x.size() && k < y.size() && x[k] == y[k]) ++k;
  std::size_t l = 0;
  while (l < x.size() && l < y.size() && x[x.size() - 1 - l] == y[y.size() - 1 - l]) ++l;
  // Three shared characters at either end are enough. "temp_in" and "temp_out" share the five of
  // "temp_"; "q_in" and "q_out" share only "q_" and fail; "t_wall" and "T_wall" pass through the
  // ending "_wall".
  return k > 2 || l > 2;
}

// Besides length and unit, both lists must be whole or both not, which keeps counts such as 1, 2,
// 3 apart from values such as 1.5, 2.5, 3. A list matches itself, so a walk whose reference is in
// its own lists finds at least that one.
bool matches(const NumberList& c, const NumberList& r) {
  return c.values.size() == r.values.size() && c.entry->unit == r.entry->unit &&
         all_whole(c.values) == all_whole(r.values) && names_alike(r.entry->name, c.entry->name);
}

// A y list: another name, the same length, and some value that is not whole.
bool measured_against(const NumberList& y, const NumberList& x) {
  // Comparing names also keeps x from being plotted against itself.
  return y.entry->name != x.entry->name && y.values.size() == x.values.size() && !all_whole(y.values);
}

PlotRange padded(PlotRange r) {
  // Widening comes first, because a range of zero width would get a padding of zero. A range of 0
  // to 10 becomes -0.6 to 10.6.
  r = widen_degenerate(r);
  const double d = 0.06 * (r.hi - r.lo);
  return {r.lo - d, r.hi + d};
}

// [1] The x-y plot --------------------------------------------------------------------------------

FigureDraft xy_plot(const GenericFigureData& data, const NumberList& x, const std::vector<const NumberList*>& ys) {
  const std::size_t n = x.values.size();
  PlotRange xr{*std::min_element(x.values.begin(), x.values.end()), *std::max_element(x.values.begin(), x.values.end())};
  // Starting from 0 rather than the first value keeps zero inside the y range, where the stems
  // need their foot. Values from 5 to 8 give 0 to 8, padded to -0.48 to 8.48.
  PlotRange yr{0, 0};
  for (const NumberList* y : ys)
    for (double v : y->values) {
      yr.lo = std::min(yr.lo, v);
      yr.hi = std::max(yr.hi, v);
    }
  xr = padded(xr);
  yr = padded(yr);
  const ChartAxis xa{xr.lo, xr.hi, 96, 504, false};
  // The pixel ends run from larger to smaller because y grows downwards in SVG.
  const ChartAxis ya{yr.lo, yr.hi, 278, 44, false};
  const double zy = axis_pixel(ya, 0);

  const std::string x_label = input_label(data.outputs, {x.entry->name, std::nullopt});
  // Several curves share one axis, so no single result's label would fit it.
  const std::string y_label = ys.size() == 1 ? input_label(data.outputs, {ys[0]->entry->name, std::nullopt}) : "Value";
  std::string body;
  draw_axes(body, xa, ya, x_label, y_label, data.marker_note);
  std::vector<LegendEntry> legend;
  std::vector<std::string> y_names;
  for (std::size_t i = 0; i < ys.size(); ++i) {
    std::vector<ChartPoint> points;
    for (std::size_t k = 0; k < n; ++k) points.push_back({true, x.values[k], ys[i]->values[k]});
    // The index i also picks the CSS classes, so kCurveClasses, kDotClasses and kBarClasses each
    // need at least kMaxYLists entries. The curve is added before its stems and dots because later
    // SVG elements are painted on top.
    body += "<path class=\"" + std::string(kCurveClasses[i]) + "\" d=\"" + series_path_data(points, xa, ya) + "\"/>";
    for (std::size_t k = 0; k < points.size() && k < kMaxDots; ++k) {
      const std::string px = svg_num(axis_pixel(xa, points[k].x));
      const std::string py = svg_num(axis_pixel(ya, points[k].y));
      // Stems depend on the full length n: with more than 40 points none is drawn, not even for
      // the first 40.
      if (n <= kMaxStemmedPoints)
        body += "<line class=\"tqp-g\" x1=\"" + px + "\" y1=\"" + svg_num(zy) + "\" x2=\"" + px + "\" y2=\"" + py + "\"/>";
      body += "<circle class=\"" + std::string(kDotClasses[i]) + "\" cx=\"" + px + "\" cy=\"" + py + "\" r=\"3.5\"/>";
    }
    legend.push_back({ys[i]->entry->name, kBarClasses[i]});
    y_names.push_back(ys[i]->entry->name);
  }
  if (ys.size() >= 2) chart_legend(body, legend);

  FigureDraft draft;
  draft.body = std::move(body);
  draft.title = shorten_text(label_with_unit(y_label), 50) + " against " +
                label_words(shorten_text(label_with_unit(x_label), 50));
  draft.caption = "The computed " + text::join(y_names, " and ") + " plotted against " + x.entry->name + " (" +
                  std::to_string(n) + " points, from your inputs).";
  return draft;
}

// The first list in answer order that can serve as x and has a partner wins. With t = 0, 1, 2, 3
// and v = 0, 1.5, 3.2, 4, t becomes x and v is drawn against it. If the other lists of that length
// are all whole, the search moves on to the next candidate.
std::optional<FigureDraft> try_xy_plot(const GenericFigureData& data, const std::vector<NumberList>& lists) {
  for (const NumberList& x : lists) {
    if (x.values.size() < kMinXValues || !strictly_increasing(x.values)) continue;
    // These point into lists, which outlives the plot. Partners beyond the third are ignored.
    std::vector<const NumberList*> ys;
    for (const NumberList& y : lists)
      if (ys.size() < kMaxYLists && measured_against(y, x)) ys.push_back(&y);
    if (!ys.empty()) return xy_plot(data, x, ys);
  }
  return std::nullopt;
}

// [2] The entries figure --------------------------------------------------------------------------

FigureDraft entries_figure(const GenericFigureData& data, const std::vector<NumberList>& all) {
  // The first list is the reference, so all must not be empty. The walk yields that list first,
  // which makes lists.front() below valid.
  CompatibleListWalk walk{&all, &all.front()};
  std::vector<NumberList> lists;
  while (auto next = next_compatible_list(walk)) lists.push_back(std::move(*next));
  const std::size_t n = lists.front().values.size();
  // Taken only after the loop, since push_back may move the elements and leave an earlier
  // reference dangling.
  const NumberList& first = lists.front();

  std::vector<std::string> labels;
  // The first result that is a list of n strings names the entries. Without one, the entries are
  // numbered from 1.
  for (const OutputEntry& e : data.outputs) {
    const json::Array* items = e.value.as_array();
    if (!items || items->size() != n ||
        !std::all_of(items->begin(), items->end(), [](const json::Value& v) { return v.is_string(); }))
      continue;
    for (const json::Value& v : *items) labels.push_back(shorten_text(*v.as_string(), 10));
    break;
  }
  if (labels.empty())
    for (std::size_t k = 1; k <= n; ++k) labels.push_back(std::to_string(k));

  const std::string& unit = first.entry->unit;
  // The lists matched on unit, so the unit of the first one holds for the shared axis.
  const std::string y_label = lists.size() == 1 ? input_label(data.outputs, {first.entry->name, std::nullopt})
                                                : "Value" + (unit.empty() || unit == "1" ? "" : " (" + unit + ")");
  std::vector<std::string> names;
  for (const NumberList& l : lists) names.push_back(l.entry->name);

  FigureDraft draft;
  // Past 40 entries the figure changes from bars to lines. The entry labels are then unused, and
  // positions count from 1 along the axis.
  if (n > kMaxBarEntries) {
    std::vector<ChartSeries> series;
    for (const NumberList& l : lists) {
      ChartSeries s{l.entry->name, {}};
      for (std::size_t k = 0; k < n; ++k) s.points.push_back({true, static_cast<double>(k + 1), l.values[k]});
      series.push_back(std::move(s));
    }
    draft.body = chart_svg(series, {}, 1, static_cast<double>(n), "Entry", y_label, std::nullopt, "", data.marker_note,
                           true, false, false);
  } else {
    std::vector<BarSeries> series;
    for (const NumberList& l : lists) series.push_back({l.entry->name, {l.values.begin(), l.values.end()}});
    draft.body = bar_chart_svg(labels, series, {}, "Entry", y_label, data.marker_note);
  }
  draft.title = lists.size() == 1 ? computed_phrase(label_with_unit(y_label)) : "The computed " + text::join(names, ", ");
  std::vector<std::string> shown;
  // The caption quotes only the first list, up to eight values. With 12 entries it gives eight and
  // then ", ...".
  for (std::size_t k = 0; k < n && k < kCaptionValues; ++k) shown.push_back(format_significant(first.values[k], 4));
  draft.caption = "Every entry of " + text::join(names, ", ") + " as computed for your inputs (" + std::to_string(n) +
                  " entries" + (lists.size() > 1 ? ", " + first.entry->name + " first" : "") + ": " + text::join(shown, ", ") +
                  (n > kCaptionValues ? ", ..." : "") + ").";
  return draft;
}

}  // namespace

// Each list keeps a pointer to its entry in outputs, so outputs must stay alive and unchanged
// while the lists are in use.
std::vector<NumberList> number_lists(const std::vector<OutputEntry>& outputs) {
  std::vector<NumberList> out;
  for (const OutputEntry& e : outputs) {
    const json::Array* items = e.value.as_array();
    if (!items || items->size() < kMinListLength || items->size() > kMaxListLength) continue;
    // A list for which finite_numbers_of gives nothing is skipped whole, so values stay aligned
    // with their original positions.
    if (auto values = finite_numbers_of(*items)) out.push_back({&e, std::move(*values)});
  }
  return out;
}

// Each call lowers walk.left before searching, even if nothing is found, and continues from where
// the last one stopped. The list is returned as a copy, so the caller may move from it without
// disturbing walk.lists.
std::optional<NumberList> next_compatible_list(CompatibleListWalk& walk) {
  if (walk.left == 0 || !walk.lists || !walk.reference) return std::nullopt;
  --walk.left;
  while (walk.position < walk.lists->size()) {
    const NumberList& c = (*walk.lists)[walk.position++];
    if (matches(c, *walk.reference)) return c;
  }
  return std::nullopt;
}

std::optional<FigureDraft> series_figure(const GenericFigureData& data) {
  const std::vector<NumberList> lists = number_lists(data.outputs);
  if (lists.empty()) return std::nullopt;
  // The x-y plot is tried first because the entries figure accepts any non-empty set of lists and
  // would otherwise hide it.
  if (auto plot = try_xy_plot(data, lists)) return plot;
  return entries_figure(data, lists);
}

}  // namespace tq
