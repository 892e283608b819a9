// Powers, negation, absolute value, "<" and "<=", and subscripts.
#include <gtest/gtest.h>

#include <cmath>

#include "py_test_util.h"

using namespace tq;
using namespace tq::test;

namespace {

using BinOp = PyResult<PyValue> (*)(const PyValue&, const PyValue&);
using UnOp = PyResult<PyValue> (*)(const PyValue&);

// The expected text is compared with show(), so failures are written as table rows just like
// results.
struct Case {
  BinOp op;
  PyValue a, b;
  std::string expected;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(show(c.op(c.a, c.b)), c.expected) << py_repr(c.a) << " , " << py_repr(c.b);
}

// The same row for operators with one operand, used for both negation and absolute value.
struct UnaryCase {
  UnOp op;
  PyValue a;
  std::string expected;
};

}  // namespace

// A negative exponent turns an integer power into a float. Bases 1 and -1 are settled by the
// parity of the exponent, so even a 31-digit exponent works: thirty-one ones is odd and gives -1.
// Other bases are refused when the result would be too large; (2^2000)^3000 would need 6000001
// bits.
TEST(PyPower, Integers) {
  check({
      {py_pow, I(2), I(10), "1024"},
      {py_pow, I(2), I(64), "18446744073709551616"},
      {py_pow, I(3), I(40), "12157665459056928801"},
      {py_pow, I(-2), I(63), "-9223372036854775808"},
      {py_pow, I(2), I(63), "9223372036854775808"},
      {py_pow, I(2), I(-1), "0.5"},
      {py_pow, I(0), I(-1), "ZeroDivision"},
      {py_pow, I(0), I(0), "1"},
      {py_pow, B(true), B(false), "1"},
      {py_pow, I(-1), I(4294967297), "-1"},
      {py_pow, I(2), I(4294967296), "Unsupported: an integer beyond 64 bits"},
      {py_pow, I(3), I(4294967295), "Unsupported: an integer beyond 64 bits"},
      {py_pow, I(1), Big("1" + std::string(30, '0')), "1"},
      {py_pow, I(-1), Big("1" + std::string(30, '1')), "-1"},
      {py_pow, I(2), Big("1" + std::string(30, '0')), "Unsupported: an integer beyond 64 bits"},
      {py_pow, I(2), Big("-1" + std::string(30, '0')), "0.0"},
      {py_pow, Pow2(64), I(-1), "5.421010862427522e-20"},
      {py_pow, Pow2(64), I(2), "340282366920938463463374607431768211456"},
      {py_pow, Pow2(2000), I(3000), "Unsupported: an integer beyond 64 bits"},
  });
  // -2^63 still fits 64 bits and must be a plain Int, while 2^63 in the table above does not fit.
  EXPECT_TRUE(py_pow(I(-2), I(63)).value().is(PyKind::Int));
  // The largest power of two allowed is 2^4194304, which has 4194305 bits. That is one bit more
  // than py_mul accepts for a product, so the two limits must not be taken for the same number.
  EXPECT_EQ(py_big_int(py_pow(I(2), I(4194304)).value()).bit_length(), 4194305u);
  EXPECT_EQ(show(py_pow(I(2), I(4194305))), "Unsupported: an integer beyond 64 bits");
}

