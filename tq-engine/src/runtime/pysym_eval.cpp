// Numeric value of a symbolic expression as a double, for conversions of symbolic values to
// floats: every failure (unknown symbol, domain, non-finite value) fails the whole evaluation.
#include <cmath>
#include <limits>

#include "pysym.h"

namespace tq {

// Copies q into the ExactRatio form that fraction_to_f64 takes, so the rounding to a double is
// left to that function.
double rational_to_f64(const Rational& q) {
  ExactRatio r;
  mpq_set(r.get(), q.get_mpq_t());
  return fraction_to_f64(r);
}

namespace {

using Value = std::optional<double>;

// Turns infinity and NaN into an empty result, which callers pass upwards as failure.
Value finite(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// Declared ahead because eval and eval_pow call each other.
Value eval(const SymExpr& x, const SymLookup& lookup);

// Returns the raw library result for functions with poles or overflow: Csc at 0 gives 1.0 / 0.0,
// an infinity, which eval then rejects through finite.
Value eval_func(SymFunc fn, double v) {
  switch (fn) {
    case SymFunc::Sin: return std::sin(v);
    case SymFunc::Cos: return std::cos(v);
    case SymFunc::Tan: return std::tan(v);
    case SymFunc::Sec: return 1.0 / std::cos(v);
    case SymFunc::Csc: return 1.0 / std::sin(v);
    case SymFunc::Cot: return std::cos(v) / std::sin(v);
    case SymFunc::Asin:
      // Outside [-1, 1] there is no real arcsine. An argument that rounding has pushed just above
      // 1 fails too; it is not clamped.
      if (std::fabs(v) > 1) return std::nullopt;
      return std::asin(v);
    case SymFunc::Acos:
      if (std::fabs(v) > 1) return std::nullopt;
      return std::acos(v);
    case SymFunc::Atan: return std::atan(v);
    case SymFunc::Sinh: return std::sinh(v);
    case SymFunc::Cosh: return std::cosh(v);
    case SymFunc::Tanh: return std::tanh(v);
    case SymFunc::Exp: return std::exp(v);
    case SymFunc::Log:
      if (v <= 0) return std::nullopt;
      return std::log(v);
    case SymFunc::Abs: return std::fabs(v);
  }
  return std::nullopt;
}

// Looks at the exponent as an exact rational before falling back to doubles, so whole numbers and
// 1/2 are recognised without rounding.
Value eval_pow(const SymExpr::Pow& pw, const SymLookup& lookup) {
  Value base = eval(*pw.base, lookup);
  if (!base) return std::nullopt;
  double b = *base;
  if (const Rational* e = sym_number_value(*pw.exp)) {
    if (e->get_den() == 1) {
      // Must come before the cast below, which would otherwise cut a large exponent down to a
      // different int.
      if (!mpz_fits_sint_p(e->get_num_mpz_t())) return std::nullopt;
      int n = static_cast<int>(e->get_num().get_si());
      if (n < 0 && b == 0) return std::nullopt;
      return std::pow(b, static_cast<double>(n));
    }
    if (*e == Rational(1, 2)) {
      if (b < 0) return std::nullopt;
      return std::sqrt(b);
    }
  }
  // Reached by exponents such as 2/3, pi or a symbol.
  Value exponent = eval(*pw.exp, lookup);
  if (!exponent) return std::nullopt;
  double e = *exponent;
  // A negative base has a real power here only for a whole exponent: (-8)**(1/3) fails rather than
  // giving -2.
  if (b < 0 && e != std::trunc(e)) return std::nullopt;
  if (b == 0 && e < 0) return std::nullopt;
  return finite(std::pow(b, e));
}

Value eval(const SymExpr& x, const SymLookup& lookup) {
  switch (x.kind()) {
    case SymKind::Number: return finite(rational_to_f64(x.as<SymExpr::Number>().value));
    case SymKind::Pi: return 3.141592653589793;
    case SymKind::E: return 2.718281828459045;
    case SymKind::Symbol: {
      // With an empty lookup, symbols count as unknown, so an expression that reaches one has no
      // value.
      Value v = lookup ? lookup(*x.as<SymExpr::Symbol>().name) : std::nullopt;
      if (!v) return std::nullopt;
      return finite(*v);
    }
    case SymKind::Add:
    case SymKind::Mul: {
      bool sum = x.is(SymKind::Add);
      double acc = sum ? 0.0 : 1.0;
      for (const SymExpr& item : sym_items(x)) {
        Value v = eval(item, lookup);
        if (!v) return std::nullopt;
        acc = sum ? acc + *v : acc * *v;
      }
      // One check after the loop is enough: once acc is infinite or NaN, further additions or
      // multiplications cannot make it finite again.
      return finite(acc);
    }
    case SymKind::Pow: return eval_pow(x.as<SymExpr::Pow>(), lookup);
    case SymKind::Func: {
      const auto& f = x.as<SymExpr::Func>();
      Value arg = eval(*f.arg, lookup);
      if (!arg) return std::nullopt;
      Value v = eval_func(f.fn, *arg);
      if (!v) return std::nullopt;
      return finite(*v);
    }
    case SymKind::ComplexInfinity:
    case SymKind::NaN: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> eval_sym_f64(const SymExpr& x, const SymLookup& lookup) {
  return eval(x, lookup);
}

}  // namespace tq
