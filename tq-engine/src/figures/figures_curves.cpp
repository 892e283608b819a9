// The curve of an answer against one swept quantity: sampled coarse to fine through the figure
// budget so an early stop still spans the range, refined once where answers exist, and drawn
// with what was left out (no answer, too long to compute) said in the caption.
#include <algorithm>
#include <cmath>

#include "figures_candidates.h"
#include "figures_curves.h"
#include "sigfig.h"
#include "text.h"

namespace tq {

namespace {

// Relative tolerance, used both to recognise the stated value and to call a curve flat.
constexpr double kSameValue = 1e-12;
constexpr std::size_t kMaxWalkPoints = 15;  // the walk stops once it has more than this
constexpr int kMaxWalkDistance = 400;
constexpr std::size_t kMaxRefinement = 25;
// With fewer evaluations left than this, the refinement is skipped.
constexpr std::uint64_t kRefinementReserve = 8;
constexpr std::size_t kLongYTitle = 34;

// One sampled position. A point with no values and no text is kept on purpose: it records that the
// inputs gave no answer there, which refine and the caption both count.
struct CurvePoint {
  double x = 0;
  std::vector<std::optional<double>> values;  // one per followed key
  std::optional<std::string> text;

  bool valid() const {
    return text || std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
  }
};

// What became of one position. A solve that ended without an answer still counts as a point, and a
// refused position is recorded nowhere.
enum class Sample { point, refused, too_long };

// Collects the samples of one sweep. Points are appended in visiting order, and visit and walk
// sort them before they return; refine and curve_figure rely on that order.
struct Curve {
  GenericFigureContext& context;
  const SweepCandidate& c;
  std::vector<CurvePoint> points;
  std::vector<double> too_long;
  std::size_t solves = 0;

  CurvePoint point_from(double x, const std::vector<OutputEntry>& outputs) const {
    CurvePoint p{x, {}, std::nullopt};
    for (const FollowedKey& k : c.followed) p.values.push_back(output_number_at(outputs, k));
    if (c.text_output)
      if (const OutputEntry* e = find_output_entry(outputs, *c.text_output)) p.text = input_value_text(e->value);
    return p;
  }

  bool is_stated(double x) const {
    // The tolerance scales with the stated value: for 5 it is 5e-12. The tiny floor keeps it above
    // zero when the stated value is 0, so in practice only 0 itself then matches.
    return std::fabs(x - c.stated) <= std::max(std::fabs(c.stated), 1e-300) * kSameValue;
  }

  Sample sample(double x) {
    // The stated value reuses the base answer. It costs no evaluation and gives a point even when
    // the budget refuses.
    if (is_stated(x)) {
      points.push_back(point_from(x, context.outputs));
      return Sample::point;
    }
    FigureBudget& budget = *context.budget;
    if (figure_budget_refuses(budget)) return Sample::refused;
    ++solves;
    const std::optional<Answer> answer = solve_for_figure(budget, inputs_with_swept_value(*context.request_inputs, c, x));
    if (answer) {
      points.push_back(point_from(x, answer_outputs(*budget.model, budget.key, *answer)));
      return Sample::point;
    }
    // After a solve without an answer, the tripped flag tells a run that was cut short from inputs
    // that have no solution.
    if (budget.tripped) {
      too_long.push_back(x);
      return Sample::too_long;
    }
    // The values are sized to the followed keys although all are empty, because curve_figure reads
    // values[k] on every kept point.
    points.push_back(CurvePoint{x, std::vector<std::optional<double>>(c.followed.size()), std::nullopt});
    return Sample::point;
  }

  void sort() { std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; }); }

  std::size_t valid_count() const {
    return static_cast<std::size_t>(std::count_if(points.begin(), points.end(), [](const CurvePoint& p) { return p.valid(); }));
  }

  void visit(const std::vector<double>& positions) {
    for (std::size_t index : sample_visit_order(positions.size())) {
      const double x = positions[index];
      // Positions are compared exactly, and slow ones count as seen, so a second visit does not
      // spend budget on them again.
      const bool seen = std::any_of(points.begin(), points.end(), [&](const CurvePoint& p) { return p.x == x; }) ||
                        std::find(too_long.begin(), too_long.end(), x) != too_long.end();
      // The outcome is ignored on purpose. Once the budget refuses, the remaining positions are
      // passed over at no cost, and a stated value among them is still added.
      if (!seen) sample(x);
    }
    sort();
  }

  // Steps outwards from the stated value in whole units, lower side first: from 7 it tries 6, 8,
  // 5, 9 and so on. It ends at 16 valid points, at the solve limit, at a refusal or at the maximum
  // distance.
  void walk(std::size_t n) {
    const double v = c.stated;
    points.push_back(point_from(v, context.outputs));
    // Failed solves count too, which bounds a walk through values without answers: n = 10 allows
    // 96 solves and n = 40 allows 160.
    const std::size_t max_solves = std::max<std::size_t>(n, 24) * 4;
    for (int d = 1; d <= kMaxWalkDistance; ++d) {
      for (const double x : {v - d, v + d}) {
        // A side that is out of bounds is skipped while the other one goes on.
        if ((c.lower && x < *c.lower) || (c.upper && x > *c.upper)) continue;
        if (valid_count() > kMaxWalkPoints || solves >= max_solves) return sort();
        if (sample(x) == Sample::refused) return sort();
      }
      if (valid_count() > kMaxWalkPoints) break;
    }
    sort();
  }

