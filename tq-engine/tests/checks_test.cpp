// Solution checks: the choice among solved forms, sign rules, several roots, values beyond the
// float range, cancellation, the residual's pass rule and the wording of every refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_checks.h"
#include "engine_messages.h"
#include "panic.h"
#include "solve_fixture.h"

namespace {

using namespace fixture;
using tq::SolutionCheck;
using tq::SymbolValues;

// x (a length) from a and b; forms and residual as given. No residual terms means every value
// passes the residual, so a test sees the form logic alone.
std::string relation(std::string_view x_sign, const std::string& forms, const std::string& residual = "[]",
                     bool consistent = true) {
  // The forms and residual strings are pasted in unescaped, so they must already be valid JSON
  // lists. Symbol b is "positive" in all relations built here: a test must give b a value above
  // zero even when its form ignores b, or the input check answers first. Only x has forms.
  return R"({"key": "rel", "name": "Test relation", "equation": "x = f of a and b", "lhs": "x", "order": ["x", "a", "b"],
    "dimensions_consistent": )" +
         std::string(consistent ? "true" : "false") + R"(,
    "symbols": {"x": {"kind": "length", "sign": ")" +
         std::string(x_sign) + R"("},
                "a": {"kind": "length", "sign": "any", "desc": "first length"},
                "b": {"kind": "length", "sign": "positive", "desc": "second length"}},
    "forms": {"x": )" + forms + R"(}, "residual_terms": )" + residual + R"(, "residual_bounded": []})";
}

// The pack travels with the result so that a test can query the same relation again, as the
// no-real-root test does when it solves for a.
struct Checked {
  tq::Pack pack;
  SolutionCheck check;
  std::string message;
};

Checked check(std::string_view sign, const std::string& forms, SymbolValues known, const std::string& residual = "[]") {
  // r refers into pack, so the check and its message are both computed before pack is moved into
  // the returned struct. r must not be used after that move.
  tq::Pack pack = load("[" + relation(sign, forms, residual) + "]");
  const tq::Relation& r = pack.relations.front();
  SolutionCheck result = tq::check_solution(r, "x", known);
  std::string message = tq::explain_consistency(r.symbols, pack, result, {});
  return Checked{std::move(pack), std::move(result), std::move(message)};
}

// An empty alt leaves the key out altogether instead of writing an empty value. The other
// arguments are JSON text: one expression for expr and a list for variants.
std::string with_alt(const std::string& expr, const std::string& variants, const std::string& alt) {
  return "{\"form\":" + expr + ",\"variants\":" + variants + (alt.empty() ? "" : ",\"alt\":" + alt) +
         ",\"terms\":[],\"bounded_terms\":[]}";
}

// Subtraction is written as adding this negated symbol, so a - b becomes add of a and kMinusB in
// the sign and cancellation tests.
const std::string kMinusB = neg(sym("b"));

TEST(CheckSolution, OneAdmissibleValueWithItsBound) {
  const Checked c = check("positive", list({form(add({sym("a"), sym("b")}))}), {{"a", 2}, {"b", 3}},
                          residual_of("x", add({sym("a"), sym("b")})));
  // The pointer form of the variant lookup gives null for a different outcome, so the assertion
  // can print the refusal text instead of ending in an exception.
  const auto* ok = std::get_if<SolutionCheck::Admissible>(&c.check.v);
  ASSERT_NE(ok, nullptr) << c.message;
  EXPECT_EQ(ok->value, 5);
  // The sum 2 + 3 is exact in doubles, yet a nonzero rounding bound is still expected. The upper
  // limit of 1e-14 is about eleven spacings between doubles near 5.
  EXPECT_GT(ok->bound, 0);
  EXPECT_LT(ok->bound, 1e-14);
}

