// Text of symbolic expressions and polynomials: sums in printing order (higher degree first,
// plain numbers last) with signs folded into " - ", products as signed fractions, powers with
// sqrt and reciprocal forms.
#include <algorithm>

#include "pysym.h"

namespace tq {

// [1] Printing order of terms ------------------------------------------------------------------

Rational sym_degree(const SymExpr& x) {
  // Total degree used for ordering: 3*x**2*y counts 0 + 2 + 1 = 3. It may be fractional or
  // negative, as for x**(1/2) or x**(-1).
  switch (x.kind()) {
    case SymKind::Symbol: return Rational(1);
    case SymKind::Mul: {
      Rational sum(0);
      for (const SymExpr& f : sym_items(x)) sum += sym_degree(f);
      return sum;
    }
    case SymKind::Pow: {
      const auto& pw = x.as<SymExpr::Pow>();
      const Rational* e = sym_number_value(*pw.exp);
      // Only a bare symbol under a numeric exponent counts, so (x + 1)**3 has degree 0 and sorts
      // among the constants.
      if (pw.base->is(SymKind::Symbol) && e) return *e;
      return Rational(0);
    }
    default: return Rational(0);
  }
}

// Higher degree comes first, and at equal degree plain numbers come after the rest, so pi goes
// before 1. A term of negative degree such as x**(-1) still follows the number.
bool term_order(const SymExpr& a, const SymExpr& b) {
  int c = cmp(sym_degree(a), sym_degree(b));
  if (c != 0) return c > 0;
  return !a.is(SymKind::Number) && b.is(SymKind::Number);
}

// The sort must be stable: term_order treats x and y as equal, and such terms keep the order they
// have in the expression. Sorting pointers avoids copying the terms.
void sort_terms(std::vector<const SymExpr*>& terms) {
  std::stable_sort(terms.begin(), terms.end(),
                   [](const SymExpr* a, const SymExpr* b) { return term_order(*a, *b); });
}

// Appends to what out already holds, so a caller can put a numeric factor first. Sums get
// parentheses because "*" binds tighter than "+".
void factor_texts(const std::vector<SymExpr>& factors, std::vector<std::string>& out) {
  for (const SymExpr& f : factors) {
    std::string text = print_sym_expr(f);
    out.push_back(f.is(SymKind::Add) ? "(" + text + ")" : std::move(text));
  }
}

// [2] Sums, products, powers ---------------------------------------------------------------------

namespace {

std::string join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

std::string print_sum(const SymExpr& x) {
  std::vector<const SymExpr*> terms;
  for (const SymExpr& t : sym_items(x)) terms.push_back(&t);
  sort_terms(terms);
  std::string out;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    std::string text = print_sym_expr(*terms[i]);
    if (i == 0) {
      // The first term keeps its own minus sign, as there is no separator to fold it into.
      out = std::move(text);
    } else if (!text.empty() && text.front() == '-') {
      // The minus sign moves into the separator and the text is appended from its second
      // character: x and -3*y give "x - 3*y".
      out += " - ";
      out.append(text, 1);
    } else {
      out += " + ";
      out += text;
    }
  }
  return out;
}

// Splits off the rational coefficient and sorts the factors above or below the fraction bar. With
// coefficient -3/2 and factors x and y**(-2) the text is "-3*x/(2*y**2)".
std::string print_product(const SymExpr& x) {
  SplitTerm split = split_coefficient(x);
  const mpz_class& p = split.coefficient.get_num();
  const mpz_class& q = split.coefficient.get_den();
  std::vector<SymExpr> factors;
  // The rest may be a single factor rather than a product; both cases become a list.
  if (split.rest.is(SymKind::Mul)) {
    factors = sym_items(split.rest);
  } else {
    factors.push_back(split.rest);
  }

  std::vector<SymExpr> above;
  std::vector<SymExpr> below;
  for (const SymExpr& f : factors) {
    if (f.is(SymKind::Pow)) {
      const auto& pw = f.as<SymExpr::Pow>();
      const Rational* e = sym_number_value(*pw.exp);
      // A negative numeric exponent moves the factor below the bar with its sign flipped. Symbolic
      // exponents stay above, since their sign is unknown.
      if (e && *e < 0) {
        below.push_back(sym_pow(*pw.base, sym_number(-*e)));
        continue;
      }
    }
    above.push_back(f);
  }

  std::vector<std::string> numerator;
  // A coefficient of 1 or -1 is left out unless nothing else stands above the bar, where "1" is
  // needed as in 1/x**2. The sign is added separately below.
  if (abs(p) != 1 || above.empty()) numerator.push_back(mpz_class(abs(p)).get_str());
  factor_texts(above, numerator);
  std::vector<std::string> denominator;
  if (q != 1) denominator.push_back(q.get_str());
  factor_texts(below, denominator);

  std::string out = p < 0 ? "-" : "";
  out += join(numerator, "*");
  if (denominator.empty()) return out;
  // One denominator factor needs no further parentheses, as factor_texts has already wrapped a
  // sum. Several do, because a/b*c would read as (a/b)*c.
  if (denominator.size() == 1) return out + "/" + denominator.front();
  return out + "/(" + join(denominator, "*") + ")";
}

// Without parentheses the text would mean something else: -2**x reads as -(2**x), and x**y**z as
// x**(y**z).
bool needs_parentheses_as_base(const SymExpr& b) {
  switch (b.kind()) {
    case SymKind::Add:
    case SymKind::Mul:
    case SymKind::Pow: return true;
    case SymKind::Number: {
      const Rational& q = b.as<SymExpr::Number>().value;
      return q < 0 || q.get_den() != 1;
    }
    default: return false;
  }
}

// Keeps two texts of the base: plain for sqrt, whose own parentheses suffice, and base for the
// operator forms.
std::string print_power(const SymExpr::Pow& pw) {
  const SymExpr& b = *pw.base;
  const SymExpr& e = *pw.exp;
  std::string plain = print_sym_expr(b);
  std::string base = needs_parentheses_as_base(b) ? "(" + plain + ")" : plain;
  if (const Rational* q = sym_number_value(e)) {
    // The special forms must be tested before the general ones, which would print x**(1/2) here.
    if (*q == Rational(1, 2)) return "sqrt(" + plain + ")";
    if (*q == -1) return "1/" + base;
    if (*q == Rational(-1, 2)) return "1/sqrt(" + plain + ")";
    // Whole exponents from 0 up stand bare; negative and fractional ones get parentheses, as in
    // x**(-2) or x**(2/3).
    if (*q >= 0 && q->get_den() == 1) return base + "**" + q->get_str();
    return base + "**(" + q->get_str() + ")";
  }
  // A single name can follow "**" directly; any compound exponent is wrapped, as in x**(2*y).
  bool bare = e.is(SymKind::Pi) || e.is(SymKind::E) || e.is(SymKind::Symbol);
  std::string exponent = print_sym_expr(e);
  return base + "**" + (bare ? exponent : "(" + exponent + ")");
}

}  // namespace

