// Building the window state snapshot. The keys are written in one fixed order that scripts and the
// typed-command reader rely on; a part that is missing becomes null, an empty text or an empty list.
#include "state_snapshot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "action_reader.h"
#include "executor.h"
#include "json_out.h"
#include "launch.h"
#include "model_data.h"
#include "search.h"
#include "text.h"
#include "window_context.h"

namespace velkor {

namespace {

using tq::json::Array;
using tq::json::Null;
using tq::json::Object;
using tq::json::Value;

// The model id comes from the page that is open: a model page holds it directly, a capability page
// takes it from its loaded model data or, when that is null, from the model name kept in its form.
// A page of neither kind falls back to kModelId, so the snapshot has an id to build its "open"
// paths from.
std::string page_model_id(const MainApp& app) {
  if (const auto* model = std::get_if<ModelPage>(&app.page)) return model->model_id;
  if (const CapabilityPage* page = capability_page(app)) return page->model ? std::string(page->model->id) : page->form.model;
  return std::string(kModelId);
}

// Joins the two ids with one slash, so model "m" and key "k" give "m/k". The capability, the path,
// the search rows and the model page share this form, so a change here changes all their "open"
// values together.
std::string open_path(std::string_view model_id, std::string_view key) {
  return std::string(model_id) + "/" + std::string(key);
}

std::string_view layout_label(const MainApp& app) { return app.previous_view.layout_name; }

Value renderer_value() { return Value(std::string(renderer_label(current_renderer()))); }

Object app_object() {
  Object o;
  o.insert("title", app_display_name());
  o.insert("version", std::string(kVersion));
  o.insert("models", count_number(1));
  return o;
}

Object window_object(const MainApp& app, float ppp, const Rect& screen, bool wide) {
  Object o;
  o.insert("width", rounded_measure(screen.width()));
  o.insert("height", rounded_measure(screen.height()));
  o.insert("pixels_per_point", measured_number(ppp));
  o.insert("theme", app.dark_theme ? "dark" : "light");
  o.insert("navigation", wide);
  o.insert("renderer", renderer_value());
  return o;
}

// A null model means the id was not found in the index. The id then stands in for the name, while
// field and version are null rather than empty text. The "name" key is written in both cases, and
// path_array relies on that.
Object model_object(std::string_view model_id, const IndexModel* model) {
  Object o;
  o.insert("id", std::string(model_id));
  o.insert("name", model ? model->display : std::string(model_id));
  o.insert("field", model ? Value(model->field) : Value(Null{}));
  o.insert("version", model ? Value(model->version) : Value(Null{}));
  return o;
}

std::string purpose_of(const CapabilityPage& page) { return page.cap_data ? page.cap_data->purpose : std::string(); }

// Chooses by the exact layout name stored with the last frame, so renaming a layout there without
// changing these strings turns the tab into null. Null is also the result for layouts that do not
// put these parts in tabs.
Value tab_value(const MainApp& app, const CapabilityPage& page) {
  const std::string_view label = layout_label(app);
  if (label == "wide, figures and explanation as tabs") return Value(page.wide_tab ? "explanation" : "figures");
  if (label == "narrow") {
    // Tab 0 is the inputs and 1 the figures; every other number reads as the explanation.
    if (page.narrow_tab == 0) return Value("inputs");
    return Value(page.narrow_tab == 1 ? "figures" : "explanation");
  }
  return Null{};
}

Object capability_object(const MainApp& app, const CapabilityPage& page, std::string_view model_id) {
  Object o;
  o.insert("id", page.key);
  o.insert("name", page.name);
  o.insert("topic", page.topic);
  o.insert("open", open_path(model_id, page.key));
  o.insert("purpose", purpose_of(page));
  o.insert("worked_example", !page.edited);
  o.insert("layout", std::string(layout_label(app)));
  o.insert("tab", tab_value(app, page));
  return o;
}

// The path has one step for the model and a second one only when a capability page is open. The
// model object must already have its "name" key, because the result of find is dereferenced
// without a check.
Array path_array(const Object& model, const CapabilityPage* page, std::string_view model_id) {
  Array path;
  Object first;
  first.insert("name", *model.find("name"));
  first.insert("open", std::string(model_id));
  path.push_back(std::move(first));
  if (page) {
    Object second;
    second.insert("name", page->name);
    second.insert("open", open_path(model_id, page->key));
    path.push_back(std::move(second));
  }
  return path;
}

Object search_object(const MainApp& app) {
  Object o;
  o.insert("text", app.search_text);
  Array results;
  // The results are searched afresh from the current text instead of being taken from the last
  // frame, so they match "text" even if the window has not yet been redrawn with it.
  const auto rows = collect_search_results(app.search_text, kSearchLimit);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Object row = search_row_object(rows[i], i);
    // The key is present only on the chosen row and is left out elsewhere, not written as false. A
    // selection past the end of the results marks no row.
    if (i == app.search_selection) row.insert("selected", true);
    results.push_back(std::move(row));
  }
  o.insert("results", std::move(results));
  return o;
}

// Floats ordered by their total order, so that a NaN top never breaks the sort.
std::int32_t total_order_key(float value) {
  // Read as integers, positive floats already sort in the right order, but negative ones sort
  // backwards. Flipping the lower 31 bits of a negative value turns them round: -2.0 becomes
  // -1073741825 and -1.0 becomes -1065353217, so -2.0 comes first. Negative zero becomes -1, just
  // below positive zero at 0.
  const auto bits = std::bit_cast<std::int32_t>(value);
  return bits < 0 ? static_cast<std::int32_t>(bits ^ 0x7fffffff) : bits;
}

Object navigation_object(const MainApp& app, bool wide) {
  Object o;
  o.insert("shown", wide);
  Array rows;
  // Rows are listed only in the wide layout and while the search box is blank. In the other cases
  // "rows" is an empty list, but the key is still written.
  if (wide && is_blank(app.search_text)) {
    std::vector<const NavItem*> visible;
    for (const NavItem& item : app.previous_view.nav_items)
      if (item.visible) visible.push_back(&item);
    // The items are put in order from top to bottom as they were drawn. The sort is stable, so
    // items with the same top edge keep the order in which the frame recorded them. Pointers are
    // sorted so that the view itself stays untouched.
    std::stable_sort(visible.begin(), visible.end(), [](const NavItem* a, const NavItem* b) {
      return total_order_key(a->rect.min.y) < total_order_key(b->rect.min.y);
    });
    for (const NavItem* item : visible) {
      Object row;
      row.insert("kind", std::string(item->kind));
      row.insert("text", item->label);
      // "open" and "expanded" appear only on items that have such a value, and "selected" only
      // when it is true. A reader has to treat a missing key as "does not apply" or "not
      // selected".
      if (item->open) row.insert("open", *item->open);
      if (item->expanded) row.insert("expanded", *item->expanded);
      if (item->selected) row.insert("selected", true);
      rows.push_back(std::move(row));
    }
  }
  o.insert("rows", std::move(rows));
  return o;
}

Object ask_object(const MainApp& app) {
  Object o;
  o.insert("text", app.ask_text);
  o.insert("placeholder", "Ask in words, e.g. " + example_question(app));
  o.insert("reading", app.reading_busy);
  return o;
}

Array search_rows_of(const std::vector<CapabilitySummary>& rows) {
  Array array;
  for (std::size_t i = 0; i < rows.size(); ++i) array.push_back(search_row_object(rows[i], i));
  return array;
}

Value not_read_value(const MainApp& app) {
  if (!app.unread_question) return Null{};
  Object o;
  o.insert("question", app.asked_question);
  o.insert("message", app.unread_question->message);
  o.insert("closest", search_rows_of(app.unread_question->closest));
  return o;
}

// Both the model and the key must match, since the same key could occur under two models.
bool reading_is_own(const Reading& reading, const CapabilityPage& page, std::string_view model_id) {
  return reading.reading.model_id == model_id && reading.reading.key == page.key;
}

Value reading_message(const Reading& reading, const CapabilityPage& page, bool own) {
  if (!reading_message_shown(reading, own, page)) return Null{};
  return Value(reading.message);
}

// Describes the reading of the asked question as seen from the page now open. That page may be
// another one than the reading chose, and "capability" names the open page, not the reading's.
// Null means that no reading is shown.
Value reading_value(const MainApp& app, const CapabilityPage& page, std::string_view model_id) {
  const Reading* reading = shown_reading(app);
  if (!reading) return Null{};
  const bool own = reading_is_own(*reading, page, model_id);
  // On another page than the reading's own the state is "read as" in every case. On its own page
  // it needs an answered reading, or an outcome that is neither empty, AMBIGUOUS nor NEEDS_INPUT.
  // So AMBIGUOUS without an answer gives "closest match", and the same outcome once answered gives
  // "read as".
  const bool read_as = !own || (!reading->outcome.empty() && reading->outcome != "AMBIGUOUS" &&
                                reading->outcome != "NEEDS_INPUT") || reading->answered;
  Object o;
  o.insert("question", app.asked_question);
  o.insert("state", read_as ? "read as" : "closest match");
  o.insert("capability", page.name);
  o.insert("your_choice", !own);
  Array values;
  // The values read from the question belong to the reading's own capability. On another page the
  // list stays empty, so they are not taken for inputs of the page shown.
  if (own) {
    for (const ReadingInput& input : reading->inputs) {
      Object value;
      value.insert("symbol", input.symbol);
      value.insert("value", trim_integral_decimal(input.value));
      value.insert("unit", input.unit);
      values.push_back(std::move(value));
    }
  }
  o.insert("values", std::move(values));
  o.insert("message", reading_message(*reading, page, own));
  Array others;
  const auto rows = capabilities_matching(*reading, model_id, page.key);
  for (std::size_t i = 0; i < rows.size(); ++i) others.push_back(search_row_object(*rows[i], i));
  o.insert("other_readings", std::move(others));
  return o;
}

// The keys depend on the state. Without an answer there are just a state and a title; a refused
// answer adds the outcome, the worked example flag and a message; a solved one has values, method
// and assumptions in place of the message.
Object answer_object(const CapabilityPage& page) {
  Object o;
  if (!page.answer) {
    o.insert("state", "computing");
    o.insert("title", "Computing");
    return o;
  }
  const ComputedAnswer& answer = *page.answer;
  // While a new computation runs, the earlier answer stays on the page. The state then says
  // "computing", but the title, outcome and values below are still those of the earlier answer, so
  // a reader must check the state before using them.
  o.insert("state", page.computing ? "computing" : (answer.solved ? "answer" : "refused"));
  o.insert("title", answer.solved ? std::string("Answer") : std::string(outcome_title(answer.outcome)));
  o.insert("outcome", answer.outcome);
  o.insert("worked_example", !page.edited);
  if (!answer.solved) {
    o.insert("message", answer.message);
    return o;
  }
  Array values;
  for (const ResultRow& row : answer.rows) {
    Object value;
    value.insert("symbol", row.symbol);
    value.insert("meaning", row.label);
    value.insert("value", row.value_text);
    value.insert("unit", row.unit);
    value.insert("digits", row.exact_text);
    values.push_back(std::move(value));
  }
  o.insert("values", std::move(values));
  o.insert("method", answer.heading);
  Array assumptions;
  for (const std::string& text : answer.assumptions) assumptions.push_back(text);
  o.insert("assumptions", std::move(assumptions));
  return o;
}

// A unit of "1" marks a plain number and counts as no unit, just like an empty one. Both unit keys
// of the field are then empty text.
bool has_unit(const InputField& field) { return !field.si_unit.empty() && field.si_unit != "1"; }

Object input_field_object(const InputField& field) {
  Object o;
  o.insert("symbol", field.symbol);
  o.insert("meaning", field.meaning);
  o.insert("value", field.value);
  o.insert("unit", has_unit(field) ? field.unit : std::string());
  o.insert("unit_default", has_unit(field) ? field.si_unit : std::string());
  o.insert("type", field.type);
  o.insert("optional", !field.required);
  Array choices;
  for (const std::string& choice : field.choices) choices.push_back(choice);
  o.insert("choices", std::move(choices));
  return o;
}

Object inputs_object(const CapabilityPage& page) {
  Object o;
  // There are three cases. Without a formula the finder is empty and "find" is null. A formula
  // with no target chosen gives an empty symbol, so "find" is an object with nothing picked. A
  // chosen target gives its symbol.
  const std::optional<std::string> finder =
      page.form.formula ? std::optional<std::string>(page.form.target.value_or("")) : std::nullopt;
  if (!finder) {
    o.insert("find", Null{});
  } else {
    Object find;
    find.insert("symbol", *finder);
    std::string meaning;
    for (const InputField& field : page.form.inputs) {
      if (field.symbol != *finder) continue;
      meaning = field.meaning;
      break;
    }
    find.insert("meaning", std::move(meaning));
    o.insert("find", std::move(find));
  }
  Array fields;
  for (const InputField& field : page.form.inputs) {
    // The quantity being solved for is not an input, so it is left out of the fields. With inputs
    // F, m and a and target F, "find" holds F and the fields are m and a. With no target chosen
    // all three stay in the list.
    if (finder && !finder->empty() && field.symbol == *finder) continue;
    fields.push_back(input_field_object(field));
  }
  o.insert("fields", std::move(fields));
  return o;
}

Object figures_object(const MainApp& app, const CapabilityPage& page) {
  Object o;
  const std::size_t count = page.figures.size();
  const bool one_at_a_time = app.previous_view.figures_as_tabs;
  o.insert("count", count_number(count));
  o.insert("shown", count == 0 ? "none" : (one_at_a_time ? "one at a time" : "all"));
  // Figures are numbered from 0 inside the page and from 1 in the snapshot, so figure_index 0 is
  // reported as 1. Where the figures are not shown as tabs there is no current one and the value
  // is null.
  o.insert("current", one_at_a_time ? count_number(page.figure_index + 1) : Value(Null{}));
  Array items;
  for (std::size_t i = 0; i < count; ++i) {
    const FigureImage& image = page.figures[i].image;
    Object item;
    item.insert("index", count_number(i + 1));
    item.insert("title", image.title);
    item.insert("kind", image.kind);
    item.insert("caption", image.caption);
    items.push_back(std::move(item));
  }
  o.insert("items", std::move(items));
  return o;
}

// Flattens the styled pieces into one line of text. Style 1 is written as a power and style 2 as
// an index, with brackets that keep longer pieces together: "x" followed by "2" in style 1 gives
// "x^(2)". Missing data or a formula of nothing but blanks gives null.
Value formula_text(const CapabilityPage& page) {
  if (!page.cap_data) return Null{};
  std::string text;
  for (const EquationPiece& piece : page.cap_data->eq) {
    if (piece.style == 1) text += "^(" + piece.text + ")";
    else if (piece.style == 2) text += "_(" + piece.text + ")";
    else text += piece.text;
  }
  const std::string_view trimmed_text = tq::text::trim(text);
  if (trimmed_text.empty()) return Null{};
  return Value(std::string(trimmed_text));
}

Object explanation_object(const CapabilityPage& page) {
  Object o;
  const auto& answer = page.answer;
  // The explanation is given only for a solved answer that has one. Formula, purpose and
  // conditions come from the capability's own data and do not wait for an answer.
  o.insert("text", answer && answer->solved && answer->explanation ? Value(*answer->explanation) : Value(Null{}));
  o.insert("formula", formula_text(page));
  o.insert("purpose", purpose_of(page));
  Array holds;
  if (page.cap_data) {
    for (const Value& condition : page.cap_data->conditions)
      holds.push_back(condition.as_string() ? condition : Value(tq::json::write(condition)));
  }
  o.insert("holds_when", std::move(holds));
  return o;
}

Value enlarged_value(const MainApp& app, const CapabilityPage& page) {
  // The enlarged index is kept in the app, apart from the page's figures, so it can point past the
  // end of a shorter list. It is checked here before use, and an index out of range counts as
  // nothing enlarged.
  if (!app.enlarged_figure || *app.enlarged_figure >= page.figures.size()) return Null{};
  const FigureImage& image = page.figures[*app.enlarged_figure].image;
  Object o;
  o.insert("index", count_number(*app.enlarged_figure + 1));
  o.insert("of", count_number(page.figures.size()));
  o.insert("title", image.title);
  o.insert("caption", image.caption);
  return o;
}

Object model_page_object(const MainApp& app, const IndexModel& model, std::string_view model_id) {
  Object o;
  o.insert("name", model.display);
  o.insert("field", model.field);
  o.insert("summary", model.summary);
  o.insert("version", model.version);
  std::uint64_t total = 0;
  Array topics;
  for (const IndexTopic& topic : model.topics) {
    // The total is summed while the topics are built, because "capabilities" has to be written
    // before "topics". Topics with 3 and 4 entries give 7.
    total += topic.caps.size();
    Object t;
    t.insert("name", topic.name);
    Array caps;
    for (const CapabilityEntry& entry : topic.caps) {
      Object cap;
      cap.insert("name", entry.title);
      cap.insert("open", open_path(model_id, entry.id));
      // An entry is visible if the last frame recorded a region under this exact name. The prefix
      // must stay the same as the one used where regions are recorded, or the entries would read
      // as not visible.
      cap.insert("visible", app.previous_view.regions.contains("capability:" + entry.id));
      caps.push_back(std::move(cap));
    }
    t.insert("capabilities", std::move(caps));
    topics.push_back(std::move(t));
  }
  o.insert("capabilities", count_number(total));
  o.insert("topics", std::move(topics));
  return o;
}

Value about_value(const MainApp& app) {
  if (!app.about_open) return Null{};
  Object o;
  o.insert("title", app_display_name());
  o.insert("version", std::string(kVersion));
  o.insert("renderer", renderer_value());
  return o;
}

Object rects_object(const MainApp& app, float ppp) {
  // std::map orders its string keys by bytes already.
  Object o;
  for (const auto& [name, rect] : app.previous_view.regions) o.insert(name, region_pixels(rect, ppp));
  return o;
}

}  // namespace