TEST(CheckSolution, SignRules) {
  // A "positive" input of 0 is refused before any form is evaluated; NaN breaks no rule.
  Checked c = check("any", list({form(sym("b"))}), {{"a", 1}, {"b", 0}});
  // The target's sign is "any" and the form would give x = 0, so nothing but the rule on the input
  // b can refuse here.
  ASSERT_TRUE(std::holds_alternative<SolutionCheck::InputSign>(c.check.v));
  EXPECT_EQ(c.message, "second length (b) must be greater than zero, but it was given as 0 m. Check this input.");
  // The form reads only a, so the NaN in b does not reach the value and x comes out as 1.
  EXPECT_TRUE(check("any", list({form(sym("a"))}), {{"a", 1}, {"b", NAN}}).check.admissible());

  // A value of the wrong sign for the target.
  c = check("positive", list({form(add({sym("a"), kMinusB}))}), {{"a", 1}, {"b", 3}});
  // Both inputs obey their own signs; it is the result 1 - 3 = -2 that breaks the target's rule,
  // hence TargetSign and not InputSign.
  ASSERT_TRUE(std::holds_alternative<SolutionCheck::TargetSign>(c.check.v));
  EXPECT_EQ(c.message,
            "with these inputs, length (x) would come out as -2 m, which is impossible: it must be greater than "
            "zero. These inputs cannot all hold at once: check each value and its unit.");
  // Zero satisfies "nonnegative", but the rule has no tolerance below it: even -1e-300 is refused.
  EXPECT_TRUE(check("nonnegative", list({form(num("0"))}), {{"a", 1}, {"b", 1}}).check.admissible());
  EXPECT_FALSE(check("nonnegative", list({form(num("-1e-300"))}), {{"a", 1}, {"b", 1}}).check.admissible());
}

TEST(CheckSolution, SeveralRootsAndNoRealRoot) {
  // The two forms are the two square roots of a, and the residual x*x - a is zero for both, so the
  // residual cannot remove either one.
  const std::string roots = list({form(pow(sym("a"), num("0.5"))), form(neg(pow(sym("a"), num("0.5"))))});
  const std::string squared = list({mul({sym("x"), sym("x")}), neg(sym("a"))});
  Checked c = check("any", roots, {{"a", 4}, {"b", 1}}, squared);
  const auto* several = std::get_if<SolutionCheck::SeveralValues>(&c.check.v);
  ASSERT_NE(several, nullptr) << c.message;
  // The values are expected in the order of the forms, and the message lists them in that same
  // order.
  EXPECT_EQ(several->values, (std::vector<double>{2, -2}));
  EXPECT_EQ(c.message,
            "these inputs allow 2 values of length (x): 2 m, -2 m. The formula alone cannot choose between them; use "
            "a capability or a condition that tells them apart.");

  // The sign rule is applied before the roots are counted: -2 drops out, and the one value left is
  // admissible instead of ambiguous.
  c = check("nonnegative", roots, {{"a", 4}, {"b", 1}}, squared);
  ASSERT_TRUE(c.check.admissible());
  EXPECT_EQ(std::get<SolutionCheck::Admissible>(c.check.v).value, 2);

  // With a = -4 both forms give purely imaginary values, 2i and -2i. Since a may have any sign,
  // the inputs themselves are not refused.
  c = check("any", roots, {{"a", -4}, {"b", 1}}, squared);
  ASSERT_TRUE(std::holds_alternative<SolutionCheck::NoRealValue>(c.check.v));
  EXPECT_EQ(c.message,
            "with these inputs, no real value of length (x) satisfies the formula (it would need, for example, the "
            "square root or logarithm of a negative number, or a division by zero). These inputs cannot all hold at "
            "once: check each value and its unit.");
  // A target without forms has no real value either.
  EXPECT_TRUE(std::holds_alternative<SolutionCheck::NoRealValue>(
      tq::check_solution(c.pack.relations.front(), "a", {{"x", 1}, {"b", 1}}).v));
}

TEST(CheckSolution, NearlyEqualValuesFromTwoFormsCountOnce) {
  // The residual list is empty, so both values survive to the comparison, and the factor sets
  // their relative distance directly.
  const auto values_from = [](const char* factor) {
    const Checked c = check("any", list({form(sym("a")), form(mul({sym("a"), num(factor)}))}), {{"a", 2}, {"b", 1}});
    // The index is the position of the alternative inside the variant, so reordering the
    // alternatives of SolutionCheck changes the numbers expected below.
    return c.check.v.index();
  };
  // The pair 2 and 2.0000002 differs by 1e-7 relative and is merged; 2 and 2.00002 differs by 1e-5
  // and stays two values. The merging tolerance therefore lies between these two.
  EXPECT_EQ(values_from("1.0000001"), 0u);  // Admissible
  EXPECT_EQ(values_from("1.00001"), 4u);    // SeveralValues
}

