// The math module: Python's domain rules, gamma and lgamma, and logarithms of huge integers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pymath.h"
#include "py_test_util.h"

using namespace tq;
using Kind = MathResult::Kind;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::nan("");

// One row of a table: the function's name and argument, then the kind of result and, for a
// success, its value.
struct Case {
  const char* name;
  double arg;
  Kind kind;
  double value;  // ignored for failures; NaN means "a NaN"
};

// Checks the kind before the value, since a failure carries no value worth comparing. A failed
// ASSERT leaves just this helper, so the caller's loop goes on to the next row.
void expect_case(const Case& c) {
  const MathResult r = float_math(c.name, c.arg);
  // Names the row in failure messages. std::to_string prints six decimals, so 1e-300 appears as
  // 0.000000 and 1.0000000000000002 as 1.000000; look the row up by function and kind as well.
  SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.arg) + ")");
  ASSERT_EQ(r.kind, c.kind);
  if (c.kind != Kind::Float && c.kind != Kind::Integral && c.kind != Kind::Bool) return;
  // A NaN equals nothing, itself included, so it needs its own test. Its sign is not checked.
  if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(r.value));
    return;
  }
  EXPECT_EQ(r.value, c.value);
  // -0.0 == 0.0 holds, so equality alone would accept sqrt(-0.0) giving +0.0. The sign bit tells
  // them apart.
  EXPECT_EQ(std::signbit(r.value), std::signbit(c.value));
}

}  // namespace

