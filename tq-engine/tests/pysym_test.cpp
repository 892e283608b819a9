// Symbolic expressions: canonical order, canonical sums and products, the power rules, exact
// radicals, numeric evaluation, polynomials and the printed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "json.h"
#include "py_test_util.h"
#include "pysym.h"

using namespace tq;

namespace {

// GMP does not reduce a fraction built from two integers, and its comparisons expect lowest terms,
// so N(2, 4) must be canonicalized to 1/2. The denominator q must not be zero.
SymExpr N(long p, long q = 1) {
  Rational r(p, q);
  r.canonicalize();
  return sym_number(r);
}
SymExpr S(const char* name) { return sym_symbol(std::string_view(name)); }
// These are built during static initialisation, before main runs, so sym_symbol has to work
// without any setup done by a test.
const SymExpr x = S("x");
const SymExpr y = S("y");
const SymExpr z = S("z");

// The operators go through the simplifying constructors, so a test sees the canonical result and
// not the tree as typed. Where an unsimplified node is needed, the tests call sym_pow_node or
// sym_func_node instead.
SymExpr operator+(SymExpr a, SymExpr b) { return sym_add2(std::move(a), std::move(b)); }
SymExpr operator-(SymExpr a, SymExpr b) { return sym_sub2(std::move(a), std::move(b)); }
SymExpr operator*(SymExpr a, SymExpr b) { return sym_mul2(std::move(a), std::move(b)); }
SymExpr operator/(SymExpr a, SymExpr b) { return sym_div(std::move(a), std::move(b)); }
SymExpr operator-(SymExpr a) { return sym_neg(std::move(a)); }
SymExpr pw(SymExpr a, SymExpr b) { return sym_pow(std::move(a), std::move(b)); }
SymExpr fexp(SymExpr a) { return sym_func(SymFunc::Exp, std::move(a)); }
// The trailing underscore keeps the name apart from fabs in the C math library.
SymExpr fabs_(SymExpr a) { return sym_func(SymFunc::Abs, std::move(a)); }

// The stored entries of a sum or product, each printed: shows canonical storage, not just text.
std::string stored(const SymExpr& e) {
  // Other kinds fall back to their printed form. An expected "x**2" therefore also shows that a
  // product collapsed into a single power, since a product would print as "Mul[...]".
  if (!e.is(SymKind::Add) && !e.is(SymKind::Mul)) return print_sym_expr(e);
  std::string out = e.is(SymKind::Add) ? "Add[" : "Mul[";
  const auto& items = sym_items(e);
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + print_sym_expr(items[i]);
  return out + "]";
}

std::string coeffs_text(const std::vector<Rational>& c) {
  std::string out = "[";
  for (std::size_t i = 0; i < c.size(); ++i) out += (i ? ", " : "") + c[i].get_str();
  return out + "]";
}

// Coefficients run from the lowest power up, so {1, 2, 3} is 3*x**2 + 2*x + 1. They are stored as
// given, without trimming trailing zeros. The null third member means no extra expressions.
Poly P(std::vector<Rational> c, const char* gen = "x") {
  return Poly{std::move(c), std::make_shared<const std::string>(gen), nullptr};
}

// The expression is built while the table is initialised, so the rules under test have already run
// before a checking function sees it.
struct Case {
  SymExpr expr;
  const char* expected;
};

// Checks the order in which entries are stored, which differs from the printed order: a sum stored
// as 1, x, y, x**2 prints as "x**2 + x + y + 1".
void expect_stored(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(stored(cases[i].expr), cases[i].expected) << "case " << i;
  }
}

// Checks only the text. Two different trees may print alike, so tests that care about the
// structure use expect_stored or ask for the kind.
void expect_printed(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(print_sym_expr(cases[i].expr), cases[i].expected) << "case " << i;
  }
}

}  // namespace

TEST(SymOrder, KindsThenPayloads) {
  // Kinds rank first: numbers, pi, E, symbols, sums, products, powers, functions, zoo, nan. Within
  // a kind the payload decides: numbers by value, symbols by their characters ("X" before "x"), a
  // product before a longer one that starts the same way, and powers by base before exponent, so
  // x**y comes before sqrt(y).
  const SymExpr ascending[] = {
      N(-5),  N(1, 3), N(1),  sym_pi(), sym_e(), S("X"),   S("x"),  S("xa"),
      x + y,  x + z,   x * y, x * y * z, pw(x, N(1, 2)), pw(x, y), pw(y, N(1, 2)),
      sym_func_node(SymFunc::Sin, x), fexp(x), fabs_(x), sym_zoo(), sym_nan(),
  };
  const std::size_t n = std::size(ascending);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(sym_order(ascending[i], ascending[i]), 0) << i;
    // Each pair is tried in both directions, which shows that the order is total and antisymmetric
    // over the list. The result must be exactly -1, 0 or 1, not just have the right sign.
    for (std::size_t j = i + 1; j < n; ++j) {
      EXPECT_EQ(sym_order(ascending[i], ascending[j]), -1) << i << " " << j;
      EXPECT_EQ(sym_order(ascending[j], ascending[i]), 1) << j << " " << i;
    }
  }
  // Numbers compare exactly, never through doubles.
  Rational big(mpz_class("9007199254740993"), mpz_class(1));
  // The larger number is 2**53 + 1, which rounds to 2**53 as a double, so a comparison through
  // doubles would call the two equal.
  EXPECT_EQ(sym_order(sym_number(big), N(9007199254740992L)), 1);
  EXPECT_TRUE(sym_equal(x * y + N(2), N(2) + y * x));
  EXPECT_FALSE(sym_equal(x, y));
}