TEST(CheckSolution, ImaginaryPartsBeyondRoundingAreNotReal) {
  const auto tiny_imaginary = [](const char* im) {
    // A constant with zero real part and the given imaginary part; adding a = 1 makes the form 1 +
    // im*i, so im is also the imaginary part relative to the real one.
    const std::string z = "{\"c\":[0," + std::string(im) + "]}";
    return check("any", list({form(add({sym("a"), z}))}), {{"a", 1}, {"b", 1}}).check;
  };
  // An imaginary part of 1e-10 is taken as rounding and dropped, while 1e-8 already makes the
  // value complex. The limit must stay between them.
  EXPECT_TRUE(tiny_imaginary("1e-10").admissible());
  EXPECT_TRUE(std::holds_alternative<SolutionCheck::NoRealValue>(tiny_imaginary("1e-8").v));
}

TEST(CheckSolution, InfiniteFormGivesWayToAltOrVariant) {
  // With a = 3 the product passes the largest double, about 1.8e308, and becomes infinite. The
  // factors 1 in the variant and 2 in the alt show which replacement was used: 3 or 6.
  const std::string infinite = mul({sym("a"), num("1e308"), num("10")});
  const std::string variants = list({mul({sym("a"), num("1")})});
  const std::string alt = mul({sym("a"), num("2")});
  const auto value = [](const Checked& c) { return std::get<SolutionCheck::Admissible>(c.check.v).value; };
  // When both replacements exist the alt wins, giving 6; the variant's 3 is used only once the alt
  // is absent.
  EXPECT_EQ(value(check("any", list({with_alt(infinite, variants, alt)}), {{"a", 3}, {"b", 1}})), 6);
  EXPECT_EQ(value(check("any", list({with_alt(infinite, variants, "")}), {{"a", 3}, {"b", 1}})), 3);
}

TEST(CheckSolution, NewtonPolishingMendsASlightlyWrongForm) {
  // The form alone gives 3.0000000003, while the residual x - a is zero at exactly 3. The exact
  // comparison below holds only if the value is corrected against the residual.
  const Checked c = check("any", list({form(mul({sym("a"), num("1.0000000001")}))}), {{"a", 3}, {"b", 1}},
                          residual_of("x", sym("a")));
  ASSERT_TRUE(c.check.admissible()) << c.message;
  EXPECT_EQ(std::get<SolutionCheck::Admissible>(c.check.v).value, 3);
}

TEST(CheckSolution, ValueLostInRoundingBecomesZero) {
  // (a + b) - b for a far below b's rounding: the bound exceeds the value.
  const std::string lost = list({form(add({add({sym("a"), sym("b")}), kMinusB}))});
  // In doubles 1 + 3e-16 rounds to 1 + 2.2e-16, so subtracting 1 leaves 2.2e-16 and not zero. The
  // zero expected below comes from comparing the value with its bound, not from the arithmetic.
  const SymbolValues known{{"a", 3e-16}, {"b", 1}};
  Checked c = check("positive", lost, known);
  const auto* sign = std::get_if<SolutionCheck::TargetSign>(&c.check.v);
  ASSERT_NE(sign, nullptr) << c.message;
  // The zero replaces the value before the sign rule is applied, so a "positive" target is refused
  // with 0 listed, although the raw result was above zero.
  EXPECT_EQ(sign->values, std::vector<double>{0});
  c = check("any", lost, known);
  ASSERT_TRUE(c.check.admissible()) << c.message;
  EXPECT_EQ(std::get<SolutionCheck::Admissible>(c.check.v).value, 0);
}

TEST(CheckSolution, ValuesBeyondTheFloatRange) {
  // The product 5e-320 is still a nonzero subnormal double, but it lies below the normal range and
  // counts as out of range. The message rounds the power of ten down: 5e-320 is about 10^-319.3
  // and is shown as 1e-320.
  Checked c = check("any", list({form(mul({sym("a"), sym("b")}))}), {{"a", 1e-300}, {"b", 5e-20}});
  const auto* range = std::get_if<SolutionCheck::OutOfRange>(&c.check.v);
  ASSERT_NE(range, nullptr) << c.message;
  EXPECT_EQ(c.message,
            "with these inputs, length (x) comes out at about 1e-320 m, smaller than the smallest number this "
            "program can represent (about 1e-308): it is effectively zero.");

  // exp(1000) is about 10^434.3, far above what a double holds, so the magnitude in the message
  // has to be carried as a logarithm.
  const std::string huge = call("exp", sym("a"));
  c = check("positive", list({form(huge)}), {{"a", 1000}, {"b", 1}});
  ASSERT_TRUE(std::holds_alternative<SolutionCheck::OutOfRange>(c.check.v)) << c.message;
  EXPECT_EQ(c.message,
            "with these inputs, length (x) comes out at about 1e434 m, larger than the largest number this program "
            "can represent (about 1e308).");

  // The sign is still known for a value too large to represent, and breaking the sign rule takes
  // precedence over being out of range.
  c = check("positive", list({form(neg(huge))}), {{"a", 1000}, {"b", 1}});
  ASSERT_TRUE(std::holds_alternative<SolutionCheck::ImpossibleSign>(c.check.v)) << c.message;
  EXPECT_EQ(c.message,
            "with these inputs, length (x) would come out at about -1e434 m, which is impossible: it must be greater "
            "than zero. These inputs cannot all hold at once: check each value and its unit.");
}