tq::json::Object search_row_object(const CapabilitySummary& row, std::size_t position) {
  Object o;
  o.insert("index", count_number(position + 1));
  o.insert("name", row.name);
  o.insert("model", row.model_name);
  o.insert("topic", row.topic);
  o.insert("open", open_path(row.model_id, row.key));
  return o;
}

// The first line holds what can be pending on any page. Computation and figure drawing count only
// for the capability page that is open. A figure counts as pending while its panel picture or its
// enlarged picture still has a theme waiting to be drawn.
bool window_busy(const MainApp& app) {
  if (app.reading_busy || app.compute_due || !app.queued_actions.empty() || app.scroll_request) return true;
  const CapabilityPage* page = capability_page(app);
  if (!page) return false;
  if (page->computing) return true;
  return std::any_of(page->figures.begin(), page->figures.end(), [](const FigureSlot& slot) {
    return slot.panel.pending_dark.has_value() || slot.enlarged.pending_dark.has_value();
  });
}

tq::json::Value region_pixels(const Rect& rect, float ppp) {
  // Position and size are scaled and rounded separately, so x + w can differ from the rounded
  // right edge by a pixel. With 2 pixels per point, edges at 10.25 and 20.5 give x 21 and w 21,
  // which add up to 42, while the right edge lies at 41.
  const float x = rect.min.x * ppp;
  const float y = rect.min.y * ppp;
  const float w = (rect.max.x - rect.min.x) * ppp;
  const float h = (rect.max.y - rect.min.y) * ppp;
  return Array{rounded_measure(x), rounded_measure(y), rounded_measure(w), rounded_measure(h)};
}

