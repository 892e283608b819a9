// Expression trees: reading the JSON nodes (and refusing malformed ones without reading past a
// list's end), evaluating every node kind and function in complex arithmetic, the real Lambert W,
// and the rounding bounds, magnitudes and signs that judge a computed value.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "expr.h"

using namespace tq;

namespace {

// Non-void helpers can't use the ASSERT macros, so a parse failure is recorded without stopping
// and a default json::Value stands in. The calling test carries on and may report further failures
// that follow from the first.
json::Value json_of(std::string_view text) {
  json::ParseResult p = json::parse(text);
  EXPECT_TRUE(p.ok()) << text << ": " << p.error.message;
  return p.ok() ? *p.value : json::Value();
}

// Builds a tree for tests whose subject isn't the reader. A refused text is recorded as a failure
// and replaced by a NaN leaf, which compares unequal to any number, so a later numeric check can't
// pass by accident.
ExprNode node(std::string_view text) {
  ExprReadResult r = read_expr_node(json_of(text));
  EXPECT_TRUE(r.ok()) << text << ": " << r.error;
  return r.ok() ? *r.node : ExprNode{ExprNumber{NAN}};
}

constexpr double kInf = HUGE_VAL;
// 2^-52, the gap between 1 and the next double. The bound tests count in this unit; as it is a
// power of two, products such as 18 * kU are exact and can be compared with ==.
const double kU = std::ldexp(1.0, -52);

// Checks a value against an expectation: exactly when tol is 0, else within tol relative.
void expect_value(Complex got, double re, double im, double tol, std::string_view what) {
  // Infinite expectations take the exact path even with a tolerance, because inf - inf is NaN and
  // the comparison below would fail. NaN matches NaN on this path only; in the tolerant path a NaN
  // result fails.
  auto close = [tol](double a, double b) {
    if (tol == 0 || std::isinf(b)) return a == b || (std::isnan(a) && std::isnan(b));
    // The scale never drops below 1, so small expectations get an absolute tolerance: with tol
    // 1e-15, an expected 1.2e-16 also accepts 0. An expected 921.03 allows about 9.2e-13.
    return std::fabs(a - b) <= tol * std::fmax(1.0, std::fabs(b));
  };
  EXPECT_TRUE(close(got.re, re) && close(got.im, im))
      << what << ": got (" << got.re << ", " << got.im << "), expected (" << re << ", " << im
      << ")";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

TEST(ExprRead, FirstKeyDecidesTheNodeKind) {
  struct Case {
    const char* json;
    double re, im;
  };
  // The two symbols have different values, so a result shows which key was read: a node holding
  // both "n": 4 and "s": "x" gives 4 if "n" decided and 2 if "s" did.
  const SymbolValues values{{"x", 2}, {"y", 3}};
  // Expected values are the evaluated results, compared exactly. For the power with three entries,
  // 100 is dropped and x^y = 2^3 = 8; taking the first two would give 100^2 = 10000.
  const Case cases[] = {
      {R"({"n": -1.0})", -1, 0},
      {R"({"n": 4, "s": "x"})", 4, 0},          // "n" comes first
      {R"({"k": 5, "s": "x"})", 2, 0},          // a non-string "k" is passed over
      {R"({"k": "pi"})", 3.141592653589793, 0},
      {R"({"k": "e"})", 2.718281828459045, 0},
      {R"({"q": [1, 2, 3]})", 0.5, 0},           // entries after the second are ignored
      {R"({"q": ["a", 2]})", 0, 0},              // an entry that is not a number reads as p = 0
      {R"({"q": [1, 0]})", kInf, 0},
      {R"({"q": [1, 1e999]})", 1, 0},            // a non-finite q reads as 1
      {R"({"q": 7, "s": "y"})", 3, 0},           // a non-array "q" is passed over
      {R"({"c": [0.0, 1.0]})", 0, 1},
      {R"({"c": [null, 2]})", 0, 2},
      {R"({"s": "x", "+": []})", 2, 0},
      {R"({"+": [{"s": "x"}, {"n": 1.5}]})", 3.5, 0},
      {R"({"*": [{"s": "x"}, {"s": "y"}]})", 6, 0},
      {R"({"^": [{"s": "x"}, {"n": 3.0}]})", 8, 0},
      {R"({"^": [{"n": 100.0}, {"s": "x"}, {"s": "y"}]})", 8, 0},  // the last two count
      {R"({"f": "exp", "a": [{"n": 0.0}], "extra": 1})", 1, 0},
  };
  for (const Case& c : cases) {
    ExprReadResult r = read_expr_node(json_of(c.json));
    // Must be fatal: the next line dereferences the optional node, which is undefined when the
    // read failed. The check on v guards its value in the same way.
    ASSERT_TRUE(r.ok()) << c.json << ": " << r.error;
    EvalResult v = eval_expr(*r.node, values);
    ASSERT_TRUE(v.ok()) << c.json << ": " << v.error;
    expect_value(*v.value, c.re, c.im, 0, c.json);
  }
  // The second LambertW argument picks the branch and is never evaluated.
  const ExprNode lower = node(R"({"f": "LambertW", "a": [{"n": -0.1}, {"n": -1}]})");
  // The reader settles the branch by choosing a different function value, so the evaluator has no
  // branch argument left to inspect. A second argument of -1 selects the lower branch, and 0.0
  // selects the principal one although it is written as a decimal.
  EXPECT_EQ(std::get<ExprCall>(lower.v).function, ExprFunction::LambertWMinus1);
  // Both branches are real at -0.1, so the number tells them apart: the lower gives about -3.577,
  // the principal about -0.112.
  EXPECT_EQ(eval_expr(lower, {}).value->re, -3.577152063957297);
  const ExprNode principal = node(R"({"f": "LambertW", "a": [{"n": -0.1}, {"n": 0.0}]})");
  EXPECT_EQ(std::get<ExprCall>(principal.v).function, ExprFunction::LambertW0);
}

TEST(ExprRead, RefusesMalformedNodesWithTheirMessage) {
  struct Case {
    const char* json;
    const char* message;
  };
  // A present "n" commits the node: a null "n" beside a valid "s" is an error, unlike a non-string
  // "k" or non-array "q", which lets a later key decide. "f" without "a" is no call at all, hence
  // the unknown-node message, while "a" of the wrong type gets a list or argument message.
  const Case cases[] = {
      {"[]", "an expression node must be an object"},
      {"3", "an expression node must be an object"},
      {"{}", "unknown expression node"},
      {R"({"f": "exp"})", "unknown expression node"},
      {R"({"a": []})", "unknown expression node"},
      {R"({"n": "1"})", "bad number"},
      {R"({"n": 1e999})", "bad number"},
      {R"({"n": null, "s": "x"})", "bad number"},
      {R"({"k": "tau"})", "unknown constant tau"},
      {R"({"k": "PI"})", "unknown constant PI"},
      {R"({"c": 1})", "bad complex"},
      {R"({"s": 1})", "bad symbol"},
      {R"({"+": 1})", "bad list"},
      {R"({"*": {"n": 1}})", "bad list"},
      {R"({"^": [{"n": 1}]})", "bad power"},
      {R"({"^": []})", "bad power"},
      {R"({"f": "sqrt", "a": [{"n": 1}]})", "unsupported function sqrt"},
      {R"({"f": "abs", "a": [{"n": 1}]})", "unsupported function abs"},
      {R"({"f": 3, "a": [{"n": 1}]})", "unsupported function "},
      {R"({"f": "exp", "a": 1})", "bad list"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", "unsupported LambertW branch 1"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -2e0}]})", "unsupported LambertW branch -2"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e20}]})",
       "unsupported LambertW branch 100000000000000000000"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "b"}]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, 0]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": {"s": "x"}})", "bad LambertW arguments"},
      // A failure deep inside decides for the whole tree.
      {R"({"+": [{"n": 1}, {"*": [{"s": "x"}, {"f": "log", "a": [{"k": "tau"}]}]}]})",
       "unknown constant tau"},
      // Lists shorter than the node needs are refused, never read past their end.
      {R"({"q": [1]})", "bad rational"},
      {R"({"q": []})", "bad rational"},
      {R"({"c": [1]})", "bad complex"},
      {R"({"c": []})", "bad complex"},
      {R"({"f": "exp", "a": []})", "bad exp arguments"},
      {R"({"f": "Abs", "a": []})", "bad Abs arguments"},
      {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
  };
  for (const Case& c : cases) {
    ExprReadResult r = read_expr_node(json_of(c.json));
    EXPECT_FALSE(r.ok()) << c.json;
    // The whole message is compared, so the wording and the formatting of embedded numbers are
    // part of the contract: -2e0 must print as -2, and 1e20 as its full run of digits without an
    // exponent.
    EXPECT_EQ(r.error, c.message) << c.json;
  }
  // The list reader passes on its element reader's message. In the second list the first element
  // is fine and the second fails, and the whole list is refused.
  EXPECT_EQ(read_expr_list(json_of(R"({"n": 1})")).error, "bad list");
  EXPECT_EQ(read_expr_list(json_of(R"([{"n": 1}, {"s": 2}])")).error, "bad symbol");
  ASSERT_TRUE(read_expr_list(json_of(R"([{"n": 1}, {"s": "x"}])")).ok());
}

