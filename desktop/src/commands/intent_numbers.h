// Amounts in typed commands: a numeral or English number words and the unit words after them,
// the one formatter of numbers the reader writes into actions, the comparison of units, and the
// test that tells a question for the answer engine from a window command.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "intent_types.h"

namespace velkor {

// One amount read from a command.
struct NumberReading {
  std::string number_text;          // the numeral as typed, or the value of number words formatted
  std::optional<std::string> unit;  // canonical ("kohm", "%", "K") or taken over as typed ("kg/m^3")
  double value = 0;
  std::size_t used = 0;             // number words and unit words together
};

struct UnitWords {
  std::string unit;
  std::size_t used = 1;
};

// The base unit of a small fixed family of units and the factor to it ("mA" is 0.001 "A").
struct UnitBase {
  std::string base;
  double factor = 1;
};

// How two units relate: the same quantity (with each unit's factor to a common base), different
// quantities, or one of them not read as a unit at all.
struct UnitRelation {
  enum Kind { same, different, first_unknown, second_unknown } kind = first_unknown;
  double first_factor = 1;
  double second_factor = 1;
};

std::optional<NumberReading> read_number_at(const CommandWords& words, std::size_t start);
std::optional<double> number_word_value(std::string_view word);
bool is_article(std::string_view word);
std::string format_command_number(double value);
std::optional<UnitWords> read_unit_words(const CommandWords& words, std::size_t at);
std::optional<UnitBase> unit_base_and_factor(std::string_view unit);

// Compares two unit texts through the engine's unit reader where it reads both, else through
// the fixed family above. "k", "M" and "%" are never units here.
UnitRelation relate_units(std::string_view first, std::string_view second);

// Whether the unit measures a temperature (K, °C, degF ...).
bool is_temperature_unit(std::string_view unit);

// A unit written with operators or with its powers in digits ("kg/m^3", "W/(m^2*K)", "kg/m3",
// "m2"), in the spelling the engine's unit reader takes ("kg/m^3", "m^2"); none for any other text.
std::optional<std::string> written_unit_spelling(std::string_view text);

bool looks_like_question(const CommandWords& words);

}  // namespace velkor
