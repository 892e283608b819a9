// Reading the state snapshot into the screen context, and the effect of planned actions on it.
#include "intent_context.h"

#include <charconv>
#include <limits>

#include "intent_text.h"
#include "model_lookup.h"
#include "panic.h"

namespace velkor {

namespace {

using tq::json::Value;

// Path lookup that tolerates any missing or mistyped step.
const Value* at_path(const Value& root, std::initializer_list<std::string_view> keys) {
  const Value* value = &root;
  for (std::string_view key : keys) {
    value = value->get(key);
    if (!value) return nullptr;
  }
  return value;
}

// A missing path reaches snapshot_value_text as a null pointer, so that function has to go on
// accepting null.
std::string text_at(const Value& root, std::initializer_list<std::string_view> keys) {
  return snapshot_value_text(at_path(root, keys));
}

// Unlike text_at, this keeps "missing or not a string" (nullopt) apart from a string that is
// present but empty.
std::optional<std::string> string_at(const Value& root, std::initializer_list<std::string_view> keys) {
  const Value* value = at_path(root, keys);
  if (!value || !value->is_string()) return std::nullopt;
  return *value->as_string();
}

bool is_object_at(const Value& root, std::initializer_list<std::string_view> keys) {
  const Value* value = at_path(root, keys);
  return value && value->is_object();
}

const tq::json::Array& array_at(const Value& root, std::initializer_list<std::string_view> keys) {
  // Static because the function returns a reference, which must outlive the call when there is no
  // array. Otherwise the reference points into the snapshot and lives only as long as that does.
  static const tq::json::Array kEmpty;
  const Value* value = at_path(root, keys);
  const tq::json::Array* array = value ? value->as_array() : nullptr;
  return array ? *array : kEmpty;
}

// A position written with digits only (an optional "+" first) that fits 64 bits.
std::optional<std::uint64_t> whole_number_at(const Value& root, std::initializer_list<std::string_view> keys) {
  const Value* value = at_path(root, keys);
  const tq::json::Number* number = value ? value->as_number() : nullptr;
  if (!number) return std::nullopt;
  std::string_view text = number->text;
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  // Turns away "-1", "2.0" and "1e3", which are valid JSON numbers but not written as positions.
  // After this check from_chars can fail only by overflow.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint64_t result = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), result);
  // 18446744073709551616 is one past the largest 64-bit value and ends here as nullopt instead of
  // a wrapped position.
  if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
  return result;
}

// An item without the key still adds an entry, so position n in the result stays item n of the
// array.
std::vector<std::string> names_of(const tq::json::Array& items, std::string_view key) {
  std::vector<std::string> names;
  for (const Value& item : items) names.push_back(snapshot_value_text(item.get(key)));
  return names;
}

CommandInputField read_input_field(const Value& element) {
  CommandInputField field;
  field.symbol = snapshot_value_text(element.get("symbol"));
  field.meaning = snapshot_value_text(element.get("meaning"));
  field.value = snapshot_value_text(element.get("value"));
  const std::string unit = snapshot_value_text(element.get("unit"));
  const std::string unit_default = snapshot_value_text(element.get("unit_default"));
  // The unit in use wins and the default only fills a gap: unit "" with default "mm" gives "mm".
  field.unit = unit.empty() ? unit_default : unit;
  field.type = snapshot_value_text(element.get("type"));
  if (const Value* choices = element.get("choices"); choices && choices->is_array())
    for (const Value& choice : *choices->as_array()) field.choices.push_back(snapshot_value_text(&choice));
  // Taken once from the snapshot. A later Set may replace the unit but leaves this flag as it is.
  field.has_unit = !unit_default.empty() || !field.unit.empty();
  return field;
}

// A context with nothing open; only what belongs to the window rather than to a page stays.
CommandReaderState fresh_context(const CommandReaderState& before, std::string view) {
  // Built as a separate object because callers assign the result to the same context they pass as
  // "before".
  CommandReaderState fresh;
  fresh.view = std::move(view);
  fresh.dark = before.dark;
  fresh.app_version = before.app_version;
  fresh.page_changed = true;
  return fresh;
}

// An enlarged figure brings its regions on screen and closing it takes them away, so that a later
// clause of the command checks a region against the window it will find. A context that knows
// no regions stays without them: it checks none.
void show_enlarged_regions(CommandReaderState& context, bool shown) {
  if (context.regions.empty()) return;
  for (std::string_view region : {"enlarged", "enlarged_figure"}) {
    // The lookup keeps the list free of repeats: enlarging a second figure while one is already
    // enlarged adds nothing.
    const auto at = std::find(context.regions.begin(), context.regions.end(), region);
    if (shown && at == context.regions.end()) context.regions.emplace_back(region);
    if (!shown && at != context.regions.end()) context.regions.erase(at);
  }
}

// A path without a slash names a model; otherwise the part before the first slash is the model and
// all the rest, further slashes included, is the capability key. The path must not be a view into
// the context: the context is replaced before the path is read for the last time.
void open_path(CommandReaderState& context, std::string_view path) {
  const std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) {
    context = fresh_context(context, "model");
    context.model = std::string(path);
    return;
  }
  find_capability_entry(context, path.substr(0, slash), path.substr(slash + 1));
}

}  // namespace

