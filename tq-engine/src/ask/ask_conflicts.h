// When a question has several readings: which complete readings compete with the best one, and
// whether an incomplete reading and a complete one of another procedure are two ways of computing
// the same thing. Both compare the meaning words of the outputs that readings ask for.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask_binding.h"
#include "ask_index.h"

namespace tq {

struct Pack;
struct ProcedureInput;

// The normalised head words of the meaning of the output a procedure reading asks for; nothing
// for a formula reading, a reading without target, or a meaning without head words.
std::optional<std::vector<std::string>> target_meaning_words(const Pack& pack, const ReadingCandidate& reading);

// The procedures filed under the same required-input or full-input signature, without repeats.
std::vector<std::string> signature_peers(const ReaderIndex& index, std::span<const ProcedureInput> inputs);

// The complete readings after the first (the best complete one) that compete with it, in order.
std::vector<const ReadingCandidate*> competing_readings(std::span<const ReadingCandidate* const> complete,
                                                        const Pack& pack);

// Whether the best complete reading `complete` and the best reading by score `best` (another
// capability) are two procedures with the same kinds of inputs that ask for the same quantity.
bool reading_conflict(const Pack& pack, const ReadingCandidate& complete, const ReaderIndex& index,
                      const ReadingCandidate& best);

}  // namespace tq