// ---------------------------------------------------------------------------------------------
// Evaluation

TEST(ExprEval, NodeKindsAndPowers) {
  // Here x is the value bound to the symbol for that one case; cases without the symbol set it to
  // 0. A tol of 0 demands exact equality, as for the cube root of 8, which must be 2 and not a
  // neighbouring double.
  struct Case {
    const char* json;
    double x;
    double re, im;
    double tol;
  };
  // The mixed product runs (1+2i)·2 = 2+4i, then (2+4i)(3-i) = 10+10i. An empty sum is 0 and an
  // empty product is 1. The principal cube root of -8 is 2·(cos 60° + i·sin 60°), about 1+1.732i,
  // not the real root -2. The tiny real part of (-8)^0.5 is what rounding leaves of cos(π/2) times
  // √8.
  const Case cases[] = {
      {R"({"+": []})", 0, 0, 0, 0},
      {R"({"*": []})", 0, 1, 0, 0},
      {R"({"*": [{"c": [0, 1]}, {"c": [0, 1]}]})", 0, -1, 0, 0},
      {R"({"*": [{"c": [1, 2]}, {"s": "x"}, {"c": [3, -1]}]})", 2, 10, 10, 0},
      {R"({"+": [{"c": [1, 2]}, {"s": "x"}]})", 2, 3, 2, 0},
      // Cube roots of non-negative reals are exact; of negatives, the principal root.
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 8, 2, 0, 0},
      {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", 8, 0.5, 0, 0},
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", -8, 1, 1.7320508075688772, 1e-15},
      {R"({"^": [{"s": "x"}, {"n": 2.0}]})", -8, 64, 0, 0},
      {R"({"^": [{"s": "x"}, {"n": 0.5}]})", -8, 1.7319121124709863e-16, 2.82842712474619, 1e-15},
      {R"({"^": [{"s": "x"}, {"q": [1, 2]}]})", -4, 1.2246467991473532e-16, 2, 0},
      {R"({"^": [{"s": "x"}, {"n": -1.0}]})", 0, kInf, 0, 0},
      {R"({"^": [{"s": "x"}, {"n": 0.5}]})", 0, 0, 0, 0},
      {R"({"^": [{"s": "x"}, {"c": [1, 1]}]})", 0, 0, 0, 0},
      {R"({"^": [{"c": [0, 1]}, {"n": 2.0}]})", 0, -1, 0, 1e-15},
      // log(x^y) is taken as y·log(x), finite where x^y overflows.
      {R"({"f": "log", "a": [{"^": [{"n": 10.0}, {"n": 400.0}]}]})", 0, 921.0340371976183, 0,
       1e-15},
      {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 2.0}]}]})", -3, std::log(9.0), 0, 1e-15},
  };
  for (const Case& c : cases) {
    // The value map is rebuilt for each case. For log((-3)^2) the expected result is the real log
    // 9; multiplying the principal log(-3) by 2 would leave an imaginary part of 2π, so the
    // shortcut for logs of powers must not bring that in.
    EvalResult r = eval_expr(node(c.json), {{"x", c.x}});
    ASSERT_TRUE(r.ok()) << c.json << ": " << r.error;
    expect_value(*r.value, c.re, c.im, c.tol, c.json);
  }
}

