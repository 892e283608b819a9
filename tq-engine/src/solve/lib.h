// What the solve core's two branches share: reading a given value as a number with its unit,
// quoting a given value in messages, and the answers built from a procedure's record (refusals,
// output rows and the assembled result).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "answer.h"
#include "expr.h"
#include "input_value.h"
#include "pack.h"

namespace tq {

// [1] Given values ---------------------------------------------------------------------------

// How messages quote a given value: 3, 3.0, 'kg', [1, 2], None.
std::string input_repr(const InputValue& value);

struct Quantity {
  double value = 0;
  std::string unit;
};

// "3kg", " .5 m", "1e5Pa", or a bare number in default_unit; nothing for "kg", "." or a list.
std::optional<Quantity> read_input_quantity(const InputValue& value, std::string_view default_unit);

struct KindQuantity {
  double si = 0;
  Quantity as_read;
};

// A given value as a quantity of the kind, in SI (offsets only for kinds that are not
// differences), or the refusal that names the input: unreadable, or a unit of another dimension.
std::variant<KindQuantity, Answer> read_kind_quantity(const InputValue& value, const QuantityKind& kind,
                                                      std::string_view input_name);

// "dynamic_viscosity" as "dynamic viscosity".
std::string underscores_as_blanks(std::string_view text);

// [2] Answers from records -----------------------------------------------------------------

Answer invalid_input_answer(const Procedure& procedure, std::vector<SiValue> pairs, std::string_view text);

// The unreadable-quantity refusal, naming the kind and an example in its SI unit.
Answer cannot_read_answer(const InputValue& value, const QuantityKind& kind, std::string_view input_name);

// The SI unit of a kind; empty for "number" and for a kind the pack does not have.
std::string output_unit(const Pack& pack, std::string_view kind);

std::vector<ValueRow> procedure_outputs_answer(std::vector<std::pair<std::string, json::Value>> outputs,
                                               const Procedure& procedure, const Pack& pack);

// Texts of choice and free-text inputs, by symbol; iterated in byte order.
using InputTexts = std::map<std::string, std::string, std::less<>>;

// The result of a procedure run: "SOLVED" when residual <= 1e-9, else the failed-check refusal
// that keeps the record's texts but drops the outputs. Every symbol of numeric_order must have a
// value in numeric_values.
Answer build_answer(const Procedure& procedure, std::vector<ValueRow> rows, double residual,
                    std::vector<SiValue> pairs, const std::vector<std::string>& numeric_order,
                    const SymbolValues& numeric_values, const InputTexts& texts, const Pack& pack);

}  // namespace tq
