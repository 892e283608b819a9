// Which generic figures an answer gets, in their fixed order: the strongest curve, choice bars,
// truth table and genotype figures first; then two of the held shape figures (graph, points,
// complex roots, series, matrix, value bars, letter shift), the decision map, further curves,
// and the fallbacks for answers that gave little else.
#include <cmath>

#include "figures_candidates.h"
#include "figures_complex.h"
#include "figures_curves.h"
#include "figures_decision.h"
#include "figures_generic_triggers.h"
#include "figures_genotype.h"
#include "figures_graph.h"
#include "figures_pipeline.h"
#include "figures_points.h"
#include "figures_series.h"
#include "figures_shapes.h"
#include "figures_truth.h"
#include "figures_value_bars.h"

namespace tq {

namespace {

constexpr std::size_t kShapeFiguresAdded = 2;
constexpr std::size_t kFirstCurveMaxPoints = 41;
constexpr std::size_t kFurtherCurveMaxPoints = 29;
constexpr std::uint64_t kFurtherCurveMinPoints = 5;

// Collects the figures in display order. The context is held by reference and must outlive the
// run. Callers pass empty drafts on unchecked and then judge progress by the size of figures, not
// by the result of add.
struct Run {
  GenericFigureContext& context;
  std::vector<Figure> figures;

