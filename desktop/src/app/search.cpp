// Reading a question for the window and the capability search. Both read the engine's JSON
// replies field by field: a missing or mistyped field is an empty value, never an error.
#include "search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "ask_entry.h"
#include "ask_search.h"
#include "launch.h"
#include "model_data.h"
#include "subject_model.h"
#include "text.h"

namespace velkor {

namespace {

using tq::json::Value;

// Caps both lists of other capabilities that a reply carries, and is also the limit given to the
// fallback search in not_read_reply.
constexpr std::size_t kMaxListed = 6;

// A missing field, a field of another type and an empty text all come out the same here. Use
// text_of where a missing text has to be told apart.
std::string string_or_empty(const Value* value) {
  if (value == nullptr) return {};
  const std::string* text = value->as_string();
  return text ? *text : std::string();
}

// Null means missing or not a text, so callers can skip a row without a key or choose another
// branch.
const std::string* text_of(const Value* value) { return value ? value->as_string() : nullptr; }

// Lets lookups be chained: a missing parent gives null instead of being dereferenced, as in
// request then target.
const Value* member(const Value* object, std::string_view key) { return object ? object->get(key) : nullptr; }

// Text that does not parse becomes a default Value, so the callers' as_array check covers broken
// JSON and a reply of another shape alike.
tq::json::Value parsed_or_null(std::string_view text) {
  auto parsed = tq::json::parse(text);
  return parsed.ok() ? std::move(*parsed.value) : Value();
}

// Asks the engine for the 20 best hits for the question and takes the score of the one with this
// key. A capability outside those hits scores 0. The call goes straight to the engine, so it
// neither fills the search cache nor counts in search_engine_calls.
float reading_score(std::string_view question, std::string_view key) {
  const Value hits = parsed_or_null(tq::search_capabilities(tq::subject_model().pack, question, 20));
  const auto* array = hits.as_array();
  if (!array) return 0;
  for (const Value& hit : *array) {
    const std::string* hit_key = text_of(hit.get("key"));
    // The first hit with the key decides: if its score is missing or not a number the result is 0,
    // and later hits are not tried.
    if (!hit_key || *hit_key != key) continue;
    const Value* score = hit.get("score");
    const auto number = score ? score->to_f64() : std::nullopt;
    return number ? static_cast<float>(*number) : 0.f;
  }
  return 0;
}

// Each element of an "alternatives" array with a text "capability", as a listed row.
std::vector<CapabilitySummary> listed_alternatives(const Value* alternatives) {
  std::vector<CapabilitySummary> rows;
  const auto* array = alternatives ? alternatives->as_array() : nullptr;
  if (!array) return rows;
  for (const Value& element : *array) {
    const std::string* key = text_of(element.get("capability"));
    if (!key) continue;
    // The name from the reply is a fallback for a key the index does not hold. The rows keep the
    // reply's order and may hold repeats; the callers deal with repeats and length.
    rows.push_back(find_model_entry(kModelId, *key, string_or_empty(element.get("name")), "", 0));
  }
  return rows;
}

// Model and key identify a capability. The struct's own == would also compare score and names, so
// a reading with a search score would not equal its own row among the alternatives, which carries
// score 0.
bool same_capability(const CapabilitySummary& a, const CapabilitySummary& b) {
  return a.model_id == b.model_id && a.key == b.key;
}

// Turns the stated inputs into symbol, value and unit rows, in the order of the object's members.
std::vector<ReadingInput> stated_inputs(const Value& reply) {
  const Value* request = reply.get("request");
  const Value* inputs = member(request, "inputs");
  // The top-level "inputs" is used when the request has none or holds something other than an
  // object. An empty object in the request still counts and gives no rows.
  if (!inputs || !inputs->is_object()) inputs = reply.get("inputs");
  std::vector<ReadingInput> listed;
  const auto* object = inputs ? inputs->as_object() : nullptr;
  if (!object) return listed;
  for (const auto& [symbol, value] : object->members) {
    // A text such as "5 kg" is split into value "5" and unit "kg"; a plain JSON number has an
    // empty unit.
    auto [text, unit] = value_display_text(value);
    listed.push_back({symbol, std::move(text), std::move(unit)});
  }
  return listed;
}

// Builds the reply for a question that was matched to a capability. The reading must be filled in
// before the alternatives, because they are compared with it.
Reading read_reply(std::string_view question, const Value& reply, const std::string& capability) {
  Reading read;
  read.reading = find_model_entry(kModelId, capability, string_or_empty(reply.get("name")), "",
                                  reading_score(question, capability));
  read.inputs = stated_inputs(reply);
  if (const std::string* target = text_of(member(reply.get("request"), "target"))) read.target = *target;
  for (CapabilitySummary& row : listed_alternatives(reply.get("alternatives"))) {
    // Drops the reading itself and then repeats, keeping the first of equal rows so the engine's
    // order survives.
    if (same_capability(row, read.reading)) continue;
    const bool listed = std::any_of(read.alternatives.begin(), read.alternatives.end(),
                                    [&](const CapabilitySummary& kept) { return same_capability(kept, row); });
    if (!listed) read.alternatives.push_back(std::move(row));
  }
  // Cutting after the repeats are gone keeps them from using up places: 8 rows with the reading
  // and one repeat among them still leave 6.
  if (read.alternatives.size() > kMaxListed) read.alternatives.resize(kMaxListed);
  read.outcome = string_or_empty(reply.get("outcome"));
  const Value* answer = reply.get("answer");
  // An ambiguous reply does not count as answered even if it carries an answer, and a JSON null
  // counts as no answer.
  read.answered = read.outcome != "AMBIGUOUS" && answer != nullptr && !answer->is_null();
  read.message = string_or_empty(reply.get("message"));
  const Value* needs_value = reply.get("needs");
  if (const auto* needs = needs_value ? needs_value->as_array() : nullptr)
    for (const Value& need : *needs)
      if (const std::string* text = need.as_string()) read.needs.push_back(*text);
  return read;
}

NotRead not_read_reply(std::string_view question, const Value& reply) {
  NotRead not_read;
  not_read.closest = listed_alternatives(reply.get("alternatives"));
  // Without alternatives from the engine, the question itself is searched like text from the
  // search box, through the same cache.
  if (not_read.closest.empty()) not_read.closest = collect_search_results(question, kMaxListed);
  if (not_read.closest.size() > kMaxListed) not_read.closest.resize(kMaxListed);
  const std::string message = string_or_empty(reply.get("message"));
  const bool ambiguous = string_or_empty(reply.get("outcome")) == "AMBIGUOUS";
  // The engine's own message is passed on for an ambiguous question alone, and if it is not empty;
  // other cases get the fixed text.
  not_read.message = ambiguous && !message.empty() ? message : std::string(kNotReadMessage);
  return not_read;
}

// A number at the start of a text: sign, digits and points, then an exponent only after at least
// one digit or point. Returns its length and whether it holds a digit.
std::pair<std::size_t, bool> leading_number(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Marks the place after the sign, so that a sign alone is not enough to allow an exponent: "+e5"
  // gives length 1 and no digit.
  const std::size_t body = i;
  bool digit = false;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) digit |= s[i++] != '.';
  if (i > body && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t digits = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    // The exponent is taken only with digits behind it. "1e5" has length 3, while "2eV" stops
    // after the 2 and leaves "eV".
    if (j > digits) i = j;
  }
  return {i, digit};
}

// Splits "9.81 m/s" into "9.81" and "m/s". White space must follow the number: "10kg" and "1/2 m"
// stay whole, with an empty unit.
std::pair<std::string, std::string> split_value_text(std::string_view raw) {
  const std::string_view text = tq::text::trim(raw);
  const auto [length, has_digit] = leading_number(text);
  if (has_digit && length < text.size()) {
    std::size_t after = length;
    const char32_t next = tq::text::next_code_point(text, after);
    const std::string_view rest = tq::text::trim(text.substr(length));
    if (tq::text::is_white_space(next) && !rest.empty())
      return {std::string(text.substr(0, length)), std::string(rest)};
  }
  return {std::string(text), std::string()};
}

bool is_scalar(const Value& value) { return !value.is_array() && !value.is_object(); }

// Holds the last search. The mutex guards the other fields, and an unset text means nothing has
// been stored yet. The limit is part of the key, since the same text with another limit can give
// other rows.
struct SearchCache {
  std::mutex mutex;
  std::optional<std::string> text;
  std::size_t limit = 0;
  std::vector<CapabilitySummary> rows;
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive together.
SearchCache& search_cache() {
  static SearchCache cache;
  return cache;
}

// A plain tally that orders no other data, so relaxed access is enough.
std::atomic<std::uint64_t> engine_searches{0};

// Works by whole code points, so white space of several bytes is removed too. The result is a view
// into the argument and must not outlive it.
std::string_view leading_trimmed(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    if (!tq::text::is_white_space(tq::text::next_code_point(text, next))) break;
    i = next;
  }
  return text.substr(i);
}

// The uncached search. The model is set up first because its pack is read here, and this may be
// the first engine call in the process.
std::vector<CapabilitySummary> search_rows(std::string_view text, std::size_t limit) {
  tq::init_model_once();
  engine_searches.fetch_add(1, std::memory_order_relaxed);
  const Value hits = parsed_or_null(tq::search_capabilities(tq::subject_model().pack, text, limit));
  std::vector<CapabilitySummary> rows;
  if (const auto* array = hits.as_array()) {
    for (const Value& hit : *array) {
      const std::string* key = text_of(hit.get("key"));
      if (!key) continue;
      const Value* score_value = hit.get("score");
      const auto number = score_value ? score_value->to_f64() : std::nullopt;
      // NaN and infinities become 0. A NaN would break the ordering that the sort below depends
      // on.
      const float score = number && std::isfinite(*number) ? static_cast<float>(*number) : 0.f;
      rows.push_back(find_model_entry(kModelId, *key, string_or_empty(hit.get("name")),
                                      string_or_empty(hit.get("topic")), score));
    }
  }
  // Equal scores fall back to model and then key, so tied rows come out in the same order whatever
  // order the engine gave them.
  std::stable_sort(rows.begin(), rows.end(), [](const CapabilitySummary& a, const CapabilitySummary& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.model_id != b.model_id) return a.model_id < b.model_id;
    return a.key < b.key;
  });
  if (rows.size() > limit) rows.resize(limit);
  return rows;
}

}  // namespace