TEST(ExprEval, EveryFunctionOnRealAndComplexArguments) {
  using C = std::complex<double>;
  // The reference is a plain function pointer, which works because the lambdas below capture
  // nothing.
  struct Case {
    const char* name;
    C (*reference)(C);
    bool complex_ok;  // whether the function takes complex arguments
  };
  // The standard library has no complex expm1 or log1p, so these references are composed from exp
  // and log. That loses digits near zero, but the arguments used here are far enough from it to
  // stay within the 1e-13 tolerance.
  const Case cases[] = {
      {"sin", [](C z) { return std::sin(z); }, true},
      {"cos", [](C z) { return std::cos(z); }, true},
      {"tan", [](C z) { return std::tan(z); }, true},
      {"asin", [](C z) { return std::asin(z); }, true},
      {"acos", [](C z) { return std::acos(z); }, true},
      {"exp", [](C z) { return std::exp(z); }, true},
      {"expm1", [](C z) { return std::exp(z) - 1.0; }, true},
      {"log", [](C z) { return std::log(z); }, true},
      {"log1p", [](C z) { return std::log(z + 1.0); }, true},
      {"Abs", [](C z) { return C(std::abs(z), 0); }, true},
      {"atan", [](C z) { return std::atan(z); }, false},
      // The hyperbolic functions use the real part alone.
      {"sinh", [](C z) { return std::sinh(C(z.real(), 0)); }, true},
      {"cosh", [](C z) { return std::cosh(C(z.real(), 0)); }, true},
      {"tanh", [](C z) { return std::tanh(C(z.real(), 0)); }, true},
  };
  // Four points lie on the real axis, inside and outside ±1 and on both sides of zero; two lie off
  // it, one in the upper and one in the lower half plane. The negative ones make log return an
  // imaginary part of π or an angle of negative sign.
  const C arguments[] = {{0.3, 0}, {-0.7, 0}, {2.5, 0}, {-3, 0}, {0.4, 0.9}, {-1.2, -0.5}};
  for (const Case& c : cases) {
    for (C z : arguments) {
      // On the real axis beyond ±1 the two arcs sit on the other side of their branch cut than
      // the C library puts them (checked below).
      const std::string_view name = c.name;
      if ((name == "asin" || name == "acos") && z.imag() == 0 && std::fabs(z.real()) > 1) continue;
      // Real arguments are also written as "c" nodes with a zero imaginary part, so one text form
      // serves both kinds. std::to_string keeps six decimals, enough to give these short values
      // back unchanged.
      std::string json = std::string(R"({"f": ")") + c.name + R"(", "a": [{"c": [)" +
                         std::to_string(z.real()) + ", " + std::to_string(z.imag()) + "]}]}";
      EvalResult r = eval_expr(node(json), {});
      // The refusal is the expected outcome here, and the loop must move on before the value is
      // dereferenced, since a failed result has none.
      if (!c.complex_ok && z.imag() != 0) {
        EXPECT_EQ(r.error, "complex atan") << json;
        continue;
      }
      ASSERT_TRUE(r.ok()) << json << ": " << r.error;
      const C want = c.reference(z);
      EXPECT_NEAR(r.value->re, want.real(), 1e-13) << json;
      EXPECT_NEAR(r.value->im, want.imag(), 1e-13) << json;
    }
  }
  // Checked with zero tolerance, so the 5i must be dropped completely. The true complex sinh(1+5i)
  // has a real part near 0.33 instead of 1.175.
  EvalResult sinh = eval_expr(node(R"({"f": "sinh", "a": [{"c": [1, 5]}]})"), {});
  expect_value(*sinh.value, std::sinh(1.0), 0, 0, "sinh(1+5i)");
  // For 2.5 with a +0 imaginary part, std::asin gives +1.567i, while the evaluator is expected to
  // give -1.567i. The next check keeps the pair consistent: acos = π/2 - asin leaves a real part
  // of 0 and +1.567i.
  EvalResult asin = eval_expr(node(R"({"f": "asin", "a": [{"n": 2.5}]})"), {});
  expect_value(*asin.value, 1.5707963267948966, -1.5667992369724109, 1e-15, "asin(2.5)");
  EvalResult acos = eval_expr(node(R"({"f": "acos", "a": [{"n": 2.5}]})"), {});
  expect_value(*acos.value, 0, 1.5667992369724109, 1e-15, "acos(2.5)");
}

TEST(ExprEval, FailuresEndTheWalk) {
  struct Case {
    const char* json;
    const char* message;
  };
  // In the sum with two unknown symbols the first in list order is reported. The last case reaches
  // NaN by overflow: 10^400 becomes infinity, and 0 times infinity is NaN, which LambertW refuses
  // with its own message.
  const Case cases[] = {
      {R"({"s": "y"})", "no value for y"},
      // A missing value is reported even where the term would be multiplied by zero.
      {R"({"*": [{"n": 0.0}, {"s": "y"}]})", "no value for y"},
      {R"({"+": [{"s": "z"}, {"s": "y"}]})", "no value for z"},
      {R"({"f": "atan", "a": [{"c": [1, 2]}]})", "complex atan"},
      {R"({"f": "LambertW", "a": [{"c": [1, 0.1]}]})", "LambertW of a complex number"},
      {R"({"f": "LambertW", "a": [{"*": [{"n": 0.0}, {"^": [{"n": 10.0}, {"n": 400.0}]}]}]})",
       "LambertW of NaN"},
  };
  for (const Case& c : cases) {
    // Only x has a value, which is what makes y and z missing.
    EvalResult r = eval_expr(node(c.json), {{"x", 1}});
    EXPECT_FALSE(r.ok()) << c.json;
    EXPECT_EQ(r.error, c.message) << c.json;
  }
  // A tiny imaginary part is forgiven.
  EXPECT_TRUE(eval_expr(node(R"({"f": "LambertW", "a": [{"c": [1, 1e-13]}]})"), {}).ok());
  // A call built without arguments is refused rather than read.
  ExprNode empty{ExprCall{ExprFunction::Exp, {}}};
  // The reader refuses an empty argument list, so this node can only be reached by building it
  // directly. Both evaluators are checked because each must test the list before taking its first
  // argument.
  EXPECT_EQ(eval_expr(empty, {}).error, "bad exp arguments");
  EXPECT_EQ(eval_with_error_bound(empty, {}).error, "bad exp arguments");
}

TEST(LambertW, BranchesAndLimits) {
  const double inv_e = -0.36787944117144233;  // the double nearest to −1/e
  struct Case {
    double x;
    LambertBranch branch;
    double expected;  // NaN: refused with the message
    const char* message;
  };
  const auto P = LambertBranch::Principal, L = LambertBranch::Lower;
  // Both branches meet at -1/e with the value -1. The double used for it lies slightly below the
  // true -1/e, so a strict comparison with the exact constant would refuse it; the expected answer
  // is exactly -1 from either branch.
  const Case cases[] = {
      {0, P, 0, ""},
      {1, P, 0.5671432904097838, ""},
      {inv_e, P, -1, ""},
      {inv_e, L, -1, ""},
      {-0.1, L, -3.577152063957297, ""},
      {kInf, P, kInf, ""},
      {-0.5, P, NAN, "LambertW below -1/e has no real value"},
      {-0.5, L, NAN, "LambertW below -1/e has no real value"},
      {0.5, L, NAN, "the lower branch of LambertW is real only for -1/e <= x < 0"},
      {NAN, P, NAN, "LambertW of NaN"},
      {-kInf, P, NAN, "LambertW below -1/e has no real value"},
  };
  for (const Case& c : cases) {
    LambertResult r = lambert_w(c.x, c.branch);
    // NaN in the table marks a refusal. It has to be tested with isnan, as NaN is not equal even
    // to itself.
    if (std::isnan(c.expected)) {
      EXPECT_EQ(r.error, c.message) << c.x;
    } else {
      ASSERT_TRUE(r.ok()) << c.x << ": " << r.error;
      EXPECT_EQ(*r.value, c.expected) << c.x;
    }
  }
  // Across both branches and many decades, W(x)·e^W(x) gives x back.
  for (double x : {-0.3678, -0.3, -0.2, -0.01, -1e-5, 1e-300, 1e-8, 0.25, 2.9, 3.1, 50.0, 1e10,
                   1e300}) {
    for (LambertBranch b : {P, L}) {
      // The lower branch is real only for negative arguments, so zero and above run on the
      // principal branch alone. The negative ones run on both.
      if (b == L && x >= 0) continue;
      LambertResult r = lambert_w(x, b);
      ASSERT_TRUE(r.ok()) << x << ": " << r.error;
      const double w = *r.value;
      // The tolerance scales with x. A fixed 1e-12 would accept almost any tiny w for x = 1e-300,
      // and would be impossibly strict at 1e300.
      EXPECT_NEAR(w * std::exp(w), x, 1e-12 * std::fabs(x)) << x;
      // The identity above holds on either branch, so it can't notice a mix-up. The side of -1 on
      // which w falls does: at most -1 on the lower branch, at least -1 on the principal one.
      if (b == L) {
        EXPECT_LE(w, -1) << x;
      } else {
        EXPECT_GE(w, -1) << x;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Error bounds and magnitude checks

TEST(ErrorBound, LeavesAndOperations) {
  struct Case {
    const char* json;
    double x;
    double value;
    double bound;
  };
  // A leaf's bound is its modulus times 2^-52. A sum adds its terms' bounds and their moduli times
  // 2^-52: for 1e16 - 1e16 that is 2·2.22 + 2·2.22 = 8.88. A product carries each bound through
  // the other factors and adds its own rounding: for 2·3, 2·3 + 3·2 + 6 = 18 units. For (1-1)·4
  // the sum's bound is 4 units, and 4·4 = 16.
  const Case cases[] = {
      {R"({"n": 3.0})", 0, 3, 3 * kU},
      {R"({"q": [1, 3]})", 0, 1.0 / 3, (1.0 / 3) * kU},
      {R"({"s": "x"})", -5, -5, 5 * kU},
      {R"({"+": [{"n": 1e16}, {"n": -1e16}]})", 0, 0, 8.881784197001252},
      {R"({"+": []})", 0, 0, 0},
      {R"({"*": [{"n": 2.0}, {"n": 3.0}]})", 0, 6, 18 * kU},
      {R"({"*": []})", 0, 1, kU},
      // A zero factor contributes its bound times the other moduli, not a relative term.
      {R"({"*": [{"+": [{"n": 1.0}, {"n": -1.0}]}, {"n": 4.0}]})", 0, 0, 16 * kU},
      {R"({"^": [{"s": "x"}, {"n": -1.0}]})", 0, kInf, kInf},
      {R"({"^": [{"s": "x"}, {"n": 2.0}]})", 0, 0, 0},
  };
  for (const Case& c : cases) {
    BoundedResult r = eval_with_error_bound(node(c.json), {{"x", c.x}});
    ASSERT_TRUE(r.ok()) << c.json << ": " << r.error;
    EXPECT_EQ(r.value->value.re, c.value) << c.json;
    EXPECT_EQ(r.value->bound, c.bound) << c.json;
  }
  // Total cancellation leaves 0 with a bound near 8.9, so no digit can be relied on; 1e16 - 1
  // keeps a value far above its bound. An exact zero leaf has bound 0 and counts as determined,
  // while an infinite value or a missing symbol gives false.
  EXPECT_FALSE(is_well_determined(node(R"({"+": [{"n": 1e16}, {"n": -1e16}]})"), {}));
  EXPECT_TRUE(is_well_determined(node(R"({"+": [{"n": 1e16}, {"n": -1.0}]})"), {}));
  EXPECT_TRUE(is_well_determined(node(R"({"n": 0.0})"), {}));
  EXPECT_FALSE(is_well_determined(node(R"({"^": [{"s": "x"}, {"n": -1.0}]})"), {{"x", 0}}));
  EXPECT_FALSE(is_well_determined(node(R"({"s": "y"})"), {}));
}

TEST(ErrorBound, FunctionsCarryTheArgumentBound) {
  // Each call adds |f|·2^-51 to the argument's bound carried through the derivative.
  const double x = 0.5;
  const SymbolValues v{{"x", x}};
  // The bound of the leaf x itself: 0.5·2^-52, about 1.1e-16. The table below multiplies it by a
  // derivative or by a limit on one.
  const double d = x * kU;
  struct Case {
    const char* f;
    double propagated;
  };
  // For sin the factor is 1, the largest a real cosine can be, not cos(0.5), about 0.88. The asin
  // derivative grows without limit towards ±1, so its term is capped by sqrt(2d); at 0.5 the
  // derivative term, about 1.3e-16, is far below the cap of 1.5e-8.
  const Case cases[] = {
      {"sin", d},
      {"exp", d * std::exp(x)},
      {"log", d * (1 / x)},
      {"atan", d * (1 / (x * x + 1))},
      {"cosh", d * std::cosh(x)},
      {"asin", std::fmin(d * (1 / std::sqrt(std::fabs(1 - x * x))), std::sqrt(2 * d))},
  };
  for (const Case& c : cases) {
    const std::string json = std::string(R"({"f": ")") + c.f + R"(", "a": [{"s": "x"}]})";
    const ExprNode n = node(json);
    BoundedResult r = eval_with_error_bound(n, v);
    ASSERT_TRUE(r.ok()) << json;
    const double f = eval_expr(n, v).value->re;
    // Compared exactly, so the expression must follow the same rounding as the code: the
    // propagated part first, then |f| times 2·kU added once.
    EXPECT_EQ(r.value->bound, c.propagated + std::fabs(f) * 2 * kU) << json;
  }
}

TEST(Magnitude, BeyondTheFloatRange) {
  struct Case {
    const char* json;
    std::optional<double> magnitude;
  };
  // The magnitude is log10 of the modulus, found without forming the value: exp(1000) overflows a
  // double but has magnitude 1000/ln 10, about 434.3, and 10^-400 would underflow to 0. The sign
  // plays no part, so -exp(1000) gives the same number. Zero has no logarithm and so no magnitude,
  // while an empty product is 1 and gives 0.
  const Case cases[] = {
      {R"({"f": "exp", "a": [{"n": 1000.0}]})", 1000 / 2.302585092994046},
      {R"({"^": [{"n": 10.0}, {"n": -400.0}]})", -400},
      {R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"n": 1.0}]})", 600},
      {R"({"*": [{"n": -1.0}, {"f": "exp", "a": [{"n": 1000.0}]}]})", 1000 / 2.302585092994046},
      {R"({"n": 100.0})", 2},
      {R"({"*": []})", 0},
      // Two terms of one magnitude that cancel: no magnitude.
      {R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": -1e300}, {"n": 1e300}]}]})",
       std::nullopt},
      {R"({"+": []})", std::nullopt},
      {R"({"n": 0.0})", std::nullopt},
      {R"({"s": "nope"})", std::nullopt},
  };
  for (const Case& c : cases) {
    auto m = log10_magnitude(node(c.json), {});
    EXPECT_EQ(m.has_value(), c.magnitude.has_value()) << c.json;
    if (m && c.magnitude) {
      EXPECT_DOUBLE_EQ(*m, *c.magnitude) << c.json;
    }
  }
}

TEST(Magnitude, SignsAndReliability) {
  struct Case {
    const char* json;
    std::optional<int> sign;
    bool reliable;
  };
  // Sign and reliability are separate answers. (-2)^0.5 is imaginary and 0 is neither positive nor
  // negative, so both lack a sign yet are reliable; 1e16 - 1e16 has neither. For exp(1e12) the
  // argument is uncertain by about 2.2e-4, which moves the decimal exponent by only 1e-4.
  const Case cases[] = {
      {R"({"^": [{"n": -2.0}, {"n": 3.0}]})", -1, true},
      {R"({"^": [{"n": -2.0}, {"n": 2.0}]})", 1, true},
      {R"({"^": [{"n": -2.0}, {"n": 0.5}]})", std::nullopt, true},
      {R"({"*": [{"n": -1.0}, {"f": "exp", "a": [{"n": 1000.0}]}]})", -1, true},
      {R"({"*": [{"n": -1e300}, {"n": 1e300}]})", -1, true},
      {R"({"+": [{"*": [{"n": -1e300}, {"n": 1e300}]}, {"n": 5.0}]})", -1, true},
      {R"({"+": [{"n": 1e16}, {"n": -1e16}]})", std::nullopt, false},
      {R"({"^": [{"n": 10.0}, {"n": -400.0}]})", 1, true},
      {R"({"f": "exp", "a": [{"n": 1e12}]})", 1, true},
      {R"({"n": -3.0})", -1, true},
      {R"({"*": []})", 1, true},
      {R"({"n": 0.0})", std::nullopt, true},
  };
  for (const Case& c : cases) {
    const ExprNode n = node(c.json);
    EXPECT_EQ(sign_of_expr(n, {}), c.sign) << c.json;
    EXPECT_EQ(magnitude_is_reliable(n, {}), c.reliable) << c.json;
  }
  // An exponent whose rounding moves the decimal exponent by more than half a decade.
  const ExprNode wide = node(R"({"f": "exp", "a": [{"+": [{"n": 1e17}, {"n": -1e17}, {"s": "x"}]}]})");
  // The sum is 5 and exp(5) looks harmless, but each 1e17 leaf brings an uncertainty of about 22
  // in the exponent, which alone is 9.6 decades.
  EXPECT_FALSE(magnitude_is_reliable(wide, {{"x", 5}}));
}

TEST(Magnitude, Log1pSearchAndTermSums) {
  // The search must descend through products, both sides of a power and call arguments; here the
  // log1p sits in an exponent inside a product. A plain log must not match.
  EXPECT_TRUE(contains_log1p(node(
      R"({"*": [{"n": 2.0}, {"^": [{"s": "x"}, {"f": "log1p", "a": [{"s": "y"}]}]}]})")));
  EXPECT_TRUE(contains_log1p(node(R"({"f": "exp", "a": [{"f": "log1p", "a": [{"s": "y"}]}]})")));
  EXPECT_FALSE(contains_log1p(node(R"({"+": [{"f": "log", "a": [{"s": "y"}]}]})")));

  // Chosen so that g·h·rho = 9.75·2·1000 = 19500 exactly in binary, which lets the sum at the root
  // be compared with 0. P = 0 must be overridden by the trial value, or the sum would be -19500.
  const SymbolValues values{{"g", 9.75}, {"h", 2}, {"rho", 1000}, {"P", 0}};
  const ExprListResult terms =
      read_expr_list(json_of(R"([{"s": "P"}, {"*": [{"n": -1.0}, {"s": "g"}, {"s": "h"},
                                                     {"s": "rho"}]}])"));
  ASSERT_TRUE(terms.ok());
  auto at_root = sum_terms_with_bound(*terms.nodes, values, "P", 19500);
  ASSERT_TRUE(at_root.has_value());
  EXPECT_EQ(at_root->sum, 0);
  // The sum is exactly 0, but its terms were rounded at the scale of 19500, where one unit is
  // about 4.3e-12. The bound must reflect that scale and not the vanished sum.
  EXPECT_GT(at_root->bound, 0);
  EXPECT_LT(at_root->bound, 1e-10);
  auto off = sum_terms_with_bound(*terms.nodes, values, "P", 19501);
  EXPECT_EQ(off->sum, 1);
  // The symbol may be new to the values.
  EXPECT_EQ(sum_terms_with_bound(*terms.nodes, {{"g", 1}, {"h", 1}, {"rho", 1}}, "P", 1)->sum, 0);

  // No terms give a sum of 0 with a result present. A complex term or a symbol without a value
  // gives no result at all, so callers must test the optional before using the sum.
  EXPECT_EQ(sum_terms_with_bound({}, values, "P", 1)->sum, 0);
  const ExprListResult complex_term = read_expr_list(json_of(R"([{"c": [0, 1]}])"));
  EXPECT_FALSE(sum_terms_with_bound(*complex_term.nodes, values, "P", 1).has_value());
  const ExprListResult missing = read_expr_list(json_of(R"([{"s": "q"}])"));
  EXPECT_FALSE(sum_terms_with_bound(*missing.nodes, values, "P", 1).has_value());
}
