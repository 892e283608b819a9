// Reading a typed question for the window and the capability search behind the search box: the
// rows the window lists capabilities as, the reply a reading gives, and the one-entry search cache.
// A question's reading is called a "reading reply"; its read kind is `Reading`, its other kind
// `NotRead` (the "unread question" box shows a `NotRead`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json.h"

namespace velkor {

// One capability as the window lists it.
struct CapabilitySummary {
  std::string key;
  std::string name;
  std::string topic;
  std::string model_name;
  std::string model_id;
  float score = 0;
  bool operator==(const CapabilitySummary&) const = default;
};

// One value the question stated.
struct ReadingInput {
  std::string symbol;
  std::string value;
  std::string unit;
  bool operator==(const ReadingInput&) const = default;
};

struct NotRead {
  std::string message;
  std::vector<CapabilitySummary> closest;  // at most 6
  bool operator==(const NotRead&) const = default;
};

// The capability the question was read as, with what the engine made of it.
struct Reading {
  CapabilitySummary reading;
  std::vector<ReadingInput> inputs;
  std::vector<CapabilitySummary> alternatives;  // at most 6, never the reading itself
  std::string outcome;
  std::string message;
  std::vector<std::string> needs;
  std::optional<std::string> target;
  bool answered = false;
  bool operator==(const Reading&) const = default;
};

using ReadingReply = std::variant<NotRead, Reading>;

inline constexpr std::string_view kEmptyQuestionMessage = "Type a question, e.g. one of the worked examples.";
inline constexpr std::string_view kNotReadMessage =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// Never fails: every problem becomes a NotRead reply.
ReadingReply answer_question(std::string_view question);
// The same over an engine reply already in hand (the part after asking).
ReadingReply reading_from_reply(std::string_view trimmed_question, const tq::json::Value& reply);

CapabilitySummary find_model_entry(std::string_view model_id, std::string_view capability_id,
                                   std::string_view fallback_name, std::string_view fallback_topic, float score);

// The text of an input field for a JSON value: (value, unit).
std::pair<std::string, std::string> value_display_text(const tq::json::Value& value);

std::string_view outcome_title(std::string_view outcome);

// The rows the window's search list shows.
inline constexpr std::size_t kSearchLimit = 60;

// The window's capability search, best first, at most `limit` rows. Callable from any thread.
std::vector<CapabilitySummary> collect_search_results(std::string_view text, std::size_t limit);
// How many times the search above reached the engine in this process (the cache's misses).
std::uint64_t search_engine_calls();

}  // namespace velkor
