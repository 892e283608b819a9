// Matching a typed question against one documented question: the same tokens except at the
// slots, where the user's numbers, units and lists are read. Also the value comparisons the
// preparation of documented questions confirms its slots with, and the one conversion of an
// input value into JSON.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask_documented.h"
#include "input_value.h"
#include "json.h"

namespace tq {

struct Pack;

// (input name, value) in the entry's slot order.
using DocumentedValues = std::vector<std::pair<std::string, InputValue>>;

// `tokens` are the typed question's tokens after trim_question; `count` how many of them.
std::optional<DocumentedValues> match_documented_question(const DocumentedEntry& entry,
                                                          std::span<const Token> tokens,
                                                          std::size_t count);

// False when `tokens` cannot match the entry however its slots are placed: slots sit only at
// numbers and lists, so every other token must agree as it stands (or exactly, as a unit may).
bool may_match_documented_question(const DocumentedEntry& entry, std::span<const Token> tokens,
                                   std::size_t count);

// Whether every name, read from a variant question at its proposed slot, gives the value the
// variant documents. The pack tells relations (compared in SI) from procedures.
bool verify_slot_readings(std::span<const std::string> names, const NameSet& proposed,
                          const SlotProposals& proposals, std::string_view key,
                          std::span<const Token> tokens, const json::Object& expected, bool si_mode,
                          const Pack& pack);

// A read value against a documented one: numbers within a relative 1e-6, texts as lists or token
// by token, {"si": x} objects in SI mode.
bool values_match(const json::Value& read, const json::Value& expected, bool si_mode);

// A word whose case matters: a symbol or unit abbreviation ("Re", "kPa", "NTU").
bool is_symbol_like(const Token& token);
std::string strip_whitespace(std::string_view text);
// For lists of equal length: numbers compare by value, everything else by raw text.
bool tokens_differ(std::span<const Token> a, std::span<const Token> b);

json::Value input_to_json(const InputValue& value);

}  // namespace tq