  // Samples evenly between the neighbours of the answered run when most positions gave nothing.
  void refine() {
    const std::size_t valid = valid_count();
    // Refines only when fewer than half of the points are valid: 5 of 11 qualifies, 6 of 11 does
    // not. Leaving when none is valid also guarantees that the two searches below stop inside the
    // list.
    if (valid == 0 || 2 * valid >= points.size()) return;
    const std::uint64_t left = evaluations_left(*context.budget);
    if (left < kRefinementReserve) return;
    std::size_t first = 0;
    while (!points[first].valid()) ++first;
    std::size_t last = points.size() - 1;
    while (!points[last].valid()) --last;
    // The new range reaches one point past the answered run on each side, where there is one,
    // since the edge of the solvable region lies between those neighbours.
    const double lo = points[first == 0 ? 0 : first - 1].x;
    const double hi = points[last + 1 < points.size() ? last + 1 : last].x;
    const double l = static_cast<double>(left);
    // Uses half of what is left, but at least 8: 8 left gives 8, 30 left gives 15, and 100 left
    // gives 50, cut to 25.
    const double count = std::max(std::min(l, 8.0), std::floor(l * 0.5));
    const std::size_t m = static_cast<std::size_t>(std::min(count, static_cast<double>(kMaxRefinement)));
    std::vector<double> positions;
    // Dividing into m parts gives m - 1 inner positions, as both ends are already sampled. From 2
    // to 6 with m = 8 they run from 2.5 to 5.5 in steps of 0.5.
    for (std::size_t i = 1; i < m; ++i)
      positions.push_back(lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(m));
    visit(positions);
  }
};

std::string key_display(const FollowedKey& k) {
  // Indexes are stored from 0 and shown from 1, so index 0 of roots reads roots[1].
  return k.index ? k.name + "[" + std::to_string(*k.index + 1) + "]" : k.name;
}

std::string unit_part(std::string_view unit) {
  return unit.empty() || unit == "1" ? std::string() : " " + std::string(unit);
}

std::string y_title(const GenericFigureContext& context, const SweepCandidate& c, std::size_t series_count) {
  // A series exists only for a followed key, so this return also protects the call to front below.
  if (series_count == 0) return {};
  const FollowedKey& first = c.followed.front();
  const OutputEntry* entry = find_output_entry(context.outputs, first.name);
  if (c.followed.size() == 1 || series_count == 1) {
    const std::string label = input_label(context.outputs, first);
    if (text::count_code_points(label) <= kLongYTitle) return label;
    // A label that is too long gives way to the short key, with the unit in brackets if there is
    // one.
    const std::string unit = entry && entry->unit != "1" && !entry->unit.empty() ? " (" + entry->unit + ")" : "";
    return key_display(first) + unit;
  }
  if (!first.index && entry && !entry->unit.empty() && entry->unit != "1") return "Value (" + entry->unit + ")";
  return "Value";
}

}  // namespace