// A text in "capability" is what makes a reply a Reading; the outcome plays no part in this
// choice.
ReadingReply reading_from_reply(std::string_view trimmed_question, const tq::json::Value& reply) {
  if (const std::string* capability = text_of(reply.get("capability")))
    return read_reply(trimmed_question, reply, *capability);
  return not_read_reply(trimmed_question, reply);
}

ReadingReply answer_question(std::string_view question) {
  const std::string_view trimmed = tq::text::trim(question);
  // A blank question is answered here, without setting up the model.
  if (trimmed.empty()) return NotRead{std::string(kEmptyQuestionMessage), {}};
  tq::init_model_once();
  const Value reply = tq::ask_question(tq::subject_model(), trimmed);
  return reading_from_reply(trimmed, reply);
}

// Names in the index win over the fallbacks. A capability that is not found still gives a usable
// row, named by the fallback or else by its id.
CapabilitySummary find_model_entry(std::string_view model_id, std::string_view capability_id,
                                   std::string_view fallback_name, std::string_view fallback_topic, float score) {
  CapabilitySummary row{std::string(capability_id), {}, {}, {}, std::string(model_id), score};
  const IndexModel* model = find_index_model(model_id);
  bool found = false;
  if (model) {
    for (const IndexTopic& topic : model->topics) {
      auto entry = std::find_if(topic.caps.begin(), topic.caps.end(),
                                [&](const CapabilityEntry& cap) { return cap.id == capability_id; });
      if (entry == topic.caps.end()) continue;
      row.name = entry->title;
      row.topic = topic.name;
      found = true;
      break;
    }
  }
  if (!found) {
    row.name = std::string(fallback_name.empty() ? capability_id : fallback_name);
    row.topic = std::string(fallback_topic);
  }
  row.model_name = model ? model->display : std::string(model_id);
  return row;
}