TEST(CheckSolution, NoDigitSurvivesCancellationInsideLog1p) {
  // Here a - b is exactly 0 and log1p(0) is 0, yet the outcome is NoDigits, unlike the plain sum
  // of the rounding test, which is admitted as zero under the same "any" sign.
  const Checked c =
      check("any", list({form(call("log1p", add({sym("a"), kMinusB})))}), {{"a", 1e-300}, {"b", 1e-300}});
  ASSERT_TRUE(std::holds_alternative<SolutionCheck::NoDigits>(c.check.v)) << c.message;
  EXPECT_EQ(c.message,
            "with these inputs length (x) cannot be computed reliably: nearly equal quantities cancel in the formula "
            "and no digit of the result survives in double precision. Check each value and its unit.");
}

TEST(RelationResidual, RelativeToTheLargestTermAndPassRule) {
  const tq::Pack pack = load("[" + relation("any", "[]", residual_of("x", sym("a"))) + "]");
  const tq::Relation& r = pack.relations.front();
  std::optional<tq::Residual> res = tq::relation_residual(r, {{"x", 4}, {"a", 3}});
  ASSERT_TRUE(res);
  EXPECT_DOUBLE_EQ(res->residual, 1.0 / 7);  // |x - a| over |x| + |a|
  EXPECT_FALSE(tq::residual_passes(res));
  // With both terms zero the scale is zero too; the residual must come out as 0, not as the NaN of
  // 0/0.
  res = tq::relation_residual(r, {{"x", 0}, {"a", 0}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->residual, 0);
  EXPECT_TRUE(tq::residual_passes(res));
  EXPECT_FALSE(tq::relation_residual(r, {{"x", 1}}));  // a has no value
  // A residual that could not be computed does not count as passed, and neither does a NaN, even
  // with a bound as large as 1.
  EXPECT_FALSE(tq::residual_passes(std::nullopt));
  EXPECT_FALSE(tq::residual_passes(tq::Residual{NAN, 1}));
  // A small residual passes even when its bound is zero, so there is a fixed tolerance besides the
  // bound. The next case shows that a residual may also exceed its bound, here by a factor of
  // four.
  EXPECT_TRUE(tq::residual_passes(tq::Residual{1e-9, 0}));
  EXPECT_TRUE(tq::residual_passes(tq::Residual{0.4, 0.1}));
}

TEST(CancellationCheck, DigitsLeftByTheRelativeBound) {
  const tq::Pack pack = load("[" + relation("any", "[]") + "]");
  const tq::Relation& r = pack.relations.front();
  // A relative bound of 1e-5 leaves five digits, which is enough for no warning. A value of
  // exactly zero has no relative bound and gives no warning either.
  EXPECT_EQ(tq::cancellation_check(r, pack, "x", 1, 1e-5), std::nullopt);
  EXPECT_EQ(tq::cancellation_check(r, pack, "x", 0, 1), std::nullopt);
  // The relative bound is 2e-5 / 1.23456, about 1.6e-5, whose negative decimal logarithm is 4.8.
  // It is rounded down to 4 digits, and the value is shown with that many: 1.235.
  EXPECT_EQ(tq::cancellation_check(r, pack, "x", 1.23456, 2e-5),
            "Test relation: with these inputs only about 4 significant digits of length (x) are certain (nearly equal "
            "quantities cancel in the formula): length \u2248 1.235 m. Give the inputs with more significant digits, "
            "or check that they are not almost equal by mistake.");
  // An exact power of ten sits on its own digit count.
  EXPECT_NE(tq::cancellation_check(r, pack, "x", -1, 0.01)->find("only about 2 significant digits"), std::string::npos);
  // From one digit downwards the value is no longer quoted: 0.05 leaves 1.3 digits, 0.1 leaves
  // one, 3.0 leaves none, and an infinite bound must take the same branch.
  for (double bound : {0.05, 0.1, 3.0, HUGE_VAL})
    EXPECT_EQ(tq::cancellation_check(r, pack, "x", 1, bound),
              "Test relation: with these inputs length (x) cannot be computed reliably: nearly equal quantities "
              "cancel in the formula. Give the inputs with more significant digits, or check that they are not "
              "almost equal by mistake.");
}

TEST(ExplainConsistency, UnitsTextsAndUnknownSymbols) {
  // No forms are needed, because the outcomes below are built by hand and only their wording is
  // tested. The symbols have no description, so the texts fall back on the kind, "ratio" or
  // "length".
  const std::string r = R"({"key": "ratio", "name": "Ratio", "lhs": "q", "order": ["q", "L"], "forms": {},
    "residual_terms": [], "residual_bounded": [],
    "symbols": {"q": {"kind": "ratio", "sign": "positive"}, "L": {"kind": "length", "sign": "nonnegative"}}})";
  const tq::Pack pack = load("[" + r + "]");
  const auto& symbols = pack.relations.front().symbols;
  const tq::ShownTexts texts{{"L", "-3 cm"}};
  // The first field is a decimal logarithm, not a value: -400.5 is rounded down and shown as
  // 1e-401. A ratio has no unit, so none follows the number.
  EXPECT_EQ(tq::explain_consistency(symbols, pack, {SolutionCheck::OutOfRange{-400.5, "q"}}, texts),
            "with these inputs, ratio (q) comes out at about 1e-401, smaller than the smallest number this program "
            "can represent (about 1e-308): it is effectively zero.");
  EXPECT_EQ(tq::explain_consistency(symbols, pack, {SolutionCheck::SeveralValues{"q", {0.5, 1234567}}}, texts),
            "these inputs allow 2 values of ratio (q): 0.5, 1.235e+06. The formula alone cannot choose between them; "
            "use a capability or a condition that tells them apart.");
  // The user's own text "-3 cm" is preferred over the stored -0.03; without such a text, the case
  // after this one prints the number with the SI unit.
  EXPECT_EQ(tq::explain_consistency(symbols, pack, {SolutionCheck::InputSign{-0.03, "L"}}, texts),
            "length (L) must be zero or more, but it was given as -3 cm. Check this input.");
  EXPECT_EQ(tq::explain_consistency(symbols, pack, {SolutionCheck::InputSign{-0.03, "L"}}, {}),
            "length (L) must be zero or more, but it was given as -0.03 m. Check this input.");
  // A symbol the relation does not have gives an empty text instead of a failure.
  EXPECT_EQ(tq::explain_consistency(symbols, pack, {SolutionCheck::NoDigits{"z"}}, texts), "");
}