TEST(SymAdd, MergesLikeTermsInCanonicalOrder) {
  // Numbers fold together and terms with the same rest add their coefficients: 2*x + 1 + 3*x + 2
  // becomes 3 and 5*x. A sum left with one term becomes that term, as x*y/2 + x*y gives the
  // product with 3/2. One zoo absorbs finite terms, but two of them give nan.
  expect_stored({
      {sym_add({}), "0"},
      {sym_add({x}), "x"},
      {sym_add({x, N(0)}), "x"},
      {sym_add({x, N(-1) * x}), "0"},
      {sym_add({N(2) * x, N(1), N(3) * x, N(2)}), "Add[3, 5*x]"},
      {sym_add({y, x}), "Add[x, y]"},
      {sym_add({x + y, z}), "Add[x, y, z]"},
      {sym_add({pw(x, N(2)), N(2) * x, y, N(3)}), "Add[3, y, 2*x, x**2]"},
      {sym_add({N(1, 2) * x * y, x * y}), "Mul[3/2, x, y]"},
      {sym_add({sym_zoo(), x}), "zoo"},
      {sym_add({sym_zoo(), sym_zoo()}), "nan"},
      {sym_add({sym_zoo(), sym_nan(), sym_zoo()}), "nan"},
  });
  // The merged coefficient is distributed over a rest that is a sum of several terms.
  SymExpr inner = sym_pow_node(x + y, N(1, 2));
  // The rest here is a power whose base is a sum, not a sum itself, so the coefficient 2 stays
  // outside.
  EXPECT_EQ(print_sym_expr(inner + inner), "2*sqrt(x + y)");
}

TEST(SymMul, MergesLikeBasesAndKeepsTheCoefficientFirst) {
  // A number is multiplied into a sum only when the sum is the sole other factor: 2*(x + y) is
  // distributed, 2*x*(x + y) is not. Equal bases add their exponents, and the merged x**3 then
  // sorts after y because powers follow symbols. A radical can feed the coefficient: sqrt(12)
  // gives 2 and sqrt(3). Zero times zoo is nan, not 0.
  expect_stored({
      {sym_mul({}), "1"},
      {sym_mul({N(2), N(3)}), "6"},
      {sym_mul({N(1), x}), "x"},
      {sym_mul({N(0), x}), "0"},
      {sym_mul({N(0), sym_zoo()}), "nan"},
      {sym_mul({x, sym_zoo()}), "zoo"},
      {sym_mul({N(2), x + y}), "Add[2*x, 2*y]"},
      {sym_mul({N(2), x, x + y}), "Mul[2, x, x + y]"},
      {sym_mul({N(-1), x}), "Mul[-1, x]"},
      {sym_mul({x, N(-1)}), "Mul[-1, x]"},
      {sym_mul({y, N(3), x}), "Mul[3, x, y]"},
      {sym_mul({x, x}), "x**2"},
      {sym_mul({x, pw(x, N(2)), y}), "Mul[y, x**3]"},
      {x / x, "1"},
      {sym_mul({x, pw(N(12), N(1, 2))}), "Mul[2, x, sqrt(3)]"},
      {sym_mul({pw(N(2), N(1, 2)), pw(N(2), N(1, 2))}), "2"},
      {sym_mul({fexp(x), fexp(y)}), "exp(x + y)"},
      {sym_mul({fexp(x), fexp(-x)}), "1"},
  });
}

TEST(SymPow, RulesInOrder) {
  // The order of the rules shows where two could apply: a zero exponent gives 1 even for 0 and zoo
  // but not for nan, and base 1 wins over an exponent of zoo. The square root of x**2 needs Abs
  // because x may be negative, while that of x**4 is x**2 without it. Whole outer exponents
  // multiply into the inner one and spread over a product; the square root of x*y is left whole.
  expect_printed({
      {pw(N(0), N(0)), "1"},
      {pw(sym_zoo(), N(0)), "1"},
      {pw(sym_pi(), N(0)), "1"},
      {pw(sym_nan(), N(0)), "nan"},
      {pw(x, N(1)), "x"},
      {pw(N(1), x), "1"},
      {pw(N(1), sym_zoo()), "1"},
      {pw(sym_zoo(), N(2)), "zoo"},
      {pw(sym_zoo(), N(-1)), "0"},
      {pw(sym_zoo(), x), "nan"},
      {pw(N(0), N(-1)), "zoo"},
      {pw(N(0), N(-1, 2)), "zoo"},
      {pw(N(0), N(1, 2)), "0"},
      {pw(sym_e(), x), "exp(x)"},
      {pw(sym_e(), N(0)), "1"},
      {pw(pw(x, N(2)), N(1, 2)), "Abs(x)"},
      {pw(pw(x, N(4)), N(1, 2)), "x**2"},
      {pw(pw(x, N(3)), N(1, 2)), "sqrt(x**3)"},
      {pw(pw(sym_pi(), N(2)), N(1, 2)), "sqrt(pi**2)"},
      {pw(N(-8), N(1, 3)), "(-8)**(1/3)"},
      {pw(fabs_(x), N(4)), "x**4"},
      {pw(fabs_(x), N(3)), "Abs(x)**3"},
      {pw(x * y, N(2)), "x**2*y**2"},
      {pw(N(2) * x, N(3)), "8*x**3"},
      {pw(pw(x, N(2)), N(3)), "x**6"},
      {pw(fexp(x), N(3)), "exp(3*x)"},
      {pw(x * y, N(1, 2)), "sqrt(x*y)"},
      {pw(pw(x, N(1, 2)), N(2)), "x"},
  });
  EXPECT_TRUE(pw(N(-8), N(1, 3)).is(SymKind::Pow));
  // The root degree 2**32 is one more than a 32-bit unsigned integer can hold, so the power stays
  // unevaluated.
  Rational tiny(mpz_class(1), mpz_class(1) << 32);
  EXPECT_TRUE(pw(N(2), sym_number(tiny)).is(SymKind::Pow));
}

