// The native-procedure hook: the table of the thirteen procedures (key, inputs in call order,
// body, check), the dispatch by key, and the one result check that every result passes.
#include "procedures.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "float_text.h"
#include "json.h"
#include "procedure_bodies.h"
#include "procedure_values.h"
#include "py_convert.h"

namespace tq {

namespace {

using procedure_values::str_dict;

// Largest residual that counts as a pass. Going over it doesn't by itself withhold the outputs:
// check_procedure_result then looks for inputs outside the working range and, if it finds none,
// still returns the outputs with the measured residual.
constexpr double kResidualLimit = 1e-9;

// [1] Diagnostics ----------------------------------------------------------------------------------

// Looked up afresh each time: a diagnostic is due only while the variable exists, whatever its value.
bool debugging() { return std::getenv("TQ_DEBUG") != nullptr; }

// Text and newline are joined first so that the whole line goes out in one write call.
void debug_line(const std::string& text) {
  const std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// For the three kinds excluded here error_diagnostic prints the bare kind name, even if the error
// object holds a message.
bool kind_has_message(PyErrorKind kind) {
  return kind != PyErrorKind::ZeroDivision && kind != PyErrorKind::Overflow && kind != PyErrorKind::Index;
}

void append_hex_escape(std::string& out, unsigned code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\u{%x}", code);
  out += buffer;
}

// Works byte by byte on UTF-8 text: quotes, backslashes and control characters are escaped, and
// other multi-byte characters pass through unchanged because their bytes are copied one at a time.
std::string quote_diagnostic(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and would
    // pass the test for values below 0x20.
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      // Inside the switch, continue moves on to the next byte of the loop, so a character escaped
      // here skips the tests below.
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7f) {
      append_hex_escape(out, c);
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      // U+0080 to U+009F, the second block of control characters.
      append_hex_escape(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

// [2] The table of procedures -------------------------------------------------------------------------

using Body = PyResult<PyValue> (*)(std::span<const PyValue> args);
using Check = NativeOutcome (*)(PyResult<PyValue> result, const CoercedInputs& inputs);

// One row of the table. Body and check are plain function pointers, so a lambda used in a row must
// not capture anything.
struct NativeProcedure {
  std::string_view key;
  std::array<std::string_view, 6> inputs;  // in fetch and call order; the rest empty
  // Tells how many slots of inputs are in use. It must cover every index the body reads, since the
  // body gets a span of exactly this many arguments and indexing a span is not bounds-checked.
  std::size_t input_count;
  Body body;
  Check check;
};

// The only body that needs a wrapper of its own: the check accepts nothing but a dict, so a bare
// number would end as NotHandled.
PyResult<PyValue> saturation_vapour_pressure_outputs(std::span<const PyValue> a) {
  // The body gives the bare number, which other procedures use; the hook names it.
  TQ_LET(p_sat, compute_saturation_vapour_pressure(a[0]));
  return str_dict({{"p_sat", p_sat}});
}

// This wrapper and those that follow each bind one residual function to the shared check. That
// gives them all the Check signature, so a table row can store them and the dispatcher needs no
// knowledge of residuals.
NativeOutcome check_lmtd(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, lmtd_residual);
}
NativeOutcome check_equivalence_ratio(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, equivalence_ratio_residual);
}
NativeOutcome check_gnielinski_nusselt(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, gnielinski_nusselt_residual);
}
NativeOutcome check_pin_fin_efficiency(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, pin_fin_efficiency_residual);
}
NativeOutcome check_hx_effectiveness_ntu(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, hx_effectiveness_ntu_residual);
}
NativeOutcome check_wet_bulb_temperature(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, wet_bulb_temperature_residual);
}
NativeOutcome check_dew_point_temperature(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, dew_point_temperature_residual);
}
NativeOutcome check_colebrook_friction_factor(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, colebrook_friction_factor_residual);
}
NativeOutcome check_saturation_vapour_pressure(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, saturation_vapour_pressure_residual);
}
NativeOutcome check_churchill_bernstein_cylinder(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, churchill_bernstein_cylinder_residual);
}
NativeOutcome check_churchill_chu_vertical_plate(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, churchill_chu_vertical_plate_residual);
}
NativeOutcome check_stoichiometric_air_fuel_ratio(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, stoichiometric_air_fuel_ratio_residual);
}
NativeOutcome check_humidity_ratio_from_relative_humidity(PyResult<PyValue> r, const CoercedInputs& in) {
  return check_procedure_result(std::move(r), in, humidity_ratio_from_relative_humidity_residual);
}

