// Solution checks. Every evaluation failure is absorbed here: it skips a candidate, ends the
// polishing with an infinite bound, or fails the residual; nothing is thrown.
//
// [1] Small helpers  [2] Choosing a form's candidate  [3] Polishing  [4] check_solution
// [5] Residual and cancellation  [6] Conditions
#include "engine_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include <mpfr.h>

#include "lib.h"
#include "sigfig.h"

namespace tq {

// ---------------------------------------------------------------------------------------------
// [1] Small helpers

namespace {

// Decides whether a relation's target has one value fit to show, and whether procedure conditions
// hold. check_solution tests the signs of the known symbols, then a FormWalker takes each solved
// form in turn: it picks an expression, evaluates it, polishes the value against the residual
// terms and tests the whole relation. Accepted values, rejected values and flags pile up across
// the forms until decide turns them into one SolutionCheck. cancellation_check works separately on
// a value and bound handed to it, and the condition functions share only the evaluation of
// expressions. An infinite bound stands for one that could not be determined.
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }
std::optional<Complex> finite_value(const ExprNode& node, const SymbolValues& values) {
  EvalResult r = eval_expr(node, values);
  if (!r.ok() || !finite(*r.value)) return std::nullopt;
  return *r.value;
}

enum class SignRule { Any, Positive, Nonnegative };

SignRule sign_rule(std::string_view sign) {
  if (sign == "positive") return SignRule::Positive;
  if (sign == "nonnegative") return SignRule::Nonnegative;
  return SignRule::Any;
}

// Zero breaks Positive but not Nonnegative. NaN breaks neither rule, because its comparisons are
// false.
bool breaks_rule(SignRule rule, double v) {
  return (rule == SignRule::Positive && v <= 0) || (rule == SignRule::Nonnegative && v < 0);
}

// The first of the form and then its variants whose decimal magnitude can be trusted.
const ExprNode* first_reliable(const SolvedForm& form, const SymbolValues& values) {
  if (magnitude_is_reliable(form.form, values)) return &form.form;
  for (const ExprNode& v : form.variants)
    if (magnitude_is_reliable(v, values)) return &v;
  return nullptr;
}

}  // namespace

double exact_log10(double x) {
  mpfr_t m;
  // With 53 bits the variable has the precision of a double, so the logarithm is the one step that
  // rounds: 1e-3 gives exactly -3. The result must be read before mpfr_clear frees the variable.
  mpfr_init2(m, 53);
  mpfr_set_d(m, x, MPFR_RNDN);
  mpfr_log10(m, m, MPFR_RNDN);
  const double r = mpfr_get_d(m, MPFR_RNDN);
  mpfr_clear(m);
  return r;
}

// The pointer refers into relation.symbols and is valid only as long as that vector is unchanged.
// It is null when no symbol has the name, which callers must test.
const RelationSymbol* find_symbol(const Relation& relation, std::string_view name) {
  for (const RelationSymbol& s : relation.symbols)
    if (s.name == name) return &s;
  return nullptr;
}

std::string kind_unit(const Pack& pack, std::string_view kind) {
  const QuantityKind* k = find_kind(pack, kind);
  return k ? k->unit : std::string();
}

std::string symbol_label(const RelationSymbol& symbol) {
  return symbol.desc.empty() ? underscores_as_blanks(symbol.kind) : symbol.desc;
}

// ---------------------------------------------------------------------------------------------
// [2] Choosing a form's candidate