TEST(SymPow, ExactRationalPowersTakeOutPerfectPowers) {
  // Whole n-th powers leave the root: 12 is 2**2 * 3, giving 2*sqrt(3), and 8**(2/3) is 2**2. An
  // exponent above 1 is split, so 2**(3/2) is 2*sqrt(2). The square of 100003 is recognised as a
  // perfect square, but twice that square is not one and its factor is too large to be found by
  // trial, so it stays under the root.
  expect_printed({
      {pw(N(12), N(1, 2)), "2*sqrt(3)"},
      {pw(N(1, 2), N(1, 2)), "1/sqrt(2)"},
      {pw(N(8), N(2, 3)), "4"},
      {pw(N(9, 4), N(-1, 2)), "2/3"},
      {pw(N(2), N(3, 2)), "2*sqrt(2)"},
      {pw(N(2), N(-3)), "1/8"},
      {pw(N(-2, 3), N(3)), "-8/27"},
      {pw(N(100003L * 100003L), N(1, 2)), "100003"},
      {pw(N(2L * 100003L * 100003L), N(1, 2)), "sqrt(20001200018)"},
      {pw(N(3, 8), N(1, 3)), "3**(1/3)/2"},
      {pw(N(2, 3), N(1, 2)), "sqrt(2)/sqrt(3)"},
  });
  // Radicals of numerator and denominator are built as they are, the numerator's first.
  EXPECT_EQ(stored(pw(N(2, 3), N(1, 2))), "Mul[sqrt(2), 1/sqrt(3)]");
  EXPECT_EQ(stored(pw(N(18), N(1, 2))), "Mul[3, sqrt(2)]");
}

TEST(SymPow, HugeExponentsStayUnevaluated) {
  // Powers past the size bound are left as written instead of exhausting memory.
  SymExpr huge = pw(N(3), sym_number(Rational(mpz_class("1000000000000"))));
  EXPECT_TRUE(huge.is(SymKind::Pow));
  EXPECT_EQ(print_sym_expr(huge), "3**1000000000000");
  // Only the parity of the exponent matters for base -1, so the size bound does not apply.
  EXPECT_EQ(print_sym_expr(pw(N(-1), sym_number(Rational(mpz_class("1000000000001"))))), "-1");
  Rational beyond_64_bits(mpz_class("100000000000000000000"));
  EXPECT_TRUE(pw(N(2), sym_number(beyond_64_bits)).is(SymKind::Pow));
  // Zero to a positive power is 0 whatever the size of the exponent, so nothing has to be
  // computed.
  EXPECT_EQ(print_sym_expr(pw(N(0), sym_number(beyond_64_bits))), "0");
  // A root of degree near 2**32 of a small number is decided without computing k**n.
  Rational deep(mpz_class(1), mpz_class(4294967295UL));
  // 4 is far smaller than 2**4294967295, so it cannot contain a whole power of that degree.
  EXPECT_EQ(print_sym_expr(pw(N(4), sym_number(deep))), "4**(1/4294967295)");
}

TEST(SymPow, SplitPerfectPower) {
  struct P { const char* m; std::uint32_t n; const char* outside; const char* inside; };
  // The two results satisfy m = outside**n * inside: 72 is 2**3 * 9 and 96 is 2**5 * 3.
  // 20001200018 is 2 * 100003**2, yet it comes back whole, so inside may still hold an n-th power
  // when the factor is large.
  const P cases[] = {
      {"12", 2, "2", "3"},
      {"72", 3, "2", "9"},
      {"1", 2, "1", "1"},
      {"10000600009", 2, "100003", "1"},
      {"20001200018", 2, "1", "20001200018"},
      // A perfect power far beyond the trial candidates is caught by the final root.
      {"1000000000000000000000000000000000000000000000000000000000000", 3,
       "100000000000000000000", "1"},
      {"64", 6, "2", "1"},
      {"96", 5, "2", "3"},
  };
  for (const P& c : cases) {
    PerfectPowerSplit s = split_perfect_power(mpz_class(c.m), c.n);
    EXPECT_EQ(s.outside.get_str(), c.outside) << c.m;
    EXPECT_EQ(s.inside.get_str(), c.inside) << c.m;
  }
}

TEST(SymFunc, ExpAndAbs) {
  // Abs treats an expression and its negation alike by choosing one of the two, so x - 1 and 1 - x
  // both print as "Abs(x - 1)". An even power needs no Abs and is returned as it is.
  expect_printed({
      {fexp(N(0)), "1"},
      {fexp(N(1)), "E"},
      {fexp(sym_zoo()), "nan"},
      {fabs_(sym_zoo()), "zoo"},
      {fabs_(sym_nan()), "nan"},
      {fabs_(N(-3, 4)), "3/4"},
      {fabs_(-x), "Abs(x)"},
      {fabs_(pw(x, N(2))), "x**2"},
      {fabs_(fabs_(x)), "Abs(x)"},
      {fabs_(x - N(1)), "Abs(x - 1)"},
      {fabs_(N(1) - x), "Abs(x - 1)"},
      {fabs_(N(-2) * x), "Abs(2*x)"},
  });
  // When a sum and its negation both lead with a negative term, the one that sorts first wins.
  SymExpr a = N(-2) * x + N(3) * y;
  // This is the exact negation of a. Products compare their coefficients first, so -3*y sorts
  // before -2*x and the form that starts with -3*y is chosen for both.
  SymExpr b = N(2) * x - N(3) * y;
  EXPECT_EQ(print_sym_expr(fabs_(a)), "Abs(-3*y + 2*x)");
  EXPECT_EQ(print_sym_expr(fabs_(b)), "Abs(-3*y + 2*x)");
}

