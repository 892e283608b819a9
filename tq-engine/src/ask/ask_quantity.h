// Reading stated quantities out of question tokens: the unit written after a number, list values
// written as "(1, 2, 3)" or "[[1, 2], [3, 4]]", and the comparisons on them that documented
// questions use. Pure functions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask_tokens.h"
#include "json.h"
#include "units.h"

namespace tq {

struct UnitReading {
  std::string text;             // the raw texts of the unit's tokens, glued
  std::size_t token_count = 0;  // tokens after the number that the unit takes
  Unit unit;
};

// A unit is read whole: up to this many tokens after the number.
inline constexpr std::size_t kUnitTokenLimit = 16;
// A list value holds at most this many items per list and three levels of brackets.
inline constexpr std::size_t kListItemLimit = 2000;

// The longest unit text that parses, from the tokens after `position` (the number's index).
// The book form of a unit text as the engine reads units, or nothing when it is the same.
std::optional<std::string> textbook_unit_text(std::string_view text);

std::optional<UnitReading> read_unit_text(std::span<const Token> tokens, std::size_t count,
                                          std::size_t position);

// Whether the text after the number at `position` was meant as its unit but cannot be read
// whole ("5 c/m", "5 (cm", "5 c m", "5 kg/m3x"): such a value is not used, since the part that
// reads would be used without the rest. `unit` is what read_unit_text read there.
bool unit_not_read_whole(std::span<const Token> tokens, std::size_t count, std::size_t position,
                         const std::optional<UnitReading>& unit);

// "20 kg of air per kg of fuel": the words of what the two amounts of a ratio unit are amounts of
// ("air", "fuel"), which say what the value is as its context words do; empty for other units.
std::vector<std::string> amount_ratio_words(std::span<const Token> tokens, std::size_t position, const UnitReading& unit);

// "12 mol of air per mol of fuel" is a ratio by moles and no air-fuel ratio by mass, though both
// are pure numbers: whether a ratio unit's amounts and a symbol's description disagree on that.
bool ratio_basis_differs(std::string_view unit_text, std::string_view desc);

// A list of numbers (nested at most three levels) as a JSON array; nothing otherwise.
std::optional<json::Value> parse_list_value(std::string_view text);
// The forgiving list syntax ("[+1, .5, 2,]"); advances `position` past what it read.
std::optional<json::Value> read_loose_list(std::u32string_view chars, std::size_t& position,
                                           std::size_t depth);
bool is_number_list(const json::Value& value, std::size_t depth);

// Numbers within a relative 1e-9, arrays item by item; anything else is unequal.
bool values_equal(const json::Value& a, const json::Value& b);

bool same_dimensions(const Dimensions& a, const Dimensions& b);
bool is_dimensionless(const Unit& u);
bool is_dimensionless(const Dimensions& d);

// |a - b| <= rel * max(|a|, |b|, 1e-300), both finite.
bool numbers_agree(double a, double b, double rel = 1e-9);

// A Reynolds, Grashof or Rayleigh number: the dimensionless group a convection correlation forms
// from the flow's length, speed or temperature difference.
bool is_flow_group_kind(std::string_view kind);

}  // namespace tq