// A whole exponent keeps the result exact, and a negative one also swaps numerator and
// denominator: (-2/3)^-3 is -27/8. An integer raised to Fraction(3, 1) even stays an integer. A
// fractional exponent moves to floats, so (1/4)^(1/2) is 0.5. A string gives a different error as
// exponent than as base.
TEST(PyPower, Fractions) {
  check({
      {py_pow, Frac("1", "2"), I(2), "Fraction(1, 4)"},
      {py_pow, Frac("-2", "3"), I(-3), "Fraction(-27, 8)"},
      {py_pow, I(2), Frac("-1", "1"), "Fraction(1, 2)"},
      {py_pow, I(2), Frac("3", "1"), "8"},
      {py_pow, Frac("3", "1"), I(0), "Fraction(1, 1)"},
      {py_pow, Frac("2", "1"), I(100001), "Unsupported: an exact power beyond 100000"},
      {py_pow, Frac("0", "1"), I(-1), "ZeroDivision"},
      {py_pow, Frac("1", "2"), F(0.5), "0.7071067811865476"},
      {py_pow, Frac("1", "4"), Frac("1", "2"), "0.5"},
      {py_pow, F(4.0), Frac("1", "2"), "2.0"},
      {py_pow, Frac("1", "2"), S("x"), "Type: a number is required"},
      {py_pow, S("x"), Frac("1", "1"), "Type: unsupported operand for **"},
      {py_pow, I(2), Frac(std::string(30, '9'), "1"), "Unsupported: an integer beyond 64 bits"},
  });
  // The exponent 100000 is the last one allowed for a Fraction base. Only the sign is checked,
  // because the numerator has 100001 bits.
  EXPECT_EQ(py_fraction(py_pow(Frac("2", "1"), I(100000)).value()).sign(), 1);
}

// Finite operands whose power is too large give an Overflow, while an infinite operand may give
// inf. Zero to a finite negative power is a ZeroDivision, but to -inf it is inf. A negative base
// with a fractional exponent becomes complex: -8 to 1/3 has radius 2 and angle pi/3, about
// 1+1.732j. 2^1100 to 0.5 overflows although 2^550 would fit, because the base is converted to a
// double first.
TEST(PyPower, Floats) {
  check({
      {py_pow, F(0.0), F(-2.0), "ZeroDivision"},
      {py_pow, F(0.0), F(-INFINITY), "inf"},
      {py_pow, F(NAN), F(0.0), "1.0"},
      {py_pow, F(1.0), F(NAN), "1.0"},
      {py_pow, F(2.0), F(NAN), "nan"},
      {py_pow, F(1e300), F(2.0), "Overflow"},
      {py_pow, F(INFINITY), F(2.0), "inf"},
      {py_pow, F(-8.0), F(1.0 / 3.0), "(1.0000000000000002+1.7320508075688772j)"},
      {py_pow, F(-8.0), F(2.0), "64.0"},
      {py_pow, F(2.0), I(-1075), "0.0"},
      {py_pow, Pow2(1100), F(0.5), "Overflow"},
  });
}

// Small whole exponents avoid the polar form and so stay exact: (1+1j)^100 is (2j)^50 = -2^50. At
// 101 both parts should be -2^50 in exact arithmetic, and the expected digits differ from that by
// the rounding of the polar form. Moving the boundary changes these results.
TEST(PyPower, Complex) {
  check({
      {py_pow, C(0, 1), I(2), "(-1+0j)"},
      {py_pow, C(1, 1), I(-2), "-0.5j"},
      {py_pow, C(0, 0), I(-1), "ZeroDivision"},
      {py_pow, C(0, 0), C(1, 1), "ZeroDivision"},
      {py_pow, C(0, 0), I(0), "(1+0j)"},
      {py_pow, C(0, 0), F(0.5), "0j"},
      {py_pow, C(1e200, 0), I(2), "Overflow"},
      // Beyond exponent 100 the polar form is used, with its rounding.
      {py_pow, C(1, 1), I(101), "(-1125899906842634.5-1125899906842629.5j)"},
      {py_pow, C(1, 1), I(100), "(-1125899906842624+0j)"},
      {py_pow, I(2), C(0, 1), "(0.7692389013639721+0.6389612763136348j)"},
      {py_pow, C(2, 0), Pow2(1100), "Type: unsupported operand for **"},
      {py_pow, S("a"), I(2), "Type: unsupported operand for **"},
      {py_pow, N(), I(2), "Type: unsupported operand for **"},
      {py_pow, L({I(1)}), I(2), "Type: unsupported operand for **"},
  });
}