// Sums, products, powers and function arguments call back into this function for their parts, so
// nested expressions are printed by recursion.
std::string print_sym_expr(const SymExpr& x) {
  switch (x.kind()) {
    case SymKind::Number: return x.as<SymExpr::Number>().value.get_str();
    case SymKind::Pi: return "pi";
    case SymKind::E: return "E";
    case SymKind::Symbol: return *x.as<SymExpr::Symbol>().name;
    case SymKind::Add: return print_sum(x);
    case SymKind::Mul: return print_product(x);
    case SymKind::Pow: return print_power(x.as<SymExpr::Pow>());
    case SymKind::Func: {
      const auto& f = x.as<SymExpr::Func>();
      return std::string(sym_func_name(f.fn)) + "(" + print_sym_expr(*f.arg) + ")";
    }
    case SymKind::ComplexInfinity: return "zoo";
    case SymKind::NaN: return "nan";
  }
  return "";
}

// [3] Polynomials --------------------------------------------------------------------------------

SymExpr poly_to_sym(const Poly& p) {
  // The index of a coefficient is its power, so [0, 0, 2] with generator x becomes 2*x**2. Zero
  // coefficients add no term.
  SymExpr gen = sym_symbol(p.gen);
  std::vector<SymExpr> terms;
  for (std::size_t k = 0; k < p.coeffs.size(); ++k) {
    if (p.coeffs[k] == 0) continue;
    terms.push_back(sym_mul2(sym_number(p.coeffs[k]), sym_pow(gen, sym_int(static_cast<long>(k)))));
  }
  return sym_add(std::move(terms));
}

// Goes through the expression form, so terms follow the same printing order as sums. The domain is
// fixed text, matching the rational coefficients.
std::string print_poly(const Poly& p) {
  return "Poly(" + print_sym_expr(poly_to_sym(p)) + ", " + *p.gen + ", domain='QQ')";
}

}  // namespace tq