// In each row the order of the input names must agree with the a[0], a[1], ... of its body: the
// names decide which value lands in which position, and swapping two of them would feed the
// formula wrong numbers without any error here.
const std::array<NativeProcedure, 13>& native_procedures() {
  // Built once, on the first call, and kept until the program ends, so pointers into it stay
  // valid.
  static const std::array<NativeProcedure, 13> table{{
      {"lmtd", {"Th_in", "Th_out", "Tc_in", "Tc_out", "arrangement"}, 5,
       [](std::span<const PyValue> a) { return compute_lmtd(a[0], a[1], a[2], a[3], a[4]); }, check_lmtd},
      {"equivalence_ratio", {"fuel", "afr"}, 2,
       [](std::span<const PyValue> a) { return compute_equivalence_ratio(a[0], a[1]); }, check_equivalence_ratio},
      {"gnielinski_nusselt", {"Re", "Pr", "f"}, 3,
       [](std::span<const PyValue> a) { return compute_gnielinski_nusselt(a[0], a[1], a[2]); },
       check_gnielinski_nusselt},
      {"pin_fin_efficiency", {"h", "k", "D", "L"}, 4,
       [](std::span<const PyValue> a) { return compute_pin_fin_efficiency(a[0], a[1], a[2], a[3]); },
       check_pin_fin_efficiency},
      {"hx_effectiveness_ntu", {"C_hot", "C_cold", "UA", "Th_in", "Tc_in", "arrangement"}, 6,
       [](std::span<const PyValue> a) { return compute_hx_effectiveness_ntu(a[0], a[1], a[2], a[3], a[4], a[5]); },
       check_hx_effectiveness_ntu},
      {"wet_bulb_temperature", {"T", "RH", "P"}, 3,
       [](std::span<const PyValue> a) { return compute_wet_bulb_temperature(a[0], a[1], a[2]); },
       check_wet_bulb_temperature},
      {"dew_point_temperature", {"T", "RH"}, 2,
       [](std::span<const PyValue> a) { return compute_dew_point_temperature(a[0], a[1]); },
       check_dew_point_temperature},
      {"colebrook_friction_factor", {"Re", "eD"}, 2,
       [](std::span<const PyValue> a) { return compute_colebrook_friction_factor(a[0], a[1]); },
       check_colebrook_friction_factor},
      {"saturation_vapour_pressure", {"T"}, 1, saturation_vapour_pressure_outputs, check_saturation_vapour_pressure},
      {"churchill_bernstein_cylinder", {"Re", "Pr"}, 2,
       [](std::span<const PyValue> a) { return compute_churchill_bernstein_cylinder(a[0], a[1]); },
       check_churchill_bernstein_cylinder},
      {"churchill_chu_vertical_plate", {"Ra", "Pr"}, 2,
       [](std::span<const PyValue> a) { return compute_churchill_chu_vertical_plate(a[0], a[1]); },
       check_churchill_chu_vertical_plate},
      {"stoichiometric_air_fuel_ratio", {"fuel"}, 1,
       [](std::span<const PyValue> a) { return compute_stoichiometric_air_fuel_ratio(a[0]); },
       check_stoichiometric_air_fuel_ratio},
      {"humidity_ratio_from_relative_humidity", {"T", "RH", "P"}, 3,
       [](std::span<const PyValue> a) { return compute_humidity_ratio_from_relative_humidity(a[0], a[1], a[2]); },
       check_humidity_ratio_from_relative_humidity},
  }};
  return table;
}

// Exact key match; string_view equality compares lengths before bytes.
const NativeProcedure* find_native_procedure(std::string_view key) {
  // Iterates by reference, so the address returned is that of the row in the static table and not
  // of a copy.
  for (const NativeProcedure& p : native_procedures())
    if (p.key == key) return &p;
  return nullptr;
}

// The result points into the caller's container and is usable only while that is alive and the
// entry stays in it. Null means that the input was not supplied.
const CoercedInput* find_input(const CoercedInputs& inputs, std::string_view symbol) {
  const auto it = inputs.find(std::string(symbol));
  return it == inputs.end() ? nullptr : &it->second;
}

