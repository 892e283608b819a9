// The math module: double kernels with Python's domain rules, gamma and lgamma by a Lanczos
// approximation with reflection (so results match Python's own to the last bit, not the C
// library's), logarithms of integers beyond the double range, and the module on runtime values.
#include "pymath.h"

#include <mpfr.h>

#include <array>
#include <cmath>
#include <limits>

namespace tq {

// [1] Constants

namespace {

using Kind = MathResult::Kind;

// The coefficients in kLanczosNum belong to this exact g, and the next constant is g - 0.5. None
// of them can be tuned alone.
constexpr double kLanczosG = 6.024680040776729583740234375;
constexpr double kLanczosGMinusHalf = 5.524680040776729583740234375;
constexpr double kLogPi = 1.1447298858494002;
constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kLog10Of2 = 0.3010299956639812;

// Both tables run from the constant term up to x^12, the order that lanczos_sum depends on.
constexpr std::array<double, 13> kLanczosNum = {
    23531376880.41076, 42919803642.6491,  35711959237.35567,  17921034426.03721,
    6039542586.352028, 1439720407.3117216, 248874557.86205417, 31426415.585400194,
    2876370.6289353725, 186056.26539522348, 8071.672002365816,  210.82427775157936,
    2.5066282746310002};
// These are the coefficients of x(x+1)...(x+11). The factor x makes the first one 0, so the sum
// has a pole at x = 0 and callers must deal with zero beforehand.
constexpr std::array<double, 13> kLanczosDen = {
    0.0,      39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0, 357423.0,  32670.0,     1925.0,      66.0,        1.0};

// (n - 1)! for n = 1 .. 23; all exact in a double up to 22!.
constexpr std::array<double, 23> kGammaOfIntegers = {
    1.0, 1.0, 2.0, 6.0, 24.0, 120.0, 720.0, 5040.0, 40320.0, 362880.0, 3628800.0, 39916800.0,
    479001600.0, 6227020800.0, 87178291200.0, 1307674368000.0, 20922789888000.0,
    355687428096000.0, 6402373705728000.0, 121645100408832000.0, 2432902008176640000.0,
    51090942171709440000.0, 1124000727777607680000.0};

MathResult float_result(double v) { return {Kind::Float, v}; }
// The value of a fault is a filler; readers must look at the kind first.
MathResult fault(Kind k) { return {k, 0.0}; }

}  // namespace

// [2] Gamma and its helpers

double lanczos_sum(double x) {
  double num = 0.0;
  double den = 0.0;
  if (x < 5.0) {
    // Horner's rule from the highest power down, for numerator and denominator alike.
    for (int i = 12; i >= 0; --i) {
      num = num * x + kLanczosNum[i];
      den = den * x + kLanczosDen[i];
    }
  } else {
    // In powers of 1/x: the same ratio without overflowing x^12.
    for (int i = 0; i <= 12; ++i) {
      num = num / x + kLanczosNum[i];
      den = den / x + kLanczosDen[i];
    }
  }
  return num / den;
}

double sin_pi(double x) {
  // The remainder is exact, so reducing to [0, 2) before multiplying by pi keeps the accuracy that
  // sin(pi * x) loses for large x. The argument must be finite, since the cast below has no
  // defined result for NaN.
  double y = std::fmod(std::fabs(x), 2.0);
  double r = 0.0;
  // Picks the nearest multiple of one half, so that sin or cos gets an angle of at most pi/4 in
  // size. For 1.25, 2y is 2.5 and rounds to 3, giving -cos(-pi/4), about -0.707. As y is below 2,
  // the five cases cover every outcome, and whole numbers give an exact zero.
  switch (static_cast<int>(std::round(2.0 * y))) {
    case 0: r = std::sin(kPi * y); break;
    case 1: r = std::cos(kPi * (y - 0.5)); break;
    case 2: r = std::sin(kPi * (1.0 - y)); break;
    case 3: r = -std::cos(kPi * (y - 1.5)); break;
    case 4: r = std::sin(kPi * (y - 2.0)); break;
  }
  // Sine is odd, so the sign dropped by fabs is put back here.
  return std::copysign(1.0, x) * r;
}

MathResult math_gamma(double v) {
  if (std::isnan(v)) return float_result(v);
  // Gamma grows without bound towards plus infinity but has no limit towards minus infinity.
  if (std::isinf(v)) return v > 0 ? float_result(v) : fault(Kind::DomainError);
  if (v == 0.0) return fault(Kind::DomainError);
  if (v == std::trunc(v)) {
    // Negative whole numbers are poles. Removing them here also keeps sin_pi from returning zero
    // in the divisions further down.
    if (v < 0.0) return fault(Kind::DomainError);
    // Small whole arguments come from the table and are not approximated: 5.0 reads entry 4, which
    // is 24.
    if (v <= 23.0) return float_result(kGammaOfIntegers[static_cast<int>(v) - 1]);
  }
  const double a = std::fabs(v);
  // Close to zero gamma(v) is 1/v to double precision. For something like 1e-310 even that exceeds
  // the double range and is reported as overflow.
  if (a < 1e-20) {
    const double r = 1.0 / v;
    return std::isinf(r) ? fault(Kind::Overflow) : float_result(r);
  }
  if (a > 200.0) {
    if (v > 0.0) return fault(Kind::Overflow);
    // The result is too small for a double, but its sign still counts: for -200.5 sin_pi gives -1,
    // so the answer is -0.0.
    return float_result(0.0 / sin_pi(v));
  }
  // This sum is rounded, and z recovers the rounding error by taking the two operands off again,
  // the larger one first. The order of the subtractions is essential: simplified algebraically, z
  // would be zero and the last digits would be lost.
  const double y = a + kLanczosGMinusHalf;
  double z = 0.0;
  if (a > kLanczosGMinusHalf) {
    const double q = y - a;
    z = q - kLanczosGMinusHalf;
  } else {
    const double q = y - kLanczosGMinusHalf;
    z = q - a;
  }
  // Turns the error of y into a relative correction, which is applied as r + z * r for positive v
  // and r - z * r for negative v, where the gamma value stands in the denominator.
  z = z * kLanczosG / y;
  double r = 0.0;
  if (v < 0.0) {
    // Reflection: gamma(-a) = -pi / (a * sin(pi * a) * gamma(a)). The parts of gamma(a) are
    // divided in one after another, the power last.
    r = -kPi / sin_pi(a) / a * std::exp(y) / lanczos_sum(a);
    r = r - z * r;
    if (a < 140.0) {
      r = r / std::pow(y, a - 0.5);
    } else {
      // For large a the full power y^(a - 0.5) can overflow although the result does not. Half the
      // exponent is used twice instead: for a = 160, 159.5 splits into two times 79.75. Dividing
      // by s * s would bring the overflow back.
      const double s = std::pow(y, a / 2.0 - 0.25);
      r = r / s / s;
    }
  } else {
    r = lanczos_sum(a) / std::exp(y);
    r = r + z * r;
    if (a < 140.0) {
      r = r * std::pow(y, a - 0.5);
    } else {
      const double s = std::pow(y, v / 2.0 - 0.25);
      // Multiplied from left to right, so that r, made small by the division by exp(y), meets the
      // factors one at a time.
      r = r * s * s;
    }
  }
  return std::isinf(r) ? fault(Kind::Overflow) : float_result(r);
}

MathResult math_lgamma(double v) {
  if (std::isnan(v)) return float_result(v);
  // Both infinities give plus infinity, unlike in math_gamma, where the negative one is an error.
  if (std::isinf(v)) return float_result(std::numeric_limits<double>::infinity());
  // Whole numbers up to 0 are poles, while gamma(1) and gamma(2) are both 1, whose logarithm is
  // exactly 0.
  if (v == std::trunc(v) && v <= 2.0) return v <= 0.0 ? fault(Kind::DomainError) : float_result(0.0);
  const double a = std::fabs(v);
  if (a < 1e-20) return float_result(-std::log(a));
  // The same formula as in math_gamma, taken in logarithms, so it works far beyond the point where
  // gamma itself overflows. The exponent -(a + g - 0.5) is split into -g here and the -1 inside
  // the product below.
  double r = std::log(lanczos_sum(a)) - kLanczosG;
  r = r + (a - 0.5) * (std::log(a + kLanczosG - 0.5) - 1.0);
  // The reflection formula in logarithms. The absolute value drops the sign of gamma, which lgamma
  // does not report.
  if (v < 0.0) r = kLogPi - std::log(std::fabs(sin_pi(a))) - std::log(a) - r;
  return std::isinf(r) ? fault(Kind::Overflow) : float_result(r);
}

// [3] Shared checks

MathResult check_math_result(double r, bool argument_finite) {
  // A NaN made from a finite argument means the function is undefined there; a NaN that came in is
  // passed on. Infinity works likewise: exp(1000) is an overflow, while exp of infinity is
  // infinity.
  if (std::isnan(r)) return argument_finite ? fault(Kind::DomainError) : float_result(r);
  if (std::isinf(r) && argument_finite) return fault(Kind::Overflow);
  return float_result(r);
}

double log_by_name(std::string_view name, double v) {
  if (name == "log10") return std::log10(v);
  if (name == "log") return std::log(v);
  // Any other name is taken as log2, so callers must have checked that the name is a logarithm.
  return std::log2(v);
}

// [4] The name table

namespace {

enum class Op : std::uint8_t {
  Floor, Ceil, Trunc, Fabs, Sqrt, Exp, Expm1, Sinh, Cosh, Log, Log2, Log10, Log1p, Sin, Cos, Tan,
  Asin, Acos, Atan, Tanh, Asinh, Erf, Erfc, Acosh, Atanh, Radians, Degrees, Gamma, Lgamma, Isnan,
  Isinf, Isfinite,
};

struct NamedOp {
  std::string_view name;
  Op op;
};

// A new function needs an Op, a row here, a larger array size and a case in float_math.
constexpr std::array<NamedOp, 32> kOps = {{
    {"floor", Op::Floor},   {"ceil", Op::Ceil},     {"trunc", Op::Trunc},     {"fabs", Op::Fabs},
    {"sqrt", Op::Sqrt},     {"exp", Op::Exp},       {"expm1", Op::Expm1},     {"sinh", Op::Sinh},
    {"cosh", Op::Cosh},     {"log", Op::Log},       {"log2", Op::Log2},       {"log10", Op::Log10},
    {"log1p", Op::Log1p},   {"sin", Op::Sin},       {"cos", Op::Cos},         {"tan", Op::Tan},
    {"asin", Op::Asin},     {"acos", Op::Acos},     {"atan", Op::Atan},       {"tanh", Op::Tanh},
    {"asinh", Op::Asinh},   {"erf", Op::Erf},       {"erfc", Op::Erfc},       {"acosh", Op::Acosh},
    {"atanh", Op::Atanh},   {"radians", Op::Radians}, {"degrees", Op::Degrees}, {"gamma", Op::Gamma},
    {"lgamma", Op::Lgamma}, {"isnan", Op::Isnan},   {"isinf", Op::Isinf},     {"isfinite", Op::Isfinite},
}};

const NamedOp* find_op(std::string_view name) {
  for (const NamedOp& n : kOps)
    if (n.name == name) return &n;
  return nullptr;
}

MathResult integral(double (*round)(double), double v) {
  // Infinity and NaN have no integer value, and Python raises different errors for them, hence two
  // faults. The rounded value stays a double until to_py turns it into an integer.
  if (std::isnan(v)) return fault(Kind::NanToInteger);
  if (std::isinf(v)) return fault(Kind::Overflow);
  return {Kind::Integral, round(v)};
}

// The result is computed before the test and dropped if the test fails. Conditions written as !(v
// < 0.0) let NaN through, so NaN comes back as NaN and not as a domain error.
MathResult domain_unless(bool ok, double r) { return ok ? float_result(r) : fault(Kind::DomainError); }

MathResult truth(bool b) { return {Kind::Bool, b ? 1.0 : 0.0}; }

}  // namespace

bool is_math_name(std::string_view name) { return find_op(name) != nullptr; }

MathResult float_math(std::string_view name, double v) {
  const NamedOp* named = find_op(name);
  if (named == nullptr) return fault(Kind::UnknownName);
  const bool finite = std::isfinite(v);
  const bool nan = std::isnan(v);
  switch (named->op) {
    case Op::Floor: return integral(std::floor, v);
    case Op::Ceil: return integral(std::ceil, v);
    case Op::Trunc: return integral(std::trunc, v);
    case Op::Fabs: return float_result(std::fabs(v));
    case Op::Sqrt: return domain_unless(!(v < 0.0), std::sqrt(v));
    case Op::Exp: return check_math_result(std::exp(v), finite);
    case Op::Expm1: return check_math_result(std::expm1(v), finite);
    case Op::Sinh: return check_math_result(std::sinh(v), finite);
    case Op::Cosh: return check_math_result(std::cosh(v), finite);
    case Op::Log:
    case Op::Log2:
    // Zero is refused along with negative numbers: the C functions return minus infinity there,
    // but Python raises an error.
    case Op::Log10: return domain_unless(!(v <= 0.0), log_by_name(name, v));
    case Op::Log1p: return domain_unless(!(v <= -1.0), std::log1p(v));
    // Sine, cosine and tangent have no value at infinity, where the C functions return NaN.
    case Op::Sin: return domain_unless(!std::isinf(v), std::sin(v));
    case Op::Cos: return domain_unless(!std::isinf(v), std::cos(v));
    case Op::Tan: return domain_unless(!std::isinf(v), std::tan(v));
    case Op::Asin: return domain_unless(std::fabs(v) <= 1.0, std::asin(v));
    case Op::Acos: return domain_unless(std::fabs(v) <= 1.0, std::acos(v));
    case Op::Atan: return float_result(std::atan(v));
    case Op::Tanh: return float_result(std::tanh(v));
    case Op::Asinh: return float_result(std::asinh(v));
    case Op::Erf: return float_result(std::erf(v));
    case Op::Erfc: return float_result(std::erfc(v));
    case Op::Acosh: return domain_unless(!(v < 1.0), std::acosh(v));
    case Op::Atanh: return domain_unless(!(std::fabs(v) >= 1.0), std::atanh(v));
    case Op::Radians: return float_result(v * kRadiansPerDegree);
    case Op::Degrees: return float_result(v * kDegreesPerRadian);
    case Op::Gamma: return math_gamma(v);
    case Op::Lgamma: return math_lgamma(v);
    case Op::Isnan: return truth(nan);
    case Op::Isinf: return truth(std::isinf(v));
    case Op::Isfinite: return truth(finite);
  }
  return fault(Kind::UnknownName);
}

// [5] Integers beyond the double range

bool big_int_beyond_double(mpz_srcptr n) {
  const std::size_t bits = mpz_sizeinbase(n, 2);
  if (mpz_sgn(n) == 0 || bits <= 64) return false;
  const std::size_t rest = bits - 64;
  // Such a number has more than 1088 bits, far past the double limit of 1024, so no arithmetic is
  // needed. The test also keeps the cast to int below in range.
  if (rest > 1024) return true;
  mpz_t top;
  mpz_init(top);
  // Keeps the top 64 bits; the sign is dropped next, since only the magnitude matters.
  mpz_tdiv_q_2exp(top, n, rest);
  mpz_abs(top, top);
  // The top word as a double, rounded to nearest like an integer conversion would.
  const double top_value = static_cast<double>(static_cast<unsigned long long>(mpz_getlimbn(top, 0)));
  mpz_clear(top);
  // ldexp gives infinity when the scaled value leaves the double range. For 2^1024 - 1 the top
  // word is 2^64 - 1, which rounds up to 2^64; shifted by 960 that is 2^1024, so the number counts
  // as beyond.
  return std::isinf(std::ldexp(top_value, static_cast<int>(rest)));
}

MathResult big_int_log(std::string_view name, mpz_srcptr n) {
  if (mpz_sgn(n) <= 0) return fault(Kind::DomainError);
  const std::size_t bits = mpz_sizeinbase(n, 2);
  mpfr_t exact;
  // With as many bits of precision as the number has, the conversion is exact and the mantissa is
  // rounded just once, in the step below. The minimum of 2 matters for n = 1.
  mpfr_init2(exact, static_cast<mpfr_prec_t>(bits < 2 ? 2 : bits));
  mpfr_set_z(exact, n, MPFR_RNDN);
  // The nearest double of n / 2^c in [0.5, 1); a mantissa that rounds up to 1 comes back as
  // 0.5 with c one larger.
  long c = 0;
  const double m = mpfr_get_d_2exp(&c, exact, MPFR_RNDN);
  mpfr_clear(exact);
  double per_bit = 1.0;
  if (name == "log") per_bit = std::log(2.0);
  else if (name == "log10") per_bit = kLog10Of2;
  // Uses log(n) = log(m) + c * log(2), with log(2) in the base asked for. For 2^2000, m is 0.5 and
  // c is 2001, so log2 gives -1 + 2001 = 2000.
  return float_result(log_by_name(name, m) + static_cast<double>(c) * per_bit);
}

// [6] The module on runtime values

PyValue float_to_py_int(double y) {
  // The bound lies slightly below 2^63, so the cast is defined. Larger values take the exact route
  // through a big integer, and shrink_big_int settles how they are stored. y must be finite, which
  // integral has already ensured.
  if (std::fabs(y) < 9.2e18) return PyValue::from_int(static_cast<std::int64_t>(y));
  BigInt n;
  mpz_set_d(n.get(), y);  // exact: y is integral
  return shrink_big_int(std::move(n));
}

namespace {

bool is_rounding(std::string_view name) { return name == "floor" || name == "ceil" || name == "trunc"; }
bool is_logarithm(std::string_view name) { return name == "log" || name == "log2" || name == "log10"; }

PyResult<PyValue> to_py(const MathResult& r, std::string_view name) {
  switch (r.kind) {
    case Kind::Float: return PyValue::from_float(r.value);
    case Kind::Bool: return PyValue::from_bool(r.value != 0.0);
    case Kind::Integral: return float_to_py_int(r.value);
    case Kind::DomainError: return PyError::value("math domain error");
    case Kind::NanToInteger: return PyError::value("cannot convert float NaN to integer");
    case Kind::Overflow: return PyError::overflow();
    case Kind::UnknownName: break;
  }
  // An unknown name becomes an "unsupported" error that names the function; name serves no other
  // purpose here.
  return PyError::unsupported("math." + std::string(name));
}

// floor, ceil or trunc of n/d, exact whatever the size.
PyValue round_fraction(std::string_view name, const ExactRatio& q) {
  BigInt r;
  // The three divisions differ in direction: -7/2 gives -4 for floor, -3 for ceil and -3 for
  // trunc. Any name other than floor and ceil truncates, so the caller checks the name first.
  if (name == "floor") mpz_fdiv_q(r.get(), q.num(), q.den());
  else if (name == "ceil") mpz_cdiv_q(r.get(), q.num(), q.den());
  else mpz_tdiv_q(r.get(), q.num(), q.den());
  return shrink_big_int(std::move(r));
}

}  // namespace

PyResult<PyValue> call_py_math(std::string_view name, const PyValue& x) {
  if (x.is(PyKind::BigInt)) {
    // An integer is its own floor, ceil and trunc. Returning it before the conversion to float
    // avoids rounding it or overflowing.
    if (is_rounding(name)) return x;
    // Big integers that still fit a double take the ordinary path below. The test looks at the
    // magnitude, so a huge negative number also gets to big_int_log, which answers with a domain
    // error.
    if (is_logarithm(name) && big_int_beyond_double(py_big_int(x).get()))
      return to_py(big_int_log(name, py_big_int(x).get()), name);
  }
  // Fractions are rounded from numerator and denominator, because a double could already have
  // crossed to the next whole number.
  if (x.is(PyKind::Fraction) && is_rounding(name)) return round_fraction(name, py_fraction(x));
  PyResult<double> v = py_to_float(x);
  if (!v.ok()) return std::move(v).error();
  // Returned as it is, since a double cannot hold every 64-bit integer: 2^53 + 1 would come back
  // as 2^53.
  if (x.is(PyKind::Int) && is_rounding(name)) return x;
  return to_py(float_math(name, v.value()), name);
}

}  // namespace tq
