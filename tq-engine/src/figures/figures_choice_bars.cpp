// Bars for each choice of a yes/no or choice input: the first followed result solved once per
// choice, every other input as entered, the user's own choice taken from the base answer and
// highlighted. An input whose choices all give the same result is passed over.
#include <algorithm>
#include <cmath>

#include "figures_curves.h"
#include "figures_labels.h"
#include "text.h"

namespace tq {

namespace {

constexpr std::size_t kMinChoices = 2;
constexpr std::size_t kMaxChoices = 12;
constexpr double kSpread = 1e-12;

// The values run parallel to spec.choices, with an empty place where a choice gave no number.
// highlighted stays empty when the typed text matches no choice.
struct ChoiceValues {
  std::vector<std::optional<double>> values;
  std::optional<std::size_t> highlighted;
};

ChoiceValues solve_choices(GenericFigureContext& context, const FigureSampler& sampler, const FigureInput& input,
                           const InputSpec& spec) {
  const FollowedKey& key = context.followed.front();
  // Case and surrounding blanks are ignored when looking for the user's choice, so " Yes" finds
  // "yes".
  const std::string current = text::to_lower(text::trim(input.text.value_or("")));
  ChoiceValues out;
  for (std::size_t i = 0; i < spec.choices.size(); ++i) {
    const std::string& choice = spec.choices[i];
    // The base answer already holds the result for this choice, so no solve is spent on it.
    if (text::to_lower(choice) == current) {
      out.values.push_back(output_number_at(context.outputs, key));
      out.highlighted = i;
      continue;
    }
    const std::optional<std::vector<OutputEntry>> outputs = sampler.solve({{input.name, choice}});
    // A choice without an answer leaves a gap and the others are still solved; skipping it would
    // shift later bars to the wrong choice.
    out.values.push_back(outputs ? output_number_at(*outputs, key) : std::nullopt);
  }
  return out;
}

// Compares the range with the larger magnitude, so rounding noise doesn't count as a difference:
// around 100 the values must differ by more than 1e-10. All zeros give 0 > 0, which is false, and
// fewer than two values can't differ.
bool spreads(const std::vector<std::optional<double>>& values) {
  std::vector<double> present;
  for (const auto& v : values)
    if (v) present.push_back(*v);
  if (present.size() < 2) return false;
  const auto [lo, hi] = std::minmax_element(present.begin(), present.end());
  return *hi - *lo > kSpread * std::max(std::fabs(*lo), std::fabs(*hi));
}

// Titles and axis use shortened labels, while the caption lists every choice with its value.
FigureDraft draw(const GenericFigureContext& context, const FigureInput& input, const InputSpec& spec,
                 const ChoiceValues& choices) {
  const std::string result = input_label(context.outputs, context.followed.front());
  const std::string& choice_label = spec.label;
  std::vector<std::pair<std::string, std::optional<double>>> pairs;
  for (std::size_t i = 0; i < spec.choices.size(); ++i) pairs.emplace_back(spec.choices[i], choices.values[i]);
  std::string listed;
  for (const std::string& t : choice_value_texts(pairs)) listed += (listed.empty() ? "" : "; ") + t;

  FigureDraft draft;
  draft.title = shorten_text(label_with_unit(result), 60) + " for each choice of " +
                label_words(shorten_text(choice_label, 50));
  draft.caption = caption_words(label_with_unit(result)) + " for every choice of " + input.name +
                  ", every other input as you entered it (highlighted: your choice). " + listed + ".";
  draft.body = single_bar_series(spec.choices, "", choices.values, choices.highlighted,
                                 caption_words(shorten_text(choice_label, 50)), result, context.marker_note);
  return draft;
}

}  // namespace

std::optional<FigureDraft> choice_bars_figure(GenericFigureContext& context, const GenericFigureData& data) {
  if (context.followed.empty()) return std::nullopt;
  const FigureSampler sampler = figure_sampler(context);
  for (const FigureInput& input : data.inputs) {
    const InputSpec* spec = spec_named(context.input_specs, input.name);
    if (!spec || (spec->kind != "boolean" && spec->kind != "choice")) continue;
    const std::size_t count = spec->choices.size();
    if (count < kMinChoices || count > kMaxChoices) continue;
    // One solve fewer than there are choices is enough, because the user's own comes from the base
    // answer: a yes/no input needs one. An input that doesn't fit is passed over, since a later
    // one with fewer choices may still fit.
    if (sampler.evaluations_left() < count - 1) continue;
    const ChoiceValues choices = solve_choices(context, sampler, input, *spec);
    // The first input in request order whose results differ wins; later ones are not solved or
    // compared with it.
    if (spreads(choices.values)) return draw(context, input, *spec, choices);
  }
  return std::nullopt;
}

}  // namespace tq
