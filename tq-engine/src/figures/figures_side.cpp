// The side-by-side figure: an answer's numbers of one unit as bars, so their sizes compare at a
// glance; numbers in other units would not share an axis and are left out.
#include <cmath>

#include "figures_results.h"

namespace tq {

namespace {

constexpr std::size_t kMaxBars = 12;

struct Number {
  const OutputEntry* entry;
  double value;
};

}  // namespace

std::optional<FigureDraft> side_by_side_figure(const std::vector<OutputEntry>& outputs,
                                               std::string_view marker_note, std::size_t min_count) {
  std::vector<Number> numbers;
  for (const OutputEntry& e : outputs) {
    const std::optional<double> v = e.value.to_f64();
    if (v && std::isfinite(*v)) numbers.push_back({&e, *v});
  }
  if (numbers.empty()) return std::nullopt;

  // The largest unit group; the earliest unit wins a tie.
  std::string_view unit;
  std::size_t best = 0;
  for (const Number& n : numbers) {
    std::size_t size = 0;
    for (const Number& m : numbers) size += m.entry->unit == n.entry->unit;
    if (size > best) {
      best = size;
      unit = n.entry->unit;
    }
  }
  if (best < min_count) return std::nullopt;

  std::vector<Number> group;
  for (const Number& n : numbers)
    if (n.entry->unit == unit && group.size() < kMaxBars) group.push_back(n);

  std::vector<std::string> labels;
  std::vector<std::optional<double>> values;
  std::string items;
  for (const Number& n : group) {
    labels.push_back(shorten_text(n.entry->name, 12));
    values.push_back(n.value);
    if (!items.empty()) items += "; ";
    items += n.entry->name + " (" + (n.entry->label.empty() ? n.entry->name : n.entry->label) +
             ") = " + svg_significant(n.value, 4);
  }
  const std::string y_title = unit.empty() || unit == "1" ? "Value" : "Value (" + std::string(unit) + ")";

  FigureDraft draft;
  draft.body = bar_chart_svg(labels, {BarSeries{"", values}}, {}, "", y_title, marker_note);
  const bool several = group.size() > 1;
  draft.title = several ? "The computed values side by side"
                        : computed_phrase(label_with_unit(input_label(outputs, {group[0].entry->name, std::nullopt})));
  draft.caption = std::string(several ? "Every answer of one unit" : "The answer") + " for your inputs: " + items + ".";
  return draft;
}

}  // namespace tq