namespace {

// node points into the SolvedForm that was examined, so the form must outlive the candidate. Node
// and value are replaced together, because later steps evaluate the node again for its bound and
// magnitude.
struct Candidate {
  const ExprNode* node = nullptr;
  Complex value;
};

// The form itself when finite; otherwise a finite alt wins over the first finite variant.
std::optional<Candidate> first_candidate(const SolvedForm& form, const SymbolValues& values) {
  if (auto v = finite_value(form.form, values)) return Candidate{&form.form, *v};
  std::optional<Candidate> variant;
  for (const ExprNode& node : form.variants) {
    if (auto v = finite_value(node, values)) {
      variant = Candidate{&node, *v};
      break;
    }
  }
  if (form.alt)
    if (auto v = finite_value(*form.alt, values)) return Candidate{&*form.alt, *v};
  return variant;
}

// A zero value counts as infinitely uncertain, so a nonzero variant with a finite bound can
// displace a candidate that came out as zero.
double relative_bound(const BoundedValue& b) {
  const double m = modulus(b.value);
  return m == 0 ? kInf : b.bound / m;
}

// A variant replaces the candidate when its own relative rounding bound is strictly smaller.
void prefer_tighter_variant(Candidate& c, const SolvedForm& form, const SymbolValues& values) {
  for (const ExprNode& node : form.variants) {
    BoundedResult v = eval_with_error_bound(node, values);
    // The candidate is evaluated again on each turn because an earlier variant may have replaced
    // it. With a candidate at 1e-10 and variants at 1e-12 and 1e-14, both replacements happen and
    // the last one stays; on a tie the earlier choice stays.
    BoundedResult current = eval_with_error_bound(*c.node, values);
    if (!v.ok() || !current.ok() || !finite(v.value->value) || modulus(v.value->value) == 0) continue;
    if (relative_bound(*v.value) < relative_bound(*current.value)) c = Candidate{&node, v.value->value};
  }
}

// Runs after the choice by bound and can overrule it: a candidate of unreliable magnitude gives
// way to the first reliable, finite variant, whatever its bound. Without such a variant the
// candidate stays.
void prefer_reliable_magnitude(Candidate& c, const SolvedForm& form, const SymbolValues& values) {
  if (magnitude_is_reliable(*c.node, values)) return;
  for (const ExprNode& node : form.variants) {
    if (!magnitude_is_reliable(node, values)) continue;
    if (auto v = finite_value(node, values)) {
      c = Candidate{&node, *v};
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [3] Polishing

namespace {

struct Polished {
  double value = 0;
  double bound = kInf;  // w: the bound that the residual's slope gives
};

// Newton's method on the sum of the residual terms, at most six steps, each required to stay
// within 0.1 % of the value and to shrink the residual.
Polished polish(const Relation& relation, std::string_view target, const SymbolValues& known, double t0) {
  auto F = [&](double x) { return sum_terms_with_bound(relation.residual_terms, known, target, x); };
  std::optional<TermSum> f = F(t0);
  if (!f) return {t0, kInf};
  double t = t0;
  double d = 0;
  for (int step = 0; step < 6; ++step) {
    // The step is relative to t, with a floor that keeps it above zero. For t = 2, h is 2e-7 and
    // the slope is the difference of the two sums divided by 4e-7.
    const double h = std::max(std::fabs(t), 1e-300) * 1e-7;
    const std::optional<TermSum> up = F(t + h);
    const std::optional<TermSum> down = F(t - h);
    // A failed evaluation discards the steps already made and returns the starting value with an
    // unknown bound.
    if (!up || !down) return {t0, kInf};
    // The slope is taken before the stopping tests because the final bound needs it even when no
    // step is made.
    d = (up->sum - down->sum) / (2 * h);
    // A sum no larger than twice its own rounding bound is noise, and a further step would only
    // follow that noise. With a sum of 3e-16 and a bound of 2e-16, 4e-16 >= 3e-16 ends the loop.
    if (f->sum == 0 || 2 * f->bound >= std::fabs(f->sum) || d == 0 || !std::isfinite(d)) break;
    const double t1 = t - f->sum / d;
    if (!std::isfinite(t1) || std::fabs(t1 - t) > std::max(std::fabs(t), 1e-300) * 0.001) break;
    const std::optional<TermSum> f1 = F(t1);
    if (!f1) return {t0, kInf};
    // t and f are updated together and only after this test, so a step that does not help leaves
    // the previous point in force.
    if (std::fabs(f1->sum) >= std::fabs(f->sum)) break;
    t = t1;
    f = f1;
  }
  if (d == 0 || !std::isfinite(d)) return {t, kInf};
  // Dividing by the slope turns an error in the residual into an error in the target. A bound of
  // 2e-12, a remaining sum of 1e-12 and a slope of 3 give 1e-12.
  return {t, (f->bound + std::fabs(f->sum)) / std::fabs(d)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [4] check_solution

namespace {

struct Accepted {
  double value;
  double bound;
};

// What the forms leave behind when none of them gives a usable value.
struct Flags {
  // Flags are raised and not lowered while the forms are walked, and decide reads them only when
  // no value was accepted. range and impossible_sign share L, so a later form overwrites the
  // magnitude of an earlier one.
  bool range = false;
  bool impossible_sign = false;
  bool no_digits = false;
  double L = 0;  // the last stored log10 magnitude
  double sign = 1;
};

// Collects the outcome of all forms of one target: call walk for each form, then decide once. It
// holds references to the relation and the known values and a view of the target name, so these
// must outlive it.
class FormWalker {
 public:
  FormWalker(const Relation& relation, std::string_view target, const SymbolValues& known)
      : relation_(relation), target_(target), known_(known) {
    const RelationSymbol* s = find_symbol(relation, target);
    rule_ = s ? sign_rule(s->sign) : SignRule::Any;
  }

  // Both replacements come before real_value, so zero, subnormal and complex results are judged on
  // the expression finally chosen. A form that yields nothing leaves at most a flag or a rejected
  // value behind.
  void walk(const SolvedForm& form) {
    std::optional<Candidate> c = first_candidate(form, known_);
    if (!c) return no_finite_candidate(form);
    prefer_tighter_variant(*c, form, known_);
    prefer_reliable_magnitude(*c, form, known_);
    std::optional<double> t = real_value(*c, form);
    if (t) accept(*c, *t);
  }

  SolutionCheck decide() const {
    const std::string symbol(target_);
    if (accepted_.size() == 1) {
      const Accepted& a = accepted_.front();
      // A finite bound at least as large as the value means that zero lies within the error, so
      // the value is treated as zero: a Positive target is refused, any other is shown as 0. A
      // bound that is not finite says nothing about the digits and lets the value through.
      if (a.bound < std::fabs(a.value) || !std::isfinite(a.bound))
        return {SolutionCheck::Admissible{a.value, a.bound}};
      if (rule_ == SignRule::Positive) return {SolutionCheck::TargetSign{symbol, {0.0}}};
      return {SolutionCheck::Admissible{0.0, a.bound}};
    }
    if (accepted_.size() > 1) {
      std::vector<double> values;
      for (const Accepted& a : accepted_) values.push_back(a.value);
      return {SolutionCheck::SeveralValues{symbol, std::move(values)}};
    }
    // The order sets which reason is reported when several forms failed differently: range first,
    // then impossible sign, lost digits and values of the wrong sign. NoRealValue is left for
    // forms that recorded nothing, such as those with complex results or a failed residual.
    if (flags_.range) return {SolutionCheck::OutOfRange{flags_.L, symbol}};
    if (flags_.impossible_sign) return {SolutionCheck::ImpossibleSign{flags_.sign, flags_.L, symbol}};
    if (flags_.no_digits) return {SolutionCheck::NoDigits{symbol}};
    if (!rejected_.empty()) return {SolutionCheck::TargetSign{symbol, rejected_}};
    return {SolutionCheck::NoRealValue{symbol}};
  }

 private:
  void set_range(double L) {
    flags_.range = true;
    flags_.L = L;
  }

  // Zero, subnormal and complex candidates; the real value to go on with, or nothing.
  std::optional<double> real_value(const Candidate& c, const SolvedForm& form) {
    const double re = c.value.re, im = c.value.im;
    // Below the smallest normal double, about 2.2e-308, digits are already lost, so the value is
    // reported as out of range. For 1e-310 the stored magnitude is about -310.
    if (im == 0 && re != 0 && std::fabs(re) < std::numeric_limits<double>::min()) {
      set_range(exact_log10(std::fabs(re)));
      return std::nullopt;
    }
    if (re == 0 && im == 0 && !zero_is_a_value(c, form)) return std::nullopt;
    // The tolerated imaginary part is relative for large values and absolute below 1: a real part
    // of 1000 allows 1e-6, one of 0.001 allows 1e-9.
    if (std::fabs(im) > std::max(std::fabs(re), 1.0) * 1e-9) return std::nullopt;
    // Turns a negative zero into a plain zero.
    return re == 0 ? 0.0 : re;
  }

  // A zero may be an underflow in disguise: its magnitude, found through the tree's structure,
  // tells a true zero from a value too small to represent.
  bool zero_is_a_value(const Candidate& c, const SolvedForm& form) {
    // A zero from an expression with log1p and an unreliable magnitude needs a second opinion from
    // a reliable form or variant. Without one the zero is refused for lack of digits.
    if (!magnitude_is_reliable(*c.node, known_) && contains_log1p(*c.node)) {
      const ExprNode* reliable = first_reliable(form, known_);
      if (!reliable) {
        flags_.no_digits = true;
        return false;
      }
      if (rule_ == SignRule::Positive) {
        const std::optional<double> L = log10_magnitude(*reliable, known_);
        if (L && *L < -307) set_range(*L);
        else flags_.no_digits = true;
        return false;
      }
    }
    // Only a Positive target turns a tiny magnitude into a refusal: a zero with L = -400 is then
    // an underflow and out of range. Under the other rules the zero stands as the value.
    const std::optional<double> L = log10_magnitude(*c.node, known_);
    if (rule_ == SignRule::Positive && L && *L < -307) {
      set_range(*L);
      return false;
    }
    return true;
  }

  void no_finite_candidate(const SolvedForm& form) {
    const ExprNode* reliable = first_reliable(form, known_);
    if (!reliable) {
      if (contains_log1p(form.form)) flags_.no_digits = true;
      return;
    }
    const std::optional<double> L = log10_magnitude(*reliable, known_);
    // Only a magnitude beyond about 1e307 explains the missing value as an overflow; otherwise the
    // form is dropped without a flag. The negated comparison drops NaN as well.
    if (!L || !(*L > 307)) return;
    const std::optional<int> s = sign_of_expr(*reliable, known_);
    if (!s) {
      flags_.no_digits = true;
    } else if (breaks_rule(rule_, *s)) {
      flags_.impossible_sign = true;
      flags_.sign = *s;
      flags_.L = *L;
    } else {
      set_range(*L);
    }
  }

  void accept(const Candidate& c, double t) {
    BoundedResult b = eval_with_error_bound(*c.node, known_);
    const double u = b.ok() ? b.value->bound : kInf;
    double w = kInf;
    // When the rounding bound covers the whole value, not even its sign is certain, so it becomes
    // zero and is not polished. A value of 1e-17 with a bound of 2e-17 is such a case.
    if (t != 0 && u >= std::fabs(t)) {
      t = 0;
    } else if (t != 0) {
      const Polished p = polish(relation_, target_, known_, t);
      t = p.value;
      w = p.bound;
    }
    // The sign is tested after polishing and after the collapse to zero, so that the number judged
    // is the one that would be shown. Rejected values are kept for the TargetSign message.
    if (breaks_rule(rule_, t)) {
      rejected_.push_back(t);
      return;
    }
    // The test uses a copy of the known values with the target added, since the residual needs
    // every symbol and known_ serves the next form too. It removes values that satisfy a solved
    // form but not the relation itself.
    SymbolValues full = known_;
    full.insert_or_assign(std::string(target_), t);
    if (!residual_passes(relation_residual(relation_, full))) return;
    // Two forms may reach the same root with different rounding. Next to an accepted 2 the
    // tolerance is 2e-6, so 2.000001 is dropped and the first value keeps its bound; below 1 the
    // tolerance is an absolute 1e-6.
    for (const Accepted& a : accepted_)
      if (std::fabs(t - a.value) <= std::max(std::fabs(a.value), 1.0) * 1e-6) return;
    // Both bounds describe the same value, so the smaller one is enough. fmin also prefers a
    // number to a NaN.
    accepted_.push_back({t, std::fmin(u, w)});
  }

  const Relation& relation_;
  std::string_view target_;
  const SymbolValues& known_;
  SignRule rule_ = SignRule::Any;
  std::vector<Accepted> accepted_;
  std::vector<double> rejected_;
  Flags flags_;
};

}  // namespace

SolutionCheck check_solution(const Relation& relation, std::string_view target, const SymbolValues& known) {
  // A known value with the wrong sign ends the check before any form is evaluated. Symbols without
  // a known value, such as the target, are passed over.
  for (const RelationSymbol& s : relation.symbols) {
    const auto it = known.find(s.name);
    if (it != known.end() && breaks_rule(sign_rule(s.sign), it->second))
      return {SolutionCheck::InputSign{it->second, s.name}};
  }
  const auto forms = relation.forms.find(target);
  if (forms == relation.forms.end()) return {SolutionCheck::NoRealValue{std::string(target)}};
  FormWalker walker(relation, target, known);
  for (const SolvedForm& form : forms->second) walker.walk(form);
  return walker.decide();
}

// ---------------------------------------------------------------------------------------------
// [5] Residual and cancellation

std::optional<Residual> relation_residual(const Relation& relation, const SymbolValues& values) {
  Complex sum;
  // A adds the sizes of the terms, B their rounding bounds and C the sizes of the residual_bounded
  // expressions. A and C compete for the scale, while B becomes the relative bound.
  double A = 0, B = 0, C = 0;
  for (const ExprNode& term : relation.residual_terms) {
    BoundedResult r = eval_with_error_bound(term, values);
    if (!r.ok() || !finite(r.value->value)) return std::nullopt;
    sum.re = sum.re + r.value->value.re;
    sum.im = sum.im + r.value->value.im;
    A = A + modulus(r.value->value);
    B = B + r.value->bound;
  }
  for (const ExprNode& term : relation.residual_bounded) {
    std::optional<Complex> v = finite_value(term, values);
    if (!v) return std::nullopt;
    C = C + modulus(*v);
  }
  // The larger scale counts. Terms 5 and -5.000001 leave 1e-6 over a scale of about 10, a residual
  // of 1e-7; if C is 1e5 the residual is 1e-11 instead.
  const double scale = std::isnan(C) ? A : std::max(A, C);
  // When all terms are zero the relation balances exactly, and returning here avoids dividing zero
  // by zero.
  if (!(scale > 0)) return Residual{0, 0};
  return Residual{modulus(sum) / scale, B / scale};
}

bool residual_passes(const std::optional<Residual>& r) {
  // The second limit admits a residual that rounding alone can explain: 3e-8 passes with a bound
  // of 1e-8, because 3e-8 <= 4e-8. A missing residual fails.
  return r && (r->residual <= 1e-9 || r->residual <= 4 * r->bound);
}

std::optional<std::string> cancellation_check(const Relation& relation, const Pack& pack,
                                              std::string_view target, double value, double bound) {
  // A zero value has no relative error to judge and always passes. An infinite bound makes r
  // infinite, which leads to zero digits and the general refusal below.
  const double r = value == 0 ? 0.0 : bound / std::fabs(value);
  if (!(r > 1e-5)) return std::nullopt;
  // The count of certain digits is the floor of -log10(r). A value of 2 with a bound of 6e-4 has r
  // = 3e-4, 3.52 and thus 3 digits; r = 0.02 leaves one digit, too few to quote a value. The cap
  // at 4 matters when r lies so close above 1e-5 that its logarithm rounds to -5.
  const double d = std::floor(-exact_log10(r));
  const unsigned digits = d > 0 ? static_cast<unsigned>(std::min(d, 4.0)) : 0u;
  const RelationSymbol* s = find_symbol(relation, target);
  const std::string label = s ? symbol_label(*s) : std::string();
  const std::string name(target);
  if (digits > 1) {
    const std::string unit = s ? kind_unit(pack, s->kind) : std::string();
    const std::string suffix = unit.empty() || unit == "1" ? std::string() : " " + unit;
    return relation.name + ": with these inputs only about " + std::to_string(digits) + " significant digits of " +
           label + " (" + name + ") are certain (nearly equal quantities cancel in the formula): " + label +
           " \u2248 " + format_significant(value, digits) + suffix +
           ". Give the inputs with more significant digits, or check that they are not almost equal by mistake.";
  }
  return relation.name + ": with these inputs " + label + " (" + name +
         ") cannot be computed reliably: nearly equal quantities cancel in the formula. Give the inputs with "
         "more significant digits, or check that they are not almost equal by mistake.";
}

// ---------------------------------------------------------------------------------------------
// [6] Conditions

namespace {

// Walks the tree and stops at the first symbol without a value. Node types not listed here count
// as known, so a new type with child nodes needs its own branch.
bool names_only_known(const ExprNode& node, const SymbolValues& values) {
  return std::visit(
      [&](const auto& n) -> bool {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, ExprSymbol>) {
          return values.find(n.name) != values.end();
        } else if constexpr (std::is_same_v<T, ExprSum>) {
          for (const ExprNode& t : n.terms)
            if (!names_only_known(t, values)) return false;
          return true;
        } else if constexpr (std::is_same_v<T, ExprProduct>) {
          for (const ExprNode& f : n.factors)
            if (!names_only_known(f, values)) return false;
          return true;
        } else if constexpr (std::is_same_v<T, ExprPower>) {
          return names_only_known(*n.base, values) && names_only_known(*n.exponent, values);
        } else if constexpr (std::is_same_v<T, ExprCall>) {
          for (const ExprNode& a : n.arguments)
            if (!names_only_known(a, values)) return false;
          return true;
        } else {
          return true;
        }
      },
      node.v);
}

}  // namespace

bool condition_holds(const ProcedureCondition& c, const SymbolValues& values) {
  const EvalResult r = eval_expr(c.diff, values);
  double v = std::numeric_limits<double>::quiet_NaN();
  if (r.ok() && std::fabs(r.value->im) <= std::max(std::fabs(r.value->re), 1.0) * 1e-12) v = r.value->re;
  if (std::isnan(v)) return false;
  if (c.op == ">") return v > 0;
  if (c.op == "<") return v < 0;
  if (c.op == ">=") return v >= 0;
  if (c.op == "<=") return v <= 0;
  // Only this comparison has a tolerance: a difference of 1e-13 counts as equal and fails "!=",
  // yet it satisfies ">".
  if (c.op == "!=") return std::fabs(v) > 1e-12;
  return false;
}

bool condition_is_decided(const ProcedureCondition& c, const SymbolValues& values) {
  return names_only_known(c.diff, values);
}

const ProcedureCondition* first_failing_condition(const std::vector<ProcedureCondition>& conditions,
                                                  const SymbolValues& values) {
  // The test for known symbols comes first because a condition that cannot be evaluated does not
  // hold, and one still waiting for a value must not be reported as failed. The returned pointer
  // refers into the given vector.
  for (const ProcedureCondition& c : conditions)
    if (condition_is_decided(c, values) && !condition_holds(c, values)) return &c;
  return nullptr;
}

std::string condition_failure_text(const ProcedureCondition& c) {
  return "the condition " + c.text + " does not hold for these inputs";
}

}  // namespace tq