// Negation and absolute value turn a boolean into an integer. INT64_MIN has no positive 64-bit
// counterpart, so both give the big integer 2^63. The magnitude of 1.5e308+1.5e308j is about
// 2.12e308, beyond the largest double, and is reported as an Overflow; an infinite part gives inf
// even beside NaN.
TEST(PyUnary, NegationAndAbsoluteValue) {
  const UnaryCase cases[] = {
      {py_neg, B(true), "-1"},
      {py_neg, I(INT64_MIN), "9223372036854775808"},
      {py_neg, F(0.0), "-0.0"},
      {py_neg, F(NAN), "nan"},
      {py_neg, C(0.0, 1.0), "(-0-1j)"},
      {py_neg, Frac("1", "2"), "Fraction(-1, 2)"},
      {py_neg, S("a"), "Type: unsupported operand for unary -"},
      {py_neg, L({}), "Type: unsupported operand for unary -"},
      {py_abs, B(true), "1"},
      {py_abs, I(-3), "3"},
      {py_abs, I(INT64_MIN), "9223372036854775808"},
      {py_abs, Pow2(64, -1), "18446744073709551615"},
      {py_abs, F(-0.0), "0.0"},
      {py_abs, C(3, 4), "5.0"},
      {py_abs, C(1.5e308, 1.5e308), "Overflow"},
      {py_abs, C(INFINITY, NAN), "inf"},
      {py_abs, C(NAN, -INFINITY), "inf"},
      {py_abs, C(NAN, 1), "nan"},
      {py_abs, Frac("-1", "2"), "Fraction(1, 2)"},
      {py_abs, N(), "Type: unsupported operand for abs"},
  };
  for (const UnaryCase& c : cases) EXPECT_EQ(show(c.op(c.a)), c.expected) << py_repr(c.a);
  EXPECT_TRUE(py_abs(I(INT64_MIN)).value().is(PyKind::BigInt));
  // The first negation makes the BigInt 2^63 and the second returns to -2^63, which must shrink to
  // a plain Int again.
  PyValue min_as_big = py_neg(py_neg(I(INT64_MIN)).value()).value();
  EXPECT_TRUE(min_as_big.is(PyKind::Int));
}

// Two floats with NaN give False here, whereas py_compare reports an error for them; a Fraction
// against NaN is an error in both. For sets the operators mean subset: "<" needs a proper one, so
// {1, 2} < {2, 1} is False while "<=" is True. A set beside a list is refused, and the error names
// the operator used.
TEST(PyOrder, LessAndLessOrEqual) {
  check({
      {py_lt, I(1), F(2.5), "True"},
      {py_lt, B(true), F(2.5), "True"},
      {py_lt, Pow2(53, 1), F(9007199254740992.0), "False"},  // the same double
      {py_le, Pow2(53, 1), F(9007199254740992.0), "True"},
      {py_lt, Pow2(64), F(18446744073709551616.0), "False"},
      {py_lt, F(18446744073709551616.0), Pow2(64, 1), "True"},  // a big int meets a float exactly
      {py_lt, F(NAN), F(1.0), "False"},
      {py_le, F(NAN), F(NAN), "False"},
      {py_lt, I(INT64_MAX - 1), I(INT64_MAX), "True"},
      {py_lt, Frac("1", "3"), F(0.5), "True"},
      {py_lt, Frac("1", "3"), F(NAN), "Unsupported: nan"},
      {py_lt, S("a"), I(1), "Type: '<' not supported"},
      {py_le, S("a"), S("a"), "True"},
      {py_lt, L({I(1), I(2)}), L({I(1), I(3)}), "True"},
      {py_lt, Set({I(1), I(2)}), Set({I(1), I(2), I(3)}), "True"},
      {py_lt, Set({I(1), I(2)}), Set({I(2), I(1)}), "False"},
      {py_le, Set({I(1), I(2)}), Set({I(2), I(1)}), "True"},
      {py_le, Set({I(4)}), Set({I(1)}), "False"},
      {py_lt, Set({I(1)}), L({I(1)}), "Type: unsupported operand for <"},
      {py_le, L({I(1)}), Set({I(1)}), "Type: unsupported operand for <="},
  });
}