// Residual functions look their inputs up by name, while bodies take them by position; this builds
// the named form. It carries every supplied input, including ones that the procedure doesn't list.
PyValue inputs_dict(const CoercedInputs& inputs) {
  std::vector<PyPair> pairs;
  pairs.reserve(inputs.size());
  for (const auto& [symbol, value] : inputs) pairs.push_back({new_py_str(symbol), input_to_py(value)});
  return new_py_dict(std::move(pairs));
}

// Call this only after checking that outputs is a dict, because the result of read_pairs is
// dereferenced without a test. The pairs keep their order.
std::vector<std::pair<std::string, json::Value>> output_list(const PyValue& outputs) {
  std::vector<std::pair<std::string, json::Value>> list;
  for (const PyPair& p : *read_pairs(outputs)) list.emplace_back(py_str(p.key), py_to_json(p.value));
  return list;
}

// [3] Inputs beyond the arithmetic -------------------------------------------------------------------

// The formulas are written for inputs of everyday physical sizes. Far outside these magnitudes
// (SI units) their double arithmetic overflows, divides by a zero that underflowed, or cancels
// every digit that the check needs; a computation that fails there is the input's doing.
constexpr double kSmallestMagnitude = 1e-15;
// Both limits are inclusive, and both are spelled out again in the refusal text below, which has
// to change with them.
constexpr double kLargestMagnitude = 1e15;

// The first comparison is negated so that NaN, which compares false with everything, counts as
// beyond. Thus 1e20, 1e-20 and NaN are beyond, while -5 and exactly 0 are not.
bool beyond_arithmetic(double x) {
  const double size = std::fabs(x);
  return !(size <= kLargestMagnitude) || (size != 0 && size < kSmallestMagnitude);
}

// Finite values take the JSON number form, which has no spelling for NaN or infinity;
// residual_text supplies those.
std::string number_text(double x) { return std::isfinite(x) ? json::format_f64(x) : residual_text(x); }

// "C_hot = 1e+20 is outside ...", naming every number input beyond the range; none when there is no
// such input, and the failure is the procedure's own.
std::optional<NativeOutcome> refuse_inputs_beyond_arithmetic(const CoercedInputs& inputs) {
  std::vector<std::string> named;
  for (const auto& [symbol, input] : inputs) {
    // get_if gives null for an input that holds no number, such as a fuel name, so only numbers
    // are judged.
    const auto* number = std::get_if<CoercedInput::Number>(&input.value);
    if (number && beyond_arithmetic(number->value)) named.push_back(symbol + " = " + number_text(number->value));
  }
  if (named.empty()) return std::nullopt;
  std::string list;
  // The separator goes before each item: one name stands alone, two read "A and B", three read "A,
  // B and C".
  for (std::size_t i = 0; i < named.size(); ++i)
    list += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
  return NativeOutcome{NativeOutcome::Refused{
      list + (named.size() == 1 ? " is" : " are") +
      " outside the range this computation can work in (sizes from 1e-15 to 1e15 in SI units, or 0)"}};
}

// Only top-level numbers are judged; other values are passed over. A number that has no double
// form counts as not finite.
bool all_outputs_finite(const std::vector<std::pair<std::string, json::Value>>& outputs) {
  for (const auto& [symbol, value] : outputs) {
    if (!value.is_number()) continue;
    const std::optional<double> d = value.to_f64();
    if (!d || !std::isfinite(*d)) return false;
  }
  return true;
}

}  // namespace

// [4] Dispatch and the result check ----------------------------------------------------------------------

std::string error_diagnostic(const PyError& error) {
  std::string text(py_error_kind_name(error.kind));
  if (kind_has_message(error.kind)) text += "(" + quote_diagnostic(error.message) + ")";
  return text;
}

