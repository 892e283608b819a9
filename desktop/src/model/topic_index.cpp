// The topic index of the model family: every record is read and validated, only this program's
// model is kept, once per process. A damaged built-in index stops the program.
#include <mutex>
#include <optional>

#include <embed/topic_index.h>

#include "model_data.h"
#include "model_data_read.h"
#include "panic.h"

namespace velkor {

using tq::json::Array;
using tq::json::Value;
using model_read::invalid_type;
using model_read::read_record;
using model_read::read_text;
using model_read::Reader;
using model_read::require;
using model_read::Step;

namespace {

// Compared exactly with each record's id. An index without this id still reads without error and
// gives an empty list.
constexpr std::string_view kOwnModel = "thermofluids";

// ---------------------------------------------------------------------------------------------
// [1] Records

bool read_entry(Reader& r, const Value& value, CapabilityEntry& entry) {
  // An entry is an array read by position, not an object with keys. Two elements fail with
  // "invalid length 2, expected a tuple of size 3".
  const Array* array = value.as_array();
  if (!array) return invalid_type(r, value, "a tuple of size 3");
  if (array->size() != 3)
    return r.fail("invalid length " + std::to_string(array->size()) + ", expected a tuple of size 3");
  // The order here is the order of the elements in the document: id, title, kind.
  std::string* fields[3] = {&entry.id, &entry.title, &entry.kind};
  for (std::size_t i = 0; i < 3; ++i) {
    Step step(r, i);
    if (!read_text(r, (*array)[i], *fields[i])) return false;
  }
  return true;
}

// Calls read_one on each element in order and stops at the first failure. read_one does its own
// storing, so items read before a failure stay in the caller's list; an empty array succeeds.
template <class ReadOne>
bool read_list(Reader& r, const Value& value, ReadOne&& read_one) {
  const Array* array = value.as_array();
  if (!array) return invalid_type(r, value, "a sequence");
  for (std::size_t i = 0; i < array->size(); ++i) {
    Step step(r, i);
    if (!read_one((*array)[i])) return false;
  }
  return true;
}

bool read_topic(Reader& r, const Value& value, IndexTopic& topic) {
  static constexpr std::string_view kKeys[] = {"name", "caps"};
  std::vector<bool> seen;
  // k is the key's position in kKeys, so the branches below must follow the order of that array.
  const bool ok = read_record(r, value, "IndexTopic", kKeys, seen, [&](std::size_t k, const Value& v) {
    if (k == 0) return read_text(r, v, topic.name);
    return read_list(r, v, [&](const Value& item) { return read_entry(r, item, topic.caps.emplace_back()); });
  });
  // Both keys must be present. The check runs only after a good read, so the first error is the
  // one reported.
  return ok && require(r, kKeys, seen, {0, 1});
}

bool read_model(Reader& r, const Value& value, IndexModel& model) {
  static constexpr std::string_view kKeys[] = {"id",      "display", "field",
                                                                    "summary", "version", "topics"};
  std::vector<bool> seen;
  const bool ok = read_record(r, value, "IndexModel", kKeys, seen, [&](std::size_t k, const Value& v) {
    switch (k) {
      case 0: return read_text(r, v, model.id);
      case 1: return read_text(r, v, model.display);
      case 2: return read_text(r, v, model.field);
      case 3: return read_text(r, v, model.summary);
      case 4: return read_text(r, v, model.version);
      // Stands for position 5, "topics". A key added to kKeys needs its own case, or its value
      // would be read as a list of topics.
      default:
        return read_list(r, v, [&](const Value& item) { return read_topic(r, item, model.topics.emplace_back()); });
    }
  });
  return ok && require(r, kKeys, seen, {0, 1, 2, 3, 4, 5});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [2] Reading and the process-wide list

TopicIndexRead read_topic_index(std::string_view document) {
  TopicIndexRead result;
  tq::json::ParseResult parsed = tq::json::parse(document, tq::json::ParseOptions{.keep_repeated_keys = true});
  if (!parsed.ok()) {
    result.error = parsed.error.message;
    return result;
  }
  Reader r;
  // Models are gathered here first, so a failure anywhere in the document returns an error and no
  // models, not a partial list.
  std::vector<IndexModel> all;
  const bool ok =
      read_list(r, *parsed.value, [&](const Value& item) { return read_model(r, item, all.emplace_back()); });
  if (!ok) {
    result.error = r.error + " at " + model_read::place_in(document, r.failed_at);
    return result;
  }
  // Runs after the whole document has been read, so a fault in another model's record also fails
  // the read. Records that share the kept id all stay, in document order.
  for (IndexModel& model : all)
    if (model.id == kOwnModel) result.models.push_back(std::move(model));
  return result;
}

std::vector<IndexModel> load_topic_index() { return load_topic_index(embedded_topic_index()); }

std::vector<IndexModel> load_topic_index(std::string_view document) {
  TopicIndexRead read = read_topic_index(document);
  if (!read.ok()) tq::panic("the bundled index is valid: " + read.error);
  // The move is spelled out because a member of a local is not moved from implicitly on return;
  // without it the list would be copied.
  return std::move(read.models);
}

const std::vector<IndexModel>& topic_index() {
  // A panic while loading leaves the list unfilled, so the next use reads (and fails) again.
  static const std::vector<IndexModel> index = load_topic_index();
  return index;
}

// The pointer refers into the process-wide list, which never changes once loaded, so it may be
// kept. The first use may load the index and so may panic.
const IndexModel* find_index_model(std::string_view id) {
  for (const IndexModel& model : topic_index())
    if (model.id == id) return &model;
  return nullptr;
}

}  // namespace velkor
