// Setting inputs: the "for" form, the number form, the separator form and choices.
#include "intent_set.h"

#include <algorithm>
#include <array>

#include "intent_inputs.h"
#include "intent_numbers.h"
#include "intent_text.h"
#include "text.h"

namespace velkor {

namespace {

// Besides being skipped as lead words, these verbs mark a command as meant to set something:
// match_choice requires one in first place, and with one an unknown input name can get a reply
// instead of NoMatch.
constexpr std::array<std::string_view, 14> kSettingVerbs = {
    "set", "put", "use", "let", "try", "make", "type", "give", "fill", "enter", "change", "assign", "update", "switch"};

bool is_lead_word(std::string_view word) {
  return word == "a" || word == "an" || word == "the" || is_one_of(word, kSettingVerbs);
}

// These words both split a name from its value in read_separator_form and are dropped from names
// in value_words_of_name, so adding one changes both.
bool is_separator(std::string_view word) {
  return is_one_of(word, {"to", "=", "at", "as", "be", "is", "equal", "equals", "of", "should", "becomes", "into",
                          "with", "on"});
}

// Only these may follow the number and its unit in the number form: "set T1 to 300 K now" is read,
// while any other word after the number makes it NoMatch.
bool is_trailing_word(std::string_view word) {
  return is_one_of(word, {".", "!", "now", "please", "thanks", "instead"});
}

bool is_pronoun(std::string_view word) { return word == "it" || word == "that" || word == "this"; }

// "A" before "to" or "=" names an input (an area), it is no article: "set A to 12 m^2", "A = 3".
bool is_symbol_a(const CommandWords& words, std::size_t at) {
  // Without this test count_lead_words would step over the A in "set A to 12" and leave the name
  // empty, and the number would go to the input set last.
  return (words[at].lower == "a" || words[at].lower == "an") && at + 1 < words.size() &&
         is_separator(words[at + 1].lower);
}

// The words from `begin` up to `end` that name an input: without separators and the fillers "a",
// "an", "the", "its", "now", "value".
CommandWords value_words_of_name(const CommandWords& words, std::size_t begin, std::size_t end) {
  // In "set the value of T1 to 300" the lead covers "set the", and dropping "value", "of" and "to"
  // leaves "T1". In "set its value to 5" nothing is left, which read_number_form takes as the
  // input set last.
  CommandWords name;
  for (std::size_t i = begin; i < end; ++i) {
    const std::string& lower = words[i].lower;
    const bool filler = is_one_of(lower, {"a", "an", "the", "its", "now", "value"}) && !is_symbol_a(words, i);
    if (!is_separator(lower) && !filler) name.push_back(words[i]);
  }
  return name;
}

// The comparison is exact, case included, unlike the looser match_input used for typed names. Null
// when no input of the page has the symbol.
const CommandInputField* field_with_symbol(const CommandReaderState& context, const std::string& symbol) {
  for (const CommandInputField& input : context.inputs)
    if (input.symbol == symbol) return &input;
  return nullptr;
}

// input_value_from_number gives either a value with its unit or a text saying why the number is
// refused; the refusal becomes the reply and nothing is planned.
CommandMatch set_from_number(const CommandInputField& input, const NumberReading& reading) {
  std::variant<SetValue, std::string> value = input_value_from_number(input, reading);
  if (const std::string* refusal = std::get_if<std::string>(&value)) return CommandReply{*refusal};
  SetValue& set = std::get<SetValue>(value);
  return plan_of(set_action(input.symbol, std::move(set.value), std::move(set.unit)));
}

bool takes_choice(const CommandInputField& input) { return input.type == "choice" || input.type == "boolean"; }

// "The for form": "use 20 mm for the diameter". None when the command is not of this form.
std::optional<CommandMatch> read_for_form(const CommandWords& words, std::size_t lead, bool setting_verb,
                                          const CommandReaderState& context) {
  // nullopt and NoMatch differ here: nullopt lets read_set_input try its other forms, while
  // NoMatch is returned as the final result and stops them.
  const auto for_word = std::find_if(words.begin(), words.end(), [](const CommandWord& w) { return w.lower == "for"; });
  if (for_word == words.end()) return std::nullopt;
  const std::size_t f = static_cast<std::size_t>(for_word - words.begin());
  if (f < lead) return std::nullopt;
  // The words are cut at "for" so that reading a number and its unit cannot run past it.
  const CommandWords before(words.begin(), for_word);
  for (std::size_t at = lead; at < f; ++at) {
    const std::optional<NumberReading> reading = read_number_at(before, at);
    if (!reading) continue;
    // The number must end right before "for". In "use 20 mm for the diameter", `at` is 1 and `f`
    // is 3, so a reading that uses the two words "20 mm" fits. The first number found decides;
    // later ones are not tried.
    if (at + reading->used != f) return std::nullopt;
    const CommandWords name(for_word + 1, words.end());
    const InputLookup found = match_input(context.inputs, name);
    if (found.refusal) return CommandReply{*found.refusal};
    if (found.input) return set_from_number(*found.input, *reading);
    // With a setting verb and inputs on the page, the user clearly meant an input, so the reply
    // lists them.
    if (setting_verb && !context.inputs.empty()) return CommandReply{no_such_input_message(name, context.inputs)};
    return NoMatch{};
  }
  return std::nullopt;
}

// `at` is where the number starts, and the name is taken from the words between the lead and it:
// "set T1 to 300 K" has lead 1 and `at` 3, which leaves "T1".
CommandMatch read_number_form(const CommandWords& words, std::size_t lead, bool setting_verb, std::size_t at,
                              const NumberReading& reading, const CommandReaderState& context) {
  for (std::size_t i = at + reading.used; i < words.size(); ++i)
    if (!is_trailing_word(words[i].lower)) return NoMatch{};
  const CommandWords name = value_words_of_name(words, lead, at);
  // No name or a pronoun refers to the input set last, as in "set to 5" or "make it 5".
  if (name.empty() || (name.size() == 1 && is_pronoun(name[0].lower))) {
    const CommandInputField* last =
        context.last_set_symbol ? field_with_symbol(context, *context.last_set_symbol) : nullptr;
    if (last) {
      // A bare number with no verb and no pronoun is too little to change an input, even when one
      // was set before.
      if (name.empty() && !setting_verb) return NoMatch{};
      return set_from_number(*last, reading);
    }
    if (name.empty()) return NoMatch{};
    // A pronoun with no earlier input to refer to gets a question back; an empty name was already
    // passed on as NoMatch.
    return CommandReply{which_input_message(context.inputs)};
  }
  const InputLookup found = match_input(context.inputs, name);
  if (found.refusal) return CommandReply{*found.refusal};
  if (found.input) {
    // A choice or boolean input takes no number, so the reply lists the values it does take.
    if (takes_choice(*found.input)) return CommandReply{one_of_message(*found.input)};
    return set_from_number(*found.input, reading);
  }
  // "NTU = 3" has no verb, but the "=" right before the number shows the same intent. The name
  // must also look like a symbol; otherwise the text may be an ordinary phrase and stays
  // unmatched.
  const bool after_equals = at > 0 && words[at - 1].lower == "=";
  if ((setting_verb || after_equals) && looks_like_symbol(name)) {
    if (context.inputs.empty())
      return CommandReply{"no capability is open, so there is no input \"" + join_token_texts(name) +
                          "\" (open one first)"};
    return CommandReply{no_such_input_message(name, context.inputs)};
  }
  return NoMatch{};
}

// Reached only when no number could be read after the lead words, so the value is in words.
// "change the fuel to propane" has lead 2 and its separator at 3, giving the name "fuel" and the
// value "propane".
CommandMatch read_separator_form(const CommandWords& words, std::size_t lead, const CommandReaderState& context) {
  const auto separator = std::find_if(words.begin() + static_cast<std::ptrdiff_t>(lead), words.end(),
                                      [](const CommandWord& w) { return is_separator(w.lower); });
  if (separator == words.end()) return match_choice(words, context);
  const CommandWords name(words.begin() + static_cast<std::ptrdiff_t>(lead), separator);
  const CommandWords value_words(separator + 1, words.end());
  const InputLookup found = match_input(context.inputs, name);
  if (found.refusal) return CommandReply{*found.refusal};
  // The words before the separator name no input, but the value may still be a choice that only
  // one input offers.
  if (!found.input) return match_choice(words, context);
  const CommandInputField& input = *found.input;
  if (takes_choice(input)) {
    std::optional<std::string> value = read_choice_value(input, value_words);
    if (!value) return CommandReply{one_of_message(input)};
    return plan_of(set_action(input.symbol, std::move(*value), std::nullopt));
  }
  // A numeric input with no readable number, or a command that ends at its separator, has no value
  // to set. Inputs of the remaining types take the words as text.
  if (input.type == "number" || input.type == "integer" || value_words.empty()) return NoMatch{};
  return plan_of(set_action(input.symbol, join_token_texts(value_words), std::nullopt));
}

// Counting stops at an "a" that stands for a symbol, so that it stays part of the input's name.
std::size_t count_lead_words(const CommandWords& words) {
  std::size_t lead = 0;
  while (lead < words.size() && is_lead_word(words[lead].lower) && !is_symbol_a(words, lead)) ++lead;
  return lead;
}

bool begins_with_setting_verb(const CommandWords& words) {
  return !words.empty() && is_one_of(words[0].lower, kSettingVerbs);
}

}  // namespace

CommandMatch read_set_input(const CommandWords& words, const CommandReaderState& context) {
  if (words.empty()) return NoMatch{};
  // A command that opens with an article or a question word asks for something instead of setting
  // it. "A = 3" is let through because there the A is a symbol.
  const bool question = is_one_of(words[0].lower, {"a", "an", "how", "why", "what", "find", "which", "compute",
                                                   "calculate", "determine"});
  if (question && !is_symbol_a(words, 0)) return NoMatch{};
  const std::size_t lead = count_lead_words(words);
  const bool setting_verb = begins_with_setting_verb(words);
  // This form has to come first: the number form would meet "for" after the number in "use 20 mm
  // for the diameter" and give NoMatch.
  if (std::optional<CommandMatch> for_form = read_for_form(words, lead, setting_verb, context)) return *for_form;
  for (std::size_t at = lead; at < words.size(); ++at)
    if (const std::optional<NumberReading> reading = read_number_at(words, at))
      return read_number_form(words, lead, setting_verb, at, *reading, context);
  return read_separator_form(words, lead, context);
}

// No input is named here, so a setting verb is required and the value must fit exactly one input.
// Boolean inputs are left out, since "on" or "yes" would fit any of them.
CommandMatch match_choice(const CommandWords& words, const CommandReaderState& context) {
  if (!begins_with_setting_verb(words)) return NoMatch{};
  const std::size_t lead = count_lead_words(words);
  const CommandWords value_words(words.begin() + static_cast<std::ptrdiff_t>(lead), words.end());
  const CommandInputField* chosen = nullptr;
  std::string value;
  for (const CommandInputField& input : context.inputs) {
    if (input.type != "choice") continue;
    std::optional<std::string> found = read_choice_value(input, value_words);
    if (!found) continue;
    // A second input offering the value makes the command ambiguous, so nothing is set.
    if (chosen) return NoMatch{};
    chosen = &input;
    value = std::move(*found);
  }
  if (!chosen) return NoMatch{};
  return plan_of(set_action(chosen->symbol, std::move(value), std::nullopt));
}

// For a boolean, the words for true are tested before those for false, so a text holding both
// gives "true". For a choice, the result is spelled as the input lists it, not as typed.
std::optional<std::string> read_choice_value(const CommandInputField& input, const CommandWords& value_words) {
  const auto any_word = [&](std::initializer_list<std::string_view> list) {
    return std::any_of(value_words.begin(), value_words.end(), [&](const CommandWord& w) { return is_one_of(w.lower, list); });
  };
  if (input.type == "boolean") {
    if (any_word({"on", "true", "yes"})) return "true";
    if (any_word({"false", "off", "no"})) return "false";
    return std::nullopt;
  }
  if (input.choices.empty()) return std::nullopt;
  // The words are joined without spaces, and each choice loses its spaces, hyphens and
  // underscores, so typing "counter flow" finds the choice "counter-flow": both become
  // "counterflow".
  std::string joined;
  for (const CommandWord& word : value_words) joined += word.lower;
  // Longer choices are tried first, because a short one may be contained in a longer one: with
  // "flow" and "counter flow" on offer, the text "counter flow" contains both and must give the
  // longer. The stable sort keeps the listed order among equal lengths.
  std::vector<const std::string*> longest_first;
  for (const std::string& choice : input.choices) longest_first.push_back(&choice);
  std::stable_sort(longest_first.begin(), longest_first.end(),
                   [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
  for (const std::string* choice : longest_first) {
    std::string squeezed = tq::text::to_lower(*choice);
    std::erase_if(squeezed, [](char c) { return c == ' ' || c == '-' || c == '_'; });
    // An empty choice would be found in every text.
    if (!squeezed.empty() && joined.find(squeezed) != std::string::npos) return *choice;
  }
  return std::nullopt;
}

bool looks_like_symbol(const CommandWords& name) {
  if (name.size() != 1) return false;
  // The typed form is needed because lowercasing would lose the capitals. "T1" passes by its digit
  // and "NTU" by its capitals; "Re" fails on its small letter, and a lone "A" is too short for the
  // capitals test.
  const std::string& typed = name[0].typed;
  const bool digit = std::any_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (typed.size() <= 6 && digit) return true;
  return tq::text::count_code_points(typed) >= 2 &&
         std::all_of(typed.begin(), typed.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The unit stays nullopt for choices and text values; only the number path passes one along.
Action set_action(std::string symbol, std::string value, std::optional<std::string> unit) {
  return act::Set{std::move(symbol), std::move(value), std::move(unit)};
}

std::string input_symbols_text(const std::vector<CommandInputField>& inputs) {
  std::vector<std::string> symbols;
  for (const CommandInputField& input : inputs) symbols.push_back(input.symbol);
  return tq::text::join(symbols, ", ");
}

std::string which_input_message(const std::vector<CommandInputField>& inputs) {
  return "which input? The inputs are " + input_symbols_text(inputs);
}

std::string no_such_input_message(const CommandWords& name, const std::vector<CommandInputField>& inputs) {
  return "the open capability has no input \"" + join_token_texts(name) + "\": its inputs are " +
         input_symbols_text(inputs);
}

std::string one_of_message(const CommandInputField& input) {
  // A yes-or-no input lists its two values even when the snapshot gives it no choices.
  const std::string values = input.type == "boolean" ? "true, false" : tq::text::join(input.choices, ", ");
  return input.symbol + " is one of: " + values;
}

}  // namespace velkor
