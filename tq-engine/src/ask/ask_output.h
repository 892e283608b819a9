// Which output of a procedure a question asks for, from the words of its asked part; and the
// filter that drops common words and words naming collections rather than quantities.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask_tokens.h"

namespace tq {

struct Procedure;

// The asked output's symbol; nothing when the question asks for none of them recognisably.
std::optional<std::string> find_asked_output(const Procedure& procedure, std::span<const Token> tokens);

// The words that are neither common words nor list words, in order.
std::vector<std::string> skip_list_words(std::vector<std::string> words);

// Whether a word is a symbol typed from the initials of the output's meaning ("ΔT_lm" for the
// log-mean temperature difference).
bool typed_from_initials(std::string_view word, const ProcedureOutput& out);

}  // namespace tq