tq::json::Value app_state_snapshot(const MainApp& app, const WindowContext& context) {
  const float ppp = context.pixels_per_point();
  const Rect screen = context.screen_rect();
  // The wide flag is worked out from the present screen width and layout mode, whereas the layout
  // label, the navigation rows and the regions come from the last frame. Just after a resize the
  // two can describe different layouts.
  const bool wide = wide_layout_in_effect(app.layout_mode, screen.width());
  const std::string model_id = page_model_id(app);
  const IndexModel* index_model = find_index_model(model_id);
  const CapabilityPage* page = capability_page(app);

  Object snapshot;
  snapshot.insert("app", app_object());
  snapshot.insert("window", window_object(app, ppp, screen, wide));
  snapshot.insert("view", page ? "capability" : "model");
  Object model = model_object(model_id, index_model);
  // The path reads the model's name, so it is built before the model object is moved into the
  // snapshot. It is inserted later to keep the fixed key order.
  Array path = path_array(model, page, model_id);
  snapshot.insert("model", std::move(model));
  if (page) snapshot.insert("capability", capability_object(app, *page, model_id));
  snapshot.insert("path", std::move(path));
  snapshot.insert("search", search_object(app));
  snapshot.insert("navigation", navigation_object(app, wide));
  snapshot.insert("ask", ask_object(app));
  snapshot.insert("not_read", not_read_value(app));
  // A capability page adds its own group of keys, and a model page adds "model_page" instead. Keys
  // of the other kind are absent, not null. If the model is not in the index, neither group is
  // written.
  if (page) {
    snapshot.insert("reading", reading_value(app, *page, model_id));
    snapshot.insert("answer", answer_object(*page));
    snapshot.insert("inputs", inputs_object(*page));
    snapshot.insert("figures", figures_object(app, *page));
    snapshot.insert("explanation", explanation_object(*page));
    snapshot.insert("enlarged", enlarged_value(app, *page));
  } else if (index_model) {
    snapshot.insert("model_page", model_page_object(app, *index_model, model_id));
  }
  snapshot.insert("about", about_value(app));
  snapshot.insert("idle", !window_busy(app));
  snapshot.insert("rects", rects_object(app, ppp));
  return snapshot;
}

}  // namespace velkor
