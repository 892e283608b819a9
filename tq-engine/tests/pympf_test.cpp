// Multi-precision floats: the nearest double, arithmetic edge cases, rounding of results to the
// context precision, conversions at 64 bits, and the per-thread context.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "json.h"
#include "py_test_util.h"
#include "pympf.h"

using namespace tq;

namespace {

// 2**e times (1 + sum of 2**-k for k in bits), exact at the given precision.
BigFloat sum_of_powers(std::uint64_t precision, long e, std::initializer_list<long> bits) {
  BigFloat r(precision);
  mpfr_set_ui_2exp(r.get(), 1, e, MPFR_RNDN);
  // The sum needs as many bits as the largest k plus one, so each k must stay below the precision.
  // With precision 64, e = 0 and bits {53} this gives 1 + 2^-53, one bit more than a double can
  // hold.
  for (long k : bits) {
    BigFloat t(precision);
    mpfr_set_ui_2exp(t.get(), 1, e - k, MPFR_RNDN);
    mpfr_add(r.get(), r.get(), t.get(), MPFR_RNDN);
  }
  return r;
}

// 2**top - 2**low at 64 bits.
BigFloat below_by(long top, long low) {
  // The difference is a run of top - low one bits, exact as long as that is at most 64.
  // below_by(1024, 970) has 54 of them, one too many for a double.
  BigFloat r(64);
  BigFloat t(64);
  mpfr_set_ui_2exp(r.get(), 1, top, MPFR_RNDN);
  mpfr_set_ui_2exp(t.get(), 1, low, MPFR_RNDN);
  mpfr_sub(r.get(), r.get(), t.get(), MPFR_RNDN);
  return r;
}

// A double has at most 53 significant bits, so 64 bits take it without rounding.
BigFloat F(double v) { return mpf_from_f64(v, 64); }

// The operation at the initial precision, as a double, or the failure's name.
std::string run(double a, MpfOp op, double b) {
  // Follows the path of an operator: mpf_arith computes or fails, then mpf_result rounds to the
  // context precision and chooses between a double and a BigFloat.
  std::variant<BigFloat, MpfFailure> r = mpf_arith(F(a), F(b), op);
  if (auto* f = std::get_if<MpfFailure>(&r)) {
    return *f == MpfFailure::ZeroDivision ? "ZeroDivision" : "ComplexPower";
  }
  std::variant<double, BigFloat> out = mpf_result(std::move(std::get<BigFloat>(r)));
  // At the initial precision a double is expected, so "mpf" in a result means that the context
  // precision of this thread is no longer 53.
  if (!std::holds_alternative<double>(out)) return "mpf";
  char text[64];
  // 17 significant digits are enough to tell any two doubles apart: 0.1 + 0.2 prints as
  // 0.30000000000000004, not 0.3.
  std::snprintf(text, sizeof text, "%.17g", std::get<double>(out));
  return text;
}

}  // namespace