TEST(SymAlgebra, SignAndSymbols) {
  // The test looks at how the expression is written, not at its value: a plain symbol may stand
  // for a negative number and still has no negative sign.
  EXPECT_TRUE(has_negative_sign(-x));
  EXPECT_TRUE(has_negative_sign(N(-1, 2)));
  EXPECT_TRUE(has_negative_sign(N(3) - x));  // the first term that is not a number decides
  EXPECT_FALSE(has_negative_sign(x - N(3)));
  // A negative exponent is not a negative sign.
  EXPECT_FALSE(has_negative_sign(pw(x, N(-1))));

  std::vector<SymName> names;
  // Each name is reported once, in the order it is first met in the stored tree. The lone y is
  // stored before the product, then come x from the power and z from the exponential.
  collect_symbols(pw(y, x) * fexp(x + z) + y, names);
  std::string joined;
  for (const auto& n : names) joined += *n + ",";
  EXPECT_EQ(joined, "y,x,z,");
  // pi and E are constants, not symbols.
  EXPECT_TRUE(has_no_symbols(pw(sym_pi(), N(2)) + sym_e()));
  EXPECT_FALSE(has_no_symbols(fexp(x)));
  EXPECT_TRUE(mentions_symbol(N(2) * pw(z, N(3)), "z"));
  // Names are compared whole, so "z" does not count as "zz".
  EXPECT_FALSE(mentions_symbol(N(2) * pw(z, N(3)), "zz"));
}

