// The one entry of the question interpretation: a typed question in, the ask reply out (an
// answer of the capability it was read as, or a refusal with an outcome code and the reason).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask_binding.h"
#include "ask_index.h"
#include "json.h"

namespace tq {

struct SubjectModel;

inline constexpr std::size_t kAskCharLimit = 2000;
inline constexpr std::size_t kAskTokenLimit = 400;

// Reads the question against the subject model (initialised by the caller) and replies. Writes
// one line per candidate reading on standard error while TQ_ASK_DEBUG is exactly "1".
json::Value ask_question(const SubjectModel& model, std::string_view question);

// The reply for a non-empty list of candidate readings in rank order: the best complete reading
// when nothing competes with it, else AMBIGUOUS, or the best reading when none is complete.
json::Value choose_reading(const SubjectModel& model, const ReaderIndex& index,
                           const std::vector<ReadingCandidate>& candidates);

// "A pump ... H = 40 m, efficiency 0.8, pipe length 120 m": a reading that leaves a value aside
// answers without it only when no close reading (within the factor 1.5 of its score) takes a value
// of that dimension, so that the value cannot be what tells the capabilities apart. Otherwise the
// value counts as unplaced, and the reply asks, as it would without the value set aside.
void settle_set_aside_values(const Pack& pack, std::vector<ReadingCandidate>& candidates);

// One query group per distinct reading word of the trimmed tokens, at most 60.
std::vector<QueryGroup> search_words(std::span<const Token> tokens);

// The diagnostic line of one candidate reading (without the line end).
std::string candidate_debug_line(const ReadingCandidate& candidate);

}  // namespace tq
