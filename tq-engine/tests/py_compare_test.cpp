// Ordering, equality, iteration and numeric conversion of values.
#include <gtest/gtest.h>

#include <cmath>

#include "py_test_util.h"

using namespace tq;
using namespace tq::test;

namespace {

// Folds an error and the four orderings into one text, so that a table row can expect either.
std::string order_text(const PyResult<Ordering>& r) {
  if (!r.ok()) return show_error(r.error());
  switch (r.value()) {
    case Ordering::Less: return "<";
    case Ordering::Equal: return "=";
    case Ordering::Greater: return ">";
    // Unordered leaves the switch and reaches the final return, which also gives the function a
    // result on every path.
    case Ordering::Unordered: break;
  }
  return "unordered";
}

PyValue function_value() {
  return new_py_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue::none(); });
}

}  // namespace

// Numbers of different kinds compare by value. With a big integer or a Fraction the comparison is
// exact: 2^64 + 1 is greater than the double 2^64, and 1/3 is greater than 0.3333333333333333,
// which lies just below it. Sequences are decided by the first unequal pair, and a prefix is the
// smaller one. If that pair cannot be ordered, its error becomes the result, as for [1, 'a']
// against [1, 2]. NaN gives an error here, not Unordered.
TEST(PyCompare, Ordering) {
  struct Case {
    PyValue a, b;
    const char* expected;
  };
  // Two type errors are told apart: a big integer or Fraction against something it cannot be
  // ordered with reports an unsupported operand, while the other mismatched pairs report that '<'
  // is not supported.
  const Case cases[] = {
      {B(true), I(2), "<"},
      {I(-1), B(false), "<"},
      {I(3), F(2.5), ">"},
      {Pow2(64), F(1.8446744073709552e19), "="},
      {Pow2(64, 1), F(1.8446744073709552e19), ">"},  // exact, not as doubles
      {Pow2(64), F(INFINITY), "<"},
      {F(-INFINITY), Frac("1", "3"), "<"},
      {Frac("1", "3"), F(0.3333333333333333), ">"},
      {Frac("1", "2"), I(1), "<"},
      {Pow2(64), F(NAN), "Unsupported: nan"},
      {F(1.0), F(NAN), "Unsupported: nan"},
      {Pow2(64), S("x"), "Type: unsupported operand for <"},
      {Frac("1", "2"), C(1, 0), "Type: unsupported operand for <"},
      {S("abc"), S("abd"), "<"},
      {S("ab"), S("abc"), "<"},
      {S("b"), S("\xC3\xA9"), "<"},  // bytes, not code points, but the same order for UTF-8
      {L({I(1), I(2)}), L({I(1), I(3)}), "<"},
      {T({I(1), I(2)}), T({I(1), I(2), I(0)}), "<"},
      {T({I(1), I(2)}), T({I(1), F(2.0)}), "="},
      {L({I(1), S("a")}), L({I(1), I(2)}), "Type: '<' not supported"},
      {L({I(1)}), T({I(1)}), "Type: '<' not supported"},
      {N(), N(), "Type: '<' not supported"},
      {C(1, 0), C(1, 0), "Type: '<' not supported"},
      {S("1"), I(1), "Type: '<' not supported"},
      {Set({I(1)}), Set({I(1), I(2)}), "Type: '<' not supported"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(order_text(py_compare(c.a, c.b)), c.expected) << py_repr(c.a) << " vs " << py_repr(c.b);
}

// Equality answers with a plain bool and has no error to report, so values that cannot be ordered
// or converted are just unequal. Numbers match across kinds, but a list never equals a tuple or a
// set here. Dicts and sets ignore insertion order.
TEST(PyCompare, Equality) {
  // One function value is used for both sides of its row. It still compares unequal, so identity
  // must not be used as a shortcut for equality.
  PyValue f = function_value();
  struct Case {
    PyValue a, b;
    bool equal;
  };
  const Case cases[] = {
      {I(1), F(1.0), true},
      {I(1), B(true), true},
      {Frac("1", "2"), F(0.5), true},
      {Frac("2", "1"), I(2), true},
      {F(NAN), F(NAN), false},
      {N(), N(), true},
      {N(), I(0), false},
      {L({I(1)}), T({I(1)}), false},
      {L({I(1), L({S("a")})}), L({F(1.0), L({S("a")})}), true},
      {D({{I(1), I(2)}, {I(3), I(4)}}), D({{I(3), I(4)}, {I(1), I(2)}}), true},
      {D({{I(1), I(2)}}), D({{I(1), I(3)}}), false},
      {Set({I(1), I(2)}), Set({I(2), I(1)}), true},
      {Set({I(1), I(2)}), L({I(1), I(2)}), false},
      {C(1, 0), I(1), true},
      {C(1, 0), Frac("1", "1"), true},
      {C(1, NAN), C(1, NAN), false},
      {C(0, 0), S(""), false},
      {C(1, 0), Pow2(1100), false},  // the big int has no double: not equal, no error
      {f, f, false},
      {I(9007199254740993), F(9007199254740992.0), true},  // an int and a float meet as doubles
      {Pow2(64, 1), F(18446744073709551616.0), false},     // a big int meets a float exactly
      {Pow2(64), S("18446744073709551616"), false},
      {S("a"), S("a"), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(py_values_equal(c.a, c.b), c.equal) << py_repr(c.a) << " == " << py_repr(c.b);
}

// Strings are split by code point, so the two bytes of \xC3\xA9 form one item. Dicts yield their
// keys, and both dicts and sets keep insertion order: {3, 1} gives [3, 1].
TEST(PyCompare, Iteration) {
  PyResult<std::vector<PyValue>> chars = py_iter_items(S("h\xC3\xA9llo"));
  ASSERT_TRUE(chars.ok());
  EXPECT_EQ(py_repr(new_py_list(chars.value())), "['h', '\xC3\xA9', 'l', 'l', 'o']");
  EXPECT_EQ(py_repr(new_py_list(py_iter_items(D({{S("b"), I(1)}, {S("a"), I(2)}})).value())), "['b', 'a']");
  EXPECT_EQ(py_repr(new_py_list(py_iter_items(Set({I(3), I(1)})).value())), "[3, 1]");
  EXPECT_EQ(py_repr(new_py_list(py_iter_items(T({I(1), N()})).value())), "[1, None]");
  EXPECT_EQ(show_error(py_iter_items(I(5)).error()), "Type: object is not iterable");

  // The items are the caller's own vector: changing it leaves the list alone.
  PyValue list = L({I(1)});
  std::vector<PyValue> items = py_iter_items(list).value();
  items.push_back(I(2));
  EXPECT_EQ(py_repr(list), "[1]");
}

// 2^53 + 3 lies halfway between 2^53 + 2 and 2^53 + 4 and goes to the latter, whose last mantissa
// bit is even. A complex number is refused even when its imaginary part is zero, and a string is
// not parsed.
TEST(PyCompare, ToFloat) {
  struct Case {
    PyValue v;
    const char* expected;
  };
  const Case cases[] = {
      {B(true), "1.0"},
      {I(9007199254740993), "9007199254740992.0"},  // ties to even
      {I(9007199254740995), "9007199254740996.0"},
      {Pow2(1024), "Overflow"},
      {Pow2(1024, -1), "Overflow"},  // rounds up to 2^1024
      {Pow2(1023), "8.98846567431158e+307"},
      {Pow2(64, 1), "1.8446744073709552e+19"},
      {Frac("1", "3"), "0.3333333333333333"},
      {Frac("-1", "3"), "-0.3333333333333333"},
      {N(), "Type: a number is required"},
      {C(1, 0), "Type: a number is required"},
      {S("1"), "Type: a number is required"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(py_to_float(c.v)), c.expected) << py_repr(c.v);
}

// The smallest positive double is 2^-1074. Half of it, 2^-1075, ties to zero and keeps the sign of
// the numerator, while 3/2^1076 is three quarters of it and rounds up. A correct result needs a
// single rounding at the subnormal precision.
TEST(PyCompare, FractionToDoubleRoundsToNearestEven) {
  const auto frac = [](const BigInt& n, const BigInt& d) { return fraction_to_f64(ExactRatio(n, d)); };
  const auto pow2 = [](unsigned long e) {
    BigInt n;
    mpz_ui_pow_ui(n.get(), 2, e);
    return n;
  };
  EXPECT_EQ(frac(BigInt(1), pow2(1075)), 0.0);
  EXPECT_FALSE(std::signbit(frac(BigInt(1), pow2(1075))));
  EXPECT_TRUE(std::signbit(frac(BigInt(-1), pow2(1075))));
  EXPECT_EQ(frac(BigInt(3), pow2(1076)), 5e-324);
  EXPECT_EQ(frac(BigInt(3), pow2(1075)), 1e-323);  // 1.5 smallest subnormals: tie to even 2
  EXPECT_EQ(frac(BigInt(5), pow2(1075)), 1e-323);  // 2.5 ties down to 2
  // This function has no error channel: too large a ratio comes back as infinity, and the caller
  // has to check for it.
  EXPECT_TRUE(std::isinf(frac(pow2(1024), BigInt(1))));
  // 2^53 + 1 lies halfway between two doubles and goes to the even one; a hair above goes up.
  BigInt halfway = pow2(53);
  mpz_add_ui(halfway.get(), halfway.get(), 1);
  EXPECT_EQ(frac(halfway, BigInt(1)), 9007199254740992.0);
  // Scaling by 2^100 and adding 1 gives 2^53 + 1 + 2^-100 once divided by 2^100. The tiny
  // remainder must not be dropped before rounding, or the value would look like a tie and go down
  // to 2^53.
  BigInt above = halfway;
  mpz_mul_2exp(above.get(), above.get(), 100);
  mpz_add_ui(above.get(), above.get(), 1);
  EXPECT_EQ(frac(above, pow2(100)), 9007199254740994.0);
}

// The ratio is the exact value of the double in lowest terms, not the short decimal: 0.1 has the
// denominator 2^55. Negative zero loses its sign, since an integer ratio cannot hold it.
TEST(PyCompare, FloatAsIntegerRatio) {
  const auto ratio = [](double x) {
    PyResult<ExactRatio> r = float_as_integer_ratio(x);
    return r.ok() ? py_repr(box_fraction(r.value())) : show_error(r.error());
  };
  EXPECT_EQ(ratio(0.5), "Fraction(1, 2)");
  EXPECT_EQ(ratio(-0.0), "Fraction(0, 1)");
  EXPECT_EQ(ratio(0.1), "Fraction(3602879701896397, 36028797018963968)");
  EXPECT_EQ(ratio(1e20), "Fraction(100000000000000000000, 1)");
  EXPECT_EQ(ratio(NAN), "Value: cannot convert NaN to integer ratio");
  EXPECT_EQ(ratio(-INFINITY), "Overflow");
  PyResult<ExactRatio> tiny = float_as_integer_ratio(5e-324);
  // 5e-324 is 2^-1074, so the denominator is 2^1074, a one followed by 1074 zero bits.
  EXPECT_EQ(mpz_sizeinbase(tiny.value().den(), 2), 1075u);
}

// These views report failure by an empty optional instead of an error. A float has no Fraction
// view although its ratio could be computed exactly, which keeps float arithmetic from turning
// exact.
TEST(PyCompare, ComplexAndFractionViews) {
  EXPECT_FALSE(to_complex(Pow2(1100)).has_value());
  EXPECT_FALSE(to_complex(S("1")).has_value());
  EXPECT_EQ(to_complex(Frac("1", "4"))->re, 0.25);
  EXPECT_FALSE(to_fraction(F(0.5)).has_value());
  EXPECT_TRUE(to_fraction(B(true)).has_value());
}
