// Relative edits of inputs: factors, operators, up and down words, percentages and amounts.
#include "intent_edit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "intent_inputs.h"
#include "intent_set.h"
#include "intent_text.h"
#include "text.h"

namespace velkor {

namespace {

// Each word in the operator and size lists must also stand in is_edit_word, or split_edit_words
// would take it for part of an input's name. The up, down and factor words need no such copy,
// since they are tested there directly.
constexpr std::array<std::string_view, 3> kMultiply = {"multiplied", "multiply", "times"};
constexpr std::array<std::string_view, 2> kDivide = {"divided", "divide"};
constexpr std::array<std::string_view, 2> kAdd = {"plus", "add"};
constexpr std::array<std::string_view, 3> kSubtract = {"take", "minus", "subtract"};
constexpr std::array<std::string_view, 12> kUp = {"up",     "more",   "grow",    "lift",    "bump",   "raise",
                                                         "boost",  "bigger", "larger",  "higher",  "greater",
                                                         "increase"};
constexpr std::array<std::string_view, 11> kDown = {"cut",    "less",    "drop",    "down",     "lower",
                                                           "reduce", "shrink",  "lessen",  "smaller",  "decrease",
                                                           "decrement"};
constexpr std::array<std::string_view, 4> kSmall = {"slightly", "somewhat", "little", "bit"};
constexpr std::array<std::string_view, 3> kBig = {"lot", "way", "much"};

struct FactorWord {
  std::string_view word;
  double factor;
};
// Table order decides when a clause holds two of these words: the first entry found wins. "half"
// is absent because it counts only within "in half" or "by half".
constexpr FactorWord kFactorWords[] = {{"double", 2},  {"twice", 2},     {"triple", 3},
                                       {"treble", 3},  {"quadruple", 4}, {"halve", 0.5}};

bool is_factor_word(std::string_view word) {
  return std::any_of(std::begin(kFactorWords), std::end(kFactorWords), [&](const FactorWord& f) { return f.word == word; });
}

// Words that carry the grammar of an edit. One listed here is never passed on as part of an
// input's name.
bool is_edit_word(std::string_view word) {
  return is_one_of(word, {"make", "set",    "change", "the",     "a",       "bit",    "little", "slightly", "much",
                          "lot",  "way",    "by",     "to",      "it",      "times",  "multiply", "multiplied",
                          "divide", "divided", "add", "plus",    "subtract", "minus", "take",   "from",   "in",
                          "half", "of",     "and",    "please",  "value",   "some",   "more",   "less",   "than",
                          "is",   "be",     "should", "turn",    "go",      "push",   "pull",   "can",    "you",
                          "would", "could", "get",    "rather",  "somewhat", "even",  "percent", "%",     "factor",
                          "fold", "away",   "off",    "x"});
}

bool command_has(const CommandWords& words, std::span<const std::string_view> list) {
  return std::any_of(words.begin(), words.end(), [&](const CommandWord& w) { return is_one_of(w.lower, list); });
}

// Lets callers write a braced list. The span is valid because the list's array lives until the
// call returns.
bool command_has(const CommandWords& words, std::initializer_list<std::string_view> list) {
  return command_has(words, std::span<const std::string_view>(list.begin(), list.size()));
}

std::optional<double> edit_factor(const CommandWords& words) {
  for (const FactorWord& factor : kFactorWords)
    if (command_has(words, {factor.word})) return factor.factor;
  if (find_phrase(words, "in half") || find_phrase(words, "by half")) return 0.5;
  return std::nullopt;
}

// The value a field shows, when it is a finite number.
std::optional<double> shown_number(const std::string& value) {
  std::string_view text = tq::text::trim(value);
  // from_chars does not accept a leading plus sign.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text has to be the number, so "12 mm" is refused. The finite test is needed because
  // from_chars also reads "inf" and "nan".
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(number))
    return std::nullopt;
  return number;
}

// Rounds half away from zero and saturates to the signed 64-bit range; NaN gives 0.
std::int64_t saturating_round(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  // The limit is 2^63, which a double holds exactly, while the largest int64 is not representable.
  // Hence ">=" here but "<" below, where -2^63 itself still fits. Converting a double outside the
  // range would be undefined behaviour.
  if (rounded >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (rounded < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

struct EditWords {
  std::optional<NumberReading> amount;
  CommandWords name;
};

// Sorts a clause into an amount and the words left over as the input's name: "raise the width by
// 5" gives amount 5 and name "width". Numbers are tried first so that their unit is consumed with
// them. A later number replaces an earlier one, so "increase the width from 10 to 20" keeps 20.
EditWords split_edit_words(const CommandWords& words) {
  EditWords split;
  for (std::size_t i = 0; i < words.size();) {
    if (std::optional<NumberReading> reading = read_number_at(words, i)) {
      i += reading->used;
      split.amount = std::move(reading);
      continue;
    }
    const std::string& lower = words[i].lower;
    if (!is_one_of(lower, kUp) && !is_one_of(lower, kDown) && !is_factor_word(lower) && !is_edit_word(lower))
      split.name.push_back(words[i]);
    ++i;
  }
  return split;
}

// The pointer leads into context.inputs and is good only until that vector changes.
const CommandInputField* field_with_symbol(const CommandReaderState& context, const std::string& symbol) {
  for (const CommandInputField& input : context.inputs)
    if (input.symbol == symbol) return &input;
  return nullptr;
}

CommandMatch set_new_value(const CommandInputField& input, double value) {
  std::string text;
  if (input.type == "integer") {
    // An integer input gets a rounded value, 7 halved becoming 4, and an overflow stops at the
    // 64-bit limit instead of being refused.
    text = std::to_string(saturating_round(value));
  } else {
    // Written as "0" a value that overflowed would silently replace the input by zero.
    if (!std::isfinite(value))
      return CommandReply{"the new value of " + input.symbol + " is too large to use (make a smaller change)"};
    text = format_command_number(value);
  }
  std::optional<std::string> unit;
  // The new value was worked out in the unit the field shows, so that unit is sent along with it.
  if (input.has_unit && !input.unit.empty()) unit = input.unit;
  return plan_of(set_action(input.symbol, std::move(text), std::move(unit)));
}

}  // namespace

std::string division_by_zero_message() { return "dividing by zero is not a value"; }

// Tells "to 20", a target value, from "to the width", which only points at the input.
bool number_follows(const CommandWords& words, std::size_t position) {
  return position + 1 < words.size() && read_number_at(words, position + 1).has_value();
}

// Gives the amount in the input's own unit, or a sentence of refusal as the string. A bare number
// is taken to be in that unit already. With factors 0.01 for cm and 0.001 for mm, 2 cm on an input
// in mm becomes 2 * 0.01 / 0.001 = 20.
std::variant<double, std::string> amount_in_input_unit(const CommandInputField& input, const NumberReading& amount) {
  if (!amount.unit) return amount.value;
  const UnitRelation relation = relate_units(*amount.unit, input.unit);
  switch (relation.kind) {
    case UnitRelation::first_unknown: return "\"" + *amount.unit + "\" is not a unit for " + input.symbol;
    case UnitRelation::second_unknown: return input.symbol + " has no unit to compare " + *amount.unit + " with";
    case UnitRelation::different:
      return input.symbol + " is in " + input.unit + "; " + *amount.unit + " is another quantity";
    case UnitRelation::same: break;
  }
  return amount.value * relation.first_factor / relation.second_factor;
}

// Works in three stages: see whether the clause holds an edit word at all, settle which input is
// meant, then compute the new value from the number that input shows now. The context is only
// read, so the edit counts for later clauses once apply_planned_action has run on the plan.
CommandMatch read_input_edit(const CommandWords& words, const CommandReaderState& context) {
  const std::optional<double> factor = edit_factor(words);
  const bool multiply = command_has(words, kMultiply);
  const bool divide = command_has(words, kDivide);
  const bool add = command_has(words, kAdd);
  const bool subtract = command_has(words, kSubtract);
  const bool up = command_has(words, kUp);
  const bool down = command_has(words, kDown);
  if (!factor && !multiply && !divide && !add && !subtract && !up && !down) return NoMatch{};
  // With both directions in one clause there is no telling which is meant.
  if (up && down) return NoMatch{};

  const EditWords split = split_edit_words(words);
  // Tested on the full clause because "it" is dropped from the name while "that" stays in it; a
  // test for an empty name alone would miss "double that".
  const bool pronoun = command_has(words, {"it", "that"});
  // A named input goes before the pronoun; the last set input is tried only when this finds none.
  const InputLookup found = match_input(context.inputs, split.name);
  if (found.refusal) return CommandReply{*found.refusal};
  const CommandInputField* input = found.input;
  if (!input) {
    if ((pronoun || split.name.empty()) && context.last_set_symbol) {
      input = field_with_symbol(context, *context.last_set_symbol);
      if (!input) return NoMatch{};
    } else if (pronoun && split.name.empty() && !split.amount && down && context.enlarged_figure) {
      // "make it smaller" with no input set before and a figure enlarged is about the figure, so
      // it is closed.
      return plan_of(act::Close{});
    } else if (split.name.empty() && (factor || pronoun)) {
      // The clause is clearly an edit but names nothing, as in "double it", so the reply asks
      // which input is meant, provided there are inputs to offer.
      if (context.inputs.empty()) return NoMatch{};
      return CommandReply{which_input_message(context.inputs)};
    } else if (looks_like_symbol(split.name) && !context.inputs.empty()) {
      return CommandReply{no_such_input_message(split.name, context.inputs)};
    } else {
      return NoMatch{};
    }
  }

  const std::optional<double> current = shown_number(input->value);
  if (!current)
    return CommandReply{input->symbol + " is \"" + input->value + "\" now: only a number can be made larger or smaller"};
  const double x = *current;
  // A factor word settles the result before amounts and directions are looked at. In "cut the
  // width by half" the word "cut" is also a down word, but the value is halved just once.
  if (factor) return set_new_value(*input, x * *factor);
  if (split.amount) {
    const NumberReading& amount = *split.amount;
    const double a = amount.value;
    if (multiply) return set_new_value(*input, x * a);
    if (divide) {
      if (a == 0) return CommandReply{division_by_zero_message()};
      return set_new_value(*input, x / a);
    }
    // "add" outranks a down word, which may belong to the input's description: "add 5 to the lower
    // limit" must still add.
    const double sign = ((subtract || down) && !add) ? -1.0 : 1.0;
    const bool percent = amount.unit == std::optional<std::string>("%");
    const std::optional<std::size_t> to = find_phrase(words, "to");
    // "increase the width to 20" sets 20 and does not add it. A percentage is left out because it
    // is a share of the present value, not a target in the input's unit.
    if (to && number_follows(words, *to) && !percent) {
      std::variant<SetValue, std::string> value = input_value_from_number(*input, amount);
      if (const std::string* refusal = std::get_if<std::string>(&value)) return CommandReply{*refusal};
      SetValue& set = std::get<SetValue>(value);
      return plan_of(set_action(input->symbol, std::move(set.value), std::move(set.unit)));
    }
    // Percentages are relative even for an input that is itself in percent: 40 raised by 10%
    // becomes 40 * (1 + 10 / 100) = 44, not 50.
    if (percent) return set_new_value(*input, x * (1 + sign * a / 100));
    std::variant<double, std::string> converted = amount_in_input_unit(*input, amount);
    if (const std::string* refusal = std::get_if<std::string>(&converted)) return CommandReply{*refusal};
    // 50 mm lowered by 1 cm: the amount converts to 10, the sign is -1, and the result is 40.
    return set_new_value(*input, x + sign * std::get<double>(converted));
  }
  const bool small = command_has(words, kSmall);
  const bool big = command_has(words, kBig);
  // Without an amount the size words choose the step, and a small word outranks a big one. From
  // 50, "slightly" gives 55, "a lot" 500 and neither 100.
  if (up) return set_new_value(*input, x * (small ? 1.1 : big ? 10.0 : 2.0));
  // Down steps do not exactly undo up steps when small: 100 goes up to 110 and back down to 99.
  if (down) return set_new_value(*input, x * (small ? 0.9 : big ? 0.1 : 0.5));
  // Reached by an operator that has no number to work with, as in "multiply the width".
  return NoMatch{};
}

}  // namespace velkor