TEST(SymEval, ValuesAndFailures) {
  // An empty result means the name has no value, which makes the whole evaluation fail.
  SymLookup lookup = [](const std::string& name) -> std::optional<double> {
    if (name == "x") return 2.0;
    if (name == "big") return 1e308;
    return std::nullopt;
  };
  struct E { SymExpr expr; std::optional<double> value; };
  // Some cases are simplified before evaluation starts: N(0) * x is already 0 when exp or log
  // receives it, so the log case is log(0). Asin of 2 lies outside -1 to 1, and 1e308 * 10 is
  // beyond the largest double.
  const E cases[] = {
      {pw(x, N(3)) + N(1, 2), 8.5},
      {sym_pi() * x, 2 * 3.141592653589793},
      {pw(x, N(1, 2)), std::sqrt(2.0)},
      {fexp(N(0) * x), 1.0},
      {pw(N(-8), N(1, 3)), std::nullopt},        // negative base, fractional exponent
      {sym_pow_node(N(0), N(-1)), std::nullopt}, // zero to a negative integer
      {sym_func_node(SymFunc::Log, N(0) * x), std::nullopt},
      {sym_func_node(SymFunc::Asin, x), std::nullopt},
      {S("y") + N(1), std::nullopt},             // no value for y
      {S("big") * N(10), std::nullopt},          // overflow to infinity
      {sym_pow_node(S("big"), N(2)), HUGE_VAL},  // integer powers skip the finiteness test
      {sym_zoo(), std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The values are compared exactly, without a tolerance, and an empty optional equals only
    // another empty one.
    EXPECT_EQ(eval_sym_f64(cases[i].expr, lookup), cases[i].value) << i;
  }
  // Without a lookup function a symbol has no value, and evaluation fails instead of calling it.
  EXPECT_FALSE(eval_sym_f64(x, nullptr).has_value());
}

TEST(SymEval, RationalToDoubleRoundsOnce) {
  EXPECT_EQ(rational_to_f64(Rational(1, 3)), 1.0 / 3.0);
  EXPECT_EQ(rational_to_f64(Rational(-7, 2)), -3.5);
  // 2**-1075 is a tie between 0 and the smallest subnormal: to even gives 0; just above it
  // gives the subnormal.
  Rational half_min(mpz_class(1), mpz_class(1) << 1075);
  EXPECT_EQ(rational_to_f64(half_min), 0.0);
  // The value is 2**-1075 * (1 + 2**-100), above the tie by an amount that a double numerator
  // would lose.
  Rational above(mpz_class((mpz_class(1) << 100) + 1), mpz_class(1) << 1175);
  EXPECT_EQ(rational_to_f64(above), 5e-324);
  // Just above half the smallest subnormal: rounding to 53 bits first would make it a tie and
  // give 0.
  Rational just_above_half(mpz_class((mpz_class(1) << 59) + 1), mpz_class(1) << 1134);
  // The numerator 2**59 + 1 needs 60 bits. Cut to 53 it would become 2**59, leaving exactly
  // 2**-1075.
  EXPECT_EQ(rational_to_f64(just_above_half), 5e-324);
  EXPECT_EQ(rational_to_f64(-just_above_half), -5e-324);
  // The largest finite double lies just below 2**1024, so the result is infinity.
  EXPECT_EQ(rational_to_f64(Rational(mpz_class(1) << 1024)), HUGE_VAL);
}

TEST(SymPoly, CoefficientLists) {
  // Turns the optional list into text, with "fail" for an expression that is not a polynomial in
  // x.
  auto coeffs = [](const SymExpr& e) -> std::string {
    std::optional<std::vector<SymExpr>> c = sym_coeffs(e, "x");
    if (!c) return "fail";
    std::string out = "[";
    for (std::size_t i = 0; i < c->size(); ++i) out += (i ? ", " : "") + print_sym_expr((*c)[i]);
    return out + "]";
  };
  EXPECT_EQ(coeffs(x), "[0, 1]");
  // sym_pow_node keeps (x + 1)**2 unexpanded, so the expansion to 1, 2, 1 is done by sym_coeffs
  // itself.
  EXPECT_EQ(coeffs(sym_pow_node(x + N(1), N(2))), "[1, 2, 1]");
  EXPECT_EQ(coeffs(pw(x, N(2)) / N(2) + N(3)), "[3, 0, 1/2]");
  // A coefficient may contain other symbols: x*y + y has y both as the constant and as the factor
  // of x.
  EXPECT_EQ(coeffs(x * y + y), "[y, y]");
  EXPECT_EQ(coeffs(y), "[y]");
  EXPECT_EQ(coeffs(fexp(x)), "fail");
  // The degree is capped at 512. The check of x**512 below is the largest accepted case and gives
  // 513 entries, one for each power from 0 to 512.
  EXPECT_EQ(coeffs(pw(x, N(513))), "fail");
  EXPECT_EQ(coeffs(pw(x, N(1, 2))), "fail");
  EXPECT_EQ(coeffs(pw(x, y)), "fail");
  EXPECT_EQ(sym_coeffs(pw(x, N(512)), "x")->size(), 513u);

  SymName gen = std::make_shared<const std::string>("x");
  EXPECT_EQ(coeffs_text(sym_to_poly_form(gen, N(3))->coeffs), "[3]");
  // Zero is the empty list, not a list holding one 0.
  EXPECT_EQ(coeffs_text(sym_to_poly_form(gen, N(0))->coeffs), "[]");
  EXPECT_EQ(coeffs_text(sym_to_poly_form(gen, N(1, 2))->coeffs), "[1/2]");
  EXPECT_EQ(coeffs_text(sym_to_poly_form(gen, x * x - x * x + x)->coeffs), "[0, 1]");
  // Unlike sym_coeffs, this form needs rational coefficients, so the y in x*y rules it out.
  EXPECT_FALSE(sym_to_poly_form(gen, x * y).has_value());
}

TEST(SymPoly, Arithmetic) {
  auto R = [](std::initializer_list<long> v) {
    std::vector<Rational> out;
    for (long c : v) out.emplace_back(c);
    return out;
  };
  // Both entries cancel, and trailing zeros are trimmed until the list is empty.
  EXPECT_EQ(coeffs_text(poly_add(P(R({1, 2})), R({-1, -2})).coeffs), "[]");
  EXPECT_EQ(coeffs_text(poly_add(P(R({1})), R({0, 0, 3})).coeffs), "[1, 0, 3]");
  // (1 + x) * (1 - x) is 1 - x**2; the zero in the middle is kept because it holds the place of x.
  EXPECT_EQ(coeffs_text(poly_mul(P(R({1, 1})), R({1, -1})).coeffs), "[1, 0, -1]");
  EXPECT_EQ(coeffs_text(poly_mul(P(R({1, 1})), {}).coeffs), "[]");
  EXPECT_EQ(coeffs_text(poly_mul(P({}), R({1})).coeffs), "[]");
  EXPECT_EQ(coeffs_text(poly_pow(P(R({1, 1})), 0).coeffs), "[1]");
  EXPECT_EQ(coeffs_text(poly_pow(P(R({1, 1})), 3).coeffs), "[1, 3, 3, 1]");
  EXPECT_EQ(coeffs_text(poly_neg(P(R({0, 2}))).coeffs), "[0, -2]");
  // 1/2 * 2/3 is 1/3. The zero given as the last coefficient is trimmed from the product, and the
  // generator comes from the left operand.
  Poly half = poly_mul(P({Rational(1, 2)}, "t"), {Rational(2, 3), Rational(0)});
  EXPECT_EQ(coeffs_text(half.coeffs), "[1/3]");
  EXPECT_EQ(*half.gen, "t");
}

TEST(SymPoly, Equality) {
  auto extras = [](std::vector<SymExpr> v) {
    return std::make_shared<const std::vector<SymExpr>>(std::move(v));
  };
  Poly a = P({Rational(1), Rational(2)});
  // P makes a new string for the generator on each call, so this equality shows that generators
  // are compared by name and not by pointer.
  EXPECT_TRUE(poly_equal(a, P({Rational(1), Rational(2)})));
  EXPECT_FALSE(poly_equal(a, P({Rational(1), Rational(2)}, "y")));
  EXPECT_FALSE(poly_equal(a, P({Rational(1)})));
  Poly b = a;
  // The extra expressions are part of equality: a missing list differs from one with an entry,
  // while two separate lists are equal if their expressions are.
  b.extra_exprs = extras({x + y});
  EXPECT_FALSE(poly_equal(a, b));
  Poly c = a;
  c.extra_exprs = extras({y + x});
  EXPECT_TRUE(poly_equal(b, c));
  c.extra_exprs = extras({y});
  EXPECT_FALSE(poly_equal(b, c));
}

TEST(SymPrint, SumsProductsPowers) {
  // Negative powers move below the fraction bar inside a product, giving "3/(2*x**2)", but alone
  // only exponents -1 and -1/2 do so; x to the -2 prints as "x**(-2)". Compound exponents,
  // negative bases and sums used as factors get brackets. sym_pow_node keeps the nested power from
  // being merged into x**6.
  expect_printed({
      {sym_add({N(1), x, -y}), "x - y + 1"},
      {x + N(-1, 2), "x - 1/2"},
      {N(3) * pw(x, N(2)) + N(2) * x - N(1), "3*x**2 + 2*x - 1"},
      {N(2) * x, "2*x"},
      {-x, "-x"},
      {x / N(2), "x/2"},
      {N(-3, 2) * x, "-3*x/2"},
      {x / y, "x/y"},
      {N(1) / (x * y), "1/(x*y)"},
      {N(3, 2) * pw(x, N(-2)), "3/(2*x**2)"},
      {x * (y + N(1)), "x*(y + 1)"},
      {x / (y + N(1)), "x/(y + 1)"},
      {N(-1) * pw(x, N(-1)), "-1/x"},
      {N(2) / x, "2/x"},
      {x / (N(2) * y), "x/(2*y)"},
      {pw(x, N(1, 2)), "sqrt(x)"},
      {pw(x + N(1), N(1, 2)), "sqrt(x + 1)"},
      {pw(x, N(-1, 2)), "1/sqrt(x)"},
      {pw(x, N(-1)), "1/x"},
      {pw(x + N(1), N(-1)), "1/(x + 1)"},
      {pw(N(-2), x), "(-2)**x"},
      {pw(N(1, 2), x), "(1/2)**x"},
      {pw(N(2), sym_pi()), "2**pi"},
      {pw(x, y), "x**y"},
      {pw(x, y + N(1)), "x**(y + 1)"},
      {pw(x, N(2) * y), "x**(2*y)"},
      {pw(x, fexp(y)), "x**(exp(y))"},
      {pw(x, N(-2)), "x**(-2)"},
      {pw(x, N(1, 3)), "x**(1/3)"},
      {pw(x, N(-3, 2)), "x**(-3/2)"},
      {sym_pow_node(pw(x, N(3)), N(2)), "(x**3)**2"},
      {fexp(-x), "exp(-x)"},
      {fabs_(x - N(1)), "Abs(x - 1)"},
      {sym_func_node(SymFunc::Cot, sym_pi()), "cot(pi)"},
      {sym_zoo(), "zoo"},
      {sym_nan(), "nan"},
      {sym_e(), "E"},
  });
  // Numbers print in full, without a digit limit.
  mpz_class big;
  // 10**5000 is a 1 followed by 5000 zeros, hence 5001 characters.
  mpz_ui_pow_ui(big.get_mpz_t(), 10, 5000);
  EXPECT_EQ(print_sym_expr(sym_number(Rational(big))).size(), 5001u);
}

TEST(SymPrint, TermOrder) {
  SymExpr stored_order = sym_add({N(1), x, y, pw(x, N(2))});
  EXPECT_EQ(stored(stored_order), "Add[1, x, y, x**2]");
  // Terms are printed from the highest degree down: x, sqrt(x) and 1 have degrees 1, 1/2 and 0,
  // and in 1 + 1/x the number comes before degree -1. Terms of equal degree, such as 2*x*y and
  // y**2, need a further rule to settle their order.
  expect_printed({
      {stored_order, "x**2 + x + y + 1"},
      {N(1) + pw(x, N(-1)), "1 + 1/x"},
      {fexp(x) + N(2), "exp(x) + 2"},
      {y + x, "x + y"},
      {pw(x, N(1, 2)) + x + N(1), "x + sqrt(x) + 1"},
      {N(2) * x * y + pw(x, N(3)) + pw(y, N(2)), "x**3 + 2*x*y + y**2"},
  });
  struct D { SymExpr expr; Rational degree; };
  // The degree adds up the exponents of the symbols in a product: 3*x**2*y has 2 + 1 = 3. A
  // function, or a power whose base is a sum, counts as 0.
  const D degrees[] = {
      {N(3) * pw(x, N(2)) * y, Rational(3)},
      {pw(x, N(-1)), Rational(-1)},
      {pw(x, N(1, 2)), Rational(1, 2)},
      {fexp(x), Rational(0)},
      {sym_pow_node(x + N(1), N(2)), Rational(0)},
  };
  for (const D& d : degrees) {
    EXPECT_EQ(sym_degree(d.expr).get_str(), d.degree.get_str()) << print_sym_expr(d.expr);
  }

  std::vector<const SymExpr*> none;
  sort_terms(none);
  EXPECT_TRUE(none.empty());
  std::vector<std::string> texts;
  // Only the sum needs brackets as a factor; the power binds tighter than the product.
  factor_texts({x + N(1), pw(y, N(2))}, texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"(x + 1)", "y**2"}));
}