TEST(MpfToDouble, RoundsFromTheTopWordWithASticky) {
  struct Case { BigFloat x; double expected; };
  // Doubles just above 1 are 2^-52 apart, so 1 + 2^-53 is a tie. Adding 2^-100 puts a bit below
  // the top 64-bit word, and that bit has to be noticed for the value to go up. 2^1024 - 2^970
  // lies halfway between the largest double and 2^1024, which is why it rounds to infinity.
  const Case cases[] = {
      {sum_of_powers(200, -1, {}), 0.5},
      {sum_of_powers(64, 0, {53}), 1.0},                                   // tie, even stays
      {sum_of_powers(64, 0, {52, 53}), 1.0 + std::ldexp(1.0, -51)},      // tie, odd goes up
      {sum_of_powers(128, 0, {53, 100}), 1.0 + std::ldexp(1.0, -52)},    // sticky breaks the tie
      {sum_of_powers(64, 0, {54}), 1.0},
      {below_by(1024, 970), HUGE_VAL},  // the rounding carry passes the largest double
      {below_by(1024, 971), 1.7976931348623157e308},
      {sum_of_powers(64, -1074, {}), 5e-324},
      {sum_of_powers(64, -1080, {}), 0.0},
      // Rounded to 53 bits first, then scaled: just above half the smallest subnormal becomes
      // an exact half and goes to the even 0.
      {sum_of_powers(128, -1075, {60}), 0.0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(mpf_to_f64(cases[i].x), cases[i].expected) << i;
  }

  BigFloat neg_zero(64);
  mpfr_set_zero(neg_zero.get(), -1);
  // The sign of a zero is lost in the conversion, unlike the sign of an infinity below.
  EXPECT_FALSE(std::signbit(mpf_to_f64(neg_zero)));
  BigFloat special(64);
  mpfr_set_nan(special.get());
  EXPECT_TRUE(std::isnan(mpf_to_f64(special)));
  mpfr_set_inf(special.get(), -1);
  EXPECT_EQ(mpf_to_f64(special), -HUGE_VAL);
  EXPECT_EQ(mpf_to_f64(F(-0.1)), -0.1);
}

TEST(MpfArith, EdgeCasesAtTheInitialPrecision) {
  const double inf = HUGE_VAL;
  struct Case { double a; MpfOp op; double b; const char* expected; };
  // A zero base with a negative exponent, minus infinity included, is a ZeroDivision; with the
  // other exponents here +0 gives 0, even for NaN. For a positive fractional exponent the sign of
  // the base counts even at zero, so -0.0 ** 0.5 is a ComplexPower. A negative base works with the
  // exponent 3 but not with 1e10, although both are whole numbers.
  const Case cases[] = {
      {1, MpfOp::Add, 1, "2"},
      {0.1, MpfOp::Add, 0.2, "0.30000000000000004"},
      {1, MpfOp::Div, 3, "0.33333333333333331"},
      {1, MpfOp::Div, 0, "ZeroDivision"},
      {1, MpfOp::Div, -0.0, "ZeroDivision"},
      {1, MpfOp::Div, inf, "0"},
      {2, MpfOp::Pow, -2, "0.25"},
      {0, MpfOp::Pow, -1, "ZeroDivision"},
      {-0.0, MpfOp::Pow, -1, "ZeroDivision"},
      {0, MpfOp::Pow, -0.5, "ZeroDivision"},
      {0, MpfOp::Pow, -inf, "ZeroDivision"},
      {0, MpfOp::Pow, 0.5, "0"},
      {0, MpfOp::Pow, inf, "0"},
      {0, MpfOp::Pow, NAN, "0"},
      {-0.0, MpfOp::Pow, 0.5, "ComplexPower"},
      {-8, MpfOp::Pow, 1.0 / 3, "ComplexPower"},
      {-8, MpfOp::Pow, 3, "-512"},
      {-2, MpfOp::Pow, 1e10, "ComplexPower"},
      {-inf, MpfOp::Pow, 0.5, "ComplexPower"},
      {2, MpfOp::Pow, 0.5, "1.4142135623730951"},
      {inf, MpfOp::Pow, 0.5, "inf"},
      {NAN, MpfOp::Pow, 0.5, "nan"},
      {3, MpfOp::Pow, 40, "1.2157665459056929e+19"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.a, c.op, c.b), c.expected) << c.a << " op " << static_cast<int>(c.op) << " " << c.b;
  }
  // The operator comes back through the second argument, and the return value says whether the
  // text was recognised.
  MpfOp op{};
  EXPECT_TRUE(mpf_op_from_text("**", op));
  EXPECT_EQ(op, MpfOp::Pow);
  EXPECT_FALSE(mpf_op_from_text("//", op));
}

TEST(MpfArith, ResultsKeepTheContextPrecisionAboveFiftyThreeBits) {
  // The precision belongs to the thread, so it is raised in a separate one. The join comes before
  // the last check, which then shows that this thread was not affected.
  std::thread([] {
    set_mpf_precision(100);
    auto third = mpf_arith(F(1), F(3), MpfOp::Div);
    auto out = mpf_result(std::move(std::get<BigFloat>(third)));
    ASSERT_TRUE(std::holds_alternative<BigFloat>(out));
    const BigFloat& r = std::get<BigFloat>(out);
    EXPECT_EQ(r.precision(), 100u);
    // The reference divides the exact integers 1 and 3 once at 100 bits. Equality shows that going
    // through mpf_arith and mpf_result loses nothing against that single rounding.
    BigFloat exact(100);
    mpfr_set_ui(exact.get(), 1, MPFR_RNDN);
    mpfr_div_ui(exact.get(), exact.get(), 3, MPFR_RNDN);
    EXPECT_EQ(mpf_order(r, exact), 0);

    // Ties at 100 bits go to even.
    auto tie_even = mpf_result(sum_of_powers(200, 0, {100}));
    EXPECT_EQ(mpf_order(std::get<BigFloat>(tie_even), sum_of_powers(100, 0, {})), 0);
    auto tie_odd = mpf_result(sum_of_powers(200, 0, {99, 100}));
    EXPECT_EQ(mpf_order(std::get<BigFloat>(tie_odd), sum_of_powers(100, 0, {98})), 0);
  }).join();
  EXPECT_EQ(mpf_precision(), 53u);  // other threads keep their own precision
}

