// Given values read as quantities and quoted in messages, and the answers that the solve core
// builds from a procedure's record.
#include "lib.h"

#include <cmath>

#include "num.h"
#include "panic.h"
#include "py.h"
#include "text.h"
#include "units.h"

namespace tq {

// ---------------------------------------------------------------------------------------------
// [1] Given values

std::string input_repr(const InputValue& value) {
  // Integers and doubles are separate alternatives, which is why 3 and 3.0 are quoted differently.
  if (const auto* i = std::get_if<std::int64_t>(&value.v)) return format_py_int(*i);
  if (const auto* d = std::get_if<double>(&value.v)) return format_py_float(*d);
  if (const auto* s = std::get_if<std::string>(&value.v)) return quote_py_str(*s);
  return display_value(std::get<json::Value>(value.v));
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns i unchanged when no digit stands there; callers compare the result with their start to
// learn whether digits were found.
std::size_t skip_digits(std::string_view s, std::size_t i) {
  while (i < s.size() && is_digit(s[i])) ++i;
  return i;
}

// The length of the number at the start of s (sign, digits, fraction, exponent), or 0.
std::size_t number_length(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t int_start = i;
  i = skip_digits(s, i);
  const bool int_digits = i > int_start;
  if (i < s.size() && s[i] == '.') {
    const std::size_t frac_end = skip_digits(s, i + 1);
    // A point needs a digit on at least one side: "4." and ".5" are numbers, "." and "-.e3" are
    // not.
    if (!int_digits && frac_end == i + 1) return 0;
    i = frac_end;
  } else if (!int_digits) {
    return 0;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t exp_end = skip_digits(s, j);
    // The exponent counts only when digits follow it. "1e5Pa" has length 3 and leaves "Pa", while
    // "2e m" has length 1 and leaves "e m" as the unit.
    if (exp_end > j) i = exp_end;
  }
  return i;
}

std::optional<double> read_decimal(std::string_view number) {
  // number_length accepts a leading plus, which is removed before the conversion; a minus stays
  // because it changes the value.
  if (!number.empty() && number[0] == '+') number.remove_prefix(1);
  return json::number_to_f64(number);
}

}  // namespace

std::optional<Quantity> read_input_quantity(const InputValue& value, std::string_view default_unit) {
  if (const auto* i = std::get_if<std::int64_t>(&value.v))
    return Quantity{static_cast<double>(*i), std::string(default_unit)};
  if (const auto* d = std::get_if<double>(&value.v)) return Quantity{*d, std::string(default_unit)};
  const auto* s = std::get_if<std::string>(&value.v);
  // What remains is a JSON value, refused even when it holds a plain number such as 4.
  if (!s) return std::nullopt;

  std::string_view rest = *s;
  std::size_t i = 0;
  while (i < rest.size()) {
    std::size_t next = i;
    // Blanks are tested by code point, not by byte, so wide Unicode spaces are skipped too. i
    // takes over next only after a blank, which leaves it on the first byte of the number.
    if (!text::is_white_space(text::next_code_point(rest, next))) break;
    i = next;
  }
  rest.remove_prefix(i);
  const std::size_t length = number_length(rest);
  if (length == 0) return std::nullopt;
  const std::optional<double> number = read_decimal(rest.substr(0, length));
  if (!number) return std::nullopt;
  // Everything after the number is taken as the unit without checking it; read_kind_quantity
  // parses it later. A blank remainder means default_unit, so "7" with default "m" reads as 7 m.
  const std::string_view unit = text::trim(rest.substr(length));
  return Quantity{*number, std::string(unit.empty() ? default_unit : unit)};
}

std::variant<KindQuantity, Answer> read_kind_quantity(const InputValue& value, const QuantityKind& kind,
                                                      std::string_view input_name) {
  // A bare number is taken to be in the kind's own unit.
  std::optional<Quantity> q = read_input_quantity(value, kind.unit);
  if (!q) return cannot_read_answer(value, kind, input_name);
  const UnitResult unit = parse_unit_expr(q->unit);
  if (!unit.ok()) return cannot_read_answer(value, kind, input_name);
  // Units are compared by dimension, so any unit of the right dimension passes and is converted
  // below.
  if (unit.unit->dims != kind.dim)
    return error_answer("INVALID_INPUT", std::string(input_name) + " is a " + underscores_as_blanks(kind.name) +
                                             ": its unit must be like " + kind.unit + ", not '" + q->unit + "'.");
  // With factor 1 and offset 273.15, a value of 20 becomes 293.15 for an ordinary kind but stays
  // 20 for a difference, where the offset cancels out.
  const double si = q->value * unit.unit->factor + (kind.difference ? 0.0 : unit.unit->offset);
  return KindQuantity{si, std::move(*q)};
}

std::string underscores_as_blanks(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '_') c = ' ';
  return out;
}

// ---------------------------------------------------------------------------------------------
// [2] Answers from records

