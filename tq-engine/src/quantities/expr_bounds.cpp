// How far a computed value can be trusted: evaluation with a bound on the rounding error, and the
// decimal magnitude and sign of a tree even where its value overflows or underflows the doubles.
#include <cmath>

#include "expr.h"

namespace tq {

namespace {

// ---------------------------------------------------------------------------------------------
// [1] Error bounds

constexpr double kUnit = 2.220446049250313e-16;        // 2^-52, relative rounding of one step
constexpr double kCallUnit = 4.440892098500626e-16;    // 2^-51, rounding of a library function
// Used as a floor for divisors in the derivatives, so that a derivative at a singular point is
// huge but finite.
constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr double kLn10 = 2.302585092994046;

BoundedResult bounded_failure(std::string message) { return {std::nullopt, std::move(message)}; }
BoundedResult bounded(Complex value, double bound) { return {BoundedValue{value, bound}, {}}; }

// The value counts as rounded once, so 2 gets a bound of about 4.4e-16 and exact 0 gets 0. This
// covers the rounding of the stored double only, not any uncertainty of a measured input.
BoundedResult bounded_real(double v) { return bounded({v, 0}, std::fabs(v) * kUnit); }

// Besides the terms' own bounds, each term's modulus adds its share of rounding. Using the moduli
// and not the modulus of the total is what exposes cancellation: 1e16 + 1 - 1e16 gives 0 in
// doubles, with a bound of about 8.9.
BoundedResult bounded_sum(const ExprSum& sum, const SymbolValues& values) {
  Complex total{0, 0};
  double bounds = 0, moduli = 0;
  for (const ExprNode& term : sum.terms) {
    BoundedResult t = eval_with_error_bound(term, values);
    if (!t.ok()) return t;
    total.re = total.re + t.value->value.re;
    total.im = total.im + t.value->value.im;
    bounds = bounds + t.value->bound;
    moduli = moduli + modulus(t.value->value);
  }
  return bounded(total, bounds + moduli * kUnit);
}

// Every factor is evaluated before the bound is formed, because a zero factor's share needs the
// moduli of all the others.
BoundedResult bounded_product(const ExprProduct& product, const SymbolValues& values) {
  std::vector<BoundedValue> factors;
  factors.reserve(product.factors.size());
  for (const ExprNode& factor : product.factors) {
    BoundedResult f = eval_with_error_bound(factor, values);
    if (!f.ok()) return f;
    factors.push_back(*f.value);
  }
  Complex total{1, 0};
  for (const BoundedValue& f : factors) {
    const double a = total.re, b = total.im, c = f.value.re, d = f.value.im;
    // The same arithmetic as in eval_expr, including the real shortcut, so both evaluations agree
    // on the value.
    total = (b == 0 && d == 0) ? Complex{a * c, 0} : Complex{a * c - b * d, c * b + a * d};
  }
  // Relative errors add for non-zero factors; a zero factor contributes its absolute bound
  // scaled by the others.
  double relative = 0, absolute = 0;
  for (std::size_t k = 0; k < factors.size(); ++k) {
    const double m = modulus(factors[k].value);
    if (m > 0) {
      relative = relative + factors[k].bound / m;
      continue;
    }
    // A zero factor has no relative error. For 0 ± 0.1 times 5 the product is 0 and its bound 0.1
    // · 5 = 0.5.
    double others = 1;
    for (std::size_t j = 0; j < factors.size(); ++j)
      if (j != k) others = others * modulus(factors[j].value);
    absolute = absolute + factors[k].bound * others;
  }
  relative = relative + kUnit;
  // For 2 ± 0.02 times 3 ± 0.03 the relative errors add to 0.02, which on 6 gives a bound of 0.12.
  return bounded(total, absolute + relative * modulus(total));
}

BoundedResult bounded_power(const ExprPower& power, const SymbolValues& values) {
  BoundedResult base = eval_with_error_bound(*power.base, values);
  if (!base.ok()) return base;
  BoundedResult exponent = eval_with_error_bound(*power.exponent, values);
  if (!exponent.ok()) return exponent;
  const Complex b = base.value->value, x = exponent.value->value;
  const double h = base.value->bound, g = exponent.value->bound;
  const Complex v = complex_pow(b, x);
  const double mb = modulus(b), mv = modulus(v);
  // A negative power of a base that may be zero is unbounded.
  if (x.re < 0 && mb <= h) return bounded(v, HUGE_VAL);
  double bound = mv * kUnit;
  if (mb > 0) {
    // The first part is the exponent's error times |log| of the base, the second the relative
    // error of the base times the exponent. Dividing by mb is why a zero base is kept apart.
    bound = bound + (g * std::fabs(std::log(mb)) + (h * modulus(x)) / mb) * mv;
  } else if (h > 0) {
    // The computed base is 0 but the true one may be as large as h, so the power may reach h^x: 0
    // ± 0.01 squared gets about 1e-4.
    bound = bound + std::pow(h, std::fmax(x.re, 0));
  }
  return bounded(v, bound);
}

// The argument's bound d carried through the derivative of the function.
double propagated_bound(ExprFunction f, Complex z, double d, Complex value) {
  const double mf = modulus(value);
  switch (f) {
    // The derivative of tan is 1 + tan², taken from the value already computed.
    case ExprFunction::Tan: return d * (mf * mf + 1);
    case ExprFunction::Asin:
    case ExprFunction::Acos: {
      // The derivative grows without limit towards ±1, so the result is capped by sqrt(2d), about
      // how far asin moves when its argument moves by d from the end point. At 1 with d = 1e-16
      // the cap gives about 1.4e-8, where the derivative alone would give about 4.5e291.
      const double q = 1 / std::fmax(std::sqrt(std::fabs(1 - z.re * z.re)), kSmallestNormal);
      return std::fmin(d * q, std::sqrt(2 * d));
    }
    case ExprFunction::Atan: return d * (1 / (z.re * z.re + 1));
    case ExprFunction::Exp: return d * mf;
    // The derivative is exp(x), which is also the value plus 1. The larger of the two is used.
    case ExprFunction::Expm1: return d * std::fmax(mf + 1, std::exp(z.re));
    case ExprFunction::Log: return d * (1 / modulus(z));
    case ExprFunction::Log1p: return d * (1 / std::fmax(std::fabs(z.re + 1), kSmallestNormal));
    // cosh is the derivative of sinh and is at least as large as that of cosh, so it serves both.
    case ExprFunction::Sinh:
    case ExprFunction::Cosh: return d * std::cosh(z.re);
    case ExprFunction::LambertW0:
    case ExprFunction::LambertWMinus1: {
      // The derivative of W is 1 / ((W + 1)·exp(W)), which is singular at W = -1. As near asin's
      // end points a square root caps it: close to x = -1/e, W moves by about sqrt(2e·d).
      const double q =
          1 / std::fmax(std::fabs((value.re + 1) * std::exp(value.re)), kSmallestNormal);
      return std::fmin(d * q, std::sqrt(d * 5.43656365691809));  // 2e
    }
    // For real arguments the slope of these functions is at most 1 in size, so the bound passes
    // through unchanged.
    case ExprFunction::Sin:
    case ExprFunction::Cos:
    case ExprFunction::Abs:
    case ExprFunction::Tanh: return d;
  }
  return d;
}

BoundedResult bounded_call(const ExprNode& node, const ExprCall& call,
                           const SymbolValues& values) {
  if (call.arguments.empty()) {
    // Evaluated only for its message: eval_expr refuses a call without arguments.
    EvalResult refused = eval_expr(node, values);
    return bounded_failure(std::move(refused.error));
  }
  BoundedResult arg = eval_with_error_bound(call.arguments.front(), values);
  if (!arg.ok()) return arg;
  // The value comes from evaluating the whole node, not from applying the function to arg. That
  // keeps the special handling of the log of a power and gives the same value as eval_expr, at the
  // price of evaluating the argument twice.
  EvalResult f = eval_expr(node, values);
  if (!f.ok()) return bounded_failure(std::move(f.error));
  const double propagated =
      propagated_bound(call.function, arg.value->value, arg.value->bound, *f.value);
  return bounded(*f.value, propagated + modulus(*f.value) * kCallUnit);
}

// ---------------------------------------------------------------------------------------------
// [2] Magnitudes and signs

bool finite_real(const EvalResult& r) {
  return r.ok() && r.value->im == 0 && std::isfinite(r.value->re);
}

bool is_call_of(const ExprNode& node, ExprFunction f) {
  const auto* call = std::get_if<ExprCall>(&node.v);
  return call && call->function == f;
}

// The first argument, for calls that have one.
const ExprNode* first_argument(const ExprNode& node) {
  const auto* call = std::get_if<ExprCall>(&node.v);
  return call && !call->arguments.empty() ? &call->arguments.front() : nullptr;
}

// The direct value is used when it is finite and not zero. Otherwise the terms are compared by
// magnitude: exp(1000) + 5 overflows, but its terms lie at 434.29 and 0.70 decades, so the answer
// is 434.29.
std::optional<double> sum_magnitude(const ExprNode& node, const ExprSum& sum,
                                    const SymbolValues& values) {
  if (auto m = numeric_log10_magnitude(node, values)) return m;
  if (sum.terms.empty()) return std::nullopt;
  std::vector<double> magnitudes;
  for (const ExprNode& term : sum.terms) {
    auto m = log10_magnitude(term, values);
    // One term without a magnitude, such as an exact zero, leaves the whole sum without one.
    if (!m) return std::nullopt;
    magnitudes.push_back(*m);
  }
  double top = -HUGE_VAL;
  for (double m : magnitudes) top = std::fmax(top, m);
  double second = -HUGE_VAL;
  // Terms that tie for the top are counted, not entered as second, because equal magnitudes may
  // cancel, as in exp(1000) - exp(1000). In a sum of one term, second stays at -infinity and that
  // term decides.
  int at_top = 0;
  for (double m : magnitudes) {
    if (m == top) {
      ++at_top;
    } else if (m < top) {
      second = std::fmax(second, m);
    }
  }
  // A single term dominating by more than 17 decades decides the magnitude, even when the sum
  // cancels to zero or overflows.
  if (top - second > 17 && at_top == 1) return top;
  return std::nullopt;
}

// Zero would count as positive, so the caller excludes it first.
int sign_of(double v) { return v < 0 ? -1 : 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// [3] Public analyses

BoundedResult eval_with_error_bound(const ExprNode& node, const SymbolValues& values) {
  // Leaves are bounded from their stored doubles; the inner nodes recurse back into this function
  // through their helpers.
  if (const auto* n = std::get_if<ExprNumber>(&node.v)) return bounded_real(n->value);
  if (const auto* r = std::get_if<ExprRational>(&node.v)) return bounded_real(r->p / r->q);
  if (const auto* c = std::get_if<ExprComplex>(&node.v))
    return bounded({c->re, c->im}, std::hypot(c->re, c->im) * kUnit);
  if (const auto* s = std::get_if<ExprSymbol>(&node.v)) {
    auto it = values.find(s->name);
    if (it == values.end()) return bounded_failure("no value for " + s->name);
    return bounded_real(it->second);
  }
  if (const auto* sum = std::get_if<ExprSum>(&node.v)) return bounded_sum(*sum, values);
  if (const auto* product = std::get_if<ExprProduct>(&node.v))
    return bounded_product(*product, values);
  if (const auto* power = std::get_if<ExprPower>(&node.v)) return bounded_power(*power, values);
  // By now the seven other alternatives are ruled out, so std::get finds a call. A node type added
  // to the variant needs its own test above, or std::get throws here.
  return bounded_call(node, std::get<ExprCall>(node.v), values);
}

bool is_well_determined(const ExprNode& node, const SymbolValues& values) {
  BoundedResult r = eval_with_error_bound(node, values);
  if (!r.ok()) return false;
  const BoundedValue& b = *r.value;
  // Without this an infinite value with an infinite bound would pass the comparison below.
  if (!std::isfinite(b.value.re) || !std::isfinite(b.value.im) || !std::isfinite(b.bound))
    return false;
  const double m = modulus(b.value);
  // At half the modulus the value still has a certain order of magnitude. The sum 1e16 + 1 - 1e16,
  // with value 0 and a bound near 8.9, fails.
  if (b.bound <= m * 0.5) return true;
  return m == 0 && b.bound == 0;
}

std::optional<double> numeric_log10_magnitude(const ExprNode& node, const SymbolValues& values) {
  EvalResult r = eval_expr(node, values);
  if (!r.ok() || !std::isfinite(r.value->re) || !std::isfinite(r.value->im)) return std::nullopt;
  const double m = modulus(*r.value);
  // Zero has no logarithm, so an underflowed value gives nothing here and is left to the
  // structural analysis.
  if (!(m > 0)) return std::nullopt;
  return std::log10(m);
}

// Works on logarithms wherever the structure allows: products add, powers multiply, exp divides
// its argument by ln 10. Only sums and the remaining nodes need a value that fits a double.
std::optional<double> log10_magnitude(const ExprNode& node, const SymbolValues& values) {
  if (const auto* sum = std::get_if<ExprSum>(&node.v)) return sum_magnitude(node, *sum, values);
  if (const auto* product = std::get_if<ExprProduct>(&node.v)) {
    // For exp(1000) · exp(-1000) the doubles give infinity times 0, which is NaN, while the
    // magnitudes 434.29 and -434.29 add to 0.
    double total = 0;
    for (const ExprNode& factor : product->factors) {
      auto m = log10_magnitude(factor, values);
      if (!m) return std::nullopt;
      total = total + *m;
    }
    return total;
  }
  if (const auto* power = std::get_if<ExprPower>(&node.v)) {
    EvalResult y = eval_expr(*power->exponent, values);
    if (!finite_real(y)) return std::nullopt;
    auto m = log10_magnitude(*power->base, values);
    if (!m) return std::nullopt;
    // 10^400 overflows, but 400 · 1 is its magnitude. The rule needs a real exponent, since an
    // imaginary part would also change the modulus.
    return y.value->re * *m;
  }
  if (is_call_of(node, ExprFunction::Exp)) {
    if (const ExprNode* arg = first_argument(node)) {
      EvalResult x = eval_expr(*arg, values);
      if (!finite_real(x)) return std::nullopt;
      // The argument only has to fit a double itself: for 1000 this is 434.29.
      return x.value->re / kLn10;
    }
  }
  return numeric_log10_magnitude(node, values);
}

// Follows the same structure as log10_magnitude, so each rule applied there has its condition
// here. Nodes without a rule of their own must be well determined.
bool magnitude_is_reliable(const ExprNode& node, const SymbolValues& values) {
  if (const auto* sum = std::get_if<ExprSum>(&node.v)) {
    if (is_well_determined(node, values)) return true;
    // A sum that is not well determined still passes if it has a magnitude and each of its terms
    // is reliable, which covers a dominant term beyond the float range.
    if (!log10_magnitude(node, values)) return false;
    for (const ExprNode& term : sum->terms)
      if (!magnitude_is_reliable(term, values)) return false;
    return true;
  }
  if (const auto* product = std::get_if<ExprProduct>(&node.v)) {
    for (const ExprNode& factor : product->factors)
      if (!magnitude_is_reliable(factor, values)) return false;
    return true;
  }
  if (const auto* power = std::get_if<ExprPower>(&node.v)) {
    BoundedResult exponent = eval_with_error_bound(*power->exponent, values);
    if (!exponent.ok()) return false;
    const BoundedValue& e = *exponent.value;
    if (e.value.im != 0 || !std::isfinite(e.value.re)) return false;
    const double y = e.value.re, g = e.bound;
    // A base without a magnitude counts as 0 decades, which makes the last comparison hold and
    // leaves the verdict to the base's own reliability and a finite g.
    const double m = log10_magnitude(*power->base, values).value_or(0);
    if (!magnitude_is_reliable(*power->base, values) || !std::isfinite(g)) return false;
    // Half a decade of the power's decimal exponent, or a billionth of it when larger.
    return std::fmax(std::fabs(y * m) * 1e-9, 0.5) >= g * std::fabs(m);
  }
  if (is_call_of(node, ExprFunction::Exp)) {
    if (const ExprNode* arg = first_argument(node)) {
      BoundedResult r = eval_with_error_bound(*arg, values);
      if (!r.ok()) return false;
      const BoundedValue& a = *r.value;
      if (!std::isfinite(a.value.re) || !std::isfinite(a.bound) || a.value.im != 0) return false;
      // The same tolerance applied to the argument in decades: 1000 ± 1 is off by 0.43 and passes,
      // 1000 ± 2 is off by 0.87 and fails.
      return std::fmax(std::fabs(a.value.re / kLn10) * 1e-9, 0.5) >= a.bound / kLn10;
    }
  }
  return is_well_determined(node, values);
}

std::optional<int> sign_of_expr(const ExprNode& node, const SymbolValues& values) {
  // Zero, complex and non-finite values give no sign, because an underflowed or overflowed value
  // does not tell it reliably.
  auto evaluated_sign = [&]() -> std::optional<int> {
    EvalResult r = eval_expr(node, values);
    if (finite_real(r) && r.value->re != 0) return sign_of(r.value->re);
    return std::nullopt;
  };
  if (const auto* sum = std::get_if<ExprSum>(&node.v)) {
    if (auto s = evaluated_sign()) return s;
    auto total = log10_magnitude(node, values);
    if (!total) return std::nullopt;
    for (const ExprNode& term : sum->terms) {
      auto m = log10_magnitude(term, values);
      // Exact equality works for a dominant term because sum_magnitude returns that term's own
      // magnitude unchanged, and the same computation is repeated here. The sum then has the sign
      // of that term.
      if (m && *m == *total) return sign_of_expr(term, values);
    }
    return std::nullopt;
  }
  if (const auto* product = std::get_if<ExprProduct>(&node.v)) {
    // Signs multiply without the values: -2 · exp(1000) is -1 · 1, though the product overflows.
    // One factor without a sign, such as a zero, leaves the product without one.
    int sign = 1;
    for (const ExprNode& factor : product->factors) {
      auto s = sign_of_expr(factor, values);
      if (!s) return std::nullopt;
      sign *= *s;
    }
    return sign;
  }
  if (const auto* power = std::get_if<ExprPower>(&node.v)) {
    auto s = sign_of_expr(*power->base, values);
    if (!s) return std::nullopt;
    if (*s == 1) return 1;
    EvalResult y = eval_expr(*power->exponent, values);
    // A negative base has a real power only for a whole exponent: (-2)^3 is negative, (-2)^0.5 has
    // no sign.
    if (!finite_real(y) || y.value->re != std::trunc(y.value->re)) return std::nullopt;
    // fmod keeps the sign of its first operand, so an odd negative exponent gives -1; comparing
    // with 0 handles both signs.
    return std::fmod(y.value->re, 2) == 0 ? 1 : -1;
  }
  // Answered without evaluating, so exp(-1000), which is 0 as a double, still counts as positive.
  if (is_call_of(node, ExprFunction::Exp)) return 1;
  return evaluated_sign();
}

// Searches the whole tree and stops at the first hit. Numbers, rationals, complex constants and
// symbols have no children and end at the final false.
bool contains_log1p(const ExprNode& node) {
  if (const auto* sum = std::get_if<ExprSum>(&node.v)) {
    for (const ExprNode& t : sum->terms)
      if (contains_log1p(t)) return true;
    return false;
  }
  if (const auto* product = std::get_if<ExprProduct>(&node.v)) {
    for (const ExprNode& f : product->factors)
      if (contains_log1p(f)) return true;
    return false;
  }
  if (const auto* power = std::get_if<ExprPower>(&node.v))
    return contains_log1p(*power->base) || contains_log1p(*power->exponent);
  if (const auto* call = std::get_if<ExprCall>(&node.v)) {
    if (call->function == ExprFunction::Log1p) return true;
    // All arguments are searched, including those that evaluation does not read.
    for (const ExprNode& a : call->arguments)
      if (contains_log1p(a)) return true;
  }
  return false;
}

std::optional<TermSum> sum_terms_with_bound(const std::vector<ExprNode>& terms,
                                            const SymbolValues& values, std::string_view symbol,
                                            double x) {
  // The trial value goes into a copy, so the caller's map keeps its own value for the symbol,
  // which is replaced here if present and added if not.
  SymbolValues trial = values;
  trial.insert_or_assign(std::string(symbol), x);
  // An empty list gives a sum and a bound of 0.
  TermSum total;
  for (const ExprNode& term : terms) {
    BoundedResult r = eval_with_error_bound(term, trial);
    if (!r.ok()) return std::nullopt;
    const BoundedValue& b = *r.value;
    // Only the value is tested, so the returned bound may be infinite and the caller has to allow
    // for that.
    if (!std::isfinite(b.value.re) || b.value.im != 0) return std::nullopt;
    total.sum = total.sum + b.value.re;
    // Adds the terms' own bounds only; unlike bounded_sum it takes no extra share for rounding in
    // the additions.
    total.bound = total.bound + b.bound;
  }
  return total;
}

}  // namespace tq