std::optional<FigureDraft> curve_figure(GenericFigureContext& context, const SweepCandidate& c, std::size_t n) {
  if (c.followed.empty() && !c.text_output) return std::nullopt;
  if (!context.budget || !context.request_inputs || !context.budget->model) return std::nullopt;
  const bool stepped = c.step.has_value();
  const bool discrete = c.integer || stepped;

  Curve curve{context, c, {}, {}, 0};
  if (c.walk) curve.walk(n);
  else curve.visit(sweep_points(c, std::max<std::size_t>(n, 3)));
  // Only a continuous sweep is refined. The evenly spaced positions could fall between the allowed
  // integers, steps or listed values.
  if (!c.integer && !stepped && !c.values) curve.refine();

  // [1] Enough points, flat answers and shading
  std::vector<const CurvePoint*> valid;
  // These are pointers into curve.points, so nothing may add to or sort the points from here on.
  for (const CurvePoint& p : curve.points)
    if (p.valid()) valid.push_back(&p);
  if (valid.size() < (discrete ? 2u : 3u)) return std::nullopt;

  double largest = -INFINITY, smallest = INFINITY;
  for (const CurvePoint* p : valid)
    for (const auto& v : p->values)
      if (v) {
        largest = std::max(largest, *v);
        smallest = std::min(smallest, *v);
      }
  // With no numbers at all, largest stays below smallest and the curve counts as flat. Otherwise
  // the spread is measured against the larger size: around 100, anything up to 1e-10 is flat.
  const bool flat = !(largest >= smallest) ||
                    largest - smallest <= std::max(std::fabs(largest), std::fabs(smallest)) * kSameValue;
  std::vector<std::string> categories;
  for (const CurvePoint* p : valid)
    if (p->text && std::find(categories.begin(), categories.end(), *p->text) == categories.end())
      categories.push_back(*p->text);
  // A flat curve is still drawn if its text result takes two to four different values. One value
  // shows no change, and five or more are not shaded.
  const bool shading = categories.size() >= 2 && categories.size() <= 4;
  if (flat && !shading) return std::nullopt;

  // [2] Range, kept points, series and bands
  const double v = c.stated;
  // The range runs from the first to the last valid point, widened if needed to hold the stated
  // value. Unanswered points beyond it are dropped.
  const double x_lo = std::min(valid.front()->x, v);
  const double x_hi = std::max(valid.back()->x, v);
  std::vector<const CurvePoint*> kept;
  for (const CurvePoint& p : curve.points)
    if (p.x >= x_lo && p.x <= x_hi) kept.push_back(&p);

  std::vector<ChartSeries> series;
  if (!flat)
    for (std::size_t k = 0; k < c.followed.size(); ++k) {
      ChartSeries s{key_display(c.followed[k]), {}};
      std::size_t present = 0;
      for (const CurvePoint* p : kept) {
        const std::optional<double>& value = p->values[k];
        // The flag marks a missing value; the 0 only fills the slot.
        s.points.push_back({value.has_value(), p->x, value.value_or(0)});
        present += value.has_value();
      }
      // A key with fewer than two values has no line to draw, so there can be fewer series than
      // followed keys.
      if (present >= 2) series.push_back(std::move(s));
    }
  std::vector<ChartBand> bands;
  if (shading)
    for (const CurvePoint* p : kept) bands.push_back({p->x, p->text});

  // [3] Marker, texts and the chart
  double base = 0;
  bool has_base = false;
  if (!c.followed.empty())
    if (const std::optional<double> b = output_number_at(context.outputs, c.followed.front())) {
      base = *b;
      has_base = true;
    }
  // The marker needs both a base number and a drawn curve. On a figure with shading only, the
  // label just names the stated input.
  const bool marked = has_base && !flat;
  const std::string who = candidate_display_name(c);
  const std::string marker_label =
      marked ? key_display(c.followed.front()) + " = " + format_significant(base, 4) + " at " + who + " = " +
                   format_significant(v, 4)
             : "your " + who + " = " + format_significant(v, 4);

  FigureDraft draft;
  draft.body = chart_svg(series, bands, x_lo, x_hi, candidate_axis_title(c.phrase, c.unit), y_title(context, c, series.size()),
                         marked ? std::optional(FigPoint{v, base}) : std::nullopt, marker_label, context.marker_note,
                         discrete, c.log == 1, false);

  // The title names the first followed result when there is a curve, and otherwise the text result
  // that the shading shows.
  std::string named;
  if (!c.followed.empty() && !flat) named = input_label(context.outputs, c.followed.front());
  else if (c.text_output) named = output_label_or_name(context.outputs, *c.text_output);
  draft.title = caption_words(shorten_text(label_with_unit(named), 60)) + " as " +
                label_words(shorten_text(c.phrase, 50)) + " varies";

  std::string caption = caption_words(label_with_unit(named)) + " as " + who + " runs from " +
                        format_significant(valid.front()->x, 4) + " to " + format_significant(valid.back()->x, 4) +
                        unit_part(c.unit) + ", every other input as you entered it (" +
                        std::to_string(valid.size()) + " solutions).";
  // Only points inside the drawn range count, and slow positions are not part of this total
  // because they were never added as points. They get their own sentence below.
  const std::size_t unanswered =
      static_cast<std::size_t>(std::count_if(kept.begin(), kept.end(), [](const CurvePoint* p) { return !p->valid(); }));
  if (unanswered > 0)
    caption += " Values in this range where the inputs admit no answer (" + std::to_string(unanswered) + " of " +
               std::to_string(kept.size()) + ") are left out.";
  const std::size_t slow = static_cast<std::size_t>(
      std::count_if(curve.too_long.begin(), curve.too_long.end(), [&](double x) { return x >= x_lo && x <= x_hi; }));
  if (slow > 0)
    caption += " " + std::to_string(slow) + " value" + (slow == 1 ? "" : "s") +
               " that would take too long to compute here " + (slow == 1 ? "is" : "are") + " left out.";
  if (marked)
    caption += " Marked: your " + who + " = " + format_significant(v, 4) + unit_part(c.unit) + " gives " +
               key_display(c.followed.front()) + " = " + format_significant(base, 4) + ".";
  if (shading) {
    std::string shown;
    for (std::size_t i = 0; i < categories.size(); ++i) shown += (i ? ", " : "") + categories[i];
    // Shading means some point had a text, and point_from sets one only when text_output is given,
    // so it has a value here.
    caption += " Shaded by " + label_words(output_label_or_name(context.outputs, *c.text_output)) + ": " + shown + ".";
  }
  draft.caption = std::move(caption);
  return draft;
}

}  // namespace tq
