// The arithmetic operators, their kind rules and limits, and the work meter.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "py_test_util.h"

using namespace tq;
using namespace tq::test;

namespace {

using Op = PyResult<PyValue> (*)(const PyValue&, const PyValue&);

// One table row. The expected text is what show() gives, so a value and an error are compared in
// the same way: "2" for a result, "ZeroDivision" for a failure.
struct Case {
  Op op;
  PyValue a, b;
  const char* expected;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row, and the
// printed operands tell which row it was.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(show(c.op(c.a, c.b)), c.expected) << py_repr(c.a) << " , " << py_repr(c.b);
}

// Leaves the calling thread's meter unlimited again whatever a test did with it.
struct MeterGuard {
  // The counter is not reset, only the limit and the tripped flag. A test must therefore set its
  // limit relative to the current counter, as in counter + 3, and not as a fixed number.
  ~MeterGuard() {
    work_meter().limit = ~std::uint64_t{0};
    work_meter().tripped = false;
  }
};

}  // namespace

// A result that leaves the 64-bit range becomes a big integer: 4294967296 is 2^32, and its square
// prints as 2^64. Booleans count as 0 and 1, so True + True is 2.
TEST(PyArith, IntegersNeverWrap) {
  check({
      {py_add, B(true), B(true), "2"},
      {py_mul, B(true), I(3), "3"},
      {py_add, F(1.5), B(true), "2.5"},
      {py_add, I(INT64_MAX), I(1), "9223372036854775808"},
      {py_sub, I(INT64_MIN), I(1), "-9223372036854775809"},
      {py_mul, I(INT64_MIN), I(-1), "9223372036854775808"},
      {py_mul, I(4294967296), I(4294967296), "18446744073709551616"},
      {py_sub, Pow2(64), Pow2(64), "0"},
      {py_mul, Pow2(64), I(0), "0"},
  });
  // The printed text looks alike for both integer kinds, so the kind itself is checked here.
  // INT64_MAX + 1 must be a BigInt, and taking 1 away again must bring it back to a plain Int. A
  // result that fits 64 bits may not stay big.
  PyValue big = py_add(I(INT64_MAX), I(1)).value();
  EXPECT_TRUE(big.is(PyKind::BigInt));
  PyValue back = py_sub(big, I(1)).value();
  EXPECT_TRUE(back.is(PyKind::Int));
  EXPECT_EQ(back.int_value(), INT64_MAX);
  EXPECT_TRUE(py_sub(Pow2(63), Pow2(64)).value().is(PyKind::Int));  // -2^63 is an int
  EXPECT_TRUE(py_add(I(INT64_MIN), I(0)).value().is(PyKind::Int));
}

// Division of integers gives a float even when it comes out even, while a Fraction stays a
// Fraction, as in 1/2 over 1/4 giving Fraction(2, 1). The exact route for big integers shows in
// 10^400 / 10^399: neither side fits a double, yet the quotient is 10.0. Dividing 10^400 by 3
// overflows because the quotient itself does not fit. For complex values, (1+2j)/(3+4j) is
// (11+2j)/25, hence 0.44+0.08j.
TEST(PyArith, Division) {
  check({
      {py_truediv, I(6), I(3), "2.0"},
      {py_truediv, I(1), I(0), "ZeroDivision"},
      {py_truediv, F(1.0), F(-0.0), "ZeroDivision"},
      {py_truediv, F(0.0), F(0.0), "ZeroDivision"},
      {py_truediv, F(1.0), F(NAN), "nan"},
      {py_truediv, B(true), B(false), "ZeroDivision"},
      // Small ints meet as doubles, big ones exactly.
      {py_truediv, I(9007199254740993), I(1), "9007199254740992.0"},
      {py_truediv, Pow2(64, 2), I(2), "9.223372036854776e+18"},
      {py_truediv, Pow2(64), I(0), "ZeroDivision"},
      {py_truediv, Big("1" + std::string(400, '0')), Big("1" + std::string(399, '0')), "10.0"},
      {py_truediv, Big("1" + std::string(400, '0')), I(3), "Overflow"},
      {py_truediv, Frac("1", "2"), I(0), "ZeroDivision"},
      {py_truediv, Frac("1", "2"), Frac("1", "4"), "Fraction(2, 1)"},
      {py_truediv, I(1), Frac("3", "1"), "Fraction(1, 3)"},
      {py_truediv, C(1, 2), I(0), "ZeroDivision"},
      {py_truediv, C(1, 2), C(3, 4), "(0.44+0.08j)"},
      {py_truediv, C(1, 2), C(0, 1), "(2-1j)"},
      {py_truediv, I(1), C(NAN, 1), "(nan+nanj)"},
      {py_truediv, S("a"), I(1), "Type: unsupported operand for /"},
  });
}

