// The math module against python3's math module, on random arguments of every numeric kind across
// each function's domain and beyond it: the same value to the last bit, or the same kind of error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "pymath.h"
#include "py_test_util.h"
#include "python_oracle.h"

using namespace tq;
using namespace tq::test;

namespace {

// Each name goes both to call_py_math and to getattr on Python's math module, so it has to exist
// on both sides and take a single argument. A name added here is tried on a whole fresh batch of
// arguments.
constexpr const char* kNames[] = {
    "floor", "ceil",  "trunc", "fabs", "sqrt",  "exp",   "expm1", "sinh",  "cosh",    "log",     "log2",
    "log10", "log1p", "sin",   "cos",  "tan",   "asin",  "acos",  "atan",  "tanh",    "asinh",   "erf",
    "erfc",  "acosh", "atanh", "radians", "degrees", "gamma", "lgamma", "isnan", "isinf", "isfinite"};

// Reads one "name, tab, expression" line per case and prints exactly one line for it: "R" and the
// repr of the result, or "E" and the exception's class name. Both eval and the call sit inside the
// try, so a failing case still yields its line and the output stays aligned with the cases by
// index.
constexpr std::string_view kOracle = R"PY(
import math, sys
from fractions import Fraction
scope = {'Fraction': Fraction, 'fromhex': float.fromhex}
for line in open(sys.argv[1]):
    name, arg = line.rstrip('\n').split('\t')
    try:
        print('R', repr(getattr(math, name)(eval(arg, scope))))
    except Exception as e:
        print('E', type(e).__name__)
)PY";

// One argument: Python's spelling of it and the runtime's value.
struct Arg {
  // An expression that the oracle evaluates with Fraction and fromhex in scope. It must hold no
  // tab or newline, since these separate the fields and the cases of the input.
  std::string python;
  PyValue value;
};

// Finite values are spelled with %a, which is hexadecimal and exact, so Python starts from the
// same bits: 0.5 becomes fromhex('0x1p-1'). NaN and the infinities are spelled by hand; the sign
// and payload of a NaN are not passed on.
Arg float_arg(double v) {
  char buf[64];
  if (std::isnan(v)) std::snprintf(buf, sizeof buf, "nan");
  else if (std::isinf(v)) std::snprintf(buf, sizeof buf, v > 0 ? "inf" : "-inf");
  else std::snprintf(buf, sizeof buf, "%a", v);
  return {"fromhex('" + std::string(buf) + "')", F(v)};
}

Arg int_arg(const BigInt& n) {
  const std::string text = format_py_int(n);
  return {text, shrink_big_int(n)};
}

// The parsed result is dereferenced at once, so the text must be a valid decimal integer.
BigInt big_from(std::string_view decimal) { return *BigInt::from_decimal(decimal); }

// Gives base**e + add. GMP's add and subtract take unsigned operands, hence the branch on the sign
// of add: power(2, 63, -1) subtracts 1 and gives 9223372036854775807.
BigInt power(unsigned long base, unsigned long e, long add = 0) {
  BigInt n;
  mpz_ui_pow_ui(n.get(), base, e);
  if (add >= 0) mpz_add_ui(n.get(), n.get(), static_cast<unsigned long>(add));
  else mpz_sub_ui(n.get(), n.get(), static_cast<unsigned long>(-add));
  return n;
}

// Works on its own copy, so the caller's number keeps its sign.
BigInt negated(BigInt n) {
  mpz_neg(n.get(), n.get());
  return n;
}

// den must not be zero, because Fraction raises ZeroDivisionError while the oracle is still
// building the argument. The callers here pass 1 or more.
Arg fraction_arg(const BigInt& num, const BigInt& den) {
  return {"Fraction(" + format_py_int(num) + ", " + format_py_int(den) + ")", box_fraction(ExactRatio(num, den))};
}