TEST(SymPrint, Polynomials) {
  // The empty list prints as 0 and still names its generator.
  EXPECT_EQ(print_poly(P({})), "Poly(0, x, domain='QQ')");
  EXPECT_EQ(print_poly(P({Rational(1), Rational(2), Rational(3)})),
            "Poly(3*x**2 + 2*x + 1, x, domain='QQ')");
  // The zero coefficient of t is skipped, and the leading -1 prints as a bare minus sign.
  EXPECT_EQ(print_poly(P({Rational(-1, 2), Rational(0), Rational(-1)}, "t")),
            "Poly(-t**2 - 1/2, t, domain='QQ')");
  EXPECT_TRUE(sym_equal(poly_to_sym(P({Rational(0), Rational(1)})), x));
}

// [Values] Expr and Poly values inside the runtime's operators ------------------------------------

namespace {

using tq::test::B;
using tq::test::Big;
using tq::test::C;
using tq::test::D;
using tq::test::F;
using tq::test::Frac;
using tq::test::I;
using tq::test::L;
using tq::test::show;
using tq::test::show_error;
using tq::test::T;
// S and N already build expressions in this part of the code, so the value helpers with those
// names are wrapped under others.
PyValue Str(const char* s) { return tq::test::S(s); }
PyValue None() { return tq::test::N(); }

PyValue X() { return new_py_sym(x); }
PyValue PolyX(std::vector<Rational> c, const char* gen = "x") { return new_py_poly(P(std::move(c), gen)); }
// The polynomial generator + 1, lowest power first; some tests use it with generator t.
const std::vector<Rational> kOnePlusX{Rational(1), Rational(1)};

std::string op_result(const PyValue& a, const char* op, const PyValue& b) {
  std::string o = op;
  // Any operator text other than the first four is taken as a power.
  PyResult<PyValue> r = o == "+" ? py_add(a, b)
                        : o == "-" ? py_sub(a, b)
                        : o == "*" ? py_mul(a, b)
                        : o == "/" ? py_truediv(a, b)
                                   : py_pow(a, b);
  if (!r.ok()) return show_error(r.error());
  // The type name goes in front so that a case also pins whether the result stayed a Poly or
  // became an Expr.
  return std::string(py_type_name(r.value().kind())) + " " + py_repr(r.value());
}

}  // namespace