TEST(PyMathDomains, EdgesOfEachFunction) {
  // An infinite result counts as Overflow when the argument was finite: exp(710) overflows, while
  // exp(inf) is a plain Float. A NaN argument passes through sqrt, log, tan and exp as a Float but
  // is a DomainError for asin and acos. Names are case-sensitive, and one that is not known gives
  // the kind UnknownName.
  const Case cases[] = {
      {"sqrt", -0.0, Kind::Float, -0.0},
      {"sqrt", -1.0, Kind::DomainError, 0},
      {"sqrt", kNan, Kind::Float, kNan},
      {"sqrt", -kInf, Kind::DomainError, 0},
      {"log", 0.0, Kind::DomainError, 0},
      {"log", -1.0, Kind::DomainError, 0},
      {"log", kNan, Kind::Float, kNan},
      {"log", kInf, Kind::Float, kInf},
      {"log10", 1000.0, Kind::Float, 3.0},
      {"log2", 0.5, Kind::Float, -1.0},
      {"log1p", -1.0, Kind::DomainError, 0},
      {"log1p", -0.5, Kind::Float, std::log1p(-0.5)},
      {"asin", kNan, Kind::DomainError, 0},
      {"acos", kNan, Kind::DomainError, 0},
      {"asin", 1.0, Kind::Float, std::asin(1.0)},
      {"acos", 1.0000000000000002, Kind::DomainError, 0},
      {"acosh", 0.5, Kind::DomainError, 0},
      {"acosh", kNan, Kind::Float, kNan},
      {"atanh", 1.0, Kind::DomainError, 0},
      {"atanh", -1.0, Kind::DomainError, 0},
      {"sin", kInf, Kind::DomainError, 0},
      {"cos", -kInf, Kind::DomainError, 0},
      {"tan", kNan, Kind::Float, kNan},
      {"exp", 709.0, Kind::Float, std::exp(709.0)},
      {"exp", 710.0, Kind::Overflow, 0},
      {"exp", -kInf, Kind::Float, 0.0},
      {"exp", kInf, Kind::Float, kInf},
      {"exp", kNan, Kind::Float, kNan},
      {"expm1", 710.0, Kind::Overflow, 0},
      {"sinh", -711.0, Kind::Overflow, 0},
      {"cosh", -kInf, Kind::Float, kInf},
      {"tanh", kInf, Kind::Float, 1.0},
      {"erfc", -kInf, Kind::Float, 2.0},
      {"fabs", -kInf, Kind::Float, kInf},
      {"radians", 180.0, Kind::Float, 3.141592653589793},
      {"degrees", 3.141592653589793, Kind::Float, 180.0},
      {"isfinite", 1e308, Kind::Bool, 1.0},
      {"isfinite", kNan, Kind::Bool, 0.0},
      {"isinf", -kInf, Kind::Bool, 1.0},
      {"isnan", 1.0, Kind::Bool, 0.0},
      {"hypot", 3.0, Kind::UnknownName, 0},
      {"Sqrt", 4.0, Kind::UnknownName, 0},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(PyMathIntegers, FloorCeilTruncGiveIntegralValues) {
  // The integral result is still carried as a double, as 1e20 shows; turning it into a Python
  // integer is a later step. NaN and infinity fail with different kinds, which become different
  // Python errors: ValueError for NaN and OverflowError for infinity.
  const Case cases[] = {
      {"floor", 2.5, Kind::Integral, 2.0},    {"ceil", 2.5, Kind::Integral, 3.0},
      {"trunc", -2.5, Kind::Integral, -2.0},  {"floor", -0.5, Kind::Integral, -1.0},
      {"floor", 1e20, Kind::Integral, 1e20},  {"floor", kNan, Kind::NanToInteger, 0},
      {"ceil", kInf, Kind::Overflow, 0},      {"trunc", -kInf, Kind::Overflow, 0},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(PyMathGamma, LanczosWithReflection) {
  // gamma(n) is (n-1)!, so gamma(23) is 22!, which a double holds exactly. Zero and the negative
  // integers are poles and give DomainError. Near zero gamma behaves like 1/x: 1e-300 gives
  // 1/1e-300, but 5e-324 overflows. At minus infinity the two functions differ, with a DomainError
  // for gamma and plus infinity for lgamma.
  const Case cases[] = {
      {"gamma", 5.0, Kind::Float, 24.0},
      {"gamma", 23.0, Kind::Float, 1124000727777607680000.0},
      {"gamma", 0.5, Kind::Float, 1.7724538509055159},
      {"gamma", -2.5, Kind::Float, -0.9453087204829417},
      {"gamma", 0.0, Kind::DomainError, 0},
      {"gamma", -0.0, Kind::DomainError, 0},
      {"gamma", -2.0, Kind::DomainError, 0},
      {"gamma", -kInf, Kind::DomainError, 0},
      {"gamma", kInf, Kind::Float, kInf},
      {"gamma", kNan, Kind::Float, kNan},
      {"gamma", 171.5, Kind::Float, 9.483367566824801e+307},
      {"gamma", 171.7, Kind::Overflow, 0},
      {"gamma", 172.0, Kind::Overflow, 0},
      {"gamma", 1e-300, Kind::Float, 1.0 / 1e-300},
      {"gamma", 5e-324, Kind::Overflow, 0},
      {"lgamma", 1.0, Kind::Float, 0.0},
      {"lgamma", 2.0, Kind::Float, 0.0},
      {"lgamma", 0.0, Kind::DomainError, 0},
      {"lgamma", -3.0, Kind::DomainError, 0},
      {"lgamma", -kInf, Kind::Float, kInf},
      {"lgamma", 1e-30, Kind::Float, -std::log(1e-30)},
      {"lgamma", 1e308, Kind::Overflow, 0},
  };
  for (const Case& c : cases) expect_case(c);
  // Beyond 200 a negative argument underflows to a zero carrying the sign of 1/sin(pi x).
  for (double v : {-201.5, -202.5}) {
    const MathResult r = math_gamma(v);
    ASSERT_EQ(r.kind, Kind::Float);
    // Equality accepts a zero of either sign, so the sign is checked separately. sin(pi x) is 1 at
    // -201.5 and -1 at -202.5, and the pair therefore covers both signs.
    EXPECT_EQ(r.value, 0.0);
    EXPECT_EQ(std::signbit(r.value), std::signbit(sin_pi(v))) << v;
  }
  // Both evaluation orders of the Lanczos sum agree where they meet.
  EXPECT_NEAR(lanczos_sum(4.999999999), lanczos_sum(5.0), 1e-6 * lanczos_sum(5.0));
}

// These equalities are exact on purpose. Multiplying by a rounded pi and calling std::sin would
// give about -2.4e-16 at 2.0 instead of 0, and gamma's reflection would inherit the error.
TEST(PyMathGamma, SinPiIsExactAtHalfIntegers) {
  EXPECT_EQ(sin_pi(0.5), 1.0);
  EXPECT_EQ(sin_pi(1.5), -1.0);
  EXPECT_EQ(sin_pi(-0.5), -1.0);
  EXPECT_EQ(sin_pi(2.0), 0.0);
  EXPECT_EQ(sin_pi(-2.0), -0.0);
  // The equality above cannot see the sign of a zero. sin_pi is odd, so -2.0 has to give -0.0.
  EXPECT_TRUE(std::signbit(sin_pi(-2.0)));
}

TEST(PyMathBigInt, LogarithmsBeyondTheDoubleRange) {
  // One GMP integer is reused through the whole test. Each step overwrites it, so the order of the
  // statements matters, as with the negation of 2^2000 further down.
  mpz_t n;
  mpz_init(n);
  mpz_ui_pow_ui(n, 10, 400);
  ASSERT_TRUE(big_int_beyond_double(n));
  MathResult r = big_int_log("log", n);
  ASSERT_EQ(r.kind, Kind::Float);
  // The value is 400 * ln(10). EXPECT_DOUBLE_EQ allows a few units in the last place, whereas log2
  // of a power of two below has to be exact.
  EXPECT_DOUBLE_EQ(r.value, 921.034037197618);
  r = big_int_log("log10", n);
  EXPECT_DOUBLE_EQ(r.value, 400.0);
  mpz_ui_pow_ui(n, 2, 2000);
  EXPECT_EQ(big_int_log("log2", n).value, 2000.0);
  mpz_neg(n, n);
  // n is now -2^2000. Its size must not hide the sign: a negative integer is outside the domain
  // however large it is.
  EXPECT_EQ(big_int_log("log", n).kind, Kind::DomainError);
  // 2^1024 - 1 rounds up out of the double range; 2^1023 and 2^1024 - 2^971 stay inside.
  mpz_ui_pow_ui(n, 2, 1024);
  mpz_sub_ui(n, n, 1);
  EXPECT_TRUE(big_int_beyond_double(n));
  mpz_ui_pow_ui(n, 2, 1023);
  EXPECT_FALSE(big_int_beyond_double(n));
  mpz_t step;
  mpz_init(step);
  // 2^1024 - 2^971 is the largest finite double, 53 one bits in a row, and so the highest integer
  // that a double holds exactly.
  mpz_ui_pow_ui(n, 2, 1024);
  mpz_ui_pow_ui(step, 2, 971);
  mpz_sub(n, n, step);
  EXPECT_FALSE(big_int_beyond_double(n));
  mpz_clear(step);
  mpz_clear(n);
}

// Kinds in and out: exact integers from rounding, huge integers in logarithms, and the order of
// the checks (a bad argument before an unknown name).

TEST(PyMathValues, ResultsAndErrorsByKind) {
  using namespace tq::test;
  struct ValueCase {
    const char* name;
    PyValue arg;
    // The text that show() gives: the repr of a success, or the error's kind, followed by its
    // message if it has one.
    const char* shown;
  };
  // Fractions are rounded in their own direction: -7/2 is -3.5, so floor gives -4 while ceil and
  // trunc give -3. sqrt of 2^1024 overflows although the root 2^512 would fit, because the
  // argument has to become a double first; log, log2 and log10 accept such integers.
  const ValueCase cases[] = {
      {"floor", F(2.5), "2"},
      {"ceil", F(2.5), "3"},
      {"trunc", F(-2.5), "-2"},
      {"floor", F(1e20), "100000000000000000000"},
      {"floor", F(9.2e18), "9200000000000000000"},
      {"ceil", F(-9.3e18), "-9300000000000000000"},
      {"floor", F(std::nan("")), "Value: cannot convert float NaN to integer"},
      {"floor", F(kInf), "Overflow"},
      {"floor", Frac("-7", "2"), "-4"},
      {"ceil", Frac("-7", "2"), "-3"},
      {"trunc", Frac("-7", "2"), "-3"},
      {"floor", Frac("100000000000000000000001", "10"), "10000000000000000000000"},
      {"floor", B(true), "1"},
      {"floor", I(-5), "-5"},
      {"floor", Pow2(70), "1180591620717411303424"},
      {"sqrt", F(-0.0), "-0.0"},
      {"sqrt", I(-1), "Value: math domain error"},
      {"sqrt", Pow2(1024), "Overflow"},
      {"log", I(0), "Value: math domain error"},
      {"log", Big("-" + std::string("1") + std::string(400, '0')), "Value: math domain error"},
      {"log", Big("1" + std::string(400, '0')), "921.0340371976182"},
      {"log10", Big("1" + std::string(400, '0')), "400.0"},
      {"log2", Pow2(2000), "2000.0"},
      {"log2", Pow2(70), "70.0"},
      {"log", Frac("1", "3"), "-1.0986122886681098"},
      {"exp", F(710.0), "Overflow"},
      {"isfinite", F(1e308), "True"},
      {"isinf", F(-kInf), "True"},
      {"isnan", I(1), "False"},
      {"radians", F(180.0), "3.141592653589793"},
      {"gamma", I(5), "24.0"},
      {"hypot", F(3.0), "Unsupported: math.hypot"},
      {"hypot", S("a"), "Type: a number is required"},
      {"sqrt", C(1.0, 0.0), "Type: a number is required"},
      {"floor", N(), "Type: a number is required"},
  };
  for (const ValueCase& c : cases)
    EXPECT_EQ(show(call_py_math(c.name, c.arg)), c.shown) << c.name << " " << py_repr(c.arg);
}

// Rounding an integer has nothing to compute, so a big integer comes back as the same shared box
// and not as a copy.
TEST(PyMathValues, IntegersComeBackAsThemselves) {
  using namespace tq::test;
  const PyValue big = Pow2(80);
  // Taken before the call, so that the one extra share seen afterwards is the one held by r. r has
  // to be alive when the count is read again.
  const std::size_t shares = big.share_count();
  PyResult<PyValue> r = call_py_math("floor", big);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(&r.value().box(), &big.box());
  EXPECT_EQ(big.share_count(), shares + 1);
  EXPECT_TRUE(call_py_math("ceil", I(7)).value().is(PyKind::Int));
  // A bool does not come back as itself: floor(True) is the integer 1.
  EXPECT_TRUE(call_py_math("floor", B(true)).value().is(PyKind::Int));
  // -2^63 is the lowest signed 64-bit integer and still fits, while 2^63 is one more than the
  // highest. Both are exact doubles, so the test meets the limit itself.
  EXPECT_TRUE(float_to_py_int(-9223372036854775808.0).is(PyKind::Int));
  EXPECT_TRUE(float_to_py_int(9223372036854775808.0).is(PyKind::BigInt));
}