// A Fraction stays exact with integers but turns into a float beside a float. An integer too large
// for a double fails in two ways: beside a float it is an Overflow, beside a complex number it is
// an unsupported operand. A float product that grows too large is no error and gives inf, as 1e308
// * 10 does.
TEST(PyArith, FractionsFloatsAndComplex) {
  check({
      {py_add, Frac("1", "2"), Frac("1", "2"), "Fraction(1, 1)"},
      {py_add, Frac("1", "2"), F(0.5), "1.0"},
      {py_sub, Frac("1", "2"), I(1), "Fraction(-1, 2)"},
      {py_mul, Frac("2", "3"), Pow2(64), "Fraction(36893488147419103232, 3)"},
      {py_mul, C(1, 2), C(3, 4), "(-5+10j)"},
      {py_mul, I(2), C(1, 1), "(2+2j)"},
      {py_add, C(1, 0), Frac("1", "2"), "(1.5+0j)"},
      {py_add, C(1, 0), Pow2(1100), "Type: unsupported operand for +"},
      {py_add, Big("1" + std::string(400, '0')), F(1.5), "Overflow"},
      {py_mul, F(1e308), I(10), "inf"},
      {py_sub, F(INFINITY), F(INFINITY), "nan"},
  });
}

// Subtraction on lists and sets gives a set: duplicates collapse and the left side's order is
// kept, so [1, 2, 2, 3] - [2] is {1, 3}. Items match by value across kinds, so 1.0 removes 1.
// Repetition takes a count on either side, and zero or less gives an empty string, but a boolean
// is refused as a count although it works as a number elsewhere.
TEST(PyArith, SequencesAndSets) {
  check({
      {py_add, S("ab"), S("c"), "'abc'"},
      {py_add, L({I(1)}), L({S("x")}), "[1, 'x']"},
      {py_add, T({I(1)}), T({I(2)}), "(1, 2)"},
      {py_mul, S("ab"), I(3), "'ababab'"},
      {py_mul, I(2), S("ab"), "'abab'"},
      {py_mul, S("ab"), I(0), "''"},
      {py_mul, S("ab"), I(-2), "''"},
      {py_mul, S("ab"), B(true), "Type: unsupported operand for *"},
      {py_mul, L({I(1), I(2)}), I(2), "[1, 2, 1, 2]"},
      {py_mul, T({I(1), I(2)}), I(2), "Type: unsupported operand for *"},
      {py_sub, L({I(1), I(2), I(2), I(3)}), L({I(2)}), "{1, 3}"},
      {py_sub, Set({I(1), I(2)}), L({F(1.0)}), "{2}"},
      {py_sub, L({I(1), I(1)}), Set({}), "{1}"},
      {py_sub, L({I(1)}), T({I(1)}), "Type: unsupported operand for -"},
      {py_add, S("a"), I(1), "Type: unsupported operand for +"},
      {py_add, N(), N(), "Type: unsupported operand for +"},
      {py_add, D({}), D({}), "Type: unsupported operand for +"},
      {py_sub, D({}), D({}), "Type: unsupported operand for -"},
  });
  // Using one object as both operands checks that neither operator changes or hands back its
  // input.
  PyValue list = L({I(1)});
  EXPECT_TRUE(py_sub(list, list).value().is(PyKind::Set));
  PyValue doubled = py_add(list, list).value();
  // The count is read while doubled is still alive, so a result that shared the operand's storage
  // would show up as 2.
  EXPECT_EQ(list.share_count(), 1u);  // a new list, not the operand
  EXPECT_EQ(py_repr(doubled), "[1, 1]");
}

// The limit must look at the resulting size and not at the count alone: "ab" times 2^62 would need
// 2^63 bytes and fails, while an empty string or list times INT64_MAX is simply empty. The check
// has to come before any memory is requested.
TEST(PyArith, HugeRepetitionIsAnOverflowNotAnAllocation) {
  check({
      {py_mul, S("ab"), I(std::int64_t{1} << 62), "Overflow"},
      {py_mul, I(INT64_MAX), S("x"), "Overflow"},
      {py_mul, L({I(1)}), I(std::int64_t{1} << 40), "Overflow"},
      {py_mul, S(""), I(INT64_MAX), "''"},
      {py_mul, L({}), I(INT64_MAX), "[]"},
  });
  EXPECT_EQ(py_str_text(py_mul(S("ab"), I(1000)).value()).size(), 2000u);
}