std::string residual_text(double residual) {
  // NaN and the infinities have no decimal digits, so they must be dealt with before the digits
  // are asked for.
  if (std::isnan(residual)) return "NaN";
  if (std::isinf(residual)) return residual < 0 ? "-inf" : "inf";
  const ShortestDecimal s = shortest_decimal(residual);
  const auto count = static_cast<int>(s.digits.size());
  std::string text = s.negative ? "-" : "";
  // The exponent belongs to the first digit, which gives three layouts. With digits 15, exponent 3
  // needs 3 - 2 + 1 = 2 zeros appended and gives 1500; exponent 0 puts the point after the first
  // digit, 1.5; exponent -3 puts 2 zeros after the point, 0.0015.
  if (s.exponent >= count - 1) {
    text += s.digits + std::string(static_cast<std::size_t>(s.exponent - count + 1), '0');
  } else if (s.exponent >= 0) {
    text += s.digits.substr(0, static_cast<std::size_t>(s.exponent + 1)) + "." +
            s.digits.substr(static_cast<std::size_t>(s.exponent + 1));
  } else {
    text += "0." + std::string(static_cast<std::size_t>(-s.exponent - 1), '0') + s.digits;
  }
  return text;
}

// Failed computations are sorted first, then dicts are measured. The order of the tests decides
// who is blamed: a procedure's own refusal, then inputs out of range, then the procedure itself.
NativeOutcome check_procedure_result(PyResult<PyValue> result, const CoercedInputs& inputs, ResidualFn residual) {
  if (!result.ok()) {
    const PyError& error = result.error();
    // The maths module's own refusal says nothing of the inputs: past the range it is theirs.
    const bool maths_refused = error.kind == PyErrorKind::Value && error.message == "math domain error";
    // A Value error raised with a message of the procedure's own already explains the refusal, so
    // it wins over the range message.
    if (error.kind == PyErrorKind::Value && !maths_refused) return {NativeOutcome::Refused{error.message}};
    if (std::optional<NativeOutcome> refusal = refuse_inputs_beyond_arithmetic(inputs)) return std::move(*refusal);
    // Reached only when every number input is within range, so the maths module's text is the best
    // explanation left.
    if (maths_refused) return {NativeOutcome::Refused{error.message}};
    // What remains, for example a division by zero with ordinary inputs, is not reported to the
    // caller as a refusal; its details appear only in the diagnostics.
    if (debugging()) debug_line("internal error: " + error_diagnostic(error));
    return {NativeOutcome::NotHandled{}};
  }
  const PyValue& outputs = result.value();
  if (!outputs.is(PyKind::Dict)) return {NativeOutcome::NotHandled{}};
  std::vector<std::pair<std::string, json::Value>> list = output_list(outputs);

  // Stays NaN if no residual can be computed, and NaN fails the limit test below just as a large
  // residual does.
  double measured = std::numeric_limits<double>::quiet_NaN();
  PyResult<PyValue> r = residual(inputs_dict(inputs), outputs);
  // Passing the residual's error on lets one branch handle both a residual that failed and one
  // that is not convertible to a number.
  PyResult<double> number = r.ok() ? py_to_float(r.value()) : PyResult<double>(r.error());
  if (number.ok()) {
    measured = number.value();
  } else if (debugging()) {
    debug_line("check error: " + error_diagnostic(number.error()));
  }
  // An infinite output can come with a small residual, so it is tested separately. If the inputs
  // are all in range, the outputs go through: a residual of 2e-9 is logged while debugging and
  // returned for the caller to judge.
  if (!(measured <= kResidualLimit) || !all_outputs_finite(list))
    if (std::optional<NativeOutcome> refusal = refuse_inputs_beyond_arithmetic(inputs)) return std::move(*refusal);
  if (!(measured <= kResidualLimit) && debugging()) debug_line("check failed: residual " + residual_text(measured));
  return {NativeOutcome::Outputs{std::move(list), measured}};
}

NativeOutcome run_native_procedure(std::string_view key, const CoercedInputs& inputs) {
  const NativeProcedure* procedure = find_native_procedure(key);
  if (procedure == nullptr) return {NativeOutcome::NotHandled{}};
  std::vector<PyValue> args;
  args.reserve(procedure->input_count);
  // Collects the arguments in table order, whatever order the inputs came in. One missing input
  // ends the call before the body runs; surplus inputs do not reach the body, but the check still
  // sees them.
  for (std::size_t i = 0; i < procedure->input_count; ++i) {
    const CoercedInput* input = find_input(inputs, procedure->inputs[i]);
    if (input == nullptr) return {NativeOutcome::NotHandled{}};
    args.push_back(input_to_py(*input));
  }
  // The body's result goes to the check even when it is an error, since that is where errors
  // become outcomes.
  return procedure->check(procedure->body(args), inputs);
}

}  // namespace tq