TEST(MpfConvert, IntegersAndFractionsAtSixtyFourBits) {
  mpz_class big("1" + std::string(99, '0'));
  mpz_class big_plus_one = big + 1;
  // 100 digits are read to 64 bits only, so neighbours compare equal.
  EXPECT_EQ(mpf_order(mpf_from_mpz(big.get_mpz_t()), mpf_from_mpz(big_plus_one.get_mpz_t())), 0);
  // 2^64 - 1 uses all 64 bits, so it and the number below it both survive the conversion and
  // compare as different.
  mpz_class exact_64 = (mpz_class(1) << 64) - 1;
  mpz_class neighbour = exact_64 - 1;
  EXPECT_EQ(mpf_order(mpf_from_mpz(neighbour.get_mpz_t()), mpf_from_mpz(exact_64.get_mpz_t())), -1);

  mpq_class third(1, 3);
  BigFloat expected(64);
  mpfr_set_ui(expected.get(), 1, MPFR_RNDN);
  mpfr_div_ui(expected.get(), expected.get(), 3, MPFR_RNDN);
  EXPECT_EQ(mpf_order(mpf_from_mpq(third.get_mpq_t()), expected), 0);
  // Conversion keeps 64 bits although the context precision is 53; the context applies to results.
  EXPECT_EQ(mpf_from_mpq(third.get_mpq_t()).precision(), 64u);

  EXPECT_EQ(mpf_to_f64(parse_mpf_decimal("-12345678901234567890", 64)), -12345678901234567890.0);
  EXPECT_EQ(mpf_order(mpf_from_i64(INT64_MIN, 64), mpf_from_f64(-9223372036854775808.0, 64)), 0);
  // NaN has an answer of its own, so a caller has to handle it apart from less, equal and greater.
  EXPECT_EQ(mpf_order(F(NAN), F(1)), kMpfUnordered);
  EXPECT_EQ(mpf_order(F(-HUGE_VAL), F(1)), -1);
}

// Each part runs in a new thread, because the flag belongs to the thread and stays set once the
// cache exists. A fractional power makes the cache, and so does parsing even a short decimal such
// as "12".
TEST(MpfContext, ConstantCacheIsMadeOnFirstNeedPerThread) {
  std::thread([] {
    EXPECT_FALSE(mpf_constant_cache_ready());
    (void)mpf_arith(F(3), F(7), MpfOp::Pow);  // integer powers do without it
    EXPECT_FALSE(mpf_constant_cache_ready());
    (void)mpf_arith(F(3), F(0.5), MpfOp::Pow);
    EXPECT_TRUE(mpf_constant_cache_ready());
  }).join();
  std::thread([] {
    EXPECT_FALSE(mpf_constant_cache_ready());
    (void)parse_mpf_decimal("12", 64);
    EXPECT_TRUE(mpf_constant_cache_ready());
  }).join();
}

// [Values] mpf values inside the runtime's operators and protocols -------------------------------

namespace {

using tq::test::C;
using tq::test::Frac;
using tq::test::I;
using tq::test::show;
// A Python float value. The name F is already taken above by the helper that makes a BigFloat.
PyValue Num(double v) { return PyValue::from_float(v); }

// An mpf value at the given precision, made directly.
PyValue M(double v, std::uint64_t precision = 53) { return box_py_mpf(mpf_from_f64(v, precision)); }

// Puts the type's name in front of the repr, so that a test also notices when an mpf comes back
// where a float is due. Errors are shown without it.
std::string typed(const PyResult<PyValue>& r) {
  if (!r.ok()) return show(r);
  return std::string(py_type_name(r.value().kind())) + " " + py_repr(r.value());
}

}  // namespace