TEST(SymValue, BinaryOperators) {
  PyValue zero_expr = new_py_sym(N(0));
  struct Op { PyValue a; const char* op; PyValue b; const char* expected; };
  // A polynomial keeps its form under +, - and * when the other side converts to one, and under
  // whole exponents from 0 to 512. Division, a negative or fractional exponent, 513, or another
  // Poly as exponent turn it into an Expr. Dividing by zero gives zoo instead of an error, even
  // for 0/0. The message for an unusable operand names its type when a Poly is involved.
  const Op cases[] = {
      {X(), "/", I(0), "Expr zoo"},
      {zero_expr, "/", I(0), "Expr zoo"},
      {X(), "/", F(0.0), "Expr zoo"},
      {X(), "/", X(), "Expr 1"},
      {X(), "+", Str("a"), "Type: unsupported operand for +"},
      {L({}), "*", X(), "Type: unsupported operand for *"},
      {X(), "-", F(NAN), "Type: unsupported operand for -"},
      {X(), "*", F(0.5), "Expr x/2"},
      {X(), "+", B(true), "Expr x + 1"},
      {I(2), "**", X(), "Expr 2**x"},
      {X(), "**", Frac("1", "2"), "Expr sqrt(x)"},
      {X(), "-", Big("100000000000000000000"), "Expr x - 100000000000000000000"},
      {PolyX(kOnePlusX), "**", I(2), "Poly Poly(x**2 + 2*x + 1, x, domain='QQ')"},
      {PolyX(kOnePlusX), "**", I(513), "Expr (x + 1)**513"},
      {PolyX(kOnePlusX), "**", I(-1), "Expr 1/(x + 1)"},
      {PolyX(kOnePlusX), "**", Frac("1", "2"), "Expr sqrt(x + 1)"},
      {PolyX(kOnePlusX), "**", PolyX({Rational(2)}), "Expr (x + 1)**2"},
      {PolyX(kOnePlusX), "+", I(3), "Poly Poly(x + 4, x, domain='QQ')"},
      {PolyX(kOnePlusX), "-", I(3), "Poly Poly(x - 2, x, domain='QQ')"},
      {PolyX(kOnePlusX), "*", I(3), "Poly Poly(3*x + 3, x, domain='QQ')"},
      {PolyX(kOnePlusX), "*", X(), "Poly Poly(x**2 + x, x, domain='QQ')"},
      {I(3), "-", PolyX(kOnePlusX, "t"), "Poly Poly(-t + 2, t, domain='QQ')"},
      {PolyX(kOnePlusX), "/", I(0), "Expr zoo"},
      {PolyX(kOnePlusX), "/", I(2), "Expr x/2 + 1/2"},
      {PolyX(kOnePlusX), "+", Str("a"), "Type: cannot use str as an expression"},
      {C(1, 1), "*", PolyX(kOnePlusX), "Type: cannot use complex as an expression"},
      {PolyX(kOnePlusX), "+", new_py_sym(x * x), "Poly Poly(x**2 + x + 1, x, domain='QQ')"},
      // An expression that is not a polynomial in the generator leaves the polynomial form.
      {PolyX(kOnePlusX), "*", new_py_sym(y), "Expr y*(x + 1)"},
      // Different generators are combined entry by entry under the left one's.
      {PolyX(kOnePlusX), "+", PolyX({Rational(0), Rational(2)}, "y"), "Poly Poly(3*x + 1, x, domain='QQ')"},
  };
  for (const Op& c : cases) {
    EXPECT_EQ(op_result(c.a, c.op, c.b), c.expected) << py_repr(c.a) << " " << c.op << " " << py_repr(c.b);
  }
  // With no symbolic operand the function returns an empty optional, which says the operation is
  // not its concern and differs from returning an error.
  for (const PyValue& v : std::vector<PyValue>{I(1), F(1.5), Str("a"), L({})}) {
    EXPECT_FALSE(sym_binary_op(v, v, "+").has_value());
  }
  // Operands are left as they were.
  PyValue p = PolyX(kOnePlusX);
  (void)py_mul(p, p);
  EXPECT_EQ(py_repr(p), "Poly(x + 1, x, domain='QQ')");
}