// Empty sets have no items to look at, so this shows that the operator itself is charged before
// any work on its operands.
TEST(PyOrder, MeteredEvenForSets) {
  WorkMeter& m = work_meter();
  m.limit = m.counter;
  EXPECT_EQ(show(py_lt(Set({}), Set({}))), "Unsupported: work limit");
  EXPECT_EQ(show(py_le(I(1), I(2))), "Unsupported: work limit");
  // The thread's meter is shared with the tests that follow, so both the limit and the flag are
  // restored.
  m.limit = ~std::uint64_t{0};
  m.tripped = false;
}

// A negative index counts from the end, so on "abc" -1 is 'c' and -4 is out of range. True works
// as index 1, but a float is refused even when whole. An index beyond 64 bits has its own error
// and is not an Index one. Dict lookup goes by value, so 1.0 finds the key 1, and a missing key is
// reported with its repr.
TEST(PySubscript, SequencesAndDicts) {
  PyValue d = D({{I(1), S("one")}, {S("a"), S("A")}});
  check({
      {py_getitem, S("h\xC3\xA9llo"), I(1), "'\xC3\xA9'"},
      {py_getitem, S("abc"), I(-1), "'c'"},
      {py_getitem, S("abc"), I(3), "Index"},
      {py_getitem, S("abc"), I(-4), "Index"},
      {py_getitem, L({I(1), I(2)}), B(true), "2"},
      {py_getitem, L({I(1), I(2)}), S("0"), "Type: an integer is required"},
      {py_getitem, L({I(1), I(2)}), F(0.0), "Type: an integer is required"},
      {py_getitem, T({I(1), I(2)}), Pow2(70), "Unsupported: an integer beyond 64 bits"},
      {py_getitem, T({I(1), I(2)}), I(-2), "1"},
      {py_getitem, T({}), I(0), "Index"},
      {py_getitem, d, F(1.0), "'one'"},
      {py_getitem, d, S("a"), "'A'"},
      {py_getitem, d, S("b"), "Key: 'b'"},
      {py_getitem, d, T({I(1)}), "Key: (1,)"},
      {py_getitem, I(5), I(0), "Type: object is not subscriptable"},
      {py_getitem, Set({I(1)}), I(0), "Type: object is not subscriptable"},
      {py_getitem, N(), I(0), "Type: object is not subscriptable"},
  });
  // The index counts code points, and the result carries both bytes of the character instead of
  // cutting it.
  EXPECT_EQ(py_str_text(py_getitem(S("h\xC3\xA9llo"), I(1)).value()).size(), 2u);
}

TEST(PySubscript, MatchGroups) {
  using Span = std::optional<std::pair<std::size_t, std::size_t>>;
  // Each span is a start and an end, the end excluded, into the subject "ab": {1, 2} is 'b'. Group
  // 1 took no part in the match, and the name x refers to it, so both ways of asking give None and
  // not an error.
  PyValue m = new_py_match({Span{{0, 2}}, std::nullopt, Span{{1, 2}}}, {{"x", 1}}, S("ab"));
  // Subscripts are stricter than on lists: -1 does not count from the end and True is not taken as
  // 1. An unknown name is an Index error too, unlike the Key error of a dict.
  check({
      {py_getitem, m, S("x"), "None"},
      {py_getitem, m, I(1), "None"},
      {py_getitem, m, I(2), "'b'"},
      {py_getitem, m, I(0), "'ab'"},
      {py_getitem, m, I(3), "Index"},
      {py_getitem, m, I(-1), "Index"},
      {py_getitem, m, B(true), "Index"},
      {py_getitem, m, S("y"), "Index"},
      {py_getitem, m, F(1.0), "Index"},
  });
}
