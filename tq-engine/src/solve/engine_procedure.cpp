// The procedure branch of the solve core: every given input checked against its declaration and
// converted, required inputs and conditions tested, then the subject's native hook or the
// outputs' own expressions compute, and the result is assembled with its residual.
//
// [1] Plain numbers  [2] Reading the inputs  [3] Conditions  [4] Computing  [5] solve_procedure
#include <cmath>
#include <limits>

#include "coerce.h"
#include "engine.h"
#include "engine_checks.h"
#include "engine_messages.h"
#include "lib.h"
#include "text.h"

namespace tq {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------------------
// [1] Plain numbers

std::optional<double> read_float_side(std::string_view s) {
  // The parser returns either a double or some other alternative. Whatever the other one says is
  // dropped, so callers learn only that the text is no number.
  const auto parsed = parse_float_literal(s);
  if (const double* d = std::get_if<double>(&parsed)) return *d;
  return std::nullopt;
}

// Whitespace anywhere is dropped ("2 5" is 25); "3/4" is a quotient; words are not numbers.
std::optional<double> read_plain_number_text(std::string_view given) {
  std::string s;
  bool letters = false;
  for (std::size_t i = 0; i < given.size();) {
    const std::size_t start = i;
    // next_code_point moves i past the character, which is why the loop header has no increment
    // and start has to be saved first to copy the character's bytes.
    const char32_t cp = text::next_code_point(given, i);
    if (text::is_white_space(cp)) continue;
    // The letter e is let through for exponents such as "1e5". Any other letter marks the text as
    // words, so it is refused below even if the float parser would accept it.
    if (cp != 'e' && cp != 'E' && text::is_alphabetic(cp)) letters = true;
    s.append(given.substr(start, i - start));
  }
  // The split is at the first slash. "3/4" reads 3 and 4 and gives 0.75, while a side that does
  // not parse or a zero denominator gives nothing.
  if (const std::size_t slash = s.find('/'); slash != std::string::npos) {
    const std::optional<double> num = read_float_side(std::string_view(s).substr(0, slash));
    const std::optional<double> den = read_float_side(std::string_view(s).substr(slash + 1));
    if (!num || !den || *den == 0) return std::nullopt;
    return *num / *den;
  }
  // Reached only without a slash. Text that was all white space has become empty by now and is
  // refused here too.
  if (letters || s.empty()) return std::nullopt;
  return read_float_side(s);
}

std::optional<double> read_plain_number(const InputValue& value) {
  // The alternatives are tried in turn, and the last line takes the value to be JSON: std::get
  // throws if it is anything else. A JSON true counts as 1 and false as 0, and other JSON gives
  // nothing. Integers beyond 2^53 may be rounded by the conversion to double.
  if (const auto* i = std::get_if<std::int64_t>(&value.v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&value.v)) return *d;
  if (const auto* s = std::get_if<std::string>(&value.v)) return read_plain_number_text(*s);
  if (const bool* b = std::get<json::Value>(value.v).as_bool()) return *b ? 1.0 : 0.0;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// [2] Reading the inputs

struct ProcedureCall {
  // Collects what was read before anything is computed. Each accepted input lands in coerced,
  // which missing_required tests. Only inputs read as numbers reach numbers, which conditions and
  // expressions use.
  SymbolValues numbers;                   // SI values of the numeric inputs
  std::vector<std::string> numeric_order;  // first arrival order
  InputTexts texts;                       // choices and free texts
  CoercedInputs coerced;                  // what the native hook receives

  void set_number(const std::string& symbol, double si) {
    // The test must come before the insertion, or the symbol would already be present and never be
    // listed. Setting a symbol again replaces its value but keeps its first position.
    if (numbers.find(symbol) == numbers.end()) numeric_order.push_back(symbol);
    numbers.insert_or_assign(symbol, si);
    coerced.insert_or_assign(symbol, CoercedInput{CoercedInput::Number{si}});
  }

  std::vector<SiValue> pairs() const {
    std::vector<SiValue> out;
    out.reserve(numeric_order.size());
    // at() throws for an unknown symbol. That cannot happen as long as set_number is the only
    // place that fills both numeric_order and numbers.
    for (const std::string& s : numeric_order) out.push_back({s, numbers.at(s)});
    return out;
  }
};

Answer invalid(std::string message) { return error_answer("INVALID_INPUT", std::move(message)); }

std::optional<Answer> coerce_input(const ProcedureInput& input, const std::string& name, const InputValue& value,
                                   ProcedureCall& call) {
  // An empty result means success here and in the other readers, and an Answer is a refusal to
  // hand straight back. The coercion's own message is preferred to the general "expected a ..."
  // text.
  CoerceResult r = coerce_inputs(input, value);
  if (!r.ok()) {
    if (r.failure.message) return invalid(*r.failure.message + ".");
    return invalid(name + ": expected a " + input.type + ", got " + input_repr(value) + ".");
  }
  // The text has to be copied before the next statement moves the coerced value away.
  if (const auto* t = std::get_if<CoercedInput::Text>(&r.value->value))
    call.texts.insert_or_assign(input.symbol, t->value);
  call.coerced.insert_or_assign(input.symbol, std::move(*r.value));
  return std::nullopt;
}

std::optional<Answer> read_number_input(const Pack& pack, const ProcedureInput& input, const std::string& name,
                                        const InputValue& value, ProcedureCall& call) {
  // A kind of "number", or one that find_kind does not find in the pack, is read as a bare number
  // with no unit conversion. Any other kind goes through read_kind_quantity, which yields an SI
  // value.
  const QuantityKind* kind = input.kind == "number" ? nullptr : find_kind(pack, input.kind);
  if (!kind) {
    const std::optional<double> number = read_plain_number(value);
    if (!number) return invalid(name + "=" + input_repr(value) + " is not a number.");
    call.set_number(input.symbol, *number);
    return std::nullopt;
  }
  std::variant<KindQuantity, Answer> read = read_kind_quantity(value, *kind, name);
  if (Answer* refusal = std::get_if<Answer>(&read)) return std::move(*refusal);
  call.set_number(input.symbol, std::get<KindQuantity>(read).si);
  return std::nullopt;
}

std::optional<Answer> read_procedure_input(const Procedure& p, const Pack& pack, const std::string& name,
                                           const InputValue& value, ProcedureCall& call) {
  // A name that is not declared is refused with the list of every input and its meaning, so the
  // caller can correct it in one step.
  const ProcedureInput* input = declared_input(p, name);
  if (!input) {
    std::string takes;
    for (std::size_t i = 0; i < p.inputs.size(); ++i) {
      if (i) takes += ", ";
      takes += p.inputs[i].symbol + " (" + p.inputs[i].meaning + ")";
    }
    return invalid("'" + name + "' is not an input of " + p.key + ". It takes: " + takes + ".");
  }
  // An input with no type counts as a number. Choices go through coercion for any procedure, and
  // other types only when a native hook will receive them, because run_expressions evaluates from
  // numbers alone.
  if (input->type.empty() || input->type == "number") return read_number_input(pack, *input, name, value, call);
  if (input->type == "choice" || p.native) return coerce_input(*input, name, value, call);
  return invalid(name + ": a " + input->type + " input is not supported by this build.");
}

std::optional<Answer> missing_required(const Procedure& p, const ProcedureCall& call) {
  std::string symbols, meanings;
  for (const ProcedureInput& i : p.inputs) {
    // Presence is tested in coerced, not in numbers, because both reading routes fill it. Testing
    // numbers would report a given choice as missing.
    if (!i.required || call.coerced.find(i.symbol) != call.coerced.end()) continue;
    // Symbols and meanings are built in step, so their order agrees: two missing inputs read "a, b
    // (first; second)".
    if (!symbols.empty()) {
      symbols += ", ";
      meanings += "; ";
    }
    symbols += i.symbol;
    meanings += i.meaning;
  }
  if (symbols.empty()) return std::nullopt;
  return error_answer("NEEDS_INPUT", p.key + " needs " + symbols + " (" + meanings + "). Example: " +
                                         p.structured_example + ".");
}

// ---------------------------------------------------------------------------------------------
// [3] Conditions

std::optional<std::string> input_refusal(const Procedure& p, const ProcedureCall& call) {
  for (const ProcedureInput& i : p.inputs) {
    if (i.kind != "integer") continue;
    const auto it = call.numbers.find(i.symbol);
    // Written as a negated equality so that NaN is refused as well, since it equals nothing. 2.5
    // fails against its truncation 2, 3.0 passes, and an input that was not given is skipped.
    if (it != call.numbers.end() && !(it->second == std::trunc(it->second))) return i.symbol + " must be a whole number";
  }
  // Only the first failing condition is reported, in declared order. Conditions see the numeric
  // inputs and not choices or texts.
  for (const ProcedureCondition& c : p.conditions)
    if (!condition_holds(c, call.numbers)) return condition_failure_text(c);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// [4] Computing

Answer run_native(const SubjectModel& model, const Procedure& p, ProcedureCall& call) {
  // A procedure marked native needs the hook of its subject. Without one, the fault lies in the
  // model and not in the inputs, hence the internal error.
  if (!model.procedures) return internal_error_answer();
  NativeOutcome outcome = model.procedures(p.key, call.coerced);
  // A refusal by the hook becomes an invalid input answer that still carries the values read. Any
  // outcome that is neither a refusal nor outputs is an internal error.
  if (auto* refused = std::get_if<NativeOutcome::Refused>(&outcome.v))
    return invalid_input_answer(p, call.pairs(), refused->message);
  auto* result = std::get_if<NativeOutcome::Outputs>(&outcome.v);
  if (!result) return internal_error_answer();
  // Only the outputs member is moved from, so result->residual can still be read in the next
  // statement.
  std::vector<ValueRow> rows = procedure_outputs_answer(std::move(result->outputs), p, model.pack);
  return build_answer(p, std::move(rows), result->residual, call.pairs(), call.numeric_order, call.numbers, call.texts,
                      model.pack);
}

// The largest relative mismatch of the procedure's equations at the computed outputs.
double equations_residual(const Procedure& p, const SymbolValues& values) {
  double worst = 0;
  for (const ProcedureEquation& e : p.equations) {
    const EvalResult l = eval_expr(e.lhs, values);
    const EvalResult r = eval_expr(e.rhs, values);
    // Starts at infinity, so an equation with a side that cannot be evaluated counts as the worst
    // mismatch instead of being passed over.
    double mismatch = std::numeric_limits<double>::infinity();
    if (l.ok() && r.ok()) {
      const Complex diff{l.value->re - r.value->re, l.value->im - r.value->im};
      // The floor of 1 in the divisor makes the measure relative for large sides and absolute for
      // small ones. Sides 100 and 101 give 1/201, about 0.005, while 0.001 and 0.002 give 0.001.
      mismatch = modulus(diff) / std::max(modulus(*l.value) + modulus(*r.value), 1.0);
    }
    if (mismatch > worst) worst = mismatch;
  }
  return worst;
}

Answer run_expressions(const SubjectModel& model, const Procedure& p, ProcedureCall& call) {
  std::vector<ValueRow> rows;
  // Kept apart from call.numbers, which stays the record of inputs. The outputs added here serve
  // only the residual below.
  SymbolValues with_outputs = call.numbers;
  for (const ProcedureOutput& o : p.outputs) {
    if (!o.expr) return internal_error_answer();
    // Evaluated from the inputs alone, so an output's expression cannot use an output computed
    // before it.
    const EvalResult r = eval_expr(*o.expr, call.numbers);
    if (!r.ok() || !std::isfinite(r.value->re) || !std::isfinite(r.value->im)) return internal_error_answer();
    const double re = r.value->re;
    // A tiny imaginary part is taken as rounding noise and dropped. With a real part of 5 the
    // limit is 5e-12, and with a real part of 0 it is 1e-12, so 1e-11 is then refused.
    if (std::fabs(r.value->im) > std::max(std::fabs(re), 1.0) * 1e-12)
      return invalid_input_answer(p, call.pairs(), o.symbol + " has no real value for these inputs");
    // Below the smallest normal double, a result may be zero in truth or have underflowed. The
    // logarithm of the magnitude tells them apart: a finite -319.4 is refused as "about 1e-320",
    // whereas a missing or infinite one lets the value through.
    if (std::fabs(re) < std::numeric_limits<double>::min()) {
      const std::optional<double> L = log10_magnitude(*o.expr, call.numbers);
      if (L && std::isfinite(*L) && *L < -307) {
        return invalid_input_answer(p, call.pairs(),
                                    "with these inputs, " + o.symbol + " comes out at about 1e" + power_of_ten_text(*L) +
                                        ", smaller than the smallest number this program can represent (about "
                                        "1e-308): it is effectively zero");
      }
    }
    // Turns negative zero into plain zero, since -0.0 also compares equal to 0.
    const double value = re == 0 ? 0.0 : re;
    rows.push_back(ValueRow{o.symbol, json::Value::from_f64(value), output_unit(model.pack, o.kind)});
    with_outputs.insert_or_assign(o.symbol, value);
  }
  // Has to wait until the loop is done, because an equation may refer to any of the outputs.
  const double residual = equations_residual(p, with_outputs);
  return build_answer(p, std::move(rows), residual, call.pairs(), call.numeric_order, call.numbers, call.texts,
                      model.pack);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [5] solve_procedure

Answer solve_procedure(const SubjectModel& model, std::string_view key, const SolveInputs& inputs,
                       std::optional<std::string_view>) {
  // The target argument is left unnamed and has no effect: a procedure computes the outputs it
  // declares.
  const Procedure* p = find_capability_record(model.pack.procedures, key);
  if (!p) return invalid("unknown capability '" + std::string(key) + "'");
  ProcedureCall call;
  // Inputs are read in the order of the container, and the first refusal ends the call, so later
  // inputs are not looked at.
  for (const auto& [name, value] : inputs)
    if (std::optional<Answer> refusal = read_procedure_input(*p, model.pack, name, value, call))
      return std::move(*refusal);
  // Missing inputs are reported before the conditions are tested, so an incomplete call is
  // answered with NEEDS_INPUT and an example.
  if (std::optional<Answer> refusal = missing_required(*p, call)) return std::move(*refusal);
  if (std::optional<std::string> refusal = input_refusal(*p, call)) return invalid_input_answer(*p, call.pairs(), *refusal);
  return p->native ? run_native(model, *p, call) : run_expressions(model, *p, call);
}

}  // namespace tq