TEST(AnswerTexts, RowsAndExamplesOfARelation) {
  const tq::Pack pack = load("[" + gauge_relation() + "]");
  const tq::Relation& r = pack.relations.front();
  // The target h is left out, and each remaining symbol appears with a placeholder carrying its
  // own unit.
  EXPECT_EQ(tq::example_arguments(r, "h", pack),
            (std::vector<std::string>{"P='... Pa'", "rho='... kg/m^3'", "g='... m/s^2'"}));
  EXPECT_EQ(tq::needed_symbol_texts({"h", "g"}, r, pack),
            (std::vector<std::string>{"h (depth below the surface, m)", "g (acceleration, m/s^2)"}));
  EXPECT_EQ(tq::value_texts({1234567, 0.5}), (std::vector<std::string>{"1.23457e+06", "0.5"}));
  EXPECT_EQ(tq::underscores_to_blanks({"open_tank", "x"}), (std::vector<std::string>{"open tank", "x"}));
  // The unknown symbol zz keeps its row, so rows still match the requested names one to one, but
  // its unit and text stay blank even though a value was given.
  const auto rows = tq::input_table_rows({"h", "zz"}, r, pack, {{"h", 2}, {"zz", 1}}, {{"h", "200 cm"}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].unit, "m");
  EXPECT_EQ(rows[0].text, "200 cm");
  EXPECT_EQ(rows[1].unit, "");
  EXPECT_EQ(rows[1].text, "");
  // Asking for a symbol with no value supplied panics here, in contrast to the blank row above, so
  // callers must pass only names that have values.
  EXPECT_THROW(tq::input_value_pairs({"h"}, {}), tq::Panic);
}

}  // namespace
