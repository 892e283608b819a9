// Opening models and capabilities. Opening always builds a fresh page from the model data, so the
// worked example's values come back and nothing of the previous page is kept.
#include <algorithm>

#include "main_app.h"
#include "text.h"
#include "workers.h"

namespace velkor {

namespace {

constexpr std::string_view kFallbackQuestion = "A 3 kg object moves at 4 m/s. What is its kinetic energy?";

std::string topic_of(std::string_view model_id, std::string_view key) {
  for (const IndexModel& model : topic_index()) {
    if (model.id != model_id) continue;
    for (const IndexTopic& topic : model.topics)
      for (const CapabilityEntry& entry : topic.caps)
        if (entry.id == key) return topic.name;
  }
  return {};
}

std::string display_name(std::string_view key, const CapData* data) {
  if (data) return data->name;
  std::string name(key);
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

bool is_own_reading(const Reading& reading, std::string_view model_id, std::string_view key) {
  return reading.reading.model_id == model_id && reading.reading.key == key;
}

const ReadingInput* stated_value(const Reading& reading, std::string_view symbol) {
  for (const ReadingInput& input : reading.inputs)
    if (input.symbol == symbol) return &input;
  return nullptr;
}

bool is_target_row(const CapabilityForm& form, const InputRow& row) { return form.target && row.symbol == *form.target; }

// Copies the question's values into the form: stated rows take the value (and unit), the others
// are emptied; returns the input the user should fill first.
std::optional<std::string> copy_stated_values(CapabilityPage& page, const Reading& reading, bool own) {
  CapabilityForm& form = page.form;
  page.edited = true;
  for (InputRow& row : form.inputs) {
    if (is_target_row(form, row)) continue;
    const ReadingInput* stated = stated_value(reading, row.symbol);
    if (!stated) {
      row.value.clear();
      continue;
    }
    row.value = trim_integral_decimal(stated->value);
    if (!row.si_unit.empty() && row.si_unit != "1") row.unit = stated->unit;
  }
  std::optional<std::string> hint;
  for (const InputRow& row : form.inputs) {
    if (row.required && !is_target_row(form, row) && tq::text::trim(row.value).empty()) {
      hint = row.symbol;
      break;
    }
  }
  if (own && !reading.needs.empty()) hint = reading.needs.front();
  return hint;
}

// The page shows an outcome it did not compute, until the user changes a value or asks to
// compute.
void hold_answer(MainApp& app, CapabilityPage& page, std::string outcome, std::string message) {
  // A computation of the page this one replaced may still be in flight: its result is not this
  // page's answer.
  ++app.compute_generation;
  ComputedAnswer held;
  held.outcome = std::move(outcome);
  held.message = std::move(message);
  page.answer = std::move(held);
}

// Of the question's own reading, only what the engine answered is computed at once: a reading it
// could not complete, or one of several, may have put a value where it does not belong, so the
// page shows the reading's outcome and message. A capability the user chose among the readings
// is computed at once, so that it shows its own outcome and message, never another's.
void compute_or_hold(MainApp& app, WindowContext& context, CapabilityPage& page, const Reading& reading, bool own) {
  if (!own || (reading.answered && reading.outcome == "SOLVED")) {
    start_compute_worker(app, context);
    return;
  }
  hold_answer(app, page, reading.outcome, reading.message);
}

}  // namespace

CapabilityPage* capability_page(MainApp& app) {
  auto* page = std::get_if<std::unique_ptr<CapabilityPage>>(&app.page);
  return page ? page->get() : nullptr;
}

const CapabilityPage* capability_page(const MainApp& app) {
  auto* page = std::get_if<std::unique_ptr<CapabilityPage>>(&app.page);
  return page ? page->get() : nullptr;
}

void open_capability(MainApp& app, WindowContext& context, std::string_view model_id, std::string_view capability_id,
                     bool compute_now) {
  if (model_id != kModelId) return;
  std::optional<CapabilityForm> form = find_capability_data(capability_id);
  if (!form) return;
  const ModelDescriptor& descriptor = model_descriptors(0);
  const auto entry = descriptor.caps.find(capability_id);
  const CapData* data = entry == descriptor.caps.end() ? nullptr : &entry->second;

  auto page = std::make_unique<CapabilityPage>();
  page->key = std::string(capability_id);
  page->name = display_name(capability_id, data);
  page->topic = topic_of(model_id, capability_id);
  page->form = std::move(*form);
  page->model = &thermofluids_registration();
  page->cap_data = data;
  app.page = std::move(page);

  app.open_ids = std::pair{std::string(model_id), std::string(capability_id)};
  app.reading_origin.reset();
  app.enlarged_figure.reset();
  app.compute_due.reset();
  if (compute_now) start_compute_worker(app, context);
}

void open_capability_fresh(MainApp& app, WindowContext& context, std::string_view model_id,
                           std::string_view capability_id) {
  app.unread_question.reset();
  open_capability(app, context, model_id, capability_id, true);
}

void open_reading_choice(MainApp& app, WindowContext& context, std::string_view model_id,
                         std::string_view capability_id) {
  if (!app.reading) {
    app.unread_question.reset();
    open_capability(app, context, model_id, capability_id, true);
    return;
  }
  const Reading reading = *app.reading;
  const bool own = is_own_reading(reading, model_id, capability_id);
  open_capability(app, context, model_id, capability_id, false);
  app.reading_origin = std::pair{std::string(model_id), std::string(capability_id)};
  CapabilityPage* page = capability_page(app);
  if (!page) return;

  CapabilityForm& form = page->form;
  if (form.formula && reading.target) {
    const bool has_row = std::any_of(form.inputs.begin(), form.inputs.end(),
                                     [&](const InputRow& row) { return row.symbol == *reading.target; });
    if (has_row) form.target = *reading.target;
  }
  // The form holds the question's values and nothing else, even when it stated none: a worked
  // example's value left in a field would be computed as if the question had given it, and the
  // inputs the reading says are missing would not be the empty ones.
  app.input_hint = copy_stated_values(*page, reading, own);
  page->values_copied = ++app.question_fills;
  compute_or_hold(app, context, *page, reading, own);
}

void open_closest_unread(MainApp& app, WindowContext& context) {
  if (!app.unread_question || app.unread_question->closest.empty()) return;
  const CapabilitySummary first = app.unread_question->closest.front();
  open_capability(app, context, first.model_id, first.key, false);
  CapabilityPage* page = capability_page(app);
  // The worked example stays in the inputs, but its value is not the question's answer.
  if (page) hold_answer(app, *page, "", app.unread_question->message);
}

bool reading_message_shown(const Reading& reading, bool own, const CapabilityPage& page) {
  if (!own || reading.answered || reading.message.empty()) return false;
  const auto& answer = page.answer;
  if (answer && !answer->solved && tq::text::trim(answer->message) == tq::text::trim(reading.message)) return false;
  return std::none_of(page.form.inputs.begin(), page.form.inputs.end(), [&](const InputRow& row) {
    const bool needed = std::find(reading.needs.begin(), reading.needs.end(), row.symbol) != reading.needs.end();
    return needed && !tq::text::trim(row.value).empty();
  });
}

std::string example_question(const MainApp& app) {
  std::optional<std::string> question;
  if (const CapabilityPage* page = capability_page(app)) {
    if (page->cap_data && !page->cap_data->question.empty()) return page->cap_data->question;
    question = find_model(page->model ? page->model->id : kModelId);
  } else if (const auto* model = std::get_if<ModelPage>(&app.page)) {
    question = find_model(model->model_id);
  } else {
    question = find_model(kModelId);
  }
  return question.value_or(std::string(kFallbackQuestion));
}

std::vector<const CapabilitySummary*> capabilities_matching(const Reading& reading, std::string_view model_id,
                                                            std::string_view capability_id) {
  std::vector<const CapabilitySummary*> listed;
  auto add = [&](const CapabilitySummary& row) {
    if (!(row.model_id == model_id && row.key == capability_id)) listed.push_back(&row);
  };
  add(reading.reading);
  for (const CapabilitySummary& row : reading.alternatives) add(row);
  return listed;
}

std::string trim_integral_decimal(std::string_view text) {
  if (text.size() <= 2 || !text.ends_with(".0")) return std::string(text);
  std::string_view whole = text.substr(0, text.size() - 2);
  if (whole.starts_with('-')) whole.remove_prefix(1);
  const bool digits = !whole.empty() && std::all_of(whole.begin(), whole.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? std::string(text.substr(0, text.size() - 2)) : std::string(text);
}

}  // namespace velkor
