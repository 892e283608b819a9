// Finding the input of the open capability that some words of a command name (by symbol, by
// meaning, or by words of the meaning), and turning an amount into the value and unit that a
// set action carries for it; also the word helpers that compare names on screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "intent_numbers.h"
#include "intent_state.h"
#include "intent_types.h"

namespace velkor {

// What `match_input` found: an input, nothing, or a refusal when the words fit several inputs.
struct InputLookup {
  const CommandInputField* input = nullptr;
  std::optional<std::string> refusal;
};

// The value text and optional unit of a set action.
struct SetValue {
  std::string value;
  std::optional<std::string> unit;
};

InputLookup match_input(const std::vector<CommandInputField>& inputs, const CommandWords& name);

// The words as typed, joined with single blanks.
std::string join_token_texts(const CommandWords& words);

// The value for a set action of this input, or a refusal text.
std::variant<SetValue, std::string> input_value_from_number(const CommandInputField& input,
                                                            const NumberReading& reading);

// The lower-case forms of the words that are not fillers ("the", "value", "input" ...) and hold a
// letter or digit.
std::vector<std::string> content_words(const CommandWords& words);

// The stems of the runs of letters and digits of a text.
std::vector<std::string> text_words(std::string_view text);

// The stems of a name: content words split at "-", each stemmed, empty stems dropped.
std::vector<std::string> input_name_stems(const CommandWords& words);

// The answer rows whose meaning holds every given word (none when no words are given).
std::vector<const CommandAnswerValue*> items_with_words(const std::vector<CommandAnswerValue>& rows,
                                                        const std::vector<std::string>& words);

// The answer rows whose meaning's words are exactly the given words, in order.
std::vector<const CommandAnswerValue*> items_with_exact_words(const std::vector<CommandAnswerValue>& rows,
                                                              const std::vector<std::string>& words);

}  // namespace velkor