TEST(SymValue, ProtocolsOfTheKinds) {
  EXPECT_FALSE(py_truthy(new_py_sym(N(0))));
  // 0*x folds to 0, so the sum is zoo, which counts as true.
  EXPECT_TRUE(py_truthy(new_py_sym(N(0) * x + sym_zoo())));
  EXPECT_FALSE(py_truthy(PolyX({})));
  // The constant term is 0, but the polynomial is not zero, so it is true.
  EXPECT_TRUE(py_truthy(PolyX({Rational(0), Rational(1)})));

  EXPECT_EQ(py_repr(PolyX({})), "Poly(0, x, domain='QQ')");
  EXPECT_EQ(py_str(new_py_sym(x / N(2))), "x/2");
  EXPECT_EQ(py_repr(L({X(), new_py_sym(N(1, 2))})), "[x, 1/2]");

  // 0.5 is exactly 1/2 in binary, so the two sides are equal without rounding.
  EXPECT_TRUE(py_values_equal(new_py_sym(N(1, 2)), F(0.5)));
  EXPECT_TRUE(py_values_equal(I(2), new_py_sym(N(2))));
  EXPECT_TRUE(py_values_equal(new_py_sym(x + y), new_py_sym(y + x)));
  EXPECT_FALSE(py_values_equal(X(), Str("x")));
  EXPECT_TRUE(py_values_equal(PolyX(kOnePlusX), PolyX(kOnePlusX)));
  EXPECT_FALSE(py_values_equal(PolyX(kOnePlusX), PolyX(kOnePlusX, "t")));
  // A constant polynomial differs from the plain number, whereas the constant expression 2 above
  // equals it.
  EXPECT_FALSE(py_values_equal(PolyX({Rational(2)}), I(2)));

  EXPECT_EQ(show(py_to_float(new_py_sym(pw(N(2), N(1, 2))))), "1.4142135623730951");
  EXPECT_EQ(show(py_to_float(X())), "Type: Cannot convert expression to float");
  // pi has no exact rational value, but it has no symbols either, so it can be ordered by its
  // numeric value.
  EXPECT_EQ(py_compare(new_py_sym(sym_pi()), I(3)).value(), Ordering::Greater);
  EXPECT_EQ(show(py_neg(X())), "-x");
  EXPECT_EQ(show(py_neg(PolyX({Rational(0), Rational(2)}))), "Poly(-2*x, x, domain='QQ')");
  EXPECT_EQ(show(py_abs(X())), "Type: unsupported operand for abs");

  // An expression with a finite numeric value is written as a JSON number. One with a free symbol,
  // or zoo, has no such value and is written as a string of its printed form.
  EXPECT_EQ(json::write(py_to_json(new_py_sym(sym_pi() / N(2)))), "1.5707963267948966");
  EXPECT_EQ(json::write(py_to_json(new_py_sym(x + N(1)))), "\"x + 1\"");
  EXPECT_EQ(json::write(py_to_json(new_py_sym(sym_zoo()))), "\"zoo\"");
  // A polynomial is written as its expression, without the "Poly(...)" wrapper used by repr.
  EXPECT_EQ(json::write(py_to_json(PolyX(kOnePlusX))), "\"x + 1\"");
}

TEST(SymValue, Conversions) {
  // A float converts to the exact value it stores: the double nearest 0.1 is this fraction with
  // denominator 2**55, not 1/10.
  EXPECT_EQ(print_sym_expr(*to_sym_expr(F(0.1))), "3602879701896397/36028797018963968");
  EXPECT_FALSE(to_sym_expr(F(HUGE_VAL)).has_value());
  // to_sym_expr does not accept a Poly; value_to_sym, used below, does.
  EXPECT_FALSE(to_sym_expr(PolyX({})).has_value());
  // -2**64 does not fit a signed 64-bit integer, so the conversion must keep full precision.
  EXPECT_EQ(print_sym_expr(*to_sym_expr(Big("-18446744073709551616"))), "-18446744073709551616");
  EXPECT_EQ(print_sym_expr(value_to_sym(PolyX(kOnePlusX)).value()), "x + 1");
  struct Bad { PyValue v; const char* name; };
  // NaN is refused for its value, since other floats convert, yet the message names just the type.
  const Bad bad[] = {{None(), "NoneType"}, {F(NAN), "float"}, {C(0, 1), "complex"},
                     {T({}), "tuple"}, {D({}), "dict"}};
  for (const Bad& b : bad) {
    EXPECT_EQ(show_error(value_to_sym(b.v).error()),
              std::string("Type: cannot use ") + b.name + " as an expression");
  }

  SymName gen = std::make_shared<const std::string>("x");
  EXPECT_EQ(coeffs_text(to_poly_form(gen, I(3))->coeffs), "[3]");
  EXPECT_EQ(coeffs_text(to_poly_form(gen, I(0))->coeffs), "[]");
  EXPECT_EQ(coeffs_text(to_poly_form(gen, F(0.5))->coeffs), "[1/2]");
  EXPECT_FALSE(to_poly_form(gen, F(NAN)).has_value());
  // A value that is already a polynomial keeps its own generator, here t, although x was asked
  // for. That is how the sum of polynomials in x and y in the operator table ends up combined
  // entry by entry.
  std::optional<Poly> other = to_poly_form(gen, PolyX(kOnePlusX, "t"));
  EXPECT_EQ(*other->gen, "t");
  EXPECT_EQ(coeffs_text(other->coeffs), "[1, 1]");
}
