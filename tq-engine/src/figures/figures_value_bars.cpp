// The value bars figure: a result that is a table of named numbers ({"steel": 45, "copper": 390})
// drawn as one bar per member. A complex number ({"re", "im"}) is not such a table.
#include "figures_value_bars.h"
#include "sigfig.h"

namespace tq {

namespace {

constexpr std::size_t kMaxMembers = 30;

}  // namespace

std::optional<FigureDraft> value_bars_figure(const GenericFigureData& data, std::size_t min_members) {
  for (const OutputEntry& e : data.outputs) {
    const json::Object* obj = e.value.as_object();
    if (!obj || (obj->contains("re") && obj->contains("im"))) continue;
    if (obj->members.size() < min_members || obj->members.size() > kMaxMembers) continue;
    std::vector<std::string> labels;
    std::vector<std::optional<double>> values;
    std::string items;
    for (const json::Member& m : obj->members) {
      const std::optional<double> v = finite_number(m.value);
      if (!v) continue;
      labels.push_back(shorten_text(m.key, 10));
      values.push_back(*v);
      if (!items.empty()) items += ", ";
      items += m.key + " " + format_significant(*v, 4);
    }
    if (values.size() < min_members || values.empty()) continue;

    const std::string y_label = input_label(data.outputs, {e.name, std::nullopt});
    FigureDraft draft;
    draft.body = bar_chart_svg(labels, {BarSeries{e.name, values}}, {}, "", y_label, data.marker_note);
    draft.title = computed_phrase(label_with_unit(y_label));
    draft.caption = caption_words(label_with_unit(y_label)) + " for your inputs: " + items + ".";
    return draft;
  }
  return std::nullopt;
}

}  // namespace tq