// Floats spread over every region where the functions change behaviour, then integers of all
// sizes, fractions, bools and values that are not numbers.
std::vector<Arg> arguments(std::mt19937_64& rng) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<Arg> args;
  // Several values come in pairs around a limit: exp still fits at 709.78 and overflows at 709.79,
  // gamma does the same between 171.6 and 171.7, and 9.2e18 and -9.3e18 lie inside and outside the
  // signed 64-bit range. 0.9999999999999999 and 1.0000000000000002 are the doubles next to 1,
  // where asin, acosh and atanh change domain.
  for (double v : {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, inf, -inf, std::nan(""), 1e-20, -1e-20, 1e-21, 5e-324,
                   140.0, 200.0, -200.5, 5.0, 4.999999999, 23.0, 24.0, 171.6, 171.7, 709.78, 709.79, 710.0,
                   -745.2, 1e308, -1e308, 0.9999999999999999, 1.0000000000000002, -0.9999999999999999, 9.2e18,
                   -9.3e18, 1e300, 4.5e15 + 0.5})
    args.push_back(float_arg(v));
  // unit reaches past 1 on both sides, so the inverse functions get arguments in and out of their
  // domain. exponent is a power of ten, from subnormals near 1e-320 up to nearly the largest
  // double.
  std::uniform_real_distribution<double> unit(-1.2, 1.2), small(-12.0, 12.0), mid(-220.0, 220.0);
  std::uniform_real_distribution<double> exponent(-320.0, 308.0);
  std::uniform_int_distribution<int> integer(-40, 180);
  std::uniform_int_distribution<unsigned long> bits(65, 1100);
  std::uniform_int_distribution<long> numerator(-1000000, 1000000), denominator(1, 1000);
  std::bernoulli_distribution coin;
  for (int i = 0; i < 24; ++i) {
    args.push_back(float_arg(unit(rng)));
    args.push_back(float_arg(small(rng)));
    args.push_back(float_arg(mid(rng)));
    args.push_back(float_arg((coin(rng) ? -1.0 : 1.0) * std::pow(10.0, exponent(rng))));
    args.push_back(float_arg(integer(rng) + 0.5));
    // Any 64-bit pattern is taken as a double, which can also give subnormals, infinities and
    // NaNs. memcpy moves the bits without a numeric conversion.
    std::uint64_t raw = rng();
    double any;
    std::memcpy(&any, &raw, sizeof any);
    args.push_back(float_arg(any));
    args.push_back(int_arg(BigInt(integer(rng))));
    args.push_back(int_arg(BigInt(static_cast<std::int64_t>(rng()))));
    BigInt big;
    // At least 2^65 less at most 2^63 - 1, so the magnitude stays above 2^64 and never fits a
    // machine word. Exponents well above 1024 also put it beyond the double range.
    mpz_ui_pow_ui(big.get(), 2, bits(rng));
    mpz_sub_ui(big.get(), big.get(), static_cast<unsigned long>(rng() >> 1));
    args.push_back(int_arg(coin(rng) ? big : negated(big)));
    args.push_back(fraction_arg(BigInt(numerator(rng)), BigInt(denominator(rng))));
  }
  // Neighbours of the limits: 2^63 - 1 and -2^63 are the last signed 64-bit integers, 2^63 and
  // -(2^63 + 1) the first ones outside. 10^308 and 2^1023 fit a double, whereas 2^1024 - 1 rounds
  // up out of range.
  for (const BigInt& n : {power(2, 63), power(2, 63, -1), negated(power(2, 63)), negated(power(2, 63, 1)),
                          power(2, 64, 1), power(10, 20), power(10, 308), power(10, 309), power(10, 400),
                          negated(power(10, 400)), power(2, 1023), power(2, 1024, -1), power(2, 1024),
                          power(2, 2000), power(3, 700)})
    args.push_back(int_arg(n));
  args.push_back(fraction_arg(big_from("-7"), big_from("2")));
  args.push_back(fraction_arg(power(10, 30, 1), big_from("7")));
  args.push_back(fraction_arg(big_from("1"), power(10, 30)));
  args.push_back({"True", B(true)});
  args.push_back({"False", B(false)});
  args.push_back({"'a'", S("a")});
  args.push_back({"1j", C(0.0, 1.0)});
  args.push_back({"None", N()});
  args.push_back({"[1.0]", L({F(1.0)})});
  return args;
}

std::string python_error_name(PyErrorKind kind) {
  switch (kind) {
    case PyErrorKind::Value: return "ValueError";
    case PyErrorKind::Overflow: return "OverflowError";
    case PyErrorKind::Type: return "TypeError";
    default: return std::string(py_error_kind_name(kind));
  }
}

// Builds the same "R" or "E" line as the oracle, so results compare as text. For errors just the
// kind takes part, not the message.
std::string ours(const char* name, const PyValue& arg) {
  PyResult<PyValue> r = call_py_math(name, arg);
  return r.ok() ? "R " + py_repr(r.value()) : "E " + python_error_name(r.error().kind);
}

}  // namespace

TEST(PyMathPython, EveryFunctionAgreesWithPython) {
  // The fixed seed makes a mismatch repeatable. The generator runs on from one name to the next,
  // so each function gets different random arguments.
  std::mt19937_64 rng(20240611);
  struct Case {
    const char* name;
    Arg arg;
  };
  std::vector<Case> cases;
  for (const char* name : kNames)
    for (Arg& a : arguments(rng)) cases.push_back({name, std::move(a)});
  std::string input;
  for (const Case& c : cases) input += std::string(c.name) + "\t" + c.arg.python + "\n";

  auto run = tq::testing::run_python(kOracle, input);
  if (!run) GTEST_SKIP() << "python3 is not available";
  ASSERT_TRUE(run->ok) << run->errors;
  // The loop below indexes the oracle's lines by case number, so the counts must match first.
  ASSERT_EQ(run->lines.size(), cases.size());
  int mismatches = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string got = ours(c.name, c.arg.value);
    // Unlike Python, asin and acos refuse a NaN as outside their domain.
    const bool nan_arg = c.arg.value.is(PyKind::Float) && std::isnan(c.arg.value.float_value());
    // For this departure the expected line is written here and Python's own answer is ignored.
    const bool departure = nan_arg && (std::strcmp(c.name, "asin") == 0 || std::strcmp(c.name, "acos") == 0);
    const std::string expected = departure ? "E ValueError" : run->lines[i];
    // The counter moves only when the lines differ, because && stops early. With 35 mismatches the
    // first 20 are described and the final check still reports 35.
    if (got != expected && ++mismatches <= 20)
      ADD_FAILURE() << c.name << "(" << c.arg.python << "): ours " << got << ", Python " << expected;
  }
  EXPECT_EQ(mismatches, 0);
}
