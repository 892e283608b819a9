// How actions name things on screen: models and capabilities by id or title, figures and
// readings by number or words of their titles, and the reading shown with the open page.
#include <algorithm>

#include "executor.h"
#include "model_data.h"
#include "text.h"

namespace velkor {

namespace {

// The pointer aims into the index that topic_index() hands out, so callers read it and never free
// it. An id that no entry carries gives null, which both callers test for.
const IndexModel* index_entry(std::string_view model_id) {
  for (const IndexModel& model : topic_index())
    if (model.id == model_id) return &model;
  return nullptr;
}

// Words at Unicode White_Space.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < text.size();) {
    // next_code_point moves i past the character it reads, so start to i spans the bytes of just
    // that character, however many it has.
    const std::size_t start = i;
    const char32_t cp = tq::text::next_code_point(text, i);
    if (tq::text::is_white_space(cp)) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // gathered.
      word.clear();
    } else {
      word.append(text.substr(start, i - start));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

// Both sides of a comparison go through this, so case, outer blanks and the choice of blank,
// hyphen or underscore don't matter: " Free-Fall time " becomes "free_fall_time". Inner blanks are
// replaced one for one, so two in a row give two underscores.
std::string name_key(std::string_view text) {
  std::string key = tq::text::to_lower(tq::text::trim(text));
  std::replace(key.begin(), key.end(), '-', '_');
  std::replace(key.begin(), key.end(), ' ', '_');
  return key;
}

// Succeeds for one model only, kModelId, named by its id or by its display title. Without an index
// entry the title can't be compared, and just the id is accepted.
Resolved<std::string> resolve_model_name(std::string_view text) {
  const std::string key = name_key(text);
  if (key == kModelId) return std::string(kModelId);
  if (const IndexModel* model = index_entry(kModelId); model != nullptr && key == name_key(model->display))
    return std::string(kModelId);
  return ActionFailed{"no model \"" + std::string(text) + "\" in this app"};
}

// Expects a model id already resolved, since index_entry compares it exactly. Whichever way the
// entry is matched, the result is its id as the index spells it.
Resolved<std::string> resolve_capability_name(std::string_view model_id, std::string_view text) {
  const IndexModel* model = index_entry(model_id);
  if (model == nullptr) return ActionFailed{"this model has no index"};
  const std::string key = name_key(text);
  // Ids first over the whole index, so a title that happens to equal another entry's id loses.
  for (const IndexTopic& topic : model->topics)
    for (const CapabilityEntry& entry : topic.caps)
      if (entry.id == text || name_key(entry.id) == key) return entry.id;
  for (const IndexTopic& topic : model->topics)
    for (const CapabilityEntry& entry : topic.caps)
      if (name_key(entry.title) == key) return entry.id;
  return ActionFailed{"no capability \"" + std::string(text) + "\" in " + model->display};
}

// The titles keep the order of the page's figures, so a position picked from this list is also a
// position in page->figures.
Resolved<std::vector<std::string>> figure_titles_on_screen(const MainApp& app) {
  const CapabilityPage* page = capability_page(app);
  if (page == nullptr) return ActionFailed{"no capability is open"};
  if (page->figures.empty()) return ActionFailed{"there is no figure on screen"};
  std::vector<std::string> titles;
  for (const FigureSlot& figure : page->figures) titles.push_back(figure.image.title);
  return titles;
}

Resolved<std::size_t> pick_by_number_or_title(const NumberOrTitle& which, const std::vector<std::string>& names) {
  if (const auto* number = std::get_if<std::uint64_t>(&which)) {
    // Numbers count from 1 and the result from 0. Zero is refused before the subtraction, which
    // would otherwise wrap to a huge value. With two names, 2 gives index 1, and 3 fails with
    // "there is no number 3: 2 on screen".
    if (*number >= 1 && *number - 1 < names.size()) return static_cast<std::size_t>(*number - 1);
    return ActionFailed{"there is no number " + std::to_string(*number) + ": " + std::to_string(names.size()) +
                        " on screen"};
  }
  const std::string& title = std::get<std::string>(which);
  const std::string lower = tq::text::to_lower(title);
  std::vector<std::string> lowered;
  for (const std::string& name : names) lowered.push_back(tq::text::to_lower(name));
  // A whole title wins over a partial one, so "speed" picks "Speed" even when "Speed over time"
  // stands earlier.
  for (std::size_t i = 0; i < lowered.size(); ++i)
    if (lowered[i] == lower) return i;
  const std::vector<std::string> words = words_of(lower);
  // Each word need only occur somewhere in the name, in any order and even inside a longer word:
  // "time sp" finds "Speed over time". The first name that fits is taken.
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    const bool all = std::all_of(words.begin(), words.end(),
                                 [&](const std::string& word) { return lowered[i].find(word) != std::string::npos; });
    if (all) return i;
  }
  return ActionFailed{"nothing titled \"" + title + "\" on screen"};
}

Resolved<CapabilityPage*> current_capability_page(MainApp& app) {
  if (CapabilityPage* page = capability_page(app)) return page;
  return ActionFailed{"no capability is open (open one first)"};
}

void show_input(CapabilityPage& page, std::string_view symbol) { page.reveal_input = std::string(symbol); }

// The reading counts as shown only when its origin is the open page and the reading itself names
// that page, as its main row or among its alternatives. The pointer aims into app.reading, so it
// must not be kept once that is replaced.
const Reading* shown_reading(const MainApp& app) {
  const CapabilityPage* page = capability_page(app);
  if (page == nullptr || !app.reading_origin) return nullptr;
  const std::string& model_id = page->form.model;
  if (app.reading_origin->first != model_id || app.reading_origin->second != page->key) return nullptr;
  if (!app.reading) return nullptr;
  const Reading& reading = *app.reading;
  auto names_page = [&](const CapabilitySummary& row) { return row.model_id == model_id && row.key == page->key; };
  if (names_page(reading.reading)) return &reading;
  if (std::any_of(reading.alternatives.begin(), reading.alternatives.end(), names_page)) return &reading;
  return nullptr;
}

// Value and unit are put back together, because a number means something else under another unit.
// Only the form changes here; nothing is computed.
void reset_to_worked_example(CapabilityPage& page) {
  for (InputRow& row : page.form.inputs) {
    row.value = row.example_value;
    row.unit = row.example_unit;
  }
  page.form.target = page.form.example_target;
}

}  // namespace velkor