Answer invalid_input_answer(const Procedure& procedure, std::vector<SiValue> pairs, std::string_view text) {
  // A full stop is added whatever the text ends with, so callers pass the text without one.
  Answer a = error_answer("INVALID_INPUT", procedure.name + ": " + std::string(text) + ".");
  a.solved_for = procedure.primary;
  a.si = std::move(pairs);
  return a;
}

Answer cannot_read_answer(const InputValue& value, const QuantityKind& kind, std::string_view input_name) {
  return error_answer("INVALID_INPUT", "cannot read " + std::string(input_name) + "=" + input_repr(value) +
                                           ": give a number and a unit of " + underscores_as_blanks(kind.name) +
                                           " (e.g. '3 " + kind.unit + "').");
}

std::string output_unit(const Pack& pack, std::string_view kind) {
  // Tested before the pack is searched, so a pack entry called "number" cannot give plain numbers
  // a unit.
  if (kind == "number") return {};
  const QuantityKind* k = find_kind(pack, kind);
  return k ? k->unit : std::string();
}

namespace {

// The pointer leads into procedure.outputs and is valid only while that vector is unchanged.
const ProcedureOutput* declared_output(const Procedure& procedure, std::string_view symbol) {
  for (const ProcedureOutput& o : procedure.outputs)
    if (o.symbol == symbol) return &o;
  return nullptr;
}

// A finite number, read from the JSON text the procedure produced.
std::optional<double> finite_number(const json::Value& v) {
  const std::optional<double> d = v.to_f64();
  // A number too large for a double, such as 1e999, reads as infinity and is refused here.
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return d;
}

constexpr double kResidualLimit = 1e-9;

}  // namespace

std::vector<ValueRow> procedure_outputs_answer(std::vector<std::pair<std::string, json::Value>> outputs,
                                               const Procedure& procedure, const Pack& pack) {
  std::vector<ValueRow> rows;
  rows.reserve(outputs.size());
  for (auto& [symbol, value] : outputs) {
    // The lookup has to come before the row is built, because symbol is moved into it. An output
    // the procedure does not declare is kept with an empty unit.
    const ProcedureOutput* declared = declared_output(procedure, symbol);
    std::string unit = declared ? output_unit(pack, declared->kind) : std::string();
    rows.push_back(ValueRow{std::move(symbol), std::move(value), std::move(unit)});
  }
  return rows;
}

Answer build_answer(const Procedure& procedure, std::vector<ValueRow> rows, double residual,
                    std::vector<SiValue> pairs, const std::vector<std::string>& numeric_order,
                    const SymbolValues& numeric_values, const InputTexts& texts, const Pack& pack) {
  const ProcedureOutput* primary = declared_output(procedure, procedure.primary);
  std::optional<double> candidate;
  for (const ValueRow& r : rows) {
    if (r.name != procedure.primary) continue;
    candidate = finite_number(r.value);
    // The first row with the primary name decides, even if its value is not a finite number. The
    // candidate is read here because rows is moved away further down.
    break;
  }
  // The limit itself passes. A NaN residual compares false and so counts as a failed check.
  const bool passed = residual <= kResidualLimit;

  Answer a;
  a.outcome = passed ? "SOLVED" : "INTERNAL_ERROR";
  if (!passed) a.message = std::string(kFailedCheckMessage);
  // The candidate may be empty on a passed check: the outcome is then "SOLVED" with no single
  // value, and the rows carry the result.
  if (passed) a.value = candidate;
  a.unit = output_unit(pack, primary ? std::string_view(primary->kind) : std::string_view());
  a.solved_for = procedure.primary;
  a.target = procedure.primary;
  a.si = std::move(pairs);
  if (passed) a.values = std::move(rows);
  // The phrase comes from the first declared output, which need not be the primary one.
  a.phrase = procedure.outputs.empty() ? std::string() : procedure.outputs.front().meaning;
  a.name = procedure.name;
  a.equation = procedure.method;
  a.assumptions = procedure.assumptions;

  // Numeric rows follow the order the caller gives, not the order of the value map. A symbol
  // without a value breaks the caller's contract and panics.
  for (const std::string& symbol : numeric_order) {
    const auto it = numeric_values.find(symbol);
    if (it == numeric_values.end()) panic("no entry found for key");
    const ProcedureInput* declared = declared_input(procedure, symbol);
    a.input_table.push_back(
        InputRow{symbol, declared ? output_unit(pack, declared->kind) : std::string(), it->second, {}});
  }
  // NaN marks a row that carries text instead of a number.
  const double no_number = std::nan("");
  // Declared texts come first, in the procedure's order.
  for (const ProcedureInput& input : procedure.inputs) {
    const auto it = texts.find(input.symbol);
    if (it != texts.end()) a.input_table.push_back(InputRow{input.symbol, {}, no_number, it->second});
  }
  // Texts of undeclared symbols follow in the map's byte order; the test skips those already
  // listed above.
  for (const auto& [symbol, text] : texts)
    if (!declared_input(procedure, symbol)) a.input_table.push_back(InputRow{symbol, {}, no_number, text});
  return a;
}

}  // namespace tq