// A failed search looks like one that found nothing, so planning goes on. Only tq::Panic is caught
// here; any other exception passes to the caller.
std::vector<CommandSearchRow> search_rows(const ReaderServices& services, std::string_view text, std::size_t limit) {
  if (!services.search) return {};
  try {
    return services.search(text, limit);
  } catch (const tq::Panic& failure) {
    if (services.log) services.log("typed command: the search for \"" + std::string(text) + "\" failed: " + failure.what());
    return {};
  }
}

// Each field is read on its own, so one missing or mistyped part of the snapshot costs only that
// field. Fields read with string_at stay empty optionals when absent, which is how later code
// tells "nothing open" from an empty text.
CommandReaderState read_screen_context(const Value& snapshot) {
  CommandReaderState context;
  context.current_figure = whole_number_at(snapshot, {"figures", "current"});
  context.enlarged_figure = whole_number_at(snapshot, {"enlarged", "index"});
  context.view = text_at(snapshot, {"view"});
  context.capability_name = text_at(snapshot, {"capability", "name"});
  for (const Value& element : array_at(snapshot, {"inputs", "fields"})) context.inputs.push_back(read_input_field(element));
  context.answer_state = text_at(snapshot, {"answer", "state"});
  for (const Value& row : array_at(snapshot, {"answer", "values"}))
    context.answer_values.push_back({snapshot_value_text(row.get("symbol")), snapshot_value_text(row.get("meaning")),
                                     snapshot_value_text(row.get("value")), snapshot_value_text(row.get("unit"))});
  context.answer_message = text_at(snapshot, {"answer", "message"});
  context.figure_titles = names_of(array_at(snapshot, {"figures", "items"}), "title");
  context.search_text = text_at(snapshot, {"search", "text"});
  for (const Value& row : array_at(snapshot, {"search", "results"}))
    context.search_results.push_back({snapshot_value_text(row.get("name")), snapshot_value_text(row.get("open"))});
  context.other_readings = names_of(array_at(snapshot, {"reading", "other_readings"}), "name");
  context.closest = names_of(array_at(snapshot, {"not_read", "closest"}), "name");
  // Only the keys of "rects" are kept, as region names; the rectangles themselves are not read.
  if (const Value* rects = snapshot.get("rects"); rects && rects->is_object())
    for (const tq::json::Member& member : rects->as_object()->members) context.regions.push_back(member.key);
  context.app_version = text_at(snapshot, {"app", "version"});
  context.path = names_of(array_at(snapshot, {"path"}), "name");
  context.model = string_at(snapshot, {"model", "id"});
  context.capability_path = string_at(snapshot, {"capability", "open"});
  context.explanation = string_at(snapshot, {"explanation", "text"});
  context.formula = is_object_at(snapshot, {"inputs", "find"});
  context.one_at_a_time = string_at(snapshot, {"figures", "shown"}) == std::optional<std::string>("one at a time");
  // Only the exact text "light" turns this off, so a snapshot without a theme counts as dark.
  context.dark = string_at(snapshot, {"window", "theme"}) != std::optional<std::string>("light");
  context.about_open = is_object_at(snapshot, {"about"});
  // Either object is enough: a reading that succeeded or the report of one that did not.
  context.reading_shown = is_object_at(snapshot, {"reading"}) || is_object_at(snapshot, {"not_read"});
  context.tab_shown = string_at(snapshot, {"capability", "tab"}).has_value();
  return context;
}

