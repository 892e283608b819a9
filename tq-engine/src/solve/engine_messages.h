// The wording of the relation checks' refusals and the small texts and rows that relation answers
// carry: input pairs, the input table, example arguments and the needed quantities.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "answer.h"
#include "engine_checks.h"
#include "pack.h"

namespace tq {

// Symbol name to the text recorded for its known value: "3 kg", or "default: ..." for a default.
using ShownTexts = std::map<std::string, std::string, std::less<>>;

// The message of every refused check; empty when the check's symbol is not one of the relation's.
std::string explain_consistency(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                const SolutionCheck& check, const ShownTexts& texts);

// The refusal of a target for which the relation has no solved form: the inputs are not at fault.
std::string no_solved_form_message(const RelationSymbol& symbol);

// 4 significant digits, then a blank and the unit when there is one.
std::string value_with_unit(double value, std::string_view unit);

// Every name must be in values.
std::vector<SiValue> input_value_pairs(const std::vector<std::string>& names, const SymbolValues& values);
std::vector<InputRow> input_table_rows(const std::vector<std::string>& names, const Relation& relation,
                                       const Pack& pack, const SymbolValues& values, const ShownTexts& texts);

std::vector<std::string> value_texts(const std::vector<double>& values);

// "rho='... kg/m^3'" for every symbol but the target.
std::vector<std::string> example_arguments(const Relation& relation, std::string_view target, const Pack& pack);

// "h (depth below the free surface, m)" for each needed symbol.
std::vector<std::string> needed_symbol_texts(const std::vector<std::string>& needed, const Relation& relation,
                                             const Pack& pack);

std::vector<std::string> underscores_to_blanks(const std::vector<std::string>& texts);

// The exponent of "about 1e{}": floor(L) with no decimals, "-320", "412".
std::string power_of_ten_text(double L);

}  // namespace tq