// The unit is filled only from a text that splits; null gives two empty strings.
std::pair<std::string, std::string> value_display_text(const tq::json::Value& value) {
  if (value.is_null()) return {};
  if (const bool* flag = value.as_bool()) return {*flag ? "true" : "false", ""};
  if (const auto* number = value.as_number()) return {number->text, ""};
  if (const std::string* text = value.as_string()) return split_value_text(*text);
  // A flat list is joined, so [1, 2, 3] shows as "1, 2, 3" and an empty list as empty text. Nested
  // lists and objects fall through to plain JSON.
  if (const auto* array = value.as_array(); array && std::all_of(array->begin(), array->end(), is_scalar)) {
    std::string joined;
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (i > 0) joined += ", ";
      const Value& element = (*array)[i];
      joined += element.is_string() ? *element.as_string() : tq::json::write(element);
    }
    return {joined, ""};
  }
  return {tq::json::write(value), ""};
}

// Outcomes are matched exactly, case included; an unlisted one gets the last title.
std::string_view outcome_title(std::string_view outcome) {
  if (outcome == "SOLVED") return "Answer";
  if (outcome == "NO_SOLUTION") return "No admissible answer";
  if (outcome == "UNRECOGNIZED_FORMAT") return "Not understood";
  if (outcome == "AMBIGUOUS") return "More than one reading";
  if (outcome == "OUT_OF_SCOPE") return "Outside this model";
  if (outcome == "MISSING_INPUT") return "A value is missing";
  if (outcome == "INVALID_INPUT") return "An input cannot be used";
  return "Not computed";
}

std::vector<CapabilitySummary> collect_search_results(std::string_view text, std::size_t limit) {
  if (tq::text::trim(text).empty()) return {};
  // Trailing blanks take part in the search, so only the leading ones leave the key.
  const std::string_view searched = leading_trimmed(text);
  SearchCache& cache = search_cache();
  {
    std::lock_guard lock(cache.mutex);
    // Rows are copied out under the lock, since another thread may replace the entry right
    // afterwards.
    if (cache.text && *cache.text == searched && cache.limit == limit) return cache.rows;
  }
  // The engine runs without the lock, so a slow search does not block others. Two threads may then
  // search the same text; the later one to finish leaves its entry, and both return correct rows.
  std::vector<CapabilitySummary> rows = search_rows(searched, limit);
  std::lock_guard lock(cache.mutex);
  cache.text = std::string(searched);
  cache.limit = limit;
  cache.rows = rows;
  return rows;
}

std::uint64_t search_engine_calls() { return engine_searches.load(std::memory_order_relaxed); }

}  // namespace velkor