// Plays one planned action on the context. An action without a branch here, such as Compute,
// changes nothing, so after a Set the answer stays empty for the rest of the command.
void apply_planned_action(CommandReaderState& context, const Action& action, const ReaderServices& services) {
  if (std::holds_alternative<act::Home>(action)) {
    context = fresh_context(context, "home");
  } else if (const auto* search = std::get_if<act::Search>(&action)) {
    context.search_text = search->text;
    context.search_results.clear();
    // At most 60 rows are kept, so a later Choose cannot reach past the sixtieth. Each path is
    // stored as "model/key", the form open_path splits again.
    for (const CommandSearchRow& row : search_rows(services, search->text, 60))
      context.search_results.push_back({row.name, row.model_id + "/" + row.key});
  } else if (const auto* choose = std::get_if<act::Choose>(&action)) {
    // Positions count from 1: index 3 takes element 2. An index of 0 or past the end opens
    // nothing, yet the search is still cleared below.
    if (choose->index >= 1 && choose->index <= context.search_results.size()) {
      // Copied, not referenced: open_path replaces the context that owns this string while still
      // reading the path.
      const std::string path = context.search_results[choose->index - 1].open;
      open_path(context, path);
    }
    context.search_text.clear();
    context.search_results.clear();
  } else if (const auto* open = std::get_if<act::Open>(&action)) {
    if (open->capability) {
      find_capability_entry(context, open->model, *open->capability);
    } else {
      context = fresh_context(context, "model");
      context.model = open->model;
    }
  } else if (const auto* set = std::get_if<act::Set>(&action)) {
    for (CommandInputField& input : context.inputs) {
      if (input.symbol != set->input) continue;
      input.value = set->value;
      // Without a unit in the action the input keeps the one it had.
      if (set->unit) input.unit = *set->unit;
    }
    // Lets a later clause say "it": read_input_edit falls back on this symbol when the clause
    // names no input.
    context.last_set_symbol = set->input;
    // The answer belonged to the old value, so no later clause may quote it.
    context.answer_state.clear();
    context.answer_values.clear();
    context.edited = true;
  } else if (std::holds_alternative<act::Reset>(action)) {
    // A reset is played as opening the same capability afresh, which also drops the other page
    // state. With no capability open it does nothing.
    if (context.capability_path) {
      // A copy for the same reason as in the Choose branch: the context holding the path is about
      // to be replaced.
      const std::string path = *context.capability_path;
      open_path(context, path);
    }
  } else if (const auto* enlarge = std::get_if<act::Enlarge>(&action)) {
    // Only a figure given by its position is tracked; any other way of naming it leaves the
    // context alone.
    if (const auto* position = std::get_if<std::uint64_t>(&enlarge->which)) {
      context.enlarged_figure = *position;
      show_enlarged_regions(context, true);
    }
  } else if (std::holds_alternative<act::CloseReading>(action)) {
    context.reading_shown = false;
  } else if (std::holds_alternative<act::Close>(action)) {
    // One Close clears both the enlarged figure and the about box, whichever of them was open.
    context.enlarged_figure.reset();
    context.about_open = false;
    show_enlarged_regions(context, false);
  } else if (std::holds_alternative<act::About>(action)) {
    context.about_open = true;
  } else if (const auto* theme = std::get_if<act::Theme>(&action)) {
    // The right side still sees the old value: toggle turns dark into light and light into dark,
    // while an explicit choice ignores what was there.
    context.dark = theme->mode == ThemeChoice::dark || (theme->mode == ThemeChoice::toggle && !context.dark);
  }
}

}  // namespace velkor
