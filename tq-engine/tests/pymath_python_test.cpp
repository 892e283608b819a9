// The math module against Python's own math module, on random arguments across each function's
// domain and beyond it: same value to the last bit, or the same kind of error.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "num.h"
#include "pymath.h"
#include "python_oracle.h"

using namespace tq;

namespace {

constexpr const char* kNames[] = {
    "floor", "ceil",  "trunc", "fabs", "sqrt",  "exp",   "expm1", "sinh",  "cosh",    "log",     "log2",
    "log10", "log1p", "sin",   "cos",  "tan",   "asin",  "acos",  "atan",  "tanh",    "asinh",   "erf",
    "erfc",  "acosh", "atanh", "radians", "degrees", "gamma", "lgamma", "isnan", "isinf", "isfinite"};

// Python reads each argument exactly from its hexadecimal form.
constexpr std::string_view kOracle = R"PY(
import math, sys
for line in open(sys.argv[1]):
    name, arg = line.split()
    try:
        r = getattr(math, name)(float.fromhex(arg))
        if isinstance(r, bool): print('B', r)
        elif isinstance(r, int): print('I', r)
        else: print('F', repr(r))
    except ValueError: print('E Value')
    except OverflowError: print('E Overflow')
    except TypeError: print('E Type')
)PY";

std::string hex_of(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

std::string integer_text(double v) {
  mpz_t z;
  mpz_init_set_d(z, v);
  std::string s(mpz_sizeinbase(z, 10) + 2, '\0');
  mpz_get_str(s.data(), 10, z);
  s.resize(std::strlen(s.c_str()));
  mpz_clear(z);
  return s;
}

std::string ours(const char* name, double v) {
  const MathResult r = float_math(name, v);
  switch (r.kind) {
    case MathResult::Kind::Float: return "F " + format_py_float(r.value);
    case MathResult::Kind::Bool: return r.value != 0.0 ? "B True" : "B False";
    case MathResult::Kind::Integral: return "I " + integer_text(r.value);
    case MathResult::Kind::DomainError:
    case MathResult::Kind::NanToInteger: return "E Value";
    case MathResult::Kind::Overflow: return "E Overflow";
    case MathResult::Kind::UnknownName: return "E Unknown";
  }
  return "?";
}

// Arguments spread over every region where the functions change behaviour.
std::vector<double> arguments(std::mt19937_64& rng) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<double> args = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, inf, -inf, std::nan(""), 1e-20, -1e-20,
                              1e-21, 5e-324, 140.0, 200.0, -200.5, 5.0, 4.999999999, 23.0, 24.0, 171.6, 171.7,
                              709.78, 709.79, 710.0, -745.2, 1e308, -1e308, 0.9999999999999999,
                              1.0000000000000002, -0.9999999999999999, 9.2e18, -9.3e18, 1e300, 4.5e15 + 0.5};
  std::uniform_real_distribution<double> unit(-1.2, 1.2), small(-12.0, 12.0), mid(-220.0, 220.0);
  std::uniform_real_distribution<double> exponent(-320.0, 308.0);
  std::uniform_int_distribution<int> integer(-40, 180);
  std::bernoulli_distribution coin;
  for (int i = 0; i < 30; ++i) {
    args.push_back(unit(rng));
    args.push_back(small(rng));
    args.push_back(mid(rng));
    args.push_back((coin(rng) ? -1.0 : 1.0) * std::pow(10.0, exponent(rng)));
    args.push_back(integer(rng));
    args.push_back(integer(rng) + 0.5);
    std::uint64_t bits = rng();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    args.push_back(any);
  }
  return args;
}

}  // namespace

TEST(PyMathPython, EveryFunctionAgreesWithPython) {
  std::mt19937_64 rng(20240611);
  struct Case {
    const char* name;
    double arg;
  };
  std::vector<Case> cases;
  for (const char* name : kNames)
    for (double v : arguments(rng)) cases.push_back({name, v});
  std::string input;
  for (const Case& c : cases) input += std::string(c.name) + " " + hex_of(c.arg) + "\n";

  auto run = tq::testing::run_python(kOracle, input);
  if (!run) GTEST_SKIP() << "python3 is not available";
  ASSERT_TRUE(run->ok) << run->errors;
  ASSERT_EQ(run->lines.size(), cases.size());
  int mismatches = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string expected = run->lines[i];
    // Unlike Python, asin and acos refuse a NaN argument as outside their domain.
    const bool departure = (std::strcmp(c.name, "asin") == 0 || std::strcmp(c.name, "acos") == 0) &&
                           std::isnan(c.arg);
    if (departure) {
      EXPECT_EQ(ours(c.name, c.arg), "E Value");
      continue;
    }
    const std::string got = ours(c.name, c.arg);
    if (got != expected && ++mismatches <= 20)
      ADD_FAILURE() << c.name << "(" << format_py_float(c.arg) << "): ours " << got << ", Python " << expected;
  }
  EXPECT_EQ(mismatches, 0);
}