// At the context precision of 53, results leave the mpf kind and become floats, whichever side the
// mpf operand is on.
TEST(MpfValue, OperatorsAtTheInitialPrecisionGiveFloats) {
  EXPECT_EQ(typed(py_add(M(1), I(1))), "float 2.0");
  EXPECT_EQ(typed(py_mul(Frac("1", "3"), M(3))), "float 1.0");
  EXPECT_EQ(typed(py_add(M(1), tq::test::S("a"))), "Type: unsupported operand type(s) for +");
  EXPECT_EQ(typed(py_pow(M(1), tq::test::L({}))), "Type: unsupported operand type(s) for **");
  EXPECT_EQ(typed(py_truediv(M(1), I(0))), "ZeroDivision");
  EXPECT_EQ(typed(py_truediv(M(1), Num(0.0))), "ZeroDivision");
  EXPECT_EQ(typed(py_truediv(M(1), Num(HUGE_VAL))), "float 0.0");
  EXPECT_EQ(typed(py_pow(M(2), I(-2))), "float 0.25");
  EXPECT_EQ(typed(py_pow(M(0), I(-1))), "ZeroDivision");
  EXPECT_EQ(typed(py_pow(M(-8), Frac("1", "3"))), "Unsupported: a complex power (mpc) of a negative mpf");
  EXPECT_EQ(typed(py_pow(M(-8), I(3))), "float -512.0");
  EXPECT_EQ(typed(py_pow(I(2), M(10))), "float 1024.0");
  // An empty result means that the operation is not one for mpf: the other operand is complex, or
  // neither operand is an mpf.
  EXPECT_FALSE(mpf_binary_op(M(1), C(1, 1), "+").has_value());
  EXPECT_FALSE(mpf_binary_op(I(1), I(1), "+").has_value());
  // A big int is read at 64 bits, so an mpf comparison with it is exact only to 64 bits.
  PyValue near_1e23 = tq::test::Big("99999999999999991611393");
  // The double 1e23 is 99999999999999991611392, and the big integer is one more. At this size
  // 64-bit numbers are 8192 apart, so the extra 1 vanishes for the mpf, while the plain float is
  // compared exactly and differs.
  EXPECT_TRUE(py_values_equal(M(1e23), near_1e23));
  EXPECT_FALSE(py_values_equal(Num(1e23), near_1e23));
}

// Text forms go through the nearest double, so 0.5 looks the same at 200 bits as at 53 and the
// sign of a zero is dropped. Truth follows the value: both zeros are false and NaN is true.
TEST(MpfValue, ProtocolsOfTheKind) {
  EXPECT_EQ(py_repr(M(0.5, 200)), "mpf('0.5')");
  EXPECT_EQ(py_repr(box_py_mpf(parse_mpf_decimal("1" + std::string(40, '0'), 300))), "mpf('1e+40')");
  EXPECT_EQ(py_str(M(-0.0)), "mpf('0.0')");
  EXPECT_FALSE(py_truthy(M(0)));
  EXPECT_FALSE(py_truthy(M(-0.0)));
  EXPECT_TRUE(py_truthy(M(NAN)));

  EXPECT_EQ(py_compare(M(1), I(2)).value(), Ordering::Less);
  // The double nearest to 1/3 is slightly below it, and the fraction read at 64 bits is closer, so
  // it is the greater one. Rounding both to 53 bits before comparing would make them equal.
  EXPECT_EQ(py_compare(Frac("1", "3"), M(1.0 / 3)).value(), Ordering::Greater);
  // Ordering a NaN is an error, whereas testing it for equality just gives false.
  EXPECT_EQ(tq::test::show_error(py_compare(M(NAN), I(1)).error()), "Unsupported: nan or not a number");
  EXPECT_EQ(tq::test::show_error(py_compare(M(1), tq::test::S("a")).error()), "Unsupported: nan or not a number");
  EXPECT_TRUE(py_values_equal(M(1), I(1)));
  EXPECT_TRUE(py_values_equal(Num(0.5), M(0.5, 300)));
  EXPECT_FALSE(py_values_equal(M(NAN), M(NAN)));
  EXPECT_FALSE(py_values_equal(M(1), tq::test::S("1")));

  EXPECT_EQ(typed(py_neg(M(2))), "float -2.0");
  EXPECT_EQ(typed(py_abs(M(-HUGE_VAL))), "float inf");
  EXPECT_EQ(show(py_to_float(M(0.25, 100))), "0.25");
  EXPECT_EQ(json::write(py_to_json(M(0.5, 100))), "0.5");
  // JSON has no NaN, so it is written as null.
  EXPECT_EQ(json::write(py_to_json(M(NAN))), "null");
}

TEST(MpfValue, AbovePrecisionFiftyThreeResultsStayMpf) {
  // Runs in its own thread so that the raised precision does not reach the other tests.
  std::thread([] {
    set_mpf_precision(80);
    PyResult<PyValue> third = py_truediv(M(1, 80), I(3));
    ASSERT_TRUE(third.ok());
    ASSERT_TRUE(third.value().is(PyKind::Mpf));
    EXPECT_EQ(py_mpf(third.value()).precision(), 80u);
    // The repr shows the digits of the nearest double even though the value has 80 bits.
    EXPECT_EQ(py_repr(third.value()), "mpf('0.3333333333333333')");
    PyResult<PyValue> neg = py_neg(third.value());
    EXPECT_TRUE(neg.value().is(PyKind::Mpf));
    EXPECT_EQ(py_compare(neg.value(), third.value()).value(), Ordering::Less);
    // An mpf of higher precision is rounded down to the context's by negation.
    PyResult<PyValue> rounded = py_neg(M(0.1, 200));
    EXPECT_EQ(py_mpf(rounded.value()).precision(), 80u);
  }).join();
}