  bool add(std::string_view kind, std::optional<FigureDraft> draft) {
    return finish_generic_figure(context.caption_suffix, context.key_for_ids, figures, kind, std::move(draft));
  }
};

std::string_view curve_kind(const SweepCandidate& c) { return c.entry == 0 ? "curve" : "sensitivity"; }

// A share of the remaining evaluations, but at least nine, or all of them when fewer than nine are
// left. With share 0.4, 100 gives 40, 20 gives 9 and 4 gives 4.
std::uint64_t scaled_points(std::uint64_t n, double share) {
  return std::max<std::uint64_t>(std::min<std::uint64_t>(n, 9), static_cast<std::uint64_t>(std::floor(share * static_cast<double>(n))));
}

struct ShapeSlot {
  std::string_view kind;
  std::optional<FigureDraft> draft;
};

// The first group: curve, choice bars, truth table, genotypes. Tells whether the curve drew.
bool first_group(Run& run, const GenericFigureData& data, const FigureSampler& sampler,
                 std::vector<SweepCandidate>& candidates) {
  bool curve = false;
  if (figure_budget_refuses(*run.context.budget)) {
    // Clearing the list also switches off the decision map and the further curves later in
    // generic_figures, which all read the same vector. The other figures of this group are still
    // tried.
    candidates.clear();
  } else if (!candidates.empty()) {
    // Taking 0.4 of what is left keeps evaluations back for the figures that follow.
    const std::uint64_t points = std::min<std::uint64_t>(scaled_points(sampler.evaluations_left(), 0.4), kFirstCurveMaxPoints);
    std::optional<FigureDraft> draft = curve_figure(run.context, candidates.front(), static_cast<std::size_t>(points));
    // Records that the builder produced a draft, whether or not add keeps it. further_curves uses
    // this to choose its starting candidate.
    curve = draft.has_value();
    run.add(curve_kind(candidates.front()), std::move(draft));
  }
  run.add("bars", choice_bars_figure(run.context, data));
  run.add("truth", truth_table_figure(data, sampler));
  for (FigureDraft& draft : genotype_bars_figure(data, sampler)) run.add("punnett", std::move(draft));
  return curve;
}

// Further curves of the next candidates; false when the generic section ends here.
bool further_curves(Run& run, const FigureSampler& sampler, const std::vector<SweepCandidate>& candidates,
                    bool first_curve_drew) {
  // Counts from 1: after a drawn first curve the next one is candidates[1]; otherwise
  // candidates[0] is tried again, now with at most 29 points.
  const std::size_t k = first_curve_drew ? 2 : 1;
  if (candidates.size() < k) return true;
  if (run.figures.size() >= 3) return false;
  std::uint64_t p = scaled_points(sampler.evaluations_left(), 0.6);
  // scaled_points falls below five exactly when fewer than five evaluations are left. Returning
  // true still lets the fallbacks run.
  if (p < kFurtherCurveMinPoints) return true;
  const SweepCandidate& first = candidates[k - 1];
  std::optional<FigureDraft> draft =
      curve_figure(run.context, first, static_cast<std::size_t>(std::min<std::uint64_t>(p, kFurtherCurveMaxPoints)));
  const bool drew = draft.has_value();
  run.add(curve_kind(first), std::move(draft));
  // A second attempt is made just when the first drew nothing, so this function contributes at
  // most one curve. The size test protects the read of candidates[k].
  if (drew || candidates.size() < k + 1) return true;
  if (run.figures.size() > 2) return false;
  // Read afresh, because the failed attempt may have used evaluations.
  p = scaled_points(sampler.evaluations_left(), 0.6);
  if (p < kFurtherCurveMinPoints) return true;
  const SweepCandidate& next = candidates[k];
  run.add(curve_kind(next),
          curve_figure(run.context, next, static_cast<std::size_t>(std::min<std::uint64_t>(p, kFurtherCurveMaxPoints))));
  return true;
}

}  // namespace

std::vector<Figure> generic_figures(GenericFigureContext& context) {
  // Must come before first_group, which dereferences the budget.
  if (!context.budget) return {};
  Run run{context, {}};
  const GenericFigureData data = generic_figure_data(context);
  const FigureSampler sampler = figure_sampler(context);

  std::vector<SweepCandidate> candidates = rank_sweep_candidates(context, data);
  const bool first_curve_drew = first_group(run, data, sampler, candidates);

  // Every shape builder runs; only the first two that draw are shown.
  std::vector<ShapeSlot> shapes;
  // The order of this list is the order of preference. If points, series and matrix all have
  // drafts, points and series are passed on and the matrix is dropped.
  shapes.push_back({"graph", graph_figure(data)});
  shapes.push_back({"points", plane_points_figure(data)});
  // The pointer refers into candidates, so the vector must not change while the builder uses it.
  // It is null when the budget refused or nothing could be ranked.
  shapes.push_back({"complex", complex_figure(data, sampler, candidates.empty() ? nullptr : &candidates.front())});
  shapes.push_back({"series", series_figure(data)});
  shapes.push_back({"matrix", matrix_heat_map_figure(context.outputs, context.marker_note)});
  shapes.push_back({"bars", value_bars_figure(data, 2)});
  shapes.push_back({"series", letter_shift_figure(data)});
  std::size_t shown = 0;
  for (ShapeSlot& slot : shapes) {
    if (!slot.draft || shown == kShapeFiguresAdded) continue;
    // Counts drafts handed to add, so one that add turns down still uses up a place.
    ++shown;
    run.add(slot.kind, std::move(slot.draft));
  }

  if (candidates.size() >= 2) {
    const SweepCandidate& a = candidates[0];
    const SweepCandidate& b = candidates[1];
    // The map pairs the two best candidates, and both must be whole inputs: list entries and
    // numbers inside text are excluded. The first must also have a text output.
    if (a.text_output && a.entry == 0 && b.entry == 0 && !a.text_number && !b.text_number)
      run.add("decision", decision_map_figure(sampler, data, a, b));
  }

  // A member is not moved implicitly on return, so the explicit move avoids copying every figure.
  if (!further_curves(run, sampler, candidates, first_curve_drew)) return std::move(run.figures);

  // Each fallback tests the size again, since the one before it may have filled the gap. The
  // looser calls with 1 are kept for a request that has no figure at all, subject figures
  // included.
  if (run.figures.size() < 2) run.add("series", prefix_figure(data, sampler));
  if (run.figures.size() < 2) run.add("bars", side_by_side_figure(context.outputs, context.marker_note, 2));
  if (run.figures.empty() && context.subject_figure_count == 0) {
    run.add("bars", value_bars_figure(data, 1));
    if (run.figures.empty()) run.add("bars", side_by_side_figure(context.outputs, context.marker_note, 1));
  }
  return std::move(run.figures);
}

}  // namespace tq