// 2^2000000 squared is 2^4000000, which has 4000001 bits and passes. 2^3000000 squared has 6000001
// bits and is refused.
TEST(PyArith, BigProductSizeLimit) {
  PyValue a = Pow2(2000000);
  PyValue product = py_mul(a, a).value();
  EXPECT_EQ(py_big_int(product).bit_length(), 4000001u);
  PyValue b = Pow2(3000000);
  // The message speaks of 64 bits, but the bound that applies to a product is 2^22 = 4194304 bits.
  EXPECT_EQ(show(py_mul(b, b)), "Unsupported: an integer beyond 64 bits");
  // Exactly 2^22 bits is allowed, one more is not.
  PyValue half = Pow2(2097151);
  // 2^2097151 * 2^2097152 is 2^4194303, which has exactly 4194304 bits. Raising the second
  // exponent by one adds the bit that is too many.
  EXPECT_EQ(py_big_int(py_mul(half, Pow2(2097152)).value()).bit_length(), 4194304u);
  EXPECT_EQ(show(py_mul(half, Pow2(2097153))), "Unsupported: an integer beyond 64 bits");
}

// In these calls the third argument is the larger absolute value of the two parts, with NaN left
// aside, and the fourth is true where a part is infinite or NaN. An infinite part wins over NaN.
TEST(PyArith, ComplexMagnitude) {
  EXPECT_EQ(complex_magnitude(3, 4, 4, false), 5.0);
  EXPECT_EQ(complex_magnitude(INFINITY, NAN, INFINITY, true), INFINITY);
  EXPECT_TRUE(std::isnan(complex_magnitude(NAN, 1, 1, true)));
  EXPECT_EQ(complex_magnitude(0, 0, 0, false), 0.0);
  // Squaring such parts directly would underflow to zero here, and would overflow to infinity for
  // the 3e300 row below. Both rows demand a result that avoids this.
  EXPECT_EQ(complex_magnitude(3e-320, 4e-320, 4e-320, false), 5e-320);
  EXPECT_EQ(complex_magnitude(3e300, 4e300, 4e300, false), 5e300);
  EXPECT_EQ(complex_magnitude(1, 1, 1, false), std::sqrt(2.0));
}

TEST(PyWorkMeter, CountsEveryOperatorAndTripsPastTheLimit) {
  MeterGuard guard;
  WorkMeter& m = work_meter();
  // Three operations fit: the addition, the failing addition and the product. The division is the
  // fourth and trips the meter.
  m.limit = m.counter + 3;
  EXPECT_TRUE(py_add(I(1), I(2)).ok());
  EXPECT_EQ(show(py_add(S("a"), I(1))), "Type: unsupported operand for +");  // counts although it fails
  EXPECT_TRUE(py_mul(F(2), F(3)).ok());
  EXPECT_FALSE(m.tripped);
  EXPECT_EQ(show(py_truediv(I(1), I(1))), "Unsupported: work limit");
  EXPECT_TRUE(m.tripped);
  // Once tripped, the meter keeps refusing further metered operators.
  EXPECT_EQ(show(py_sub(I(1), I(1))), "Unsupported: work limit");

  // A Fraction with a float takes two of the budget.
  m.tripped = false;
  // The flag was cleared by hand first, because raising the limit does not clear it here. With a
  // budget of two the mixed addition ends exactly on the limit, which is still allowed; with one,
  // it fails.
  m.limit = m.counter + 2;
  EXPECT_EQ(show(py_add(Frac("1", "2"), F(0.5))), "1.0");
  EXPECT_EQ(m.counter, m.limit);
  m.limit = m.counter + 1;
  EXPECT_EQ(show(py_add(Frac("1", "2"), F(0.5))), "Unsupported: work limit");

  // Powers, negation and subscripts are not metered.
  m.tripped = false;
  // No budget is left at all, so a single metered step would trip the flag.
  m.limit = m.counter;
  EXPECT_TRUE(py_pow(I(2), I(3)).ok());
  EXPECT_TRUE(py_neg(I(2)).ok());
  EXPECT_FALSE(m.tripped);
}

// The main thread's budget is used up before the second thread starts. The new thread still
// succeeds and ends with a counter of 1, so its meter began at zero with room to spend.
TEST(PyWorkMeter, EachThreadHasItsOwn) {
  MeterGuard guard;
  work_meter().limit = work_meter().counter;
  std::uint64_t other_counter = 0;
  bool other_ok = false;
  // The join comes before the captured variables are read, so the two threads never touch them at
  // the same time.
  std::thread([&] {
    other_ok = py_add(I(1), I(1)).ok();
    other_counter = work_meter().counter;
  }).join();
  EXPECT_TRUE(other_ok);
  EXPECT_EQ(other_counter, 1u);
  // The other thread's work has not given this thread any budget back.
  EXPECT_FALSE(py_add(I(1), I(1)).ok());
}
