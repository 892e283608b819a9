// The figures of one answer: the base answer (cached or solved once under the budget), the
// subject's own figures with the broken ones dropped, then the generic figures under the budget,
// each numbered and framed as it is added.
#include "figures_pipeline.h"

#include <algorithm>
#include <chrono>

#include "figures_budget.h"
#include "figures_context.h"
#include "figkit_context.h"
#include "figures_generic_triggers.h"

namespace tq {

namespace {

constexpr double kGenericFigureHeight = 340;

std::string key_for_ids(std::string_view key) {
  std::string out(key);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// The hook runs under its own count and limit, never under the request's budget.
std::vector<Figure> subject_figures(const SubjectModel& model, std::string_view key, const SolveInputs& inputs,
                                    const Answer& base, const std::optional<std::string>& target) {
  std::vector<Figure> kept;
  if (!model.figures) return kept;
  FigureContext context{&model, std::string(key), &inputs, &base, target, 0, 400};
  std::vector<Figure> drawn = model.figures(context);
  for (Figure& figure : drawn) {
    if (kept.size() >= kMaxSubjectFigures) break;
    if (!figure_svg_is_broken(figure.svg)) kept.push_back(std::move(figure));
  }
  return kept;
}

}  // namespace

bool figure_svg_is_broken(std::string_view svg) {
  return svg.find("NaN") != std::string_view::npos || svg.find("inf\"") != std::string_view::npos ||
         svg.find("=\"inf") != std::string_view::npos;
}

bool finish_generic_figure(std::string_view caption_suffix, std::string_view key_for_ids,
                           std::vector<Figure>& generic, std::string_view kind, std::optional<FigureDraft> draft) {
  if (!draft || figure_svg_is_broken(draft->body)) return false;
  std::string caption = draft->caption + std::string(caption_suffix);
  if (generic.size() >= kMaxGenericFigures) return false;
  const std::string n = std::to_string(generic.size() + 1);
  const std::string id = "tqr-" + std::string(key_for_ids) + "-" + n;
  Figure figure;
  figure.slug = std::string(key_for_ids) + "-live-" + n;
  figure.kind = std::string(kind);
  figure.title = draft->title;
  figure.svg = svg_document(id, draft->title, caption, draft->body, kGenericFigureHeight);
  figure.caption = std::move(caption);
  generic.push_back(std::move(figure));
  return true;
}

std::vector<Figure> build_answer_figures(const SubjectModel& model, std::string_view key, const SolveInputs& inputs,
                                         std::optional<std::string> target, std::optional<std::uint64_t> budget_given,
                                         std::optional<double> ms, std::optional<CachedAnswer> cached, bool clock) {
  FigureBudget budget = make_figure_budget(model, std::string(key), target, budget_given, ms, clock);

  std::optional<Answer> base;
  if (cached && cached->answer.outcome == "SOLVED") {
    base = std::move(cached->answer);
    set_base_cost(budget, cached->base_work_cost);
  } else {
    cached.reset();
    base = solve_for_figure(budget, inputs);
  }
  if (!base) return {};

  std::vector<OutputEntry> outputs = answer_outputs(model, key, *base);
  if (outputs.empty()) return {};
  GenericFigureContext context = build_generic_figure_context(model, key, *base, std::move(outputs), inputs);

  std::vector<Figure> figures = subject_figures(model, key, inputs, *base, target);

  // The generic figures get their full time however long the subject figures took.
  budget.start = std::chrono::steady_clock::now();
  context.budget = &budget;
  context.key_for_ids = key_for_ids(key);
  context.caption_suffix = inputs_summary(inputs);
  context.subject_figure_count = figures.size();

  std::vector<Figure> generic = generic_figures(context);
  // The triggers promise at most four; the cap holds whatever they return.
  if (generic.size() > kMaxGenericFigures) generic.resize(kMaxGenericFigures);
  for (Figure& figure : generic) figures.push_back(std::move(figure));
  return figures;
}

}  // namespace tq
