// Answers from the pack's documented questions: a question that lines up with documented ones
// is answered as they document it (run, refused with the documented outcome, or ambiguous when
// they disagree), before the general reader is consulted.
#pragma once

#include <optional>
#include <span>
#include <utility>

#include "ask_index.h"
#include "json.h"

namespace tq {

struct SubjectModel;

inline constexpr std::string_view kDocumentedRefusal =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";
inline constexpr std::string_view kDocumentedAmbiguity =
    "This question matches documented questions of different capabilities, or reads its values differently: "
    "choose one.";

// At most this many documented matches take part.
inline constexpr std::size_t kDocumentedMatchLimit = 17;

// The reply, or nothing when no documented question matches. `trimmed` is the range left after
// lead-in phrases and closing marks.
std::optional<json::Value> documented_answer(const SubjectModel& model, const ReaderIndex& index,
                                             std::span<const Token> tokens, std::pair<std::size_t, std::size_t> trimmed);

}  // namespace tq
